# SPDX-License-Identifier: BSD-2-Clause
"""harvune16: the two known numbers in every syntax, and everything else."""

from cases.shared import left_unread, shared
from harness.case import FULL, Case, Pipe

PROGRAMS = ("harvune16",)

NINE = b"5 9\n"
TWENTY_FIVE = b"11 26\n"

# (name, input, line written)
TABLE = [
    ("9", b"9\n", NINE),
    ("25", b"25\n", TWENTY_FIVE),
    ("plus sign", b"+9", NINE),
    ("all six white-space bytes first", b" \t\n\v\f\r9\n", NINE),
    ("no line end", b"9", NINE),
    ("letters after", b"9abc", NINE),
    ("only the first number is read", b"25 9\n", TWENTY_FIVE),
    ("octal 9", b"011", NINE),
    ("hexadecimal 9", b"0x9", NINE),
    ("octal 25", b"031", TWENTY_FIVE),
    ("hexadecimal 25", b"0x19", TWENTY_FIVE),
    ("capital X", b"0X19", TWENTY_FIVE),
    ("capital hexadecimal digits", b"0X0000FfFf0019", TWENTY_FIVE),
    ("low 16 bits are 9", b"%d" % (2**16 + 9), NINE),
    ("negative, low 16 bits are 25", b"-%d" % (2**16 - 25), TWENTY_FIVE),
    ("wraps to 9 in 32 bits", b"%d" % (2**32 + 9), NINE),
    # 10^42 is a multiple of 2^32, so 10^42 + 2^32 + 9 wraps to 9.
    ("a long run of digits wraps", b"%d" % (10**42 + 2**32 + 9), NINE),
    ("octal 0, then 9 unread", b"0009", b""),
    ("0, then 9 unread", b"09", b""),
    ("0, then 8 unread", b"08", b""),
    ("negative hexadecimal 25", b"-0x19", b""),
    ("negative octal 25", b"-031", b""),
    ("10", b"10", b""),
    ("-9", b"-9", b""),
    ("0", b"0", b""),
    ("26", b"26", b""),
    # The extraction fails: nothing is written.
    ("empty", b"", b""),
    ("white space only", b" \t\r\n\v\f", b""),
    ("letter first", b"a9", b""),
    ("lone sign", b"+", b""),
    ("sign then space", b"+ 9", b""),
    ("minus then space", b"- 65511", b""),
    ("two signs", b"--9", b""),
    ("0x with no digit", b"0x", b""),
    ("0x then a letter", b"0xg9", b""),
    ("NUL is not white space", b"\x009", b""),
    ("no-break space is not white space", b"\xa09", b""),
    ("NEL is not white space", b"\x859", b""),
    # Long input is read as it comes, in constant memory.
    ("megabytes of white space first", b" \t\n\v\f\r" * 700000 + b"9", NINE),
    ("megabytes of octal zeros", b"0" * 4000000 + b"11", NINE),
]


# The bytes just outside the digits of each base, with the prefix before them.
OUTSIDE = [("decimal", b"", b"/:"), ("octal", b"0", b"/89"),
           ("hexadecimal", b"0x", b"/:@G`g")]


def edges():
    """A byte just outside the digits ends a number (9, 011, 0x9), and
    starts none after the prefix."""
    cases = []
    for base, prefix, bytes_ in OUTSIDE:
        number = {b"": b"9", b"0": b"011", b"0x": b"0x9"}[prefix]
        for byte in bytes_:
            after = number + bytes([byte])
            cases.append(Case("%s after %s digits" % (chr(byte), base),
                              Pipe(after), NINE, 0))
            if prefix != b"0":  # after a 0 any byte ends the number 0
                first = prefix + bytes([byte]) + b"9"
                cases.append(Case("%s as the first %s digit"
                                  % (chr(byte), base), Pipe(first), b"", 0))
    return cases


# (name, input, answer line, exit status, offset of what is left unread)
UNREAD = [
    ("the digit after 0", b"09 rest\n", b"", 0, 1),
    ("the byte after hexadecimal digits", b"0x19z", TWENTY_FIVE, 0, 4),
    ("nothing after the last digit", b"25", TWENTY_FIVE, 0, 2),
    ("the letter after 0x", b"0xg", b"", 0, 2),
    ("0x at the end", b"0x", b"", 0, 2),
    ("0X at the end", b"0X", b"", 0, 2),
    ("-0x at the end", b"-0x", b"", 0, 3),
    ("the space after a sign", b"+ 9", b"", 0, 1),
    ("a second sign after white space", b"\t-+9", b"", 0, 2),
]


def cases(program):
    return [Case(name, Pipe(data), out, 0) for name, data, out in TABLE] + \
        edges() + \
        [Case("25 cannot be written", Pipe(b"25"), b"", 2, stdout=FULL)] + \
        left_unread(UNREAD) + \
        shared(program, b"9", NINE, b"7", 0)
