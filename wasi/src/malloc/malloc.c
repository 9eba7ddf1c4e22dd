/* SPDX-License-Identifier: BSD-2-Clause */
#include <errno.h>
#include <stdlib.h>

#include "heap.h"

/* Hands out fresh heap memory, setting errno on failure. */
void *
malloc(size_t n)
{
	/* Size 0 takes one byte, keeping its address distinct. */
	void *p = __heap_take(n ? n : 1);

	if (!p)
		errno = ENOMEM;
	return p;
}
