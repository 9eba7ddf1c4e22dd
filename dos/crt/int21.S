/* SPDX-License-Identifier: BSD-2-Clause */
/*
 * void __dos(struct __dos_regs *r), in real mode: loads the registers from
 * *r, calls DOS (INT 21h) with DS and ES those of the program's one
 * segment, and stores the registers and FLAGS that DOS returns in *r.
 */
#include "dos_regs.h"

	.code16gcc
	.text
	.globl __dos
__dos:
	pushl	%ebx
	pushl	%esi
	pushl	%edi
	pushl	%ebp
	movl	20(%esp), %ebp		/* r */
	movl	R_EAX(%ebp), %eax
	movl	R_EBX(%ebp), %ebx
	movl	R_ECX(%ebp), %ecx
	movl	R_EDX(%ebp), %edx
	movl	R_ESI(%ebp), %esi
	movl	R_EDI(%ebp), %edi
	pushl	%ebp
	int	$0x21
	popl	%ebp
	pushfw
	popw	R_FLAGS(%ebp)
	movl	%eax, R_EAX(%ebp)
	movl	%ebx, R_EBX(%ebp)
	movl	%ecx, R_ECX(%ebp)
	movl	%edx, R_EDX(%ebp)
	movl	%esi, R_ESI(%ebp)
	movl	%edi, R_EDI(%ebp)
	popl	%ebp
	popl	%edi
	popl	%esi
	popl	%ebx
	ret

	.section .note.GNU-stack, "", @progbits
