/* SPDX-License-Identifier: BSD-2-Clause */
/* The heap is never reused, so what malloc gives is already zero. */
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>

void *
calloc(size_t m, size_t n)
{
	if (n && m > SIZE_MAX / n) {
		errno = ENOMEM;
		return 0;
	}
	return malloc(m * n);
}
