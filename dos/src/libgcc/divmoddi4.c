/* SPDX-License-Identifier: BSD-2-Clause */
#include "libgcc.h"

/*
 * a / b, rounded towards zero, and a % b, which has the sign of a, in *rem
 * unless rem is null: signed 64-bit division through the magnitudes.
 */
int64_t
__divmoddi4(int64_t a, int64_t b, int64_t *rem)
{
	uint64_t ua = a < 0 ? 0 - (uint64_t)a : (uint64_t)a;
	uint64_t ub = b < 0 ? 0 - (uint64_t)b : (uint64_t)b;
	uint64_t ur, q;

	q = __udivmoddi4(ua, ub, &ur);
	if ((a < 0) != (b < 0))
		q = 0 - q;
	if (a < 0)
		ur = 0 - ur;
	if (rem != 0)
		*rem = (int64_t)ur;
	return (int64_t)q;
}
