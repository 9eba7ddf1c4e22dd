# SPDX-License-Identifier: BSD-2-Clause
# Included by the toolchain files that keep the host's own GCC and change
# only what it sees and links (musl, DOS): finds g++ and gcc as
# HARVUNE_HOST_CXX and HARVUNE_HOST_CC and makes them the compilers.
# Where either is missing, the stand-in sets up the project, which then
# stops with the line HARVUNE_TOOLCHAIN_MISSING.
find_program(HARVUNE_HOST_CXX g++)
find_program(HARVUNE_HOST_CC gcc)
if(NOT HARVUNE_HOST_CXX OR NOT HARVUNE_HOST_CC)
  set(HARVUNE_TOOLCHAIN_MISSING "g++ not found: install Debian's g++")
  include(${CMAKE_CURRENT_LIST_DIR}/stand-in.cmake)
  return()
endif()
set(CMAKE_CXX_COMPILER ${HARVUNE_HOST_CXX})
set(CMAKE_C_COMPILER ${HARVUNE_HOST_CC})
