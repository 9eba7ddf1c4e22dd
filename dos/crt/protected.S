/* SPDX-License-Identifier: BSD-2-Clause */
/*
 * The start of a program that runs in 32-bit protected mode, on a 386 or
 * later: its C start-up and main are 32-bit code, in a code segment whose
 * descriptor is 32-bit, on a 32-bit stack, and every segment has the base
 * of the program's one 64 KiB segment, so that an address is the same
 * offset in real and in protected mode.  There are three ways in:
 *
 * - Under a DPMI host that takes 32-bit clients (INT 2Fh AX = 1687h), as a
 *   DPMI 0.9 client: the host's data from DOS memory, the mode switch with
 *   AX = 1, one descriptor for the 32-bit code from INT 31h.  Its DOS calls
 *   go through INT 31h AX = 0300h (crt/dpmi.S), and it ends with INT 21h
 *   AH = 4Ch in protected mode.
 * - With no DPMI host, on a processor in real mode, by a switch of its own
 *   (crt/switch.S).
 * - Otherwise (no host, and the processor in virtual-8086 mode under a
 *   memory manager), or where the host refuses before the switch or the
 *   own switch cannot turn A20 on, the same program built for real mode,
 *   which the .EXE carries beside it as __start_rm.
 *
 * A host that refuses the descriptor after the switch, when there is no
 * way back, gets one line and status 2.
 */

#include "dos_regs.h"

	.code16
	.text
	.globl __start386
__start386:
	movzwl	%sp, %esp
	movw	%cs, __dos_segment

	/* A DPMI host?  AX comes back 0 where there is one. */
	movw	$0x1687, %ax
	int	$0x2f
	testw	%ax, %ax
	jnz	no_host
	testb	$1, %bl			/* it takes 32-bit clients */
	jz	no_host
	movw	%di, dpmi_entry
	movw	%es, dpmi_entry + 2
	pushw	%cs
	popw	%es
	/*
	 * The host's data, SI paragraphs of DOS memory: the program's block
	 * is first cut to its one segment, since DOS gave it all there was.
	 */
	testw	%si, %si
	jz	1f
	movb	$0x4a, %ah
	movw	$0x1000, %bx
	int	$0x21
	jc	no_host
	movb	$0x48, %ah
	movw	%si, %bx
	int	$0x21
	jc	no_host
	movw	%ax, %es
1:	movw	$1, %ax			/* a 32-bit client */
	lcall	*dpmi_entry
	jc	no_host			/* still in real mode */

	/*
	 * In protected mode, in the host's 16-bit code segment; DS and SS
	 * are 32-bit segments of the program's one segment.  The code
	 * descriptor: that segment's base, 64 KiB, 32-bit, at this code's
	 * privilege level.
	 */
	movzwl	__dos_segment, %eax
	shll	$4, %eax
	movw	%ax, code32 + 2
	shrl	$16, %eax
	movb	%al, code32 + 4
	movb	%ah, code32 + 7
	movw	%cs, %ax
	andb	$3, %al
	shlb	$5, %al
	orb	%al, code32 + 5
	xorw	%ax, %ax		/* 0000h: allocate a descriptor */
	movw	$1, %cx
	int	$0x31
	jc	refused
	movw	%ax, %bx
	movw	%ax, enter32 + 4
	pushw	%ds
	popw	%es
	movl	$code32, %edi
	movw	$0x000c, %ax		/* 000Ch: set it */
	int	$0x31
	jc	refused
	movb	$1, __dos_dpmi
	ljmpl	*enter32

/*
 * The line through the host (0300h: INT 21h AH = 09h in real mode), then
 * the end with status 2.
 */
refused:
	movw	__dos_segment, %ax
	movw	%ax, refusal + R_ES
	movw	%ax, refusal + R_DS
	pushw	%ds
	popw	%es
	movl	$refusal, %edi
	movw	$0x0021, %bx
	xorw	%cx, %cx
	movw	$0x0300, %ax
	int	$0x31
	movw	$0x4c02, %ax
	int	$0x21

no_host:
	pushw	%cs
	popw	%es
	smsw	%ax
	testb	$1, %al			/* virtual-8086 mode */
	jnz	real_mode_build
	call	__switch_start		/* returns only where it cannot */
real_mode_build:
	calll	__start_rm
2:	jmp	2b

	.code32
in32:
	movw	%ds, %ax
	movw	%ax, %es
	call	__start_c
3:	jmp	3b

	.data
	.globl __dos_segment, __dos_dpmi
/* The program's segment, as real mode names it. */
__dos_segment:
	.word	0
/* 1 under a DPMI host, 0 after a switch of the program's own. */
__dos_dpmi:
	.byte	0
	.p2align 2
dpmi_entry:
	.word	0, 0
enter32:
	.long	in32
	.word	0
/* The 32-bit code: limit FFFFh, present, code, readable, 32-bit. */
code32:
	.word	0xffff, 0
	.byte	0, 0x9a, 0x40, 0
refusal:
	.long	0, 0, 0, 0, 0, refused_line, 0, 0x0900
	.word	0x0200, 0, 0, 0, 0, 0, 0, 0, 0
refused_line:
	.ascii	"The DPMI host refused a 32-bit code descriptor.\r\n$"

	.section .note.GNU-stack, "", @progbits
