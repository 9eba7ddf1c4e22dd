/* SPDX-License-Identifier: BSD-2-Clause */
#include <stdint.h>

#include "dos.h"

/*
 * Reads (DOS_READ, INT 21h AH = 3Fh) or writes (DOS_WRITE, AH = 40h) up to
 * n bytes between handle fd and buf: returns the number moved, which is 0
 * at the end of input and short of n when a disk is full, or -1 when DOS
 * reports an error (the carry flag).  A write of 0 bytes would cut a file
 * short, so n is never 0 for one.
 */
int
__dos_handle_io(int function, int fd, const void *buf, unsigned n)
{
	uint16_t ax = (uint16_t)(function << 8);
	uint8_t failed;

	__asm__ volatile("int $0x21\n\tsetc %1"
			 : "+a"(ax), "=qm"(failed)
			 : "b"((uint16_t)fd), "c"((uint16_t)n),
			 "d"((uint16_t)(uintptr_t)buf)
			 : "memory", "cc");
	return failed ? -1 : (int)ax;
}
