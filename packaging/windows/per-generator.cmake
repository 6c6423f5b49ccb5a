# Read by cpack once per generator.

# The installer is named for what it is, an installer for 64-bit Windows only, as the zip.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "mathpaper-${CPACK_PACKAGE_VERSION}-win64-setup")
endif()

# The time stamps in the zip, and the one that stripping writes into each program's header, are
# those of SOURCE_DATE_EPOCH where it is set; without it, they are the last commit's, so that
# the zip and the installer carry the same programs, and two builds of one commit give the same
# zip, byte for byte.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${CPACK_MATHPAPER_SOURCE_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status ERROR_QUIET)
  if(status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
  endif()
endif()
