/* SPDX-License-Identifier: BSD-2-Clause */
/* The heap: memory that is handed out once and never given back. */
#ifndef HEAP_H
#define HEAP_H

#include <stddef.h>

/* A name reserved for the implementation, which this library is part of. */
/* NOLINTNEXTLINE(bugprone-reserved-identifier) */
void *__heap_take(size_t n);

#endif
