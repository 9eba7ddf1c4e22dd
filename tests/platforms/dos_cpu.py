# SPDX-License-Identifier: BSD-2-Clause
"""A DOS program on the tests' own DOS on an emulated CPU
(tests/hosts/dos_machine.py), with the processor in real mode and no DPMI
host, as under plain DOS: a program for protected mode switches there
itself, with A20 through port 92h unless a case gives an XMS driver."""

from harness import case as c
from hosts import dos, dos_machine
from hosts.dos_machine import (EMULATOR, PROCESSORS,  # noqa: F401
                               applies, check)

FACILITIES = dos_machine.FACILITIES | {c.OWN_SWITCH}
WORDING = dos.WORDING


def run(opts, cases):
    return dos_machine.run("real", opts, cases)
