/* SPDX-License-Identifier: BSD-2-Clause */
/*
 * The entry point, at offset 100h of the one 64 KiB segment that holds the
 * program segment prefix, code, data, BSS and stack (CS = DS = ES = SS).
 *
 * The compiled code needs a 386.  So the entry code first tests the
 * processor with 8086 instructions alone: bits 12 to 15 of FLAGS are always
 * set on an 8086 or 8088, and always clear on a 286 in real mode; a 386 can
 * clear and set bits 12 to 14.  On an earlier processor the program writes
 * one line and ends with status 2.  On a 386 or later it goes on to
 * __start386: real.S's for a program that runs in real mode, protected.S's
 * for one that runs in 32-bit protected mode.
 */
	.code16
	.section .start, "ax"
	.globl _start
_start:
	cld
	pushf
	popw	%ax
	movw	%ax, %cx		/* FLAGS as they came */
	andw	$0x0fff, %ax		/* try to clear bits 12 to 15 */
	pushw	%ax
	popf
	pushf
	popw	%ax
	andw	$0xf000, %ax
	cmpw	$0xf000, %ax
	je	old			/* they stay set: an 8086 or 8088 */
	movw	%cx, %ax
	orw	$0x7000, %ax		/* try to set bits 12 to 14 */
	pushw	%ax
	popf
	pushf
	popw	%ax
	pushw	%cx
	popf				/* FLAGS back as they came */
	testw	$0x7000, %ax
	jz	old			/* they stay clear: a 286 */
	jmp	__start386

/* The line, through INT 21h AH = 09h (up to the "$"), then exit, AL = 2. */
old:
	movw	$need386, %dx
	movb	$0x09, %ah
	int	$0x21
	movw	$0x4c02, %ax
	int	$0x21

need386:
	.ascii	"This program needs a 386 or later.\r\n$"

	.section .note.GNU-stack, "", @progbits
