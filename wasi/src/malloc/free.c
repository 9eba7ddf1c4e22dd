/* SPDX-License-Identifier: BSD-2-Clause */
/* The programs allocate once, at start: memory freed is not reused. */
#include <stdlib.h>

void
free(void *p)
{
	(void)p;
}
