/* SPDX-License-Identifier: BSD-2-Clause */
#include <string.h>

#include "dos.h"

int main(int, char **);

/*
 * A runtime names its own symbols as the C library does, with names that
 * are reserved for the implementation.
 */
/* NOLINTBEGIN(bugprone-reserved-identifier) */

/* Laid out by the linker script; the size of BSS is the address of one. */
extern char __bss_start[], __bss_size[];
extern void (*__init_array_start[])(void), (*__init_array_end[])(void);
/* The command tail in the program segment prefix: a length, then text. */
extern const unsigned char __command_tail[];

/* The arguments: at most 127 characters, so at most 64 words. */
static char args[128];
static char *argv[1 + 64 + 1];

/*
 * Clears BSS, which DOS leaves as whatever the memory held, runs static
 * constructors, splits the command tail into words at blanks, and ends the
 * program with the status main returns.
 */
void
__start_c(void)
{
	size_t len;
	char *p;
	int argc = 0;

	/* Annex K's memset_s and memcpy_s would check nothing more here. */
	/* NOLINTNEXTLINE(clang-analyzer-security.insecureAPI.DeprecatedOrUnsafeBufferHandling) */
	memset(__bss_start, 0, (size_t)__bss_size);
	for (void (**f)(void) = __init_array_start; f < __init_array_end; f++)
		(*f)();

	len = __command_tail[0] & 0x7f;
	/* NOLINTNEXTLINE(clang-analyzer-security.insecureAPI.DeprecatedOrUnsafeBufferHandling) */
	memcpy(args, __command_tail + 1, len);
	args[len] = '\0';
	argv[argc++] = args + len; /* no program name: an empty string */
	p = args;
	for (;;) {
		while (*p == ' ' || *p == '\t' || *p == '\r')
			*p++ = '\0';
		if (*p == '\0')
			break;
		argv[argc++] = p;
		while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\r')
			p++;
	}
	argv[argc] = 0;
	_Exit(main(argc, argv));
}

/* NOLINTEND(bugprone-reserved-identifier) */
