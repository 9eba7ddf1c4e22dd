/* SPDX-License-Identifier: BSD-2-Clause */
#include <string.h>

/* Returns the difference of the first unequal unsigned bytes, or 0 when none differ. */
int
memcmp(const void *vl, const void *vr, size_t n)
{
	const unsigned char *l = vl, *r = vr;

	for (; n > 0 && *l == *r; n--, l++, r++)
		;
	return n > 0 ? *l - *r : 0;
}
