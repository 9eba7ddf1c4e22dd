# SPDX-License-Identifier: BSD-2-Clause
# Build options for every program, set in this one place: warnings,
# sanitizers, coverage and hardening.  Programs keep whatever debug
# information the flags ask for (-g in CXXFLAGS, say); they are stripped
# where they are packed (cmake/Packaging.cmake) or installed with
# cmake --install --strip.

option(HARVUNE_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
option(HARVUNE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(HARVUNE_COVERAGE "Count the lines and branches that run, with GCC's --coverage" OFF)
option(HARVUNE_HARDEN "Harden as Debian builds its own packages (dpkg-buildflags, hardening=+all)" OFF)

# For programs this small, start-up is almost the whole cost.  Linked
# dynamically, a program names only the shared libraries it uses, so that
# neither loads the C++ runtime.  A static link with musl
# (cmake/toolchains/linux-musl.cmake) names no shared library at all.
set(HARVUNE_LINKER_AS_NEEDED OFF)
if(NOT HARVUNE_LINKS_MUSL)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -Wl,--as-needed HARVUNE_LINKER_AS_NEEDED)
endif()

# Hardened as Debian builds its own packages: the flags that dpkg-buildflags
# gives with DEB_BUILD_MAINT_OPTIONS=hardening=+all, read when the project
# is configured, so that they follow the machine's dpkg.  Left out are -g,
# since the package's programs are stripped, and -O2, since the build type
# chooses the optimisation.  dpkg-buildflags runs in the source folder, whose path
# its -ffile-prefix-map then keeps out of the programs.
# The build then removes the compilers' .comment notes with objcopy.
if(HARVUNE_HARDEN)
  harvune_need(HARVUNE_DPKG_BUILDFLAGS dpkg-buildflags dpkg-dev)
  harvune_need_binutil(CMAKE_OBJCOPY objcopy)
endif()
if(HARVUNE_HARDEN AND HARVUNE_DPKG_BUILDFLAGS)
  foreach(kind CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
      ${HARVUNE_DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-g$|^-O[0-9sgz]?$")
    set(harvune_dpkg_${kind} ${flags})
    list(JOIN flags " " shown)
    message(STATUS "Hardened with dpkg-buildflags' ${kind}: ${shown}")
  endforeach()
endif()

# Applies the options to one executable, C or C++.
function(harvune_build_options target)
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

  target_link_options(${target} PRIVATE
    $<$<BOOL:${HARVUNE_LINKER_AS_NEEDED}>:-Wl,--as-needed>)
endfunction()
