/* SPDX-License-Identifier: BSD-2-Clause */
/*
 * The switch to 32-bit protected mode of the program's own, with no DPMI
 * host and the processor in real mode, as DOS extenders make it:
 *
 * - A20 on, through XMS where an XMS driver answers, else through port
 *   92h, and checked by the wrap-around at 1 MiB; where it stays off, the
 *   real-mode build runs instead (__switch_start returns with CF set).
 * - A GDT of its own: 32-bit code and data, and 16-bit code and data for
 *   the way back, all with the base of the program's one segment; and an
 *   IDT whose every exception gate ends the program with one line and
 *   status 2.  Interrupts stay off in protected mode.
 * - Each DOS call made in real mode (__dos_switch), with interrupts on.
 * - A20 as it was found at the exit, also where Ctrl-C (INT 23h) or an
 *   Abort at DOS's critical-error prompt (INT 24h) ends the program during
 *   a DOS call: the Ctrl-C handler puts A20 back and ends the program with
 *   status 2; the critical-error handler asks the one that was there, and
 *   puts A20 back before DOS ends the program where it answers Abort.
 */
#define CODE32 0x08
#define DATA32 0x10
#define CODE16 0x18
#define DATA16 0x20

#include "dos_regs.h"
#include "int21.inc"

	.code16
	.text
	.globl __switch_start
__switch_start:
	call	a20_on
	jnc	1f
	ret
	/* The descriptors' base, the segment's linear address. */
1:	xorl	%eax, %eax
	movw	%cs, %ax
	shll	$4, %eax
	movw	$gdt + 8, %si
	movw	$4, %cx
2:	movw	%ax, 2(%si)
	rorl	$16, %eax
	movb	%al, 4(%si)
	movb	%ah, 7(%si)
	rorl	$16, %eax
	addw	$8, %si
	loop	2b
	movl	%eax, %edx
	addl	$gdt, %edx
	movl	%edx, gdtr + 2
	addl	$idt, %eax
	movl	%eax, idtr + 2
	movw	%cs, real_jump + 3
	movw	$0x2523, %ax		/* INT 23h: Ctrl-C */
	movw	$int23, %dx
	int	$0x21
	movw	$0x3524, %ax		/* INT 24h: a critical error */
	int	$0x21
	movw	%bx, old24
	movw	%es, old24 + 2
	pushw	%cs
	popw	%es
	movw	$0x2524, %ax
	movw	$int24, %dx
	int	$0x21
	cli
	sidtl	real_idtr
	lgdtl	gdtr
	lidtl	idtr
	movl	%cr0, %eax
	orb	$1, %al
	movl	%eax, %cr0
	ljmpl	$CODE32, $3f
	.code32
3:	movw	$DATA32, %ax
	movw	%ax, %ds
	movw	%ax, %es
	movw	%ax, %fs
	movw	%ax, %gs
	movw	%ax, %ss
	call	__start_c
4:	jmp	4b

/*
 * void __dos_switch(struct __dos_regs *r): the DOS call of __dos, made in
 * real mode.  ESP is within the segment, so SP is the same stack.
 */
	.globl __dos_switch
__dos_switch:
	pushl	%ebx
	pushl	%esi
	pushl	%edi
	pushl	%ebp
	movl	20(%esp), %ebp		/* r */
	ljmp	$CODE16, $1f
	.code16
	/* 64 KiB limits in every segment register before real mode. */
1:	movw	$DATA16, %ax
	movw	%ax, %ds
	movw	%ax, %es
	movw	%ax, %fs
	movw	%ax, %gs
	movw	%ax, %ss
	movl	%cr0, %eax
	andb	$0xfe, %al
	movl	%eax, %cr0
	/* A far jump, whose segment the switch wrote in: CS in real mode. */
real_jump:
	ljmp	$0, $2f
2:	movw	%cs, %ax
	movw	%ax, %ds
	movw	%ax, %es
	movw	%ax, %fs
	movw	%ax, %gs
	movw	%ax, %ss
	lidtl	real_idtr
	cmpb	$0x4c, R_EAX + 1(%ebp)	/* the exit: A20 back first */
	jne	3f
	call	a20_restore
3:	DOS_REGS_LOAD
	pushl	%ebp
	sti
	int	$0x21
	cli
	popl	%ebp
	DOS_REGS_STORE
	lidtl	idtr
	movl	%cr0, %eax
	orb	$1, %al
	movl	%eax, %cr0
	ljmpl	$CODE32, $4f
	.code32
4:	movw	$DATA32, %ax
	movw	%ax, %ds
	movw	%ax, %es
	movw	%ax, %fs
	movw	%ax, %gs
	movw	%ax, %ss
	popl	%ebp
	popl	%edi
	popl	%esi
	popl	%ebx
	ret

/*
 * The exception gates: each pushes its vector.  The program then ends
 * with the line, its vector in hexadecimal, and status 2, on a stack and
 * in segments of its own, whatever the fault left.
 */
	.irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
exception\n:
	pushl	$\n
	jmp	exception
	.endr
