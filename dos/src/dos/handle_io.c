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
	struct __dos_regs r = { 0 };

	r.eax = (uint32_t)function << 8;
	r.ebx = (uint16_t)fd;
	r.ecx = (uint16_t)n;
	r.edx = (uint16_t)(uintptr_t)buf;
	__dos(&r);
	return (r.flags & DOS_CARRY) ? -1 : (int)(uint16_t)r.eax;
}
