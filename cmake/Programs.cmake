# SPDX-License-Identifier: BSD-2-Clause
# A program of the project: built with the options, installed by the
# platform's packaging (harvune_package_program, cmake/Packaging.cmake), and
# told the build's facts through one generated header, config.h, beside it
# in the build tree.  The same facts go to TARGET.json there, from which the
# tests read the program's name and version.
#
# The usage names the command as it is typed on the platform, the options
# it takes there, the word for the exit status and the documentation that
# is there.  Where /? is the custom, on Windows and DOS, /? asks for help as
# --help does, and the usage shows it; DOS speaks of the ERRORLEVEL.  On
# Unix a signal ends a program whose output has no reader or reached the
# file-size limit, and the usage gives the statuses a shell reports then;
# DOS, Windows and WASI have no such signals.

set(HARVUNE_SLASH_HELP 0)
set(HARVUNE_STATUS "Exit status")
if(WIN32 OR HARVUNE_DOS)
  set(HARVUNE_SLASH_HELP 1)
endif()
# The options the usage shows: /? first where it asks for help.
set(HARVUNE_OPTIONS "--help | --version")
if(HARVUNE_SLASH_HELP)
  set(HARVUNE_OPTIONS "/? | ${HARVUNE_OPTIONS}")
endif()
set(HARVUNE_OPTIONS "[${HARVUNE_OPTIONS}]")
if(HARVUNE_DOS)
  set(HARVUNE_STATUS ERRORLEVEL)
endif()
set(HARVUNE_SIGNALS "")
if(UNIX)
  set(HARVUNE_SIGNALS "A shell reports 141 when the reader of the output has gone
(SIGPIPE), 153 when it reached the file-size limit (SIGXFSZ).
")
endif()

# TEXT as the inside of a C or JSON string: each backslash and quote
# escaped, and each line end written \n.
function(harvune_quoted out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A fact's value: as a C string (TEXT) and a JSON one, or as a flag (FLAG),
# 1 or 0 in C and true or false in JSON.
function(harvune_fact_value c json kind value)
  if(kind STREQUAL "FLAG")
    if(value)
      set(${c} 1 PARENT_SCOPE)
      set(${json} true PARENT_SCOPE)
    else()
      set(${c} 0 PARENT_SCOPE)
      set(${json} false PARENT_SCOPE)
    endif()
  else()
    harvune_quoted(quoted "${value}")
    set(${c} "\"${quoted}\"" PARENT_SCOPE)
    set(${json} "\"${quoted}\"" PARENT_SCOPE)
  endif()
endfunction()

function(harvune_program target)
  harvune_build_options(${target})
  harvune_package_program(${target})
  get_target_property(command ${target} HARVUNE_COMMAND)
  get_target_property(manual ${target} HARVUNE_MANUAL)
  # The facts, written once: each its name (HARVUNE_NAME in config.h,
  # "name" in the JSON), its kind, its value and what it is.
  set(facts
    VERSION TEXT "${PROJECT_VERSION}" "The project's version, which --version writes."
    COMMAND TEXT "${command}" "How the usage names the command,"
    OPTIONS TEXT "${HARVUNE_OPTIONS}" "the options it shows,"
    STATUS TEXT "${HARVUNE_STATUS}" "and its word for the exit status."
    SIGNALS TEXT "${HARVUNE_SIGNALS}" "The usage's lines on the statuses that a signal gives, or none."
    MANUAL TEXT "${manual}" "Where the usage points for more."
    SLASH_HELP FLAG "${HARVUNE_SLASH_HELP}" "1 where /? asks for help as --help does.")
  string(CONCAT header "/* SPDX-License-Identifier: BSD-2-Clause */\n"
    "/* What the build tells ${target}, made by cmake/Programs.cmake. */\n"
    "#ifndef HARVUNE_CONFIG_H\n#define HARVUNE_CONFIG_H\n\n")
  set(json "{\n  \"program\": \"${target}\"")
  while(facts)
    list(POP_FRONT facts name kind value about)
    harvune_fact_value(c json_value ${kind} "${value}")
    string(TOLOWER ${name} key)
    string(APPEND header "/* ${about} */\n#define HARVUNE_${name} ${c}\n")
    string(APPEND json ",\n  \"${key}\": ${json_value}")
  endwhile()
  string(APPEND header "\n#endif\n")
  string(APPEND json "\n}\n")
  file(CONFIGURE OUTPUT config.h CONTENT "${header}" @ONLY)
  file(CONFIGURE OUTPUT ${target}.json CONTENT "${json}" @ONLY)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
  set_target_properties(${target} PROPERTIES
    HARVUNE_FACTS ${CMAKE_CURRENT_BINARY_DIR}/${target}.json)
endfunction()

# Fills in the version in SOURCE, writes it as NAME in the build tree,
# compresses it to NAME.gz (gzip -9n: no name or time stamp inside) and
# installs that in DESTINATION.
function(harvune_gzip source name destination)
  set(plain ${CMAKE_CURRENT_BINARY_DIR}/${name})
  configure_file(${source} ${plain} @ONLY)
  add_custom_command(OUTPUT ${plain}.gz
    COMMAND ${HARVUNE_GZIP} -9nf -k ${plain}
    DEPENDS ${plain}
    COMMENT "Compressing ${name}")
  add_custom_target(compress-${name} ALL DEPENDS ${plain}.gz)
  install(FILES ${plain}.gz DESTINATION ${destination})
endfunction()
