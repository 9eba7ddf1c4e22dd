/* SPDX-License-Identifier: BSD-2-Clause */
/*
 * fault - faults on purpose in 32-bit protected mode: it loads DS with a
 * selector past the end of the descriptor table, a general-protection
 * fault (exception 0Dh), which the start-up's handler answers with one
 * line and status 2.  Where the load does not fault, in real mode, it ends
 * with status 0 and writes nothing.
 */
int
main(void)
{
	__asm__ volatile("movw $0x7ff8, %%ax\n\tmovw %%ax, %%ds" : : : "ax");
	return 0;
}
