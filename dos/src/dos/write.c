/* SPDX-License-Identifier: BSD-2-Clause */
#include <stdint.h>

#include "dos.h"

/*
 * Writes n bytes, n > 0, from buf to handle fd (INT 21h, AH = 40h): returns
 * the number written, which is less than n when the disk is full, or -1
 * when DOS reports an error (the carry flag).  A count of 0 would cut a
 * file short, so it is never passed.
 */
int
__dos_write(int fd, const void *buf, unsigned n)
{
	uint16_t ax = 0x4000;
	uint8_t failed;

	__asm__ volatile("int $0x21\n\tsetc %1"
			 : "+a"(ax), "=qm"(failed)
			 : "b"((uint16_t)fd), "c"((uint16_t)n),
			 "d"((uint16_t)(uintptr_t)buf)
			 : "memory", "cc");
	return failed ? -1 : (int)ax;
}
