# SPDX-License-Identifier: BSD-2-Clause
# Links static Linux programs with Debian's musl (musl-dev) in place of
# glibc, for the host or, with HARVUNE_TRIPLET set, for the target of
# linux-cross.cmake.  The compiler is the same g++ or cross g++; only
# the C library differs.  The C++ headers the programs include come from
# cxx-over-libc/ beside this file, over musl's C headers, so that nothing of libstdc++ or
# glibc is compiled in or linked: the link names musl's start files and
# libc.a, and the compiler's own crtbegin, crtend and libgcc, and nothing
# else.

if(HARVUNE_TRIPLET)
  include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
  set(triplet ${HARVUNE_TRIPLET})
  set(cxx ${HARVUNE_CROSS_CXX})
else()
  find_program(HARVUNE_HOST_CXX g++)
  find_program(HARVUNE_HOST_CC gcc)
  if(NOT HARVUNE_HOST_CXX OR NOT HARVUNE_HOST_CC)
    message(FATAL_ERROR "g++ not found: install Debian's g++")
  endif()
  set(CMAKE_CXX_COMPILER ${HARVUNE_HOST_CXX})
  set(CMAKE_C_COMPILER ${HARVUNE_HOST_CC})
  set(cxx ${HARVUNE_HOST_CXX})
  execute_process(COMMAND ${cxx} -dumpmachine
    OUTPUT_VARIABLE triplet OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()

# Debian's musl triplet is the GNU one with musl in place of gnu
# (arm-linux-gnueabihf: arm-linux-musleabihf), and i386 for any 32-bit x86
# (i686-linux-gnu: i386-linux-musl); its headers and libraries are in the
# multiarch folders of that name.
string(REPLACE "-linux-gnu" "-linux-musl" musl ${triplet})
string(REGEX REPLACE "^i[3-6]86-" "i386-" musl ${musl})
set(musl_include /usr/include/${musl})
set(musl_lib /usr/lib/${musl})
if(NOT EXISTS ${musl_lib}/libc.a OR NOT EXISTS ${musl_include}/stdio.h)
  # A foreign architecture's musl-dev installs beside the host's, once dpkg
  # knows the architecture.
  set(arch_x86_64-linux-gnu amd64)
  set(arch_i686-linux-gnu i386)
  set(arch_aarch64-linux-gnu arm64)
  set(arch_arm-linux-gnueabihf armhf)
  set(arch_arm-linux-gnueabi armel)
  set(arch ${arch_${triplet}})
  if(NOT HARVUNE_TRIPLET)
    message(FATAL_ERROR "musl not found in ${musl_lib}: install Debian's musl-dev")
  elseif(arch)
    message(FATAL_ERROR "musl for ${arch} not found in ${musl_lib}: run "
      "dpkg --add-architecture ${arch} && apt-get update, then install Debian's musl-dev:${arch}")
  else()
    message(FATAL_ERROR "musl for ${triplet} not found in ${musl_lib}: Debian has no musl-dev for it")
  endif()
endif()

# The try_compile projects of the compiler checks read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES HARVUNE_TRIPLET)

foreach(file crtbeginT.o crtend.o)
  execute_process(COMMAND ${cxx} -print-file-name=${file}
    OUTPUT_VARIABLE ${file} OUTPUT_STRIP_TRAILING_WHITESPACE)
endforeach()
execute_process(COMMAND ${cxx} -print-libgcc-file-name
  OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${cxx} -print-file-name=include
  OUTPUT_VARIABLE gcc_include OUTPUT_STRIP_TRAILING_WHITESPACE)

# Headers: the project's C++ ones, musl's, then the compiler's own
# (<stdint.h> and <stddef.h> are musl's).  Code that is not position
# independent, as a static program is linked.
set(cxx_over_libc ${CMAKE_CURRENT_LIST_DIR}/cxx-over-libc)
set(includes "-nostdinc -isystem \"${musl_include}\" -isystem \"${gcc_include}\"")
set(CMAKE_C_FLAGS_INIT "${includes} -fno-pie")
set(CMAKE_CXX_FLAGS_INIT "-nostdinc++ -isystem \"${cxx_over_libc}\" ${includes} -fno-pie \
-fno-exceptions -fno-rtti")

# The start files in the order that runs .init: crt1 and crti first, crtend
# and crtn last; libc.a and libgcc in a group, as each calls the other (on
# 32-bit ARM, libgcc's division by zero raises SIGFPE through libc).  No
# RELRO segment: musl makes one read-only only in its dynamic loader, never
# in a static program, and on arm64 its alignment to 64 KiB pages would pad
# the file by 60 KiB.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -no-pie -nostdlib -Wl,-z,norelro \
${musl_lib}/crt1.o ${musl_lib}/crti.o ${crtbeginT.o}")
set(libraries "-Wl,--start-group ${musl_lib}/libc.a ${libgcc} -Wl,--end-group \
${crtend.o} ${musl_lib}/crtn.o")
set(CMAKE_C_STANDARD_LIBRARIES "${libraries}")
set(CMAKE_CXX_STANDARD_LIBRARIES "${libraries}")
set(HARVUNE_MUSL ON)
