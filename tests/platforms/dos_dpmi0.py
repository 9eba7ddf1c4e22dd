# SPDX-License-Identifier: BSD-2-Clause
"""A DOS program on the tests' own DOS on an emulated CPU
(tests/hosts/dos_machine.py), under its DPMI 0.9 host, which runs clients
at ring 0 with selectors of the GDT, as some hosts do, and asks for no DOS
memory for its data."""

from harness import case as c
from hosts import dos, dos_machine
from hosts.dos_machine import (EMULATOR, PROCESSORS,  # noqa: F401
                               applies, check)

FACILITIES = dos_machine.FACILITIES | {c.DPMI_HOST}
WORDING = dos.WORDING


def run(opts, cases):
    return dos_machine.run("dpmi0", opts, cases)
