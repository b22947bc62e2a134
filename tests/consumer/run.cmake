# Builds and runs the consumer project both ways: against an install of the routecheck build
# in ROUTECHECK_BINARY_DIR, and with the routecheck sources as its subdirectory. Run by CTest
# through cmake -P; WORK_DIR is made anew.
cmake_minimum_required(VERSION 3.25)

string(CONCAT analysis "Pairs: 6 (12 positions)\nOne customer many shops: 7 (29 positions)\n"
       "Many customers one shop: 0 (0 positions)\nChains: 3 (9 positions)\n")
# The day without orders fails in the data library; the place is relative to its tree.
set(failure "no order list for day 5\n  raised in orders\n  at data/orders\\.cpp:[0-9]+\n")

set(config_args)
if(CONFIG)
  set(config_args --config "${CONFIG}")
endif()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}\nfailed (${result}):\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

function(consumer way)
  set(build "${WORK_DIR}/${way}")
  run("${CMAKE_COMMAND}" -S "${ROUTECHECK_SOURCE_DIR}/tests/consumer" -B "${build}"
      -G "${GENERATOR}" "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
      "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}" "-DCMAKE_BUILD_TYPE=${CONFIG}"
      -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON ${ARGN})
  run("${CMAKE_COMMAND}" --build "${build}" ${config_args})

  # routecheck's warning flags stay on its own targets.
  if(EXISTS "${build}/compile_commands.json")
    file(READ "${build}/compile_commands.json" commands)
    string(JSON count LENGTH "${commands}")
    math(EXPR last "${count} - 1")
    foreach(k RANGE ${last})
      string(JSON file GET "${commands}" ${k} file)
      if(file MATCHES "/tests/consumer/main\\.cpp$")
        string(JSON command GET "${commands}" ${k} command)
        if(command MATCHES " -W(error|all|extra|pedantic)|-fmacro-prefix-map")
          message(FATAL_ERROR "${way}: routecheck's own flags reach the consumer:\n${command}")
        endif()
      endif()
    endforeach()
  endif()

  set(program "${build}/consumer")
  if(NOT EXISTS "${program}")
    set(program "${build}/${CONFIG}/consumer")
  endif()
  run("${program}")
  string(LENGTH "${analysis}" length)
  string(SUBSTRING "${out}" 0 ${length} head)
  string(SUBSTRING "${out}" ${length} -1 tail)
  if(NOT head STREQUAL "${analysis}" OR NOT tail MATCHES "^${failure}$")
    message(FATAL_ERROR "${way}: the consumer printed\n${out}\nnot the analysis of day 2 and\n"
                        "${failure}")
  endif()
  message(STATUS "${way}: ok")
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")

set(prefix "${WORK_DIR}/prefix")
run("${CMAKE_COMMAND}" --install "${ROUTECHECK_BINARY_DIR}" --prefix "${prefix}" ${config_args})
if(WITH_PROGRAM)
  run("${prefix}/bin/routecheck" "${ROUTECHECK_SOURCE_DIR}/examples/day1.route" 1)
  if(NOT out STREQUAL "\"Path length: 28298\"\n")
    message(FATAL_ERROR "the installed routecheck printed\n${out}")
  endif()
endif()
consumer(installed "-DCMAKE_PREFIX_PATH=${prefix}")

consumer(subdirectory "-DROUTECHECK_SUBDIRECTORY=${ROUTECHECK_SOURCE_DIR}" -DROUTECHECK_WERROR=ON)
# As a subproject routecheck builds only its libraries.
foreach(folder app bench tests fuzz)
  if(EXISTS "${WORK_DIR}/subdirectory/routecheck/${folder}")
    message(FATAL_ERROR "routecheck's ${folder}/ was configured as a subproject")
  endif()
endforeach()
