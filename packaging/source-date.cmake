# Included by cpack before it makes each package, with CPACK_MATHPAPER_SOURCE_DIR set to the
# source tree. The time stamps in a package, and the one that stripping writes into a Windows
# program's header, are those of SOURCE_DATE_EPOCH where it is set; without it, they are the
# last commit's, so that two builds of one commit give byte-identical packages wherever and
# whenever they run.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${CPACK_MATHPAPER_SOURCE_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status ERROR_QUIET)
  if(status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
  endif()
endif()
