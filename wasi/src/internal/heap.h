/* SPDX-License-Identifier: BSD-2-Clause */
/* The heap: memory that is handed out once and never given back. */
#ifndef HEAP_H
#define HEAP_H

#include <stddef.h>

void *__heap_take(size_t n);

#endif
