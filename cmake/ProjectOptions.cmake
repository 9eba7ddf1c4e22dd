# SPDX-License-Identifier: BSD-2-Clause
# Build options for every program, set in this one place: warnings,
# sanitizers, hardening, static linking and stripping.

option(HARVUNE_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
option(HARVUNE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(HARVUNE_STATIC "Link the programs statically where the toolchain can" OFF)
option(HARVUNE_COVERAGE "Count the lines and branches that run, with GCC's --coverage" OFF)
option(HARVUNE_HARDEN "Harden as Debian builds its own packages (dpkg-buildflags, hardening=+all)" OFF)

# For programs this small, start-up is almost the whole cost.  Static linking
# saves the dynamic loader's work; linked dynamically, a program names only
# the shared libraries it uses, so neither loads the C++ runtime.
include(CheckLinkerFlag)
check_linker_flag(CXX -Wl,--as-needed HARVUNE_LINKER_AS_NEEDED)
set(harvune_static_flags "")
if(HARVUNE_MUSL)
  # cmake/linux-musl.cmake links every program statically with musl.
  set(harvune_static_flags -static)
elseif(HARVUNE_STATIC AND HARVUNE_SANITIZE)
  message(STATUS "The sanitizers need dynamic linking: HARVUNE_STATIC is ignored")
elseif(HARVUNE_STATIC)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static)
  check_cxx_source_compiles("#include <cstdio>\nint main() { return std::puts(\"\") == EOF; }"
    HARVUNE_CAN_LINK_STATIC)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(HARVUNE_CAN_LINK_STATIC)
    set(harvune_static_flags -static)
  else()
    message(STATUS "This toolchain cannot link statically: linking dynamically")
  endif()
endif()

# Hardened as Debian builds its own packages: the flags that dpkg-buildflags
# gives with DEB_BUILD_MAINT_OPTIONS=hardening=+all, read when the project
# is configured, so that they follow the machine's dpkg.  Left out are -g,
# since the programs are stripped, and -O2, since the build type chooses
# the optimisation.  dpkg-buildflags runs in the source folder, whose path
# its -ffile-prefix-map then keeps out of the programs.
if(HARVUNE_HARDEN)
  find_program(HARVUNE_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT HARVUNE_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "dpkg-buildflags not found: install Debian's dpkg-dev")
  endif()
  foreach(kind CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
      ${HARVUNE_DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-g$|^-O[0-9sgz]?$")
    set(harvune_dpkg_${kind} ${flags})
  endforeach()
  list(JOIN harvune_dpkg_CXXFLAGS " " shown)
  message(STATUS "Hardened with dpkg-buildflags: ${shown} ...")
endif()

# Applies the options to one executable, C or C++.
function(harvune_build_options target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${HARVUNE_WARNINGS_AS_ERRORS}>:/WX>)
    return()
  endif()

  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    $<$<BOOL:${HARVUNE_WARNINGS_AS_ERRORS}>:-Werror>)

  # Long input is read in one small loop around getchar.  Where it falls
  # across a 32-byte line it runs some 10% slower, so an optimised build
  # aligns it, and the programs read at the same speed wherever it lands.
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-falign-loops=32>)

  if(HARVUNE_SANITIZE)
    # Stop at the first report, so that no finding can pass as a success.
    set(flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_compile_options(${target} PRIVATE ${flags})
    target_link_options(${target} PRIVATE ${flags})
  endif()

  if(HARVUNE_COVERAGE)
    target_compile_options(${target} PRIVATE --coverage)
    target_link_options(${target} PRIVATE --coverage)
  endif()

  # The flags that dpkg-buildflags gives (harvune_dpkg_*, above);
  # programs are position-independent already, as GCC builds them by
  # default on Debian.  Like Debian's dh_strip, the build then removes the
  # compilers' .comment notes, which strip keeps.
  if(HARVUNE_HARDEN)
    target_compile_options(${target} PRIVATE ${harvune_dpkg_CPPFLAGS}
      $<$<COMPILE_LANGUAGE:C>:${harvune_dpkg_CFLAGS}>
      $<$<COMPILE_LANGUAGE:CXX>:${harvune_dpkg_CXXFLAGS}>)
    target_link_options(${target} PRIVATE ${harvune_dpkg_LDFLAGS})
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:${target}>)
  endif()

  target_link_options(${target} PRIVATE ${harvune_static_flags}
    $<$<BOOL:${HARVUNE_LINKER_AS_NEEDED}>:-Wl,--as-needed>
    $<$<CONFIG:Release,MinSizeRel>:-s>)
endfunction()

# A program of the project: built with the options, told the project's
# version and how its usage names it, and installed in bin/ (by a port's
# harvune_platform_program where it has one); on Unix with its manual page,
# TARGET.1.in beside its source, compressed as Debian wants it.
#
# The usage names the command as it is typed on the platform, the options
# it takes there, the word for the exit status and the documentation that
# is there: the manual page on Unix, README.txt on Windows; where /? is the
# custom, on Windows and DOS, /? asks for help as --help does, and the usage
# shows it.  A port's harvune_platform_program sets the variables command,
# manual, status and slash_help in its caller's scope when its own differ.
function(harvune_program target)
  harvune_build_options(${target})
  set(command ${target})
  set(manual "${target}(1)")
  set(status "Exit status")
  set(slash_help 0)
  if(WIN32)
    set(manual README.txt)
    set(slash_help 1)
  endif()
  if(COMMAND harvune_platform_program)
    harvune_platform_program(${target})
  else()
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
  set(options "[--help | --version]")
  if(slash_help)
    set(options "[/? | --help | --version]")
  endif()
  target_compile_definitions(${target} PRIVATE HARVUNE_VERSION="${PROJECT_VERSION}"
    HARVUNE_COMMAND="${command}" HARVUNE_OPTIONS="${options}" HARVUNE_MANUAL="${manual}"
    HARVUNE_STATUS="${status}" HARVUNE_SLASH_HELP=${slash_help})
  if(UNIX)
    harvune_gzip(${target}.1.in ${target}.1 ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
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
