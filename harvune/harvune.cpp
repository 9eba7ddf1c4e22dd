/*
 * harvune - find a number in four sequences that grow side by side
 *
 * Reads one signed 64-bit decimal number n from standard input: white space
 * (space, tab, line feed, vertical tab, form feed, carriage return) is
 * skipped, then an optional sign and decimal digits are taken; whatever
 * follows is ignored.  Starting from 0, four candidates are stepped pass by
 * pass:
 *
 *	a  <- 2a + 2	a1 <- 3a1 + 3	a2 <- 3a + 3	a3 <- 2a1 + 2
 *
 * and the count br, which starts at 2, grows by one a pass.  The first
 * candidate that equals n while no other one does ends the search: br grows
 * by that candidate's increment (1, 3, 2, 1 in the order a, a1, a2, a3) and
 * the line "br n" is written to standard output.
 *
 * Exit status: 0 when the line was written; 1 when no sequence holds n;
 * 2 when the input holds no number in the signed 64-bit range or cannot be
 * read, or the line could not be written.  Nothing is written to standard
 * error.
 */

#include <cstdint>
#include <cstdio>
#include <limits>

/*
 * Steps a candidate to m * x + m.  Returns false, leaving *next alone, when
 * the exact value lies above the signed 64-bit range; x is never negative.
 */
static bool
grow(std::int64_t *next, std::int64_t x, std::int64_t m)
{
	if (x > (std::numeric_limits<std::int64_t>::max() - m) / m)
		return false;
	*next = m * x + m;
	return true;
}

int
main()
{
	const std::uint64_t max = std::numeric_limits<std::int64_t>::max();
	std::int64_t n, c = 0;
	std::int64_t a = 0, a1 = 0, a2 = 0, a3 = 0, br = 2;
	bool in = true, in1 = true, in2 = true, in3 = true;
	std::uint64_t mag = 0, limit = max;
	int ch;

	ch = std::getchar();
	while (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' ||
	    ch == '\f' || ch == '\r')
		ch = std::getchar();
	/* The magnitude may reach 2^63 - 1, or 2^63 after a minus sign. */
	if (ch == '+' || ch == '-') {
		if (ch == '-')
			limit = max + 1;
		ch = std::getchar();
	}
	if (ch < '0' || ch > '9')
		return 2;
	while (ch >= '0' && ch <= '9') {
		std::uint64_t d = static_cast<std::uint64_t>(ch - '0');
		if (mag > (limit - d) / 10)
			return 2;
		mag = mag * 10 + d;
		ch = std::getchar();
	}
	if (std::ferror(stdin))
		return 2;
	/* Negated in two steps, so that 2^63 never has to be held as signed. */
	if (limit == max)
		n = static_cast<std::int64_t>(mag);
	else if (mag == 0)
		n = 0;
	else
		n = -static_cast<std::int64_t>(mag - 1) - 1;

	/*
	 * A candidate whose exact value has left the range takes no part any
	 * more: it can never equal n.  From pass 0 on every sequence grows, so
	 * once each candidate has passed n (or left) there is no answer.
	 */
	for (;;) {
		int hits = (in && a == n) + (in1 && a1 == n) +
		    (in2 && a2 == n) + (in3 && a3 == n);
		if (hits == 1) {
			if (in && a == n) {
				c = a;
				br += 1;
			} else if (in1 && a1 == n) {
				c = a1;
				br += 3;
			} else if (in2 && a2 == n) {
				c = a2;
				br += 2;
			} else {
				c = a3;
				br += 1;
			}
			break;
		}
		if ((!in || a > n) && (!in1 || a1 > n) && (!in2 || a2 > n) &&
		    (!in3 || a3 > n))
			return 1;

		in = in && grow(&a, a, 2);
		in1 = in1 && grow(&a1, a1, 3);
		in2 = in && grow(&a2, a, 3);
		in3 = in1 && grow(&a3, a1, 2);
		br = br + 1;
	}

	std::printf("%lld", static_cast<long long>(br));
	std::printf(" ");
	std::printf("%lld", static_cast<long long>(c));
	std::printf("\n");
	if (std::fflush(stdout) != 0 || std::ferror(stdout))
		return 2;
	return 0;
}
