# The program's version and the commit it was built from, in one small library
# (kurandis_build_info) that only recompiles when either changes. The version is
# the project's version above; the commit is read at every build when the source
# is a git checkout, and left empty otherwise (a tarball, a package build).
set(KURANDIS_BUILD_INFO_CPP ${CMAKE_BINARY_DIR}/generated/BuildInfoValues.cpp)
add_custom_target(kurandis_build_info_values
  COMMAND ${CMAKE_COMMAND}
    -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DVERSION=${PROJECT_VERSION}
    -DTEMPLATE=${PROJECT_SOURCE_DIR}/cmake/BuildInfoValues.cpp.in
    -DOUTPUT=${KURANDIS_BUILD_INFO_CPP}
    -P ${PROJECT_SOURCE_DIR}/cmake/WriteBuildInfo.cmake
  BYPRODUCTS ${KURANDIS_BUILD_INFO_CPP}
  COMMENT "Version and commit of the build"
  VERBATIM)
add_library(kurandis_build_info STATIC ${KURANDIS_BUILD_INFO_CPP} ${PROJECT_SOURCE_DIR}/src/app/BuildInfo.h)
add_dependencies(kurandis_build_info kurandis_build_info_values)
target_include_directories(kurandis_build_info PUBLIC ${PROJECT_SOURCE_DIR}/src)
set_target_properties(kurandis_build_info PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
