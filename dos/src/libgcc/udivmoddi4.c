/* SPDX-License-Identifier: BSD-2-Clause */
#include "libgcc.h"

/*
 * n / d, and n % d in *rem unless rem is null: unsigned 64-bit division by
 * shifting and subtracting, one quotient bit a step, with no division of
 * its own.  d is not 0.
 */
uint64_t
__udivmoddi4(uint64_t n, uint64_t d, uint64_t *rem)
{
	uint64_t q = 0, r = 0;
	int i;

	for (i = 63; i >= 0; i--) {
		r = r << 1 | (n >> i & 1);
		if (r >= d) {
			r -= d;
			q |= (uint64_t)1 << i;
		}
	}
	if (rem != 0)
		*rem = r;
	return q;
}
