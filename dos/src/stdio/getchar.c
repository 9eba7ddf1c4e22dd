/* SPDX-License-Identifier: BSD-2-Clause */
#include "dos.h"
#include "stdio_impl.h"

/*
 * The next byte of standard input, or EOF at its end or on a read error,
 * which set the stream's end-of-file or error indicator.  Bytes are taken
 * as they come: no line end or Ctrl-Z is translated.
 */
int
getchar(void)
{
	FILE *f = stdin;
	int n;

	if (f->rpos == f->rend) {
		if (f->flags & F_EOF)
			return EOF;
		n = __dos_handle_io(DOS_READ, f->fd, f->buf, (unsigned)f->size);
		if (n < 0) {
			f->flags |= F_ERR;
			return EOF;
		}
		if (n == 0) {
			f->flags |= F_EOF;
			return EOF;
		}
		f->rpos = f->buf;
		f->rend = f->buf + n;
	}
	return *f->rpos++;
}
