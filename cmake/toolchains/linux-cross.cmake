# SPDX-License-Identifier: BSD-2-Clause
# Cross-compiles for another Linux architecture with Debian's cross compiler
# for the target triplet HARVUNE_TRIPLET (g++-TRIPLET, for example
# g++-aarch64-linux-gnu), and runs the tests under Debian's qemu-user with
# the target's libraries from /usr/TRIPLET.  An x86-64 machine runs i386
# programs itself, through the target's own dynamic loader.

# Without a triplet, or without its compiler, the host's compiler sets up
# the project, which then stops with the line HARVUNE_TOOLCHAIN_MISSING.
if(NOT HARVUNE_TRIPLET)
  set(HARVUNE_TOOLCHAIN_MISSING "HARVUNE_TRIPLET is missing: linux-cross.cmake builds for "
    "the target it names, for example -DHARVUNE_TRIPLET=aarch64-linux-gnu")
  string(CONCAT HARVUNE_TOOLCHAIN_MISSING ${HARVUNE_TOOLCHAIN_MISSING})
  include(${CMAKE_CURRENT_LIST_DIR}/stand-in.cmake)
  return()
endif()
# The compiler checks configure projects of their own, which must see it too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES HARVUNE_TRIPLET)

string(REGEX MATCH "^[^-]+" cpu ${HARVUNE_TRIPLET})
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${cpu})

find_program(HARVUNE_CROSS_CXX ${HARVUNE_TRIPLET}-g++)
if(NOT HARVUNE_CROSS_CXX)
  set(HARVUNE_TOOLCHAIN_MISSING
    "${HARVUNE_TRIPLET}-g++ not found: install Debian's g++-${HARVUNE_TRIPLET}")
  include(${CMAKE_CURRENT_LIST_DIR}/stand-in.cmake)
  return()
endif()
set(CMAKE_CXX_COMPILER ${HARVUNE_CROSS_CXX})
set(CMAKE_C_COMPILER ${HARVUNE_TRIPLET}-gcc)

set(sysroot /usr/${HARVUNE_TRIPLET})
set(CMAKE_FIND_ROOT_PATH ${sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# qemu-user names some architectures otherwise than the triplet does.
set(qemu_i686 i386)
set(qemu_powerpc64le ppc64le)
if(DEFINED qemu_${cpu})
  set(qemu qemu-${qemu_${cpu}})
else()
  set(qemu qemu-${cpu})
endif()

if(cpu STREQUAL "i686" AND CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${sysroot}/lib/ld-linux.so.2 --library-path ${sysroot}/lib)
else()
  find_program(HARVUNE_QEMU ${qemu} NO_CMAKE_FIND_ROOT_PATH)
  if(HARVUNE_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${HARVUNE_QEMU} -L ${sysroot})
  else()
    # Told once, by the tests, which then fail with the same line.
    set(HARVUNE_EMULATOR_MISSING "${qemu} not found: install Debian's qemu-user")
  endif()
endif()
