# Read by cpack once per generator.

# The installer is named for what it is, an installer for 64-bit Windows only, as the zip.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "mathpaper-${CPACK_PACKAGE_VERSION}-win64-setup")
endif()

# The zip and the installer carry the same programs, stripped at the same time stamp, and two
# builds of one commit give the same zip.
include(${CMAKE_CURRENT_LIST_DIR}/../source-date.cmake)
