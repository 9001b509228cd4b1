# plinth_library(NAME SOURCES... [LINKS ...]): a static library of our own code, built with the
# project's warnings. Headers are included as "plinth/<folder>/<file>.h" from the repository root,
# and installed the same way under include/, so a host's own folders of the same names never
# shadow them.
#
# Warnings are errors only where PLINTH_WARNINGS_AS_ERRORS is on: our scripts and CI turn it on,
# while a plain configure (a consumer's build, another compiler or flags we never tried) warns
# and still builds.
option(PLINTH_WARNINGS_AS_ERRORS "Treat compiler warnings in the project's own code as errors" OFF)
set(PLINTH_WARNINGS -Wall -Wextra -Wpedantic)
if(PLINTH_WARNINGS_AS_ERRORS)
  list(APPEND PLINTH_WARNINGS -Werror)
endif()
# g++ 12 reports false -Wrestrict warnings inside libstdc++ string code at -O3, and false
# -Wmaybe-uninitialized warnings when it inlines the move of a std::variant (the primitives)
# at -O3.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND PLINTH_WARNINGS -Wno-restrict -Wno-maybe-uninitialized)
endif()
set(PLINTH_INSTALL_TARGETS "" CACHE INTERNAL "")

function(plinth_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  add_library(plinth::${name} ALIAS ${name})
  target_compile_options(${name} PRIVATE ${PLINTH_WARNINGS})
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_compile_features(${name} PUBLIC cxx_std_20)
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  # Installed archives carry the project's prefix (libplinth_layers.a), so that they cannot
  # clash with another package's libframe.a or libsettings.a in a shared library folder.
  if(NOT name MATCHES "^plinth_")
    set_target_properties(${name} PROPERTIES OUTPUT_NAME plinth_${name})
  endif()
  if(ARG_LINKS)
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  endif()
  if(ARG_PRIVATE_LINKS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_LINKS})
  endif()
  set(PLINTH_INSTALL_TARGETS ${PLINTH_INSTALL_TARGETS} ${name} CACHE INTERNAL "")
endfunction()
