/* SPDX-License-Identifier: BSD-2-Clause */

/*
 * harvune - find a number in four sequences that grow side by side
 *
 * Reads one signed 64-bit decimal number n from standard input: white space
 * (space, tab, line feed, vertical tab, form feed, carriage return) is
 * skipped, then an optional + or - and decimal digits are taken, with
 * nothing between them.  All the digits are taken, up to the first byte
 * that is not a digit, also when the number is out of range, and "0x" is
 * the number 0 followed by an "x"; the byte after the digits is left
 * unread, and nothing after it is read.  Starting from 0, four candidates
 * are stepped pass by pass:
 *
 *	a  <- 2a + 2	a1 <- 3a1 + 3	a2 <- 3a + 3	a3 <- 2a1 + 2
 *
 * and the count br, which starts at 2, grows by one a pass.  The first
 * candidate that equals n while no other one does ends the search: br grows
 * by that candidate's increment (1, 3, 2, 1 in the order a, a1, a2, a3) and
 * the line "br n" is written to standard output.
 *
 * With the one argument --help it writes a short usage instead (also with
 * /? where that is the custom, on DOS and Windows), with --version its name
 * and version; any other arguments are ignored.
 *
 * Exit status: 0 when the answer line was written; 1 when no sequence
 * holds the number; 2 when the input holds no number in the signed 64-bit
 * range or cannot be read, or the line could not be written, of which the
 * part already written when the output filled stays.  A shell reports 141
 * when the reader of the output has gone (SIGPIPE), and 153 when the output
 * reached the file-size limit (SIGXFSZ).  Nothing is written to standard
 * error.
 */

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "config.h"

/*
 * Steps a candidate: *x becomes m * from + m, or keeps its value when that
 * would lie above the signed 64-bit range; from is never negative.
 */
static void
step(std::int64_t *x, std::int64_t from, std::int64_t m)
{
	if (from <= (INT64_MAX - m) / m)
		*x = m * from + m;
}

/*
 * Writes v, which is positive, in decimal into the characters just before
 * end; returns where it starts.
 */
static char *
decimal(char *end, std::int64_t v)
{
	do {
		*--end = static_cast<char>('0' + v % 10);
		v /= 10;
	} while (v > 0);
	return end;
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
 * Reads the number into *n; false when the input holds none in the signed
 * 64-bit range, or cannot be read.  All of its digits are taken, in range
 * or not; the byte that ends the number, or that stands where a digit
 * must, is left unread.
 */
static bool
number(std::int64_t *n)
{
	const std::uint64_t max = INT64_MAX;
	std::uint64_t mag = 0, limit = max, most, last, d;
	bool range = true;
	int ch;

	ch = std::getchar();
	while (space(ch))
		ch = std::getchar();
	/* The magnitude may reach 2^63 - 1, or 2^63 after a minus sign. */
	if (ch == '+' || ch == '-') {
		if (ch == '-')
			limit = max + 1;
		ch = std::getchar();
	}
	if (ch < '0' || ch > '9') {
		unread(ch);
		return false;
	}
	/*
	 * Every digit is taken, and counts while the magnitude stays within
	 * the limit; one that would take it past the limit puts the number
	 * out of range.
	 */
	most = limit / 10;
	last = limit % 10;
	while (ch >= '0' && ch <= '9') {
		d = static_cast<std::uint64_t>(ch - '0');
		if (mag > most || (mag == most && d > last))
			range = false;
		else
			mag = mag * 10 + d;
		ch = std::getchar();
	}
	unread(ch);
	if (!range || std::ferror(stdin))
		return false;
	/* Negated in two steps, so that 2^63 never has to be held as signed. */
	if (limit == max)
		*n = static_cast<std::int64_t>(mag);
	else if (mag == 0)
		*n = 0;
	else
		*n = -static_cast<std::int64_t>(mag - 1) - 1;
	return true;
}

/*
 * Runs the four sequences until one of them alone holds n, and sets *br to
 * the count for it; false when none does.
 *
 * A candidate whose next value would leave the range keeps its last one.
 * That value was tested in its own pass, and a candidate that equals n
 * ends the search in every pass but pass 0, where all four are 0; so it
 * never equals n again and has in effect dropped out.  Of the candidates
 * in range, a is the smallest in every pass and the last to leave, so once
 * it has passed n or left there is no answer.
 */
static bool
search(std::int64_t n, std::int64_t *br)
{
	std::int64_t a = 0, a1 = 0, a2 = 0, a3 = 0, count = 2;
	int hits;

	for (;;) {
		if (a == n || a1 == n || a2 == n || a3 == n) {
			hits = (a == n) + (a1 == n) + (a2 == n) + (a3 == n);
			if (hits == 1)
				break;
		}
		if (a > n || a > (INT64_MAX - 2) / 2)
			return false;

		step(&a, a, 2);
		step(&a1, a1, 3);
		step(&a2, a, 3);
		step(&a3, a1, 2);
		count = count + 1;
	}
	/*
	 * The one candidate that equals n gives its increment; a and a3 both
	 * give 1.
	 */
	if (a == n)
		count += 1; /* NOLINT(bugprone-branch-clone) */
	else if (a1 == n)
		count += 3;
	else if (a2 == n)
		count += 2;
	else
		count += 1;
	*br = count;
	return true;
}

/* Writes the line "br c"; false when that fails. */
static bool
answer(std::int64_t br, std::int64_t c)
{
	char line[48], *p;

	/* The line is built from its end. */
	line[sizeof line - 1] = '\0';
	line[sizeof line - 2] = '\n';
	p = decimal(&line[sizeof line - 2], c);
	*--p = ' ';
	p = decimal(p, br);
	return put(p);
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
	    "Reads one signed 64-bit decimal number from standard input:\n"
	    "white space (space, tab, line feed, vertical tab, form feed,\n"
	    "carriage return) is skipped, then an optional + or - and the\n"
	    "digits are taken, up to the first byte that is not a digit.\n"
	    "When one of four sequences holds the number, writes a count\n"
	    "and the number as one line.\n"
	    HARVUNE_STATUS ": 0 when the answer line was written, 1 when\n"
	    "no sequence holds the number, 2 when the input holds no number\n"
	    "in the signed 64-bit range or cannot be read, or the line could\n"
	    "not be written (the part already written when the output\n"
	    "filled stays).\n"
	    HARVUNE_SIGNALS
	    "See " HARVUNE_MANUAL ".\n";
	/* clang-format on */
	std::int64_t n, br;

	/*
	 * Each text is written at once, in one piece, with no buffer.  Should
	 * this fail, each text is still flushed as soon as it is written.
	 */
	std::setvbuf(stdout, nullptr, _IONBF, 0); /* NOLINT(cert-err33-c) */

	/* One argument may ask for help or the version; others are ignored. */
	if (argc == 2 && help(argv[1]))
		return put(usage) ? 0 : 2;
	if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
		return put("harvune " HARVUNE_VERSION "\n") ? 0 : 2;

	if (!number(&n))
		return 2;
	if (!search(n, &br))
		return 1;
	/* The value written is the candidate that matched, which is n. */
	return answer(br, n) ? 0 : 2;
}
