/* SPDX-License-Identifier: BSD-2-Clause */
#include "libgcc.h"

/* Signed quotient, rounded towards zero; the null pointer discards the remainder. */
int64_t
__divdi3(int64_t a, int64_t b)
{
	return __divmoddi4(a, b, 0);
}
