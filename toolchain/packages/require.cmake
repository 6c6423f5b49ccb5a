# With MATHPAPER_REQUIRE_TESTS (the test, sanitize and clang-tidy presets), a native build stops
# at the configure when a Debian package of the test command's list (toolchain/packages/test.txt)
# is not installed, naming what to install: a test whose tool is missing would only be skipped,
# and the run would still read as passed. Where dpkg-query is missing (no Debian system) the
# check is left out with a note.
if(NOT MATHPAPER_REQUIRE_TESTS OR CMAKE_CROSSCOMPILING)
  return()
endif()
set(mathpaper_test_packages_list ${CMAKE_CURRENT_LIST_DIR}/test.txt)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${mathpaper_test_packages_list})
find_program(MATHPAPER_DPKG_QUERY dpkg-query)
if(NOT MATHPAPER_DPKG_QUERY)
  message(NOTICE "-- dpkg-query was not found: the Debian packages of the tests "
    "(${mathpaper_test_packages_list}) are not checked")
  return()
endif()
file(STRINGS ${mathpaper_test_packages_list} lines)
set(packages "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" line)
  if(NOT line STREQUAL "")
    list(APPEND packages ${line})
  endif()
endforeach()
# "name;state;" for each package dpkg knows, "ii" where it is installed; one it never saw is left
# out.
execute_process(COMMAND ${MATHPAPER_DPKG_QUERY} -W "-f=\${Package};\${db:Status-Abbrev};" ${packages}
  OUTPUT_VARIABLE states ERROR_QUIET)
set(installed "")
while(states MATCHES "^([^;]*);([^;]*);(.*)$")
  set(package "${CMAKE_MATCH_1}")
  set(state "${CMAKE_MATCH_2}")
  set(states "${CMAKE_MATCH_3}")
  if(state MATCHES "^ii")
    list(APPEND installed "${package}")
  endif()
endwhile()
set(missing "")
foreach(package IN LISTS packages)
  if(NOT package IN_LIST installed)
    list(APPEND missing ${package})
  endif()
endforeach()
if(missing)
  list(JOIN missing " " missing)
  message(FATAL_ERROR "The tests need Debian packages that are not installed: ${missing}. "
    "Install them: apt-get install ${missing}")
endif()
