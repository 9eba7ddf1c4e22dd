# SPDX-License-Identifier: BSD-2-Clause
"""A DOS program on the tests' own DOS on an emulated CPU
(tests/hosts/dos_machine.py), with the processor in virtual-8086 mode and
no DPMI host, as under a memory manager that offers none: a program for
protected mode runs its real-mode build there."""

from hosts import dos, dos_machine
from hosts.dos_machine import (EMULATOR, FACILITIES, PROCESSORS,  # noqa: F401
                               applies, check)

WORDING = dos.WORDING


def run(opts, cases):
    return dos_machine.run("v86", opts, cases)
