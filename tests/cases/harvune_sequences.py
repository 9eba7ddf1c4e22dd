# SPDX-License-Identifier: BSD-2-Clause
"""harvune: every member of the four sequences that fits in 64 bits, and its
neighbours.

The members come from the closed forms of the sequences, for pass k >= 1,
not from the program's loop: the answer is the count k plus the sequence's
offset, and a neighbour that no sequence holds gets no answer.
"""

from harness.case import Case, Pipe

PROGRAMS = ("harvune",)

MAX = 2**63 - 1

# (name, value in pass k, count written for a match in pass k)
SEQUENCES = [
    ("a", lambda k: 2**(k + 1) - 2, lambda k: k + 3),
    ("a1", lambda k: (3**(k + 1) - 3) // 2, lambda k: k + 5),
    ("a2", lambda k: 3 * 2**(k + 1) - 3, lambda k: k + 4),
    ("a3", lambda k: 3**(k + 1) - 1, lambda k: k + 3),
]


def members():
    found = {}
    for name, value, count in SEQUENCES:
        k = 1
        while value(k) <= MAX:
            found[value(k)] = (name, k, count(k))
            k += 1
    return found


def cases(program):
    found = members()
    made = []
    for n, (name, k, br) in sorted(found.items()):
        made.append(Case("%s pass %d" % (name, k), Pipe(b"%d\n" % n),
                         b"%d %d\n" % (br, n), 0))
        for side, m in (("below", n - 1), ("above", n + 1)):
            if m not in found:
                status = 1 if m <= MAX else 2
                made.append(Case("one %s %s pass %d" % (side, name, k),
                                 Pipe(b"%d\n" % m), b"", status))
    return made
