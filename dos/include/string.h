/* SPDX-License-Identifier: BSD-2-Clause */
/*
 * The part of <string.h> the programs use, strcmp, and the four functions
 * that GCC may call in any freestanding program, to copy, move, fill or
 * compare memory, whatever the program's source holds.
 */
#ifndef _STRING_H
#define _STRING_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

int strcmp(const char *, const char *);
void *memcpy(void *, const void *, size_t);
void *memmove(void *, const void *, size_t);
void *memset(void *, int, size_t);
int memcmp(const void *, const void *, size_t);

#ifdef __cplusplus
}
#endif

#endif
