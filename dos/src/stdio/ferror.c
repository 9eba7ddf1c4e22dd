/* SPDX-License-Identifier: BSD-2-Clause */
#include "stdio_impl.h"

/* Whether f's error indicator is set. */
int
ferror(FILE *f)
{
	return f->flags & F_ERR;
}
