/* SPDX-License-Identifier: BSD-2-Clause */
#include "stdio_impl.h"

/*
 * Sets f's buffering, before any other use of f: unbuffered input is read
 * a byte at a time, and a full or line buffer may be given as buf, whose
 * first UNGET bytes keep the room for a byte pushed back (a buffer no
 * larger is not taken).  Output is never held back in any mode.  Returns
 * 0, or nonzero for an unknown mode.
 */
int
setvbuf(FILE *f, char *buf, int mode, size_t size)
{
	if (mode == _IONBF) {
		f->size = 1;
	} else if (mode == _IOFBF || mode == _IOLBF) {
		if (buf != 0 && size > UNGET) {
			f->buf = (unsigned char *)buf + UNGET;
			f->size = size - UNGET;
		}
	} else {
		return -1;
	}
	f->rpos = f->rend = f->buf;
	return 0;
}