exception:
	popl	%ecx
	movw	$DATA32, %ax
	movw	%ax, %ds
	movw	%ax, %es
	movw	%ax, %ss
	movl	$exception_stack + 256, %esp
	movzbl	%cl, %eax
	shrl	$4, %eax
	movb	hex(%eax), %al
	movb	%al, vector
	andl	$15, %ecx
	movb	hex(%ecx), %al
	movb	%al, vector + 1
	pushl	$fault_write
	call	__dos_switch
	movl	$fault_exit, (%esp)
	call	__dos_switch

	.code16
/* Ctrl-C during a DOS call: A20 back, then the end with status 2. */
int23:
	movw	%cs, %ax
	movw	%ax, %ds
	call	a20_restore
	movw	$0x4c02, %ax
	int	$0x21

/*
 * A critical error during a DOS call: the handler that was there answers
 * (DOS's own asks Abort, Retry, Fail), and where it answers Abort (AL = 2),
 * after which DOS ends the program, A20 is put back first.  SS, SP, DS,
 * ES, BX, CX and DX are kept, as DOS asks.
 */
int24:
	pushf
	lcall	*%cs:old24
	cmpb	$2, %al
	jne	1f
	pushw	%ds
	pushw	%bx
	pushw	%ax
	pushw	%cs
	popw	%ds
	call	a20_restore
	popw	%ax
	popw	%bx
	popw	%ds
1:	iret

/* Turns A20 on; CF set where it stays off. */
a20_on:
	call	a20_wraps
	jc	1f
	ret				/* on already, and left so */
1:	movw	$0x4300, %ax		/* an XMS driver? */
	int	$0x2f
	cmpb	$0x80, %al
	jne	2f
	pushw	%es
	movw	$0x4310, %ax
	int	$0x2f
	movw	%bx, xms
	movw	%es, xms + 2
	popw	%es
	movb	$0x05, %ah		/* local enable */
	lcall	*xms
	cmpw	$1, %ax
	jne	4f
	movb	$1, a20_how
	jmp	3f
2:	inb	$0x92, %al		/* else port 92h, bit 1 */
	movb	%al, port92
	orb	$2, %al
	andb	$0xfe, %al		/* bit 0 would reset the processor */
	outb	%al, $0x92
	movb	$2, a20_how
3:	call	a20_wraps
	jnc	5f
	call	a20_restore
4:	stc
5:	ret

/* Puts A20 back as it was found, once. */
a20_restore:
	cmpb	$1, a20_how
	jne	1f
	movb	$0x06, %ah		/* local disable */
	lcall	*xms
	jmp	2f
1:	cmpb	$2, a20_how
	jne	3f
	movb	port92, %al
	andb	$0xfe, %al
	outb	%al, $0x92
2:	movb	$0, a20_how
3:	ret

/*
 * CF set where memory wraps at 1 MiB, A20 off: a word written at
 * FFFF:0510h shows at 0000:0500h.  Both words are put back.
 */
a20_wraps:
	pushf
	cli
	pushw	%ds
	pushw	%es
	xorw	%ax, %ax
	movw	%ax, %ds
	decw	%ax
	movw	%ax, %es
	movw	0x500, %cx
	movw	%es:0x510, %dx
	movw	%dx, 0x500
	notw	%dx
	movw	%dx, %es:0x510
	cmpw	%dx, 0x500
	notw	%dx
	movw	%dx, %es:0x510
	movw	%cx, 0x500
	popw	%es
	popw	%ds
	je	1f
	popf
	clc
	ret
1:	popf
	stc
	ret

	.data
	.p2align 3
gdt:
	.quad	0
	.word	0xffff, 0		/* CODE32 */
	.byte	0, 0x9a, 0x40, 0
	.word	0xffff, 0		/* DATA32 */
	.byte	0, 0x92, 0x40, 0
	.word	0xffff, 0		/* CODE16 */
	.byte	0, 0x9a, 0x00, 0
	.word	0xffff, 0		/* DATA16 */
	.byte	0, 0x92, 0x00, 0
gdt_end:
/* 32-bit interrupt gates, present, privilege level 0. */
idt:
	.irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
	.word	exception\n, CODE32, 0x8e00, 0
	.endr
idt_end:
	.p2align 2
	.word	0
gdtr:
	.word	gdt_end - gdt - 1
	.long	0
	.word	0
idtr:
	.word	idt_end - idt - 1
	.long	0
	.word	0
real_idtr:
	.word	0
	.long	0
xms:
	.word	0, 0
/* The critical-error handler that was there. */
old24:
	.word	0, 0
/* How A20 was turned on: 0 not at all, 1 through XMS, 2 port 92h. */
a20_how:
	.byte	0
port92:
	.byte	0
hex:
	.ascii	"0123456789ABCDEF"
fault_write:
	.long	0, 0, 0, 0, 0, fault_line, 0, 0x0900
	.word	0, 0, 0, 0, 0, 0, 0, 0, 0
fault_exit:
	.long	0, 0, 0, 0, 0, 0, 0, 0x4c02
	.word	0, 0, 0, 0, 0, 0, 0, 0, 0
fault_line:
	.ascii	"Stopped by processor exception "
vector:
	.ascii	"00h in protected mode.\r\n$"

	.bss
	.p2align 2
exception_stack:
	.space	256

	.section .note.GNU-stack, "", @progbits
