# Compile settings of routecheck's own targets. They are set per target so that a project
# that adds routecheck as a subdirectory gets none of the warnings or -Werror, only C++20.
function(routecheck_target target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  # Path lengths must come out bit-exact: no contraction into fused multiply-add.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -ffp-contract=off
                         "-fmacro-prefix-map=${routecheck_SOURCE_DIR}/=")
  # GCC 12 at -O3 warns about overlap inside libstdc++'s "literal" + std::string&&, which
  # cannot overlap; the sanitizers' builds check real memcpy overlaps at run time.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(ROUTECHECK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(ROUTECHECK_FUZZ)
    # Coverage for libFuzzer's search in every object; the harnesses add its main.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                           -fno-sanitize-recover=all -fno-omit-frame-pointer)
  endif()
endfunction()
