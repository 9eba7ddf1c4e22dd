/* SPDX-License-Identifier: BSD-2-Clause */

/*
 * harvune16 - answer for the two numbers it knows
 *
 * Reads one integer from standard input: white space (space, tab, line
 * feed, vertical tab, form feed, carriage return) is skipped, then an
 * optional + or -, then, with nothing between, a decimal number, an octal
 * number after a leading "0", or a hexadecimal number after "0x" or "0X".
 * The digits are taken modulo 2^32 and the low 16 bits, as a signed 16-bit
 * value, are kept; the byte after the number is left unread, and nothing
 * after it is read.  When "0x" has no hexadecimal digit after it, the "x"
 * is taken and there is no number: the byte after the "x" is left unread.
 * For 9 it writes "5 9", for 25 "11 26", each as one line on standard
 * output; for any other number, or none, nothing.
 *
 * With the one argument --help it writes a short usage instead (also with
 * /? where that is the custom, on DOS and Windows), with --version its name
 * and version; any other arguments are ignored.
 *
 * Exit status: 0 when the answer line, if any, was written; 2 when the
 * input cannot be read (then nothing is written) or a line could not be
 * written, of which the part already written when the output filled
 * stays.  A shell reports 141 when the
 * reader of the output has gone (SIGPIPE), and 153 when the output reached
 * the file-size limit (SIGXFSZ).  Nothing is written to standard error.
 */

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "config.h"

/* The value of ch as a digit of base, or -1 when it is not one. */
static int
digit(int ch, int base)
{
	int d = -1;

	if (ch >= '0' && ch <= '9')
		d = ch - '0';
	else if (ch >= 'a' && ch <= 'f')
		d = ch - 'a' + 10;
	else if (ch >= 'A' && ch <= 'F')
		d = ch - 'A' + 10;
	return d < base ? d : -1;
}

/*
 * Writes text and flushes it; false when that fails.  Any failed write sets
 * the error indicator of standard output, which is never cleared.
 */
static bool
put(const char *text)
{
	/* Their results are not needed: ferror tells of any failure. */
	std::fputs(text, stdout); /* NOLINT(cert-err33-c) */
	std::fflush(stdout);	  /* NOLINT(cert-err33-c) */
	return !std::ferror(stdout);
}

/* Whether ch is white space: one of six bytes, whatever the locale. */
static bool
space(int ch)
{
	switch (ch) {
	case ' ':
	case '\t':
	case '\n':
	case '\v':
	case '\f':
	case '\r':
		return true;
	default:
		return false;
	}
}

/*
 * Puts ch, the byte read last, back on standard input, unless it is the
 * end of input: the next reader of a file then starts at it.
 */
static void
unread(int ch)
{
	/* One byte put back always fits: its result is not needed. */
	if (ch != EOF)
		std::ungetc(ch, stdin); /* NOLINT(cert-err33-c) */
}

/*
 * Reads one number into *a; false when none starts where one must.  The
 * byte that ends the number, or that stands where a digit must, is left
 * unread.  A failed read ends the number as the end of input does, and
 * leaves the error indicator of standard input set.
 */
static bool
number(std::int16_t *a)
{
	std::uint32_t v = 0;
	std::uint16_t low;
	bool neg = false;
	int base = 10, ch, d;

	ch = std::getchar();
	while (space(ch))
		ch = std::getchar();
	if (ch == '+' || ch == '-') {
		neg = ch == '-';
		ch = std::getchar();
	}
	if (ch == '0') {
		/* This 0 is an octal digit unless an "x" follows. */
		base = 8;
		ch = std::getchar();
		if (ch == 'x' || ch == 'X') {
			base = 16;
			ch = std::getchar();
			if (digit(ch, base) < 0) {
				unread(ch);
				return false;
			}
		}
	} else if (digit(ch, base) < 0) {
		unread(ch);
		return false;
	}
	/* Unsigned arithmetic wraps modulo 2^32 with no overflow. */
	while ((d = digit(ch, base)) >= 0) {
		v = v * static_cast<std::uint32_t>(base) +
		    static_cast<std::uint32_t>(d);
		ch = std::getchar();
	}
	unread(ch);
	if (neg)
		v = 0 - v;
	/* The low 16 bits, read as two's complement. */
	low = static_cast<std::uint16_t>(v & 0xffff);
	if (low > 0x7fff)
		*a = static_cast<std::int16_t>(static_cast<int>(low) - 0x10000);
	else
		*a = static_cast<std::int16_t>(low);
	return true;
}

/* Writes the line known for a, if there is one; false when that fails. */
static bool
answer(std::int16_t a)
{
	if (a == 9 && !put("5 9\n"))
		return false;
	if (a == 25 && !put("11 26\n"))
		return false;
	return true;
}

/* Whether arg asks for help: --help, or /? where that is the custom. */
static bool
help(const char *arg)
{
	if (std::strcmp(arg, "--help") == 0)
		return true;
	return HARVUNE_SLASH_HELP && std::strcmp(arg, "/?") == 0;
}

int
main(int argc, char *argv[])
{
	/*
	 * The usage as --help writes it, the build's facts filled in: each
	 * string below ends one line of it, HARVUNE_SIGNALS holds whole lines
	 * of the platform's own, and nothing is rewrapped.
	 */
	/* clang-format off */
	const char *usage =
	    "usage: " HARVUNE_COMMAND " " HARVUNE_OPTIONS " < NUMBER\n"
	    "Reads one integer from standard input: white space (space,\n"
	    "tab, line feed, vertical tab, form feed, carriage return) is\n"
	    "skipped, then an optional + or -, then decimal digits, octal\n"
	    "after 0, or hexadecimal after 0x, up to the first byte that is\n"
	    "no digit of its base, taken modulo 2^32, of which the low 16\n"
	    "bits are kept.\n"
	    "Writes \"5 9\" for 9 and \"11 26\" for 25, each as one line,\n"
	    "and nothing for any other number or none.\n"
	    HARVUNE_STATUS ": 0 when the answer line, if any, was written,\n"
	    "2 when the input cannot be read or a line could not be written\n"
	    "(the part already written when the output filled stays).\n"
	    HARVUNE_SIGNALS
	    "See " HARVUNE_MANUAL ".\n";
	/* clang-format on */
	std::int16_t a = 0;
	bool found;

	/*
	 * Each text is written at once, in one piece, with no buffer.  Should
	 * this fail, each text is still flushed as soon as it is written.
	 */
	std::setvbuf(stdout, nullptr, _IONBF, 0); /* NOLINT(cert-err33-c) */

	/* One argument may ask for help or the version; others are ignored. */
	if (argc == 2 && help(argv[1]))
		return put(usage) ? 0 : 2;
	if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
		return put("harvune16 " HARVUNE_VERSION "\n") ? 0 : 2;

	found = number(&a);
	/* Input that could not be read may have held another number. */
	if (std::ferror(stdin))
		return 2;
	if (!found)
		return 0;
	return answer(a) ? 0 : 2;
}
