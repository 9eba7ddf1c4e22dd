# SPDX-License-Identifier: BSD-2-Clause
"""What harvune does under a DPMI host that refuses: before the switch (no
32-bit clients, no DOS memory for the host's data, the switch itself) it
runs its real-mode build, which answers; after the switch (no descriptor,
or not the one asked for) it writes one line and ends with status 2; a DOS
call the host will not make, a read or a write, fails as DOS's own failing
call does, with status 2.  The DOS checks that main ran in 32-bit
protected mode exactly where the host let it."""

from harness.case import DPMI_HOST, Case, Pipe

PROGRAMS = ("harvune",)
NEEDS = {DPMI_HOST}

REFUSED = b"The DPMI host refused a 32-bit code descriptor.\n"


def cases(program):
    made = []
    for refusal, what in (("32-bit", "no 32-bit clients"),
                          ("memory", "no DOS memory for its data"),
                          ("switch", "the mode switch")):
        made.append(Case("a host that refuses %s: the real-mode build "
                         "answers" % what, Pipe(b"39\n"), b"8 39\n", 0,
                         faults={"refuse": refusal}))
    for refusal, what in (("descriptor", "a descriptor"),
                          ("set descriptor", "the descriptor asked for")):
        made.append(Case("a host that refuses %s" % what, Pipe(b"39\n"),
                         REFUSED, 2, faults={"refuse": refusal}))
    made.append(Case("a host that makes the first read, of one byte, and "
                     "refuses the next", Pipe(b"39\n"), b"", 2,
                     faults={"refuse": "simulate", "chunk": 1}))
    made.append(Case("a host that refuses to make the write",
                     Pipe(b"39\n"), b"", 2,
                     faults={"refuse": "simulate write"}))
    return made
