# SPDX-License-Identifier: BSD-2-Clause
# Included where the compiler that a toolchain file (or the command) names
# is missing, and HARVUNE_TOOLCHAIN_MISSING holds the line that names it:
# the host's own compiler stands in, its checks compiling only, so that
# project() completes and the project then stops with that one line, and
# no error of CMake's own.
find_program(HARVUNE_STAND_IN NAMES c++ g++ clang++)
if(HARVUNE_STAND_IN)
  set(CMAKE_CXX_COMPILER ${HARVUNE_STAND_IN})
endif()
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
