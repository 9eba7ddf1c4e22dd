# SPDX-License-Identifier: BSD-2-Clause
# A configure that stops on a missing part names it in one line, and the
# same command, rerun once the part is there, configures the same folder
# anew.  A stop calls harvune_forget_toolchain just before its
# message(FATAL_ERROR), which it makes itself, so that the line comes with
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

# A program that a step of this build runs, found as VAR: where it is
# missing, the first such is named in HARVUNE_MISSING, with the Debian
# package that brings it, and CMakeLists.txt stops with that line once the
# modules have run.  Called where the modules are included, so that the
# line reaches the top.
function(harvune_need var program package)
  find_program(${var} ${program})
  if(NOT ${var} AND NOT HARVUNE_MISSING)
    set(HARVUNE_MISSING "${program} not found: install Debian's ${package}" PARENT_SCOPE)
  endif()
endfunction()

# A tool of the compiler's binutils that CMake looked for itself as VAR
# (CMAKE_STRIP, CMAKE_OBJCOPY), named the same way when it is missing.
function(harvune_need_binutil var program)
  if(NOT ${var} AND NOT HARVUNE_MISSING)
    set(package binutils)
    if(HARVUNE_TRIPLET)
      set(package binutils-${HARVUNE_TRIPLET})
    endif()
    set(HARVUNE_MISSING "${program} not found: install Debian's ${package}" PARENT_SCOPE)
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
