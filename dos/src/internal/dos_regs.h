/* SPDX-License-Identifier: BSD-2-Clause */
/*
 * The offsets in struct __dos_regs (dos.h), DPMI's real-mode call
 * structure, for the start-up and the mode switch, which are GNU as;
 * dos.h holds the two to each other.
 */
#ifndef DOS_REGS_H
#define DOS_REGS_H

#define R_EDI 0
#define R_ESI 4
#define R_EBX 16
#define R_EDX 20
#define R_ECX 24
#define R_EAX 28
#define R_FLAGS 32
#define R_ES 34
#define R_DS 36
#define R_SP 46

#endif
