# Installs the analysis library with the data it reads, and a package configuration, so that
# find_package(routecheck) gives routecheck::analysis and routecheck::data. The headers go
# under include/routecheck/, which the installed targets name as their include directory.
include(CMakePackageConfigHelpers)

set(ROUTECHECK_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/routecheck")

install(TARGETS routecheck_data routecheck_analysis
  EXPORT routecheckTargets
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}"
  LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
  FILE_SET HEADERS DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/routecheck"
  INCLUDES DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/routecheck")
install(EXPORT routecheckTargets
  NAMESPACE routecheck::
  DESTINATION "${ROUTECHECK_INSTALL_CMAKEDIR}")

configure_package_config_file("${CMAKE_CURRENT_LIST_DIR}/routecheckConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/routecheckConfig.cmake"
  INSTALL_DESTINATION "${ROUTECHECK_INSTALL_CMAKEDIR}")
# Before 1.0 a minor version may change the interface.
write_basic_package_version_file("${PROJECT_BINARY_DIR}/routecheckConfigVersion.cmake"
  COMPATIBILITY SameMinorVersion)
install(FILES "${PROJECT_BINARY_DIR}/routecheckConfig.cmake"
              "${PROJECT_BINARY_DIR}/routecheckConfigVersion.cmake"
  DESTINATION "${ROUTECHECK_INSTALL_CMAKEDIR}")
