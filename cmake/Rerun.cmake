# SPDX-License-Identifier: BSD-2-Clause
# A configure that stops on missing parts names each in one line, all in
# one run, and the same command, rerun once they are there, configures the
# same folder anew.  A stop calls harvune_forget_toolchain just before its
# message(FATAL_ERROR), which it makes itself, so that the lines come with
# no call stack.

# Forgets what this configure cached of the toolchain: the compilers, the
# tools and the flags, which the toolchain file gives only to a configure
# that finds none cached (its *_FLAGS_INIT), what CMake found out about the
# compilers, and the Python that FindPython found.  A -D option of the
# command, given again, sets its variable again.
function(harvune_forget_toolchain)
  get_cmake_property(entries CACHE_VARIABLES)
  foreach(entry IN LISTS entries)
    if(entry MATCHES "^CMAKE_[A-Z]+_(COMPILER|FLAGS)|^CMAKE_[A-Z]+_LINKER_FLAGS"
        OR entry MATCHES "^CMAKE_(AR|RANLIB|LINKER|NM|OBJCOPY|OBJDUMP|READELF|STRIP|ADDR2LINE|DLLTOOL|RC_COMPILER)$"
        OR entry MATCHES "^_Python3_")
      unset(${entry} CACHE)
    endif()
  endforeach()
  file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/CMakeFiles/${CMAKE_VERSION})
endfunction()

# A part that this build needs and the machine lacks, told by a line that
# names it and what brings it: each is kept, once, in the global property
# HARVUNE_MISSING, the lines one text, and CMakeLists.txt stops with all of
# them once the modules have run.
function(harvune_lacks line)
  get_property(lines GLOBAL PROPERTY HARVUNE_MISSING)
  string(FIND "\n${lines}\n" "\n${line}\n" at)
  if(NOT lines)
    set(lines "${line}")
  elseif(at EQUAL -1)
    string(APPEND lines "\n${line}")
  endif()
  set_property(GLOBAL PROPERTY HARVUNE_MISSING "${lines}")
endfunction()

# A program that a step of this build runs, found as VAR: where it is
# missing, it is lacking (harvune_lacks), with the Debian package that
# brings it.
function(harvune_need var program package)
  find_program(${var} ${program})
  if(NOT ${var})
    harvune_lacks("${program} not found: install Debian's ${package}")
  endif()
endfunction()

# A tool of the compiler's binutils that CMake looked for itself as VAR
# (CMAKE_STRIP, CMAKE_OBJCOPY), named the same way when it is missing.
function(harvune_need_binutil var program)
  if(NOT ${var})
    set(package binutils)
    if(HARVUNE_TRIPLET)
      set(package binutils-${HARVUNE_TRIPLET})
    endif()
    harvune_lacks("${program} not found: install Debian's ${package}")
  endif()
endfunction()

# A compiler that the command names (a preset's clang++) and that is not
# there: a stand-in (cmake/toolchains/stand-in.cmake) sets up the project,
# which then stops with the line HARVUNE_TOOLCHAIN_MISSING, naming the
# Debian package that brings it.
if(CMAKE_CXX_COMPILER AND NOT CMAKE_TOOLCHAIN_FILE AND NOT IS_ABSOLUTE "${CMAKE_CXX_COMPILER}")
  find_program(HARVUNE_NAMED_CXX ${CMAKE_CXX_COMPILER})
  if(NOT HARVUNE_NAMED_CXX)
    set(package_clang++ clang)
    set(package_g++ g++)
    set(package ${CMAKE_CXX_COMPILER})
    if(DEFINED package_${CMAKE_CXX_COMPILER})
      set(package ${package_${CMAKE_CXX_COMPILER}})
    endif()
    set(HARVUNE_TOOLCHAIN_MISSING "${CMAKE_CXX_COMPILER} not found: install Debian's ${package}")
    unset(CMAKE_CXX_COMPILER CACHE)
    include(${CMAKE_CURRENT_LIST_DIR}/toolchains/stand-in.cmake)
  endif()
endif()
