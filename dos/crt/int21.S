/* SPDX-License-Identifier: BSD-2-Clause */
/*
 * void __dos(struct __dos_regs *r), in real mode: loads the registers from
 * *r, calls DOS (INT 21h) with DS and ES those of the program's one
 * segment, and stores the registers and FLAGS that DOS returns in *r.
 */
#include "dos_regs.h"
#include "int21.inc"

	.code16gcc
	.text
	.globl __dos
__dos:
	pushl	%ebx
	pushl	%esi
	pushl	%edi
	pushl	%ebp
	movl	20(%esp), %ebp		/* r */
	DOS_REGS_LOAD
	pushl	%ebp
	int	$0x21
	popl	%ebp
	DOS_REGS_STORE
	popl	%ebp
	popl	%edi
	popl	%esi
	popl	%ebx
	ret

	.section .note.GNU-stack, "", @progbits
