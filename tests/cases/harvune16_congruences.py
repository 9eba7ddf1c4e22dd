# SPDX-License-Identifier: BSD-2-Clause
"""harvune16: numbers whose low 16 bits are 9 or 25, in every base and sign.

A number x written with a sign s leaves s*x modulo 2^16.  For each known
answer and each sign, x runs over values that map to it: the first few, ones
past 2^15, 2^16, 2^31 and 2^32, and a long one.  Each is written in decimal,
octal and hexadecimal, and gives the answer line; its neighbours x - 1 and
x + 1, written the same way, give nothing.
"""

from harness.case import Case, Pipe

PROGRAMS = ("harvune16",)

ANSWERS = {9: b"5 9\n", 25: b"11 26\n"}
STEPS = [0, 1, 2, 2**15 - 1, 2**15, 2**16 - 1, 2**16, 2**16 + 1, 2**40 + 3]


FORMS = [("decimal", b"%d"), ("octal", b"0%o"), ("hexadecimal", b"0x%x"),
         ("HEXADECIMAL", b"0X%X")]


def cases(program):
    made = []
    for target, line in ANSWERS.items():
        for sign in (b"", b"+", b"-"):
            first = (-target if sign == b"-" else target) % 2**16
            for step in STEPS:
                x = first + step * 2**16
                for base, form in FORMS:
                    name = "%d as %s%s %d" % (target, sign.decode(), base, x)
                    made.append(Case(name, Pipe(sign + form % x + b"\n"),
                                     line, 0))
                    for side, m in (("below", x - 1), ("above", x + 1)):
                        made.append(Case("one %s %s" % (side, name),
                                         Pipe(sign + form % m + b"\n"),
                                         b"", 0))
    return made
