# Boost's headers and CLI11 for a cross build. Both are header-only, so the copies that Debian
# installs for this machine serve the Windows build as well. /usr/include itself must not reach
# mingw's search path (its C library headers are glibc's), so the build tree holds a directory
# with a link to each of the two, and only that directory is searched. Sets Boost_FOUND and
# CLI11_FOUND and the targets Boost::headers and CLI11::CLI11, as find_package does natively.
set(MATHPAPER_HOST_INCLUDE_DIR /usr/include CACHE PATH
  "Directory of this machine's boost/ and CLI/ headers, used by the cross build")
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})

set(Boost_FOUND FALSE)
set(boost_version_header ${MATHPAPER_HOST_INCLUDE_DIR}/boost/version.hpp)
if(EXISTS ${boost_version_header})
  file(STRINGS ${boost_version_header} boost_version_line REGEX "^#define BOOST_VERSION [0-9]+")
  string(REGEX REPLACE ".* ([0-9]+)$" "\\1" boost_version_number "${boost_version_line}")
  # 107100 is 1.71, the oldest Boost whose multiprecision and math headers the program uses.
  if(boost_version_number GREATER_EQUAL 107100)
    set(Boost_FOUND TRUE)
    file(CREATE_LINK ${MATHPAPER_HOST_INCLUDE_DIR}/boost ${host_headers}/boost SYMBOLIC)
  endif()
endif()

set(CLI11_FOUND FALSE)
if(EXISTS ${MATHPAPER_HOST_INCLUDE_DIR}/CLI/CLI.hpp)
  set(CLI11_FOUND TRUE)
  file(CREATE_LINK ${MATHPAPER_HOST_INCLUDE_DIR}/CLI ${host_headers}/CLI SYMBOLIC)
endif()

# Imported targets' directories are system ones: Boost's own warnings stay out of -Werror.
if(Boost_FOUND AND NOT TARGET Boost::headers)
  add_library(Boost::headers INTERFACE IMPORTED)
  set_target_properties(Boost::headers PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${host_headers})
endif()
if(CLI11_FOUND AND NOT TARGET CLI11::CLI11)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${host_headers})
endif()
