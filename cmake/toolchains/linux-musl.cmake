# SPDX-License-Identifier: BSD-2-Clause
# Links static Linux programs with musl (Debian's musl-dev, or another
# distribution's; see below) in place of glibc, for the host or, with HARVUNE_TRIPLET set, for the target of
# linux-cross.cmake.  The compiler is the same g++ or cross g++; only
# the C library differs.  The C++ headers the programs include come from
# cxx-over-libc/ beside this file, over musl's C headers, so that nothing of libstdc++ or
# glibc is compiled in or linked: the link names musl's start files and
# libc.a, and the compiler's own crtbegin, crtend and libgcc, and nothing
# else.

# A missing cross compiler is named with musl, where that is missing too,
# in the same run: musl is looked for by the triplet alone.
set(compiler_missing "")
if(HARVUNE_TRIPLET)
  include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
  set(compiler_missing "${HARVUNE_TOOLCHAIN_MISSING}")
  set(triplet ${HARVUNE_TRIPLET})
  set(cxx ${HARVUNE_CROSS_CXX})
else()
  include(${CMAKE_CURRENT_LIST_DIR}/host-gcc.cmake)
  if(HARVUNE_TOOLCHAIN_MISSING)
    return()
  endif()
  set(cxx ${HARVUNE_HOST_CXX})
  execute_process(COMMAND ${cxx} -dumpmachine
    OUTPUT_VARIABLE triplet OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()

# Where musl is: the headers' folder HARVUNE_MUSL_INCLUDE and the
# libraries' HARVUNE_MUSL_LIB, each DIR/include and DIR/lib for a folder
# HARVUNE_MUSL, when the user gives them; else the host's own C library
# where the compiler targets musl (Alpine's, whose triplet ends in -musl);
# else Debian's multiarch folders, named by the GNU triplet with musl in
# place of gnu (arm-linux-gnueabihf: arm-linux-musleabihf) and i386 for any
# 32-bit x86 (i686-linux-gnu: i386-linux-musl); else Fedora's, a folder
# named so under /usr with include/ and lib64/ (or lib/); else, for the
# host, /usr/lib/musl, as Arch installs it.  Where none holds musl, the
# project stops with one line once project() has set up the compilers
# (HARVUNE_TOOLCHAIN_MISSING), and the build is left as the plain compiler
# would make it, so that no other error comes first.
string(REPLACE "-linux-gnu" "-linux-musl" multiarch ${triplet})
string(REGEX REPLACE "^i[3-6]86-" "i386-" multiarch ${multiarch})
set(candidates "")
if(HARVUNE_MUSL OR HARVUNE_MUSL_INCLUDE OR HARVUNE_MUSL_LIB)
  set(include "${HARVUNE_MUSL}/include")
  set(lib "${HARVUNE_MUSL}/lib")
  if(HARVUNE_MUSL_INCLUDE)
    set(include "${HARVUNE_MUSL_INCLUDE}")
  endif()
  if(HARVUNE_MUSL_LIB)
    set(lib "${HARVUNE_MUSL_LIB}")
  endif()
  list(APPEND candidates "${include}|${lib}")
else()
  if(triplet MATCHES "-musl")
    list(APPEND candidates "/usr/include|/usr/lib")
  endif()
  list(APPEND candidates "/usr/include/${multiarch}|/usr/lib/${multiarch}"
    "/usr/${multiarch}/include|/usr/${multiarch}/lib64"
    "/usr/${multiarch}/include|/usr/${multiarch}/lib")
  if(NOT HARVUNE_TRIPLET)
    list(APPEND candidates "/usr/lib/musl/include|/usr/lib/musl/lib")
  endif()
endif()
set(musl_include "")
foreach(candidate IN LISTS candidates)
  string(REPLACE "|" ";" pair "${candidate}")
  list(GET pair 0 include)
  list(GET pair 1 lib)
  if(EXISTS ${lib}/libc.a AND EXISTS ${lib}/crt1.o AND EXISTS ${include}/stdio.h)
    set(musl_include ${include})
    set(musl_lib ${lib})
    break()
  endif()
endforeach()

# The try_compile projects of the compiler checks read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES HARVUNE_TRIPLET HARVUNE_MUSL
  HARVUNE_MUSL_INCLUDE HARVUNE_MUSL_LIB)

if(NOT musl_include)
  # A foreign architecture's musl-dev installs beside the host's, once dpkg
  # knows the architecture.
  set(arch_x86_64-linux-gnu amd64)
  set(arch_i686-linux-gnu i386)
  set(arch_aarch64-linux-gnu arm64)
  set(arch_arm-linux-gnueabihf armhf)
  set(arch_arm-linux-gnueabi armel)
  set(arch ${arch_${triplet}})
  if(HARVUNE_MUSL OR HARVUNE_MUSL_INCLUDE OR HARVUNE_MUSL_LIB)
    set(HARVUNE_TOOLCHAIN_MISSING "musl not found: its headers' folder (${include}) "
      "must hold stdio.h, and its libraries' (${lib}) libc.a and crt1.o. "
      "HARVUNE_MUSL=DIR gives DIR/include and DIR/lib, HARVUNE_MUSL_INCLUDE and "
      "HARVUNE_MUSL_LIB each one of them")
  elseif(NOT HARVUNE_TRIPLET)
    set(HARVUNE_TOOLCHAIN_MISSING "musl not found: install musl-dev (Debian, "
      "Ubuntu, Alpine), musl (Arch) or musl-devel and musl-libc-static (Fedora), "
      "or give -DHARVUNE_MUSL=DIR, a folder with include/ and lib/, or "
      "-DHARVUNE_MUSL_INCLUDE=DIR and -DHARVUNE_MUSL_LIB=DIR")
  elseif(arch)
    set(HARVUNE_TOOLCHAIN_MISSING "musl for ${arch} not found in /usr/lib/${multiarch}: run "
      "dpkg --add-architecture ${arch} && apt-get update, then install Debian's musl-dev:${arch}, "
      "or give -DHARVUNE_MUSL=DIR")
  else()
    set(HARVUNE_TOOLCHAIN_MISSING "musl for ${triplet} not found in /usr/lib/${multiarch}: "
      "Debian has no musl-dev for it, so give -DHARVUNE_MUSL=DIR")
  endif()
  string(CONCAT musl_missing ${HARVUNE_TOOLCHAIN_MISSING})
  # One line each (a list), the compiler's first.
  set(HARVUNE_TOOLCHAIN_MISSING ${compiler_missing} "${musl_missing}")
  return()
endif()
if(compiler_missing)
  return()
endif()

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
# What the build asks of a program linked so.
set(HARVUNE_LINKS_MUSL ON)
