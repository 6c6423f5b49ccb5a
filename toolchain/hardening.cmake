# The hardening of the optimised programs, as the platform's own packages are built:
#   on Debian, the flags of dpkg-buildflags with every hardening feature on (as a .deb built
#   with DEB_BUILD_MAINT_OPTIONS=hardening=+all has them): _FORTIFY_SOURCE=2, the strong stack
#   protector, format checks, relro and immediate binding (-z now); elsewhere on Linux the same
#   flags by name;
#   with mingw-w64, what it offers for Windows: the same fortified functions and stack protector
#   (libssp, linked statically), and address-space randomisation with high entropy and data
#   execution prevention marked in the program's header.
# Every program is a position-independent executable. Only the optimised configurations get the
# flags: _FORTIFY_SOURCE needs the optimiser, and the sanitizer builds check on their own.
#
# Defines the interface library mathpaper_hardening, which every target links.

add_library(mathpaper_hardening INTERFACE)
if(MATHPAPER_SANITIZE OR NOT MATHPAPER_HARDEN)
  return()
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

if(WIN32)
  set(hardening_compile -D_FORTIFY_SOURCE=2 -fstack-protector-strong)
  set(hardening_link -fstack-protector-strong -Wl,--dynamicbase -Wl,--high-entropy-va
    -Wl,--nxcompat)
else()
  find_program(MATHPAPER_DPKG_BUILDFLAGS dpkg-buildflags)
  if(MATHPAPER_DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
          ${MATHPAPER_DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      # The optimisation and debugging levels are the build type's; the file prefix map names
      # the directory dpkg-buildflags ran in, which is no source directory here.
      list(FILTER flags EXCLUDE REGEX "^-(O.*|g.*|f(file|debug|macro)-prefix-map=.*)$")
      set(dpkg_${kind} ${flags})
    endforeach()
    set(hardening_compile ${dpkg_CPPFLAGS} ${dpkg_CXXFLAGS})
    set(hardening_link ${dpkg_LDFLAGS})
  else()
    set(hardening_compile -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat
      -Werror=format-security)
    set(hardening_link -Wl,-z,relro -Wl,-z,now)
  endif()
endif()
message(STATUS "Hardening of the optimised programs: ${hardening_compile} ${hardening_link}")
set(optimised "$<NOT:$<CONFIG:Debug>>")
target_compile_options(mathpaper_hardening INTERFACE "$<${optimised}:${hardening_compile}>")
target_link_options(mathpaper_hardening INTERFACE "$<${optimised}:${hardening_link}>")
