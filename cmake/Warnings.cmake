# Every target of the project builds without a warning under -Wall -Wextra.
# KURANDIS_WERROR turns warnings into errors; CI (.ci/run) sets it, a
# developer's build leaves it off so that a newer compiler's new warning does
# not stop the work.
option(KURANDIS_WERROR "Treat compiler warnings as errors" OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra)
  if(KURANDIS_WERROR)
    add_compile_options(-Werror)
  endif()
endif()
