# SPDX-License-Identifier: BSD-2-Clause
"""What both DOS platforms share (DOSBox, dosbox.py, and the tests' own DOS
on an emulated CPU, dos_cpu.py): what DOS's pages promise that the
programs say."""

from harness import docs
from harness.program import documented


def names():
    """Each program's DOS name, as packaging/dos/names gives it, from which
    the build names the .EXE files and the usage."""
    return dict(line.split() for line in
                docs.text("packaging/dos/names").split("\n")
                if line.strip() and not line.startswith("#"))


NAMES = names()
# As docs/ports.md gives them: the 8.3 names, /? for help, ERRORLEVEL,
# no signals, and the package's READ.ME.
WORDING = documented("DOS")
