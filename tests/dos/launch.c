/* SPDX-License-Identifier: BSD-2-Clause */
/*
 * launch - runs PROG.EXE with a command tail that DOS's own shell never
 * passes, as another parent program may through INT 21h EXEC, and ends with
 * the status that PROG.EXE ended with.
 *
 * The one argument names the tail, each holding the option --help:
 *
 *	cr	its length counts the CR that ends it
 *	tab	a tab follows the option
 *
 * Ends with status 255 when the argument names no tail or PROG.EXE cannot
 * be started.  Writes nothing of its own.
 */
#include <stdint.h>
#include <string.h>

/* The command tail, as DOS copies it into the new program's PSP. */
struct tail {
	unsigned char length;
	char text[127];
};

/*
 * What INT 21h AX = 4B00h takes in ES:BX: each far pointer is an offset in
 * the one segment, then that segment.
 */
struct exec {
	uint16_t environment; /* 0: a copy of this program's */
	uint16_t tail, tail_segment;
	uint16_t fcb1, fcb1_segment;
	uint16_t fcb2, fcb2_segment;
};

static struct tail tail;
static unsigned char fcb[2][16];
static struct exec block;
/* SP while PROG.EXE runs: DOS 2 keeps no register but CS and IP. */
static uint16_t saved_sp;

/* The segment that holds the program, its data and its stack. */
static uint16_t
segment(void)
{
	uint16_t cs;

	__asm__("movw %%cs, %0" : "=r"(cs));
	return cs;
}

/*
 * Gives back to DOS all memory beyond the one 64 KiB segment, which DOS
 * gave the program in full: PROG.EXE needs its own.  INT 21h AH = 4Ah.
 */
static int
shrink(void)
{
	uint16_t ax = 0x4a00, bx = 0x1000;
	uint8_t failed;

	__asm__ volatile("int $0x21\n\tsetc %2"
			 : "+a"(ax), "+b"(bx), "=qm"(failed)
			 :
			 : "memory", "cc");
	return failed ? -1 : 0;
}

/*
 * Runs the program named by path with block (INT 21h AX = 4B00h), then
 * restores SS, SP, DS and ES, and returns the status that it ended with
 * (INT 21h AH = 4Dh), or -1 when it could not be started.
 */
static int
run(const char *path)
{
	uint16_t ax = 0x4b00, bx = (uint16_t)(uintptr_t)&block;
	uint16_t dx = (uint16_t)(uintptr_t)path;
	uint8_t failed;

	__asm__ volatile("pushl %%ebp\n\t"
			 "movw %%sp, %%cs:%3\n\t"
			 "int $0x21\n\t"
			 "cli\n\t"
			 "movw %%cs, %%dx\n\t"
			 "movw %%dx, %%ss\n\t"
			 "movw %%cs:%3, %%sp\n\t"
			 "sti\n\t"
			 "movw %%dx, %%ds\n\t"
			 "movw %%dx, %%es\n\t"
			 "movzwl %%sp, %%esp\n\t"
			 "popl %%ebp\n\t"
			 "setc %4"
			 : "+a"(ax), "+b"(bx), "+d"(dx), "+m"(saved_sp),
			 "=qm"(failed)
			 :
			 : "ecx", "esi", "edi", "memory", "cc");
	if (failed)
		return -1;
	ax = 0x4d00;
	__asm__ volatile("int $0x21" : "+a"(ax) : : "dx", "cc");
	return ax & 0xff;
}

int
main(int argc, char *argv[])
{
	static const char option[] = " --help";
	size_t n = sizeof option - 1;

	if (argc != 2)
		return 255;
	memcpy(tail.text, option, n);
	if (strcmp(argv[1], "cr") == 0) {
		tail.text[n] = '\r';
		tail.text[n + 1] = '\r';
		tail.length = (unsigned char)(n + 1);
	} else if (strcmp(argv[1], "tab") == 0) {
		tail.text[n] = '\t';
		tail.text[n + 1] = '\r';
		tail.length = (unsigned char)(n + 1);
	} else {
		return 255;
	}

	block.tail = (uint16_t)(uintptr_t)&tail;
	block.fcb1 = (uint16_t)(uintptr_t)fcb[0];
	block.fcb2 = (uint16_t)(uintptr_t)fcb[1];
	block.tail_segment = block.fcb1_segment = block.fcb2_segment =
	    segment();
	if (shrink() < 0)
		return 255;
	return run("PROG.EXE");
}
