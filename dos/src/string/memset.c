/* SPDX-License-Identifier: BSD-2-Clause */
#include <string.h>

/* Fills n bytes with the low 8 bits of c; returns dest. */
void *
memset(void *dest, int c, size_t n)
{
	unsigned char *d = dest;

	for (; n > 0; n--)
		*d++ = (unsigned char)c;
	return dest;
}
