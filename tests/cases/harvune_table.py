# SPDX-License-Identifier: BSD-2-Clause
"""harvune: answers, numbers without an answer, and input that holds no number."""

from cases.shared import left_unread, shared
from harness.case import Case, Pipe

PROGRAMS = ("harvune",)

MAX = 2**63 - 1

# (name, input, answer line or None, exit status)
TABLE = [
    # Members of each sequence, first passes.
    ("a pass 1", b"2\n", b"4 2\n", 0),
    ("a1 pass 1", b"3\n", b"6 3\n", 0),
    ("a pass 2", b"6\n", b"5 6\n", 0),
    ("a3 pass 1", b"8\n", b"4 8\n", 0),
    ("a2 pass 1", b"9\n", b"5 9\n", 0),
    ("a1 pass 2", b"12\n", b"7 12\n", 0),
    ("a pass 3", b"14\n", b"6 14\n", 0),
    ("a2 pass 2", b"21\n", b"6 21\n", 0),
    ("a3 pass 2", b"26\n", b"5 26\n", 0),
    ("a1 pass 3", b"39\n", b"8 39\n", 0),
    ("a2 pass 3", b"45\n", b"7 45\n", 0),
    # The largest member of each sequence that fits in 64 bits.
    ("largest a3", b"%d" % (3**39 - 1), b"41 %d\n" % (3**39 - 1), 0),
    ("largest a1", b"%d" % ((3**40 - 3) // 2), b"44 %d\n" % ((3**40 - 3) // 2), 0),
    ("largest a2", b"%d" % (3 * 2**61 - 3), b"64 %d\n" % (3 * 2**61 - 3), 0),
    ("largest a", b"%d" % (2**63 - 2), b"65 %d\n" % (2**63 - 2), 0),
    # Input syntax.
    ("plus sign", b"+9", b"5 9\n", 0),
    ("no line end", b"9", b"5 9\n", 0),
    ("all six white-space bytes first", b" \t\n\v\f\r9\n", b"5 9\n", 0),
    ("line ends first", b"\n\n  \r\n9\n", b"5 9\n", 0),
    ("leading zeros", b"0009", b"5 9\n", 0),
    ("leading zeros past 63 characters", b"0" * 200 + b"9", b"5 9\n", 0),
    ("zeros before the largest 64-bit number", b"0" * 100 + b"%d" % MAX,
     None, 1),
    ("zeros before the smallest 64-bit number",
     b"-" + b"0" * 100 + b"%d" % (MAX + 1), None, 1),
    ("text after the number", b"9abc", b"5 9\n", 0),
    ("only the first number counts", b"9 25\n", b"5 9\n", 0),
    ("second number not read", b"25 9\n", None, 1),
    ("hexadecimal prefix reads as 0", b"0x9", None, 1),
    # The bytes just below and above the digits end a number, or start none.
    ("/ after the digits", b"9/", b"5 9\n", 0),
    (": after the digits", b"9:", b"5 9\n", 0),
    ("/ before the digits", b"/9", None, 2),
    (": before the digits", b":9", None, 2),
    (": after a sign", b"+:9", None, 2),
    # Numbers that no sequence holds: no output, status 1.
    ("zero: four candidates equal it", b"0", None, 1),
    ("minus zero", b"-0", None, 1),
    ("1", b"1", None, 1),
    ("4", b"4", None, 1),
    ("5", b"5", None, 1),
    ("7", b"7", None, 1),
    ("10", b"10", None, 1),
    ("11", b"11", None, 1),
    ("25", b"25", None, 1),
    ("-1", b"-1", None, 1),
    ("-2, which a wrapped a would reach", b"-2", None, 1),
    ("-3, which a wrapped a2 would reach", b"-3", None, 1),
    ("largest 64-bit number", b"%d" % MAX, None, 1),
    ("smallest 64-bit number", b"%d" % (-MAX - 1), None, 1),
    # No readable number: no output, status 2.
    ("empty", b"", None, 2),
    ("white space only", b" \t\r\n", None, 2),
    ("letter", b"x9", None, 2),
    ("lone plus", b"+", None, 2),
    ("lone minus", b"-\n", None, 2),
    ("sign then space", b"+ 9", None, 2),
    ("minus then space", b"- 9", None, 2),
    ("two signs", b"+-9", None, 2),
    ("NUL is not white space", b"\x009", None, 2),
    ("no-break space is not white space", b"\xa09", None, 2),
    ("NEL is not white space", b"\x859", None, 2),
    ("UTF-8 no-break space", b"\xc2\xa09", None, 2),
    ("one above the largest", b"%d" % (MAX + 1), None, 2),
    ("one below the smallest", b"%d" % (-MAX - 2), None, 2),
    ("far out of range", b"9" * 30, None, 2),
    ("wraps to 9 modulo 2^64", b"%d" % (2**64 + 9), None, 2),
    ("out of range after leading zeros", b"0" * 100 + b"%d" % (MAX + 1), None, 2),
    # Long input is read as it comes, in constant memory.
    ("megabytes of white space first", b" \t\n\v\f\r" * 700000 + b"9", b"5 9\n", 0),
    ("megabytes of leading zeros", b"0" * 4000000 + b"9", b"5 9\n", 0),
    ("megabytes of zeros, then the largest",
     b"+" + b"0" * 4000000 + b"%d" % (2**63 - 2), b"65 %d\n" % (2**63 - 2), 0),
]


# (name, input, answer line, exit status, offset of what is left unread)
UNREAD = [
    ("the byte after the digits", b"9 rest\n", b"5 9\n", 0, 1),
    ("the line end after leading zeros", b"  0009\n", b"5 9\n", 0, 6),
    ("nothing after the last digit", b"9", b"5 9\n", 0, 1),
    ("the letter after a sign", b"+x9", b"", 2, 1),
    ("a second sign after white space", b" +-9", b"", 2, 2),
    ("the byte after a number with no answer", b"7,9", b"", 1, 1),
    ("the letter after a number out of range", b"9" * 20 + b"x9", b"", 2, 20),
    ("the letter after a negative number out of range",
     b"-%dx" % (2**63 + 1), b"", 2, 20),
]


def cases(program):
    return [Case(name, Pipe(data), out or b"", status)
            for name, data, out, status in TABLE] + \
        left_unread(UNREAD) + shared(program, b"9", b"5 9\n", b"7", 1)
