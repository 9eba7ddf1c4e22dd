/* SPDX-License-Identifier: BSD-2-Clause */
/*
 * The entry point, at offset 100h of the one 64 KiB segment that holds the
 * program segment prefix, code, data, BSS and stack (CS = DS = ES = SS).
 * The compiled code uses 32-bit registers and addresses within it, so the
 * string instructions must count upwards and ESP must be SP alone.
 */
	.code16gcc
	.section .start, "ax"
	.globl _start
_start:
	cld
	movzwl %sp, %esp
	call __start_c
1:	jmp 1b

	.section .note.GNU-stack, "", @progbits
