/* SPDX-License-Identifier: BSD-2-Clause */
/*
 * launch - runs PROG.EXE with a command tail that DOS's own shell never
 * passes, as another parent program may through INT 21h EXEC, and ends with
 * the status that PROG.EXE ended with.
 *
 * The one argument names a file that holds the tail's bytes as DOS copies
 * them into the new program's PSP: the length byte, then the text and
 * whatever follows it, 128 bytes at most.  PROG.EXE inherits standard
 * input and output.
 *
 * Ends with status 255 when the file cannot be read or PROG.EXE cannot be
 * started.  Writes nothing of its own.
 */
#include <stdint.h>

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
 * Reads the tail from the file named by path: INT 21h AH = 3Dh opens it,
 * 3Fh reads it and 3Eh closes it.  Returns -1 when any of them fails or the
 * file holds no byte.
 */
static int
read_tail(const char *path)
{
	uint16_t ax = 0x3d00, bx, cx = sizeof tail, dx;
	uint8_t failed;

	dx = (uint16_t)(uintptr_t)path;
	__asm__ volatile("int $0x21\n\tsetc %1"
			 : "+a"(ax), "=qm"(failed)
			 : "d"(dx)
			 : "memory", "cc");
	if (failed)
		return -1;
	bx = ax;
	ax = 0x3f00;
	dx = (uint16_t)(uintptr_t)&tail;
	__asm__ volatile("int $0x21\n\tsetc %1"
			 : "+a"(ax), "=qm"(failed)
			 : "b"(bx), "c"(cx), "d"(dx)
			 : "memory", "cc");
	if (failed || ax == 0)
		return -1;
	ax = 0x3e00;
	__asm__ volatile("int $0x21\n\tsetc %1"
			 : "+a"(ax), "=qm"(failed)
			 : "b"(bx)
			 : "memory", "cc");
	return failed ? -1 : 0;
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
	if (argc != 2 || read_tail(argv[1]) < 0)
		return 255;
	block.tail = (uint16_t)(uintptr_t)&tail;
	block.fcb1 = (uint16_t)(uintptr_t)fcb[0];
	block.fcb2 = (uint16_t)(uintptr_t)fcb[1];
	block.tail_segment = block.fcb1_segment = block.fcb2_segment =
	    segment();
	if (shrink() < 0)
		return 255;
	return run("PROG.EXE");
}
