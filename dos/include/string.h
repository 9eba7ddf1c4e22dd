/* SPDX-License-Identifier: BSD-2-Clause */
/* The part of <string.h> the programs and the compiler use. */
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
