# SPDX-License-Identifier: BSD-2-Clause
# Builds for fuzzing with AFL++: its afl-clang-fast++ instruments every
# branch of the programs for afl-fuzz (fuzz/run).

find_program(HARVUNE_AFL_CXX afl-clang-fast++)
if(NOT HARVUNE_AFL_CXX)
  message(FATAL_ERROR "afl-clang-fast++ not found: install Debian's afl++")
endif()
set(CMAKE_CXX_COMPILER ${HARVUNE_AFL_CXX})
