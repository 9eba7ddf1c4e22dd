/* SPDX-License-Identifier: BSD-2-Clause */
/* The DOS calls (INT 21h) the library is built on. */
#ifndef DOS_H
#define DOS_H

#include <stddef.h>
#include <stdint.h>

#include "dos_regs.h"

#define DOS_READ 0x3f
#define DOS_WRITE 0x40
#define DOS_EXIT 0x4c

/* The carry flag, which DOS sets when a call fails. */
#define DOS_CARRY 0x0001

/* Names reserved for the implementation, which this library is. */
/* NOLINTBEGIN(bugprone-reserved-identifier) */

/*
 * The registers of a DOS call, laid out as DPMI's real-mode call structure,
 * so that a DPMI host can take them as they are.  DS and ES are always the
 * program's own segment, which __dos sets.
 */
struct __dos_regs {
	uint32_t edi, esi, ebp, reserved, ebx, edx, ecx, eax;
	uint16_t flags, es, ds, fs, gs, ip, cs, sp, ss;
};
_Static_assert(offsetof(struct __dos_regs, edi) == R_EDI, "R_EDI");
_Static_assert(offsetof(struct __dos_regs, esi) == R_ESI, "R_ESI");
_Static_assert(offsetof(struct __dos_regs, ebx) == R_EBX, "R_EBX");
_Static_assert(offsetof(struct __dos_regs, edx) == R_EDX, "R_EDX");
_Static_assert(offsetof(struct __dos_regs, ecx) == R_ECX, "R_ECX");
_Static_assert(offsetof(struct __dos_regs, eax) == R_EAX, "R_EAX");
_Static_assert(offsetof(struct __dos_regs, flags) == R_FLAGS, "R_FLAGS");
_Static_assert(offsetof(struct __dos_regs, es) == R_ES, "R_ES");
_Static_assert(offsetof(struct __dos_regs, ds) == R_DS, "R_DS");
_Static_assert(offsetof(struct __dos_regs, sp) == R_SP, "R_SP");

/*
 * Calls DOS with the registers of *r and stores there the registers and
 * FLAGS it returns; a call that could not be made at all comes back with
 * the carry set.  In real mode it is an INT 21h (crt/int21.S); in
 * protected mode it goes to DOS in real mode and back (crt/switch.S, or a
 * DPMI host, crt/dpmi.S).  Function 4Ch never returns.
 */
void __dos(struct __dos_regs *);

int __dos_handle_io(int, int, const void *, unsigned);
void _Exit(int) __attribute__((noreturn));
/* NOLINTEND(bugprone-reserved-identifier) */

#endif
