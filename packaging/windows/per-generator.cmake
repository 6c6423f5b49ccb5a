# Read by cpack once per generator.

# The installer is named for what it is, an installer for 64-bit Windows only, as the zip.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "mathpaper-${CPACK_PACKAGE_VERSION}-win64-setup")
endif()

# Stripping writes the current time into the program's header unless SOURCE_DATE_EPOCH is set:
# with the configure time in it, the zip and the installer carry the same program, byte for byte.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_MATHPAPER_CONFIGURE_TIME}")
endif()
