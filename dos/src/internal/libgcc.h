/* SPDX-License-Identifier: BSD-2-Clause */
/* The helpers GCC calls for 64-bit division on a 32-bit target. */
#ifndef LIBGCC_H
#define LIBGCC_H

#include <stdint.h>

/* GCC's own names for them, reserved for the implementation. */
/* NOLINTBEGIN(bugprone-reserved-identifier) */
uint64_t __udivmoddi4(uint64_t, uint64_t, uint64_t *);
int64_t __divmoddi4(int64_t, int64_t, int64_t *);
uint64_t __udivdi3(uint64_t, uint64_t);
uint64_t __umoddi3(uint64_t, uint64_t);
int64_t __divdi3(int64_t, int64_t);
int64_t __moddi3(int64_t, int64_t);
/* NOLINTEND(bugprone-reserved-identifier) */

#endif
