/* SPDX-License-Identifier: BSD-2-Clause */
/*
 * void __dos(struct __dos_regs *r), in real mode: loads the registers from
 * *r, calls DOS (INT 21h) with DS and ES those of the program's one
 * segment, and stores the registers and FLAGS that DOS returns in *r.
 */
	.code16gcc
	.text
	.globl __dos
__dos:
	pushl	%ebx
	pushl	%esi
	pushl	%edi
	pushl	%ebp
	movl	20(%esp), %ebp		/* r */
	movl	28(%ebp), %eax
	movl	16(%ebp), %ebx
	movl	24(%ebp), %ecx
	movl	20(%ebp), %edx
	movl	4(%ebp), %esi
	movl	0(%ebp), %edi
	pushl	%ebp
	int	$0x21
	popl	%ebp
	pushfw
	popw	32(%ebp)
	movl	%eax, 28(%ebp)
	movl	%ebx, 16(%ebp)
	movl	%ecx, 24(%ebp)
	movl	%edx, 20(%ebp)
	movl	%esi, 4(%ebp)
	movl	%edi, 0(%ebp)
	popl	%ebp
	popl	%edi
	popl	%esi
	popl	%ebx
	ret

	.section .note.GNU-stack, "", @progbits
