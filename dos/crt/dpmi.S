/* SPDX-License-Identifier: BSD-2-Clause */
/*
 * void __dos(struct __dos_regs *r), in 32-bit protected mode.  After a
 * switch of the program's own it is __dos_switch (crt/switch.S).  Under a
 * DPMI host, the host makes the call in real mode (INT 31h AX = 0300h,
 * which translates no pointer): DS and ES are the program's segment, whose
 * memory is DOS memory, so the buffers are where real mode finds them, and
 * the host gives the stack.  A call the host refuses comes back with the
 * carry set, as a call that DOS failed.  Function 4Ch is made in protected
 * mode, as DPMI asks, so that the host ends its client.
 */
#include "dos_regs.h"

	.code32
	.text
	.globl __dos
__dos:
	cmpb	$0, __dos_dpmi
	je	__dos_switch
	pushl	%ebx
	pushl	%edi
	movl	12(%esp), %edi		/* r */
	cmpb	$0x4c, R_EAX + 1(%edi)
	je	2f
	movw	__dos_segment, %ax
	movw	%ax, R_ES(%edi)
	movw	%ax, R_DS(%edi)
	movw	$0x0200, R_FLAGS(%edi)	/* interrupts on, the carry clear */
	movl	$0, R_SP(%edi)		/* SS:SP 0: the host's stack */
	movw	$0x0300, %ax
	movw	$0x0021, %bx		/* INT 21h, nothing else asked */
	xorl	%ecx, %ecx		/* no words of the stack copied */
	int	$0x31
	jnc	1f
	orw	$1, R_FLAGS(%edi)
1:	popl	%edi
	popl	%ebx
	ret
2:	movl	R_EAX(%edi), %eax
	int	$0x21
	jmp	2b

	.section .note.GNU-stack, "", @progbits
