/* SPDX-License-Identifier: BSD-2-Clause */
#include "stdio_impl.h"

/*
 * Writes the string s to f in text mode, where each line feed goes out as
 * carriage return and line feed; returns 0, or EOF on a write error.
 */
int
fputs(const char *s, FILE *f)
{
	char out[128];
	size_t n = 0;

	for (; *s != '\0'; s++) {
		if (*s == '\n')
			out[n++] = '\r';
		out[n++] = *s;
		if (n >= sizeof out - 1) {
			if (__fwritex(out, n, f) == EOF)
				return EOF;
			n = 0;
		}
	}
	if (n > 0 && __fwritex(out, n, f) == EOF)
		return EOF;
	return 0;
}
