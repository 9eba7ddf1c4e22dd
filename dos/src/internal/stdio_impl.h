/* SPDX-License-Identifier: BSD-2-Clause */
/* A stream: a DOS handle, its state, and for input the bytes read ahead. */
#ifndef STDIO_IMPL_H
#define STDIO_IMPL_H

#include <stddef.h>
#include <stdio.h>

#define F_EOF 1 /* the end-of-file indicator */
#define F_ERR 2 /* the error indicator */

/* Room for a byte pushed back before the buffer of an input stream. */
#define UNGET 1

struct _FILE {
	int fd;
	int flags;
	/* Input read ahead: buf[0] to buf[size - 1], and UNGET bytes before. */
	unsigned char *buf;
	size_t size;
	unsigned char *rpos, *rend; /* the bytes of buf not yet taken */
};

/* A name reserved for the implementation, which this library is. */
/* NOLINTBEGIN(bugprone-reserved-identifier) */
int __fwritex(const char *, size_t, FILE *);
/* NOLINTEND(bugprone-reserved-identifier) */

#endif
