/* SPDX-License-Identifier: BSD-2-Clause */
#include "stdio_impl.h"

/* Output is never held back, so there is nothing to write: returns 0. */
int
fflush(FILE *f)
{
	(void)f;
	return 0;
}
