/* SPDX-License-Identifier: BSD-2-Clause */
#include "stdio_impl.h"

static unsigned char buf[UNGET + BUFSIZ];
/* NOLINTNEXTLINE(misc-non-copyable-objects): the stream, not a copy */
static FILE f = { 0, 0, buf + UNGET, BUFSIZ, buf + UNGET, buf + UNGET };
FILE *const stdin = &f;
