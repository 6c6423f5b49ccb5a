# Cross-builds the Windows program with Debian's mingw-w64 (x86_64, posix threads), linked
# statically so that mathpaper.exe needs no DLL beside it. Tests run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Lets the test discovery and ctest start the .exe files on this Linux machine. The wine prefix
# lives in the build tree, so a build never touches the user's own, and is made by the first
# program that starts (10 to 30 seconds); the debug channels are off so that standard error
# carries only what the program writes.
find_program(MATHPAPER_WINE NAMES wine REQUIRED)
set(MATHPAPER_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -E env WINEPREFIX=${MATHPAPER_WINEPREFIX} WINEDEBUG=-all ${MATHPAPER_WINE})
