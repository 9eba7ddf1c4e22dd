# SPDX-License-Identifier: BSD-2-Clause
# Builds for fuzzing with AFL++: its afl-clang-fast++ instruments every
# branch of the programs for afl-fuzz (fuzz/run).

find_program(HARVUNE_AFL_CXX afl-clang-fast++)
if(NOT HARVUNE_AFL_CXX)
  set(HARVUNE_TOOLCHAIN_MISSING "afl-clang-fast++ not found: install Debian's afl++")
  include(${CMAKE_CURRENT_LIST_DIR}/stand-in.cmake)
  return()
endif()
set(CMAKE_CXX_COMPILER ${HARVUNE_AFL_CXX})
