/* SPDX-License-Identifier: BSD-2-Clause */
/*
 * The start of a program that runs in real mode, on a 386 or later.  The
 * compiled code uses 32-bit registers and addresses within the segment, so
 * the string instructions must count upwards (crt0.S's cld) and ESP must be
 * SP alone.
 */
	.code16gcc
	.text
	.globl __start386
__start386:
	movzwl	%sp, %esp
	call	__start_c
1:	jmp	1b

	.section .note.GNU-stack, "", @progbits
