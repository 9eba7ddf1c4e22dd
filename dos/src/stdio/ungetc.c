/* SPDX-License-Identifier: BSD-2-Clause */
#include "stdio_impl.h"

/*
 * Pushes c back onto stream f, to be read again by the next getchar, and
 * clears its end-of-file indicator; EOF is pushed back as nothing.  The
 * stream keeps room for one byte before its buffer, so one push back
 * always succeeds, and a second before a read may fail.  Returns c as an
 * unsigned char, or EOF when nothing was pushed back.
 */
int
ungetc(int c, FILE *f)
{
	if (c == EOF || f->rpos == f->buf - UNGET)
		return EOF;
	*--f->rpos = (unsigned char)c;
	f->flags &= ~F_EOF;
	return (unsigned char)c;
}
