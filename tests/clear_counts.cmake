# SPDX-License-Identifier: BSD-2-Clause
# Removes the coverage counts (.gcda files) under DIR, so that a run of the
# suite counts afresh.  Usage: cmake -D DIR=BUILD -P clear_counts.cmake
file(GLOB_RECURSE counts ${DIR}/*.gcda)
if(counts)
  file(REMOVE ${counts})
endif()
