# SPDX-License-Identifier: BSD-2-Clause
# A program of the project: built with the options, installed by the
# platform's packaging (harvune_package_program, cmake/Packaging.cmake), and
# told the build's facts through one generated header, config.h, beside it
# in the build tree.  The same facts go to TARGET.json there, from which the
# tests read what the program must say.
#
# The usage names the command as it is typed on the platform, the options
# it takes there, the word for the exit status and the documentation that
# is there.  Where /? is the custom, on Windows and DOS, /? asks for help as
# --help does, and the usage shows it; DOS speaks of the ERRORLEVEL.  On
# Unix a signal ends a program whose output has no reader or reached the
# file-size limit, and the usage gives the statuses a shell reports then;
# DOS, Windows and WASI have no such signals.

set(HARVUNE_SLASH_HELP 0)
set(HARVUNE_OPTIONS "[--help | --version]")
set(HARVUNE_STATUS "Exit status")
if(WIN32 OR HARVUNE_DOS)
  set(HARVUNE_SLASH_HELP 1)
  set(HARVUNE_OPTIONS "[/? | --help | --version]")
endif()
if(HARVUNE_DOS)
  set(HARVUNE_STATUS ERRORLEVEL)
endif()
set(HARVUNE_SIGNALS "")
if(UNIX)
  set(HARVUNE_SIGNALS [[A shell reports 141 when the reader of the output has gone\n(SIGPIPE), 153 when it reached the file-size limit (SIGXFSZ).\n]])
endif()

# TEXT as the inside of a C or JSON string: each backslash and quote escaped.
function(harvune_quoted out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(harvune_program target)
  harvune_build_options(${target})
  harvune_package_program(${target})
  get_target_property(command ${target} HARVUNE_COMMAND)
  get_target_property(manual ${target} HARVUNE_MANUAL)
  harvune_quoted(command "${command}")
  harvune_quoted(manual "${manual}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/config.h.in config.h @ONLY)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
  set(slash false)
  if(HARVUNE_SLASH_HELP)
    set(slash true)
  endif()
  set_target_properties(${target} PROPERTIES
    HARVUNE_FACTS ${CMAKE_CURRENT_BINARY_DIR}/${target}.json)
  file(CONFIGURE OUTPUT ${target}.json @ONLY CONTENT [[{
  "program": "@target@",
  "version": "@PROJECT_VERSION@",
  "command": "@command@",
  "options": "@HARVUNE_OPTIONS@",
  "status": "@HARVUNE_STATUS@",
  "manual": "@manual@",
  "slash_help": @slash@
}
]])
endfunction()

# Fills in the version in SOURCE, writes it as NAME in the build tree,
# compresses it to NAME.gz (gzip -9n: no name or time stamp inside) and
# installs that in DESTINATION.
function(harvune_gzip source name destination)
  find_program(HARVUNE_GZIP gzip REQUIRED)
  set(plain ${CMAKE_CURRENT_BINARY_DIR}/${name})
  configure_file(${source} ${plain} @ONLY)
  add_custom_command(OUTPUT ${plain}.gz
    COMMAND ${HARVUNE_GZIP} -9nf -k ${plain}
    DEPENDS ${plain}
    COMMENT "Compressing ${name}")
  add_custom_target(compress-${name} ALL DEPENDS ${plain}.gz)
  install(FILES ${plain}.gz DESTINATION ${destination})
endfunction()
