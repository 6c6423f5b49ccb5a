# The documents installed beside the programs, made in the build tree from the sources' single
# homes: the version from project(), the licence from LICENSE, the changes from CHANGELOG.md and
# the maintainer from MATHPAPER_MAINTAINER (set before these functions are called).

set(mathpaper_packaging_dir ${CMAKE_CURRENT_LIST_DIR})

# Installs the manual page man/<name>.1 with the project's version filled in, compressed with
# `gzip -9n` (no name, no time stamp), as Debian's policy has manual pages.
function(mathpaper_man_page name)
  find_program(MATHPAPER_GZIP gzip REQUIRED)
  set(page ${CMAKE_BINARY_DIR}/man/${name}.1)
  configure_file(${PROJECT_SOURCE_DIR}/man/${name}.1 ${page} @ONLY)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${MATHPAPER_GZIP} -9nkf ${page}
    DEPENDS ${page}
    COMMENT "Compressing the manual page ${name}.1"
    VERBATIM)
  add_custom_target(${name}_man_page ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

# Turns the text in the variable `name` into a field's continuation lines: each line indented
# by a space, an empty line (or one of blanks and page breaks) as " .".
macro(mathpaper_continuation_lines name)
  string(ASCII 12 page_break)
  string(STRIP "${${name}}" ${name})
  # Twice, as each empty line's match takes the line end that a following one starts with.
  string(REGEX REPLACE "\n[ \t${page_break}]*\n" "\n.\n" ${name} "${${name}}")
  string(REGEX REPLACE "\n[ \t${page_break}]*\n" "\n.\n" ${name} "${${name}}")
  string(REPLACE "\n" "\n " ${name} " ${${name}}")
endmacro()

# Writes `output`, the copyright file in Debian's machine-readable format: the header, the
# project's own paragraph (the licence of LICENSE), then the paragraphs of packaging/copyright
# named in the remaining arguments, one for each piece of other projects' code that the
# packaged programs carry. On Windows the lines end in CRLF, for Notepad.
function(mathpaper_copyright output)
  set(parts ${mathpaper_packaging_dir}/copyright/header.in
    ${mathpaper_packaging_dir}/copyright/mathpaper.in)
  foreach(part IN LISTS ARGN)
    list(APPEND parts ${mathpaper_packaging_dir}/copyright/${part})
  endforeach()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/LICENSE ${parts})

  # The licence text from its grant on (the copyright line has a field of its own).
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE MATHPAPER_LICENSE_TEXT)
  string(FIND "${MATHPAPER_LICENSE_TEXT}" "Permission is hereby granted" grant)
  if(grant LESS 0)
    message(FATAL_ERROR "LICENSE holds no MIT grant \"Permission is hereby granted\"")
  endif()
  string(SUBSTRING "${MATHPAPER_LICENSE_TEXT}" ${grant} -1 MATHPAPER_LICENSE_TEXT)
  mathpaper_continuation_lines(MATHPAPER_LICENSE_TEXT)

  set(content "")
  foreach(part IN LISTS parts)
    file(READ ${part} paragraph)
    string(CONFIGURE "${paragraph}" paragraph @ONLY)
    if(NOT content STREQUAL "")
      string(APPEND content "\n")
    endif()
    string(APPEND content "${paragraph}")
  endforeach()
  if(WIN32)
    set(newlines CRLF)
  else()
    set(newlines UNIX)
  endif()
  file(CONFIGURE OUTPUT ${output} CONTENT "${content}" NEWLINE_STYLE ${newlines})
endfunction()

# Builds `output`, the Debian changelog written from CHANGELOG.md and compressed with
# `gzip -9n`; the build stops when CHANGELOG.md's newest version is not the project's.
function(mathpaper_debian_changelog output)
  find_program(MATHPAPER_GZIP gzip REQUIRED)
  get_filename_component(directory ${output} DIRECTORY)
  set(changelog ${directory}/changelog)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md -DOUTPUT=${changelog}
      -DPACKAGE=${PROJECT_NAME} -DVERSION=${PROJECT_VERSION} -DMAINTAINER=${MATHPAPER_MAINTAINER}
      -P ${mathpaper_packaging_dir}/debian/changelog.cmake
    COMMAND ${MATHPAPER_GZIP} -9nf ${changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${mathpaper_packaging_dir}/debian/changelog.cmake
    COMMENT "Writing the Debian changelog from CHANGELOG.md"
    VERBATIM)
  add_custom_target(debian_changelog ALL DEPENDS ${output})
endfunction()
