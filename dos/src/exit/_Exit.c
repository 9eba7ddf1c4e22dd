/* SPDX-License-Identifier: BSD-2-Clause */
#include "dos.h"

/* Ends the program with the low 8 bits of status (INT 21h, AH = 4Ch). */
void
_Exit(int status)
{
	struct __dos_regs r = { 0 };

	r.eax = DOS_EXIT << 8 | ((unsigned)status & 0xff);
	for (;;)
		__dos(&r);
}
