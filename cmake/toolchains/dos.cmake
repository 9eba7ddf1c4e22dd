# SPDX-License-Identifier: BSD-2-Clause
# Builds real-mode DOS executables with Debian's own GCC and GNU ld: code for
# 16-bit real mode that uses the 386's 32-bit registers, linked with the
# small C library in dos/ into a flat image behind an MZ header.  Tested
# under DOSBox (Debian's dosbox).

set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(HARVUNE_DOS ON)

include(${CMAKE_CURRENT_LIST_DIR}/host-gcc.cmake)
if(HARVUNE_TOOLCHAIN_MISSING)
  return()
endif()
set(CMAKE_ASM_COMPILER ${HARVUNE_HOST_CC})
# The compiler checks cannot link a program without the library.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# Only the compiler's own freestanding headers, the library's, and the C++
# headers over them that the static musl builds share.  The i386 is the
# target: DOSBox lacks newer instructions (CMOV, say), and an unknown one
# hangs it instead of failing.
execute_process(COMMAND ${CMAKE_C_COMPILER} -print-file-name=include
  OUTPUT_VARIABLE gcc_include OUTPUT_STRIP_TRAILING_WHITESPACE)
set(cxx_over_libc ${CMAKE_CURRENT_LIST_DIR}/cxx-over-libc)
get_filename_component(dos_include ${CMAKE_CURRENT_LIST_DIR}/../../dos/include ABSOLUTE)
set(flags "-m16 -march=i386 -ffreestanding -fno-pie -fno-pic -fno-stack-protector \
-fno-asynchronous-unwind-tables -fcf-protection=none -mpreferred-stack-boundary=2 \
-ffunction-sections -fdata-sections -fno-tree-loop-distribute-patterns \
-nostdinc -isystem \"${cxx_over_libc}\" -isystem \"${dos_include}\" \
-isystem \"${gcc_include}\"")
set(CMAKE_C_FLAGS_INIT "${flags}")
set(CMAKE_ASM_FLAGS_INIT "-m16")
set(CMAKE_CXX_FLAGS_INIT "${flags} -nostdinc++ -fno-exceptions -fno-rtti -fno-threadsafe-statics")
# Never the host's libraries: its libgcc is 32-bit code and hangs in real mode.
# Code, data and stack share one segment, writable and executable alike.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m16 -nostdlib -no-pie -Wl,-m,elf_i386 -Wl,--gc-sections \
-Wl,--build-id=none -Wl,--no-warn-rwx-segments")

find_program(HARVUNE_DOSBOX dosbox)
if(HARVUNE_DOSBOX)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${HARVUNE_DOSBOX})
else()
  # Told once, by the tests, which then fail with the same line.
  set(HARVUNE_EMULATOR_MISSING "dosbox not found: install Debian's dosbox")
endif()
