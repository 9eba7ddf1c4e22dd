/* SPDX-License-Identifier: BSD-2-Clause */
#include <stdint.h>

#include "dos.h"

/*
 * Reads up to n bytes from handle fd into buf (INT 21h, AH = 3Fh): returns
 * the number read, 0 at the end of the input, or -1 when DOS reports an
 * error (the carry flag).
 */
int
__dos_read(int fd, void *buf, unsigned n)
{
	uint16_t ax = 0x3f00;
	uint8_t failed;

	__asm__ volatile("int $0x21\n\tsetc %1"
			 : "+a"(ax), "=qm"(failed)
			 : "b"((uint16_t)fd), "c"((uint16_t)n),
			 "d"((uint16_t)(uintptr_t)buf)
			 : "memory", "cc");
	return failed ? -1 : (int)ax;
}
