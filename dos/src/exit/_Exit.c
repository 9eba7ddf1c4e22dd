/* SPDX-License-Identifier: BSD-2-Clause */
#include <stdint.h>

#include "dos.h"

/* Ends the program with the low 8 bits of status (INT 21h, AH = 4Ch). */
void
_Exit(int status)
{
	uint16_t ax = (uint16_t)(0x4c00 | (status & 0xff));

	for (;;)
		__asm__ volatile("int $0x21" : : "a"(ax));
}
