/* SPDX-License-Identifier: BSD-2-Clause */
/* The heap is never used again, so what it hands out is already zero. */
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>

#include "heap.h"

void *
calloc(size_t m, size_t n)
{
	void *p = 0;

	if (!n || m <= SIZE_MAX / n)
		p = __heap_take(m * n ? m * n : 1);
	if (!p)
		errno = ENOMEM;
	return p;
}
