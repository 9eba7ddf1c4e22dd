# SPDX-License-Identifier: BSD-2-Clause
"""What harvune does on DOS with no DPMI host and the processor in real
mode, where it switches to protected mode itself: A20 through an XMS
driver where one answers (else port 92h), its real-mode build where A20
stays off, Ctrl-C during a read, which ends it with status 2 and A20 put
back, and an Abort at a critical error during the write, after which DOS
ends it, with A20 put back first.  The DOS checks at every exit that A20 and the IDT are as the
program found them, and that main ran in 32-bit protected mode exactly
where A20 was to be had."""

from harness.case import OWN_SWITCH, Case, Pipe

PROGRAMS = ("harvune",)
NEEDS = {OWN_SWITCH}


def cases(program):
    made = []
    for xms, how in ((False, "port 92h"), (True, "an XMS driver")):
        made += [
            Case("A20 through %s" % how, Pipe(b"39\n"), b"8 39\n", 0,
                 faults={"xms": xms}),
            Case("A20 stuck off, tried through %s: the real-mode build "
                 "answers" % how, Pipe(b"39\n"), b"8 39\n", 0,
                 faults={"xms": xms, "a20_stuck": True}),
            Case("Ctrl-C during the read, A20 through %s" % how,
                 Pipe(b"39\n"), b"", 2, faults={"xms": xms, "ctrl_c": 1}),
            Case("a critical error during the write, answered Abort, A20 "
                 "through %s: DOS ends the program, with return code 0"
                 % how, Pipe(b"39\n"), b"", 0,
                 faults={"xms": xms, "critical": 1}),
        ]
    return made
