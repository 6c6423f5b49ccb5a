# Read by cpack before it makes each package. The time stamps in a package are those of
# SOURCE_DATE_EPOCH where it is set; without it, they are the last commit's, so that two builds
# of one commit give byte-identical packages wherever and whenever they run.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${CPACK_MATHPAPER_SOURCE_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status ERROR_QUIET)
  if(status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
  endif()
endif()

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
