/* SPDX-License-Identifier: BSD-2-Clause */
#include <string.h>

/* Compares two strings as arrays of unsigned char. */
int
strcmp(const char *l, const char *r)
{
	for (; *l == *r && *l != '\0'; l++, r++)
		;
	return *(const unsigned char *)l - *(const unsigned char *)r;
}
