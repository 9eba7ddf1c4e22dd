/* SPDX-License-Identifier: BSD-2-Clause */
/* Standard input and output on DOS: the part of <stdio.h> the programs use. */
#ifndef _STDIO_H
#define _STDIO_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _FILE FILE;

extern FILE *const stdin;
extern FILE *const stdout;
#define stdin (stdin)
#define stdout (stdout)

#define EOF (-1)
#define BUFSIZ 4096
#define _IOFBF 0
#define _IOLBF 1
#define _IONBF 2

int getchar(void);
int ungetc(int, FILE *);
int fputs(const char *, FILE *);
int fflush(FILE *);
int ferror(FILE *);
int setvbuf(FILE *, char *, int, size_t);

#ifdef __cplusplus
}
#endif

#endif
