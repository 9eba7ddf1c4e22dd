/* SPDX-License-Identifier: BSD-2-Clause */
#include <string.h>

/* Copies upwards byte by byte; areas that may overlap need memmove. */
void *
memcpy(void *dest, const void *src, size_t n)
{
	unsigned char *d = dest;
	const unsigned char *s = src;

	for (; n > 0; n--)
		*d++ = *s++;
	return dest;
}
