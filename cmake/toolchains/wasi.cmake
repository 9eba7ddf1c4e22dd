# SPDX-License-Identifier: BSD-2-Clause
# Builds WebAssembly programs for WASI (wasm32-wasi) with Debian's clang and
# lld, over Debian's wasi-libc and the compiler's builtins from
# libclang-rt-14-dev-wasm32.  The C++ headers the programs include come from
# cxx-over-libc/ beside this file, over wasi-libc's C headers; no C++
# library is compiled in or linked.  Each program is one .wasm file, which
# any WASI runtime runs; the tests run it under Node (Debian's nodejs),
# through the project's runner wasi/run.mjs.

set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(HARVUNE_WASI ON)

find_program(HARVUNE_CLANG_CXX NAMES clang++ clang++-14)
find_program(HARVUNE_CLANG_C NAMES clang clang-14)
if(NOT HARVUNE_CLANG_CXX OR NOT HARVUNE_CLANG_C)
  set(HARVUNE_TOOLCHAIN_MISSING "clang not found: install Debian's clang")
  include(${CMAKE_CURRENT_LIST_DIR}/stand-in.cmake)
  return()
endif()
set(CMAKE_CXX_COMPILER ${HARVUNE_CLANG_CXX})
set(CMAKE_C_COMPILER ${HARVUNE_CLANG_C})
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)

# Debian's wasi-libc installs its headers and libraries in the multiarch
# folders of wasm32-wasi under /usr, the sysroot that clang then searches.
# A part that is missing is named once project() has set up the compiler
# (HARVUNE_TOOLCHAIN_MISSING), whose checks then link nothing, so that no
# error of CMake's own comes first.
set(sysroot /usr)
set(CMAKE_SYSROOT ${sysroot})
execute_process(COMMAND ${HARVUNE_CLANG_C} --target=wasm32-wasi -print-libgcc-file-name
  OUTPUT_VARIABLE builtins OUTPUT_STRIP_TRAILING_WHITESPACE)
find_program(HARVUNE_WASM_LD NAMES wasm-ld wasm-ld-14)
if(NOT EXISTS ${sysroot}/include/wasm32-wasi/stdio.h OR
    NOT EXISTS ${sysroot}/lib/wasm32-wasi/libc.a)
  set(HARVUNE_TOOLCHAIN_MISSING "wasi-libc not found in ${sysroot}: install Debian's wasi-libc")
elseif(NOT EXISTS "${builtins}")
  set(HARVUNE_TOOLCHAIN_MISSING
    "clang's builtins for wasm32 not found: install Debian's libclang-rt-14-dev-wasm32")
elseif(NOT HARVUNE_WASM_LD)
  set(HARVUNE_TOOLCHAIN_MISSING "wasm-ld not found: install Debian's lld")
endif()
if(HARVUNE_TOOLCHAIN_MISSING)
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
endif()

# The programs are named PROGRAM.wasm.
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set(CMAKE_EXECUTABLE_SUFFIX_CXX .wasm)
set(CMAKE_EXECUTABLE_SUFFIX_C .wasm)

set(cxx_over_libc ${CMAKE_CURRENT_LIST_DIR}/cxx-over-libc)
set(CMAKE_CXX_FLAGS_INIT "-nostdinc++ -isystem \"${cxx_over_libc}\" -fno-exceptions -fno-rtti")
# Stripped as they are linked, as no debug package takes their names.  The
# link is given the compile flags too, and clang, linking with an -O other
# than -O0 last, runs binaryen's wasm-opt on the program whenever it finds
# one on PATH; the -O0 here, after them, keeps that out, so that the
# programs are the same bytes whatever else is installed.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostdlib++ -fuse-ld=lld -Wl,--strip-all -O0 \
-Wno-unused-command-line-argument")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# The tests run each program under Node's WASI, with Node's warning that
# WASI is experimental turned off.
find_program(HARVUNE_NODE node NO_CMAKE_FIND_ROOT_PATH)
if(HARVUNE_NODE)
  get_filename_component(runner ${CMAKE_CURRENT_LIST_DIR}/../../wasi/run.mjs ABSOLUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${HARVUNE_NODE} --no-warnings ${runner})
else()
  # Told once, by the tests, which then fail with the same line.
  set(HARVUNE_EMULATOR_MISSING "node not found: install Debian's nodejs")
endif()
