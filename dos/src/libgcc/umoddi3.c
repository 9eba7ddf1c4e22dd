/* SPDX-License-Identifier: BSD-2-Clause */
#include "libgcc.h"

/* Unsigned remainder, left by the shift-and-subtract division; d is not 0. */
uint64_t
__umoddi3(uint64_t n, uint64_t d)
{
	uint64_t r;

	__udivmoddi4(n, d, &r);
	return r;
}
