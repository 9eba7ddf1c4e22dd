/* SPDX-License-Identifier: BSD-2-Clause */
#include "stdio_impl.h"

/* Output is never held back: each write goes to DOS at once. */
/* NOLINTNEXTLINE(misc-non-copyable-objects): the stream, not a copy */
static FILE f = { 1, 0, 0, 0, 0, 0 };
FILE *const stdout = &f;
