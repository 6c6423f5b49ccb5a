# Read by cpack before it makes each package.
include(${CMAKE_CURRENT_LIST_DIR}/../source-date.cmake)

# The .deb's Depends line is found by dpkg-shlibdeps, which CPack leaves out with a mere warning
# where it is missing or does not run: a package without its dependencies would install and then
# fail to start.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(MATHPAPER_SHLIBDEPS dpkg-shlibdeps)
  set(runs 1)
  if(MATHPAPER_SHLIBDEPS)
    execute_process(COMMAND ${MATHPAPER_SHLIBDEPS} --version RESULT_VARIABLE runs
      OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(NOT runs EQUAL 0)
    message(FATAL_ERROR "dpkg-shlibdeps was not found or does not run, and without it the .deb "
      "would have no dependencies. Install Debian's dpkg-dev package: apt-get install dpkg-dev")
  endif()
endif()
