/* SPDX-License-Identifier: BSD-2-Clause */
#include "libgcc.h"

/* Unsigned quotient; the null pointer discards the remainder. d is not 0. */
uint64_t
__udivdi3(uint64_t n, uint64_t d)
{
	return __udivmoddi4(n, d, 0);
}
