/* SPDX-License-Identifier: BSD-2-Clause */
/* n bytes of the heap, aligned for any object, or a null pointer when
   memory cannot grow that far.  The heap starts where the linker ends
   the program's data (__heap_base) and grows the memory by whole pages;
   nothing taken is ever given back, so memory is handed out as fresh
   pages give it: zeroed. */
#include <stdint.h>

#include "heap.h"

/* Where the linker ends the program's data, by its reserved name. */
/* NOLINTNEXTLINE(bugprone-reserved-identifier) */
extern unsigned char __heap_base;

#define ALIGN 16
#define PAGE 65536

void *
__heap_take(size_t n)
{
	static uintptr_t next;
	uintptr_t start, top;
	size_t pages, have;

	if (!next)
		next = (uintptr_t)&__heap_base;
	start = (next + ALIGN - 1) & -(uintptr_t)ALIGN;
	if (start < next || n > SIZE_MAX - start)
		return 0;
	top = start + n;
	pages = top / PAGE + (top % PAGE != 0);
	have = __builtin_wasm_memory_size(0);
	if (pages > have &&
	    __builtin_wasm_memory_grow(0, pages - have) == SIZE_MAX)
		return 0;
	next = top;
	/* The heap is memory that no object of the program's covers: its
	   place is a number. */
	return (void *)start; /* NOLINT(performance-no-int-to-ptr) */
}
