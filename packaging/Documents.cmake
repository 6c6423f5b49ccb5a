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

# Sets `variable` to the MIT grant of LICENSE, from "Permission is hereby granted" on (the
# copyright line has a field of its own).
function(mathpaper_licence_grant variable)
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE text)
  string(FIND "${text}" "Permission is hereby granted" grant)
  if(grant LESS 0)
    message(FATAL_ERROR "LICENSE holds no MIT grant \"Permission is hereby granted\"")
  endif()
  string(SUBSTRING "${text}" ${grant} -1 text)
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# Sets `variable` to the paragraphs of the copyright file for the parts of packaging/copyright
# named in the remaining arguments, after the project's own, each filled in by
# string(CONFIGURE), one list entry a paragraph.
function(mathpaper_copyright_paragraphs variable)
  set(parts ${mathpaper_packaging_dir}/copyright/mathpaper.in)
  foreach(part IN LISTS ARGN)
    list(APPEND parts ${mathpaper_packaging_dir}/copyright/${part})
  endforeach()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/LICENSE ${parts})
  mathpaper_licence_grant(MATHPAPER_LICENSE_TEXT)
  mathpaper_continuation_lines(MATHPAPER_LICENSE_TEXT)
  set(paragraphs "")
  foreach(part IN LISTS parts)
    file(READ ${part} paragraph)
    string(CONFIGURE "${paragraph}" paragraph @ONLY)
    # A list entry may hold no ";".
    string(REPLACE ";" "\\;" paragraph "${paragraph}")
    list(APPEND paragraphs "${paragraph}")
  endforeach()
  set(${variable} "${paragraphs}" PARENT_SCOPE)
endfunction()

# Writes `output`, the copyright file in Debian's machine-readable format: the header, the
# project's own paragraph (the licence of LICENSE), then the paragraphs of packaging/copyright
# named in the remaining arguments, one for each piece of other projects' code that the
# packaged programs carry.
function(mathpaper_copyright output)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${mathpaper_packaging_dir}/copyright/header.in)
  file(READ ${mathpaper_packaging_dir}/copyright/header.in content)
  string(CONFIGURE "${content}" content @ONLY)
  mathpaper_copyright_paragraphs(paragraphs ${ARGN})
  foreach(paragraph IN LISTS paragraphs)
    string(APPEND content "\n${paragraph}")
  endforeach()
  file(CONFIGURE OUTPUT ${output} CONTENT "${content}" NEWLINE_STYLE UNIX)
endfunction()

# Writes `output`, the licences as the Windows packages show them, on the installer's licence
# page and as LICENSE.txt: first a short summary in Chinese (packaging/windows/licences: the
# program's, then one entry for each piece of other projects' code named in the remaining
# arguments, a file of the part's name), then the licence texts of packaging/copyright in plain
# text, without the Debian format's header and file patterns. UTF-8 with a byte-order mark (the
# first bytes of summary.in), so that the installer and every Notepad read it as UTF-8, and CRLF
# line ends.
function(mathpaper_windows_licences output)
  set(summaries ${PROJECT_SOURCE_DIR}/packaging/windows/licences)
  file(READ ${summaries}/summary.in content)
  foreach(part IN LISTS ARGN)
    if(NOT EXISTS ${summaries}/${part}.txt)
      message(FATAL_ERROR "The Windows packages carry ${part}, but ${summaries}/${part}.txt, "
        "its line in the Chinese summary of the licences, is missing")
    endif()
    file(READ ${summaries}/${part}.txt summary)
    string(APPEND content "- ${summary}")
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
      ${summaries}/${part}.txt)
  endforeach()
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${summaries}/summary.in)
  string(CONFIGURE "${content}" content @ONLY)
  string(APPEND content "\n以下是各部分许可证的英文原文。\n")
  mathpaper_copyright_paragraphs(paragraphs ${ARGN})
  set(names mathpaper ${ARGN})
  foreach(paragraph IN LISTS paragraphs)
    list(POP_FRONT names name)
    # The fields of file patterns name places in a source tree or on the build machine.
    string(REGEX REPLACE "^Files:[^\n]*\n" "" paragraph "${paragraph}")
    # Continuation lines lose their indent; " ." stands for an empty line. Twice, as each match
    # takes the line end that a following empty line starts with.
    string(REPLACE "\n .\n" "\n\n" paragraph "${paragraph}")
    string(REPLACE "\n .\n" "\n\n" paragraph "${paragraph}")
    string(REPLACE "\n " "\n" paragraph "${paragraph}")
    string(APPEND content "\n==================== ${name} ====================\n${paragraph}")
  endforeach()
  file(CONFIGURE OUTPUT ${output} CONTENT "${content}" NEWLINE_STYLE CRLF)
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
