/* SPDX-License-Identifier: BSD-2-Clause */
/*
 * A DOS .EXE that runs like a .COM: a 32-byte MZ header with no relocations,
 * then an image that DOS loads at offset 100h of a segment of its own, right
 * after the program segment prefix.  CS and SS start at the prefix's segment
 * (the load segment - 10h), IP at 100h and SP at FFFEh, so code, data, BSS
 * and stack share one 64 KiB segment, which the header asks DOS to give in
 * full.
 */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

__command_tail = 0x80;

SECTIONS
{
	.header 0 : AT(0) {
		SHORT(0x5a4d)			/* "MZ" */
		SHORT(__file_size % 512)	/* bytes in the last page */
		SHORT((__file_size + 511) / 512) /* pages of 512 bytes */
		SHORT(0)			/* relocations */
		SHORT(2)			/* header size in paragraphs */
		SHORT(__extra_paragraphs)	/* memory needed beyond the image */
		SHORT(0xffff)			/* memory wanted beyond it */
		SHORT(0xfff0)			/* SS, from the load segment */
		SHORT(0xfffe)			/* SP */
		SHORT(0)			/* checksum */
		SHORT(0x100)			/* IP */
		SHORT(0xfff0)			/* CS, from the load segment */
		SHORT(0x1c)			/* where relocations would be */
		SHORT(0)			/* overlay */
		LONG(0)
	}

	.text 0x100 : AT(32) {
		KEEP(*(.start))
		*(.text .text.*)
	}
	.rodata : {
		*(.rodata .rodata.*)
	}
	.data : {
		__init_array_start = .;
		KEEP(*(SORT(.init_array.*)))
		KEEP(*(.init_array))
		__init_array_end = .;
		*(.data .data.*)
	}
	__image_end = .;
	.bss (NOLOAD) : {
		__bss_start = .;
		*(.bss .bss.*)
		*(COMMON)
		__bss_end = .;
	}

	__bss_size = __bss_end - __bss_start;
	__file_size = 32 + (__image_end - 0x100);
	__extra_paragraphs = (0x10000 - __image_end + 15) / 16;
	ASSERT(__bss_end <= 0xf000, "code, data and BSS leave less than 4 KiB of stack")

	/DISCARD/ : {
		*(.comment) *(.note*) *(.eh_frame*) *(.gnu*)
	}
}
