/* SPDX-License-Identifier: BSD-2-Clause */
#include <string.h>

/* Copies n bytes, from the end when the areas overlap that way. */
void *
memmove(void *dest, const void *src, size_t n)
{
	unsigned char *d = dest;
	const unsigned char *s = src;

	if (d < s) {
		for (; n > 0; n--)
			*d++ = *s++;
	} else {
		while (n > 0) {
			n--;
			d[n] = s[n];
		}
	}
	return dest;
}
