/* SPDX-License-Identifier: BSD-2-Clause */
#include "libgcc.h"

/* Signed remainder, which takes a's sign: -7 and 2 give -1. */
int64_t
__moddi3(int64_t a, int64_t b)
{
	int64_t r;

	__divmoddi4(a, b, &r);
	return r;
}
