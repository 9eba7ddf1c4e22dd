/* SPDX-License-Identifier: BSD-2-Clause */
/* A stream: a DOS handle, its state, and for input the bytes read ahead. */
#ifndef STDIO_IMPL_H
#define STDIO_IMPL_H

#include <stddef.h>
#include <stdio.h>

#define F_EOF 1 /* the end-of-file indicator */
#define F_ERR 2 /* the error indicator */

struct _FILE {
	int fd;
	int flags;
	unsigned char *buf; /* input read ahead: buf[0] to buf[size - 1] */
	size_t size;
	unsigned char *rpos, *rend; /* the bytes of buf not yet taken */
};

/* A name reserved for the implementation, which this library is. */
/* NOLINTBEGIN(bugprone-reserved-identifier) */
int __fwritex(const char *, size_t, FILE *);
/* NOLINTEND(bugprone-reserved-identifier) */

#endif
