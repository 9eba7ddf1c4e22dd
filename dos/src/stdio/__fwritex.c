/* SPDX-License-Identifier: BSD-2-Clause */
#include "dos.h"
#include "stdio_impl.h"

/*
 * Writes the n bytes at s, n > 0, to f's handle; returns 0, or EOF after
 * setting the error indicator when DOS did not take them all.
 */
int
__fwritex(const char *s, size_t n, FILE *f)
{
	if (__dos_handle_io(DOS_WRITE, f->fd, s, (unsigned)n) != (int)n) {
		f->flags |= F_ERR;
		return EOF;
	}
	return 0;
}
