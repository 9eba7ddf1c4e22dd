# SPDX-License-Identifier: BSD-2-Clause
"""What both DOS platforms share (DOSBox, dosbox.py, and the tests' own DOS
on an emulated CPU, dos_cpu.py): what DOS's pages promise that the
programs say, and the DOS case, whose command line is one line of text,
its tail, and whose DOS calls may fail on demand."""

from harness.case import Case, Facility
from harness.program import Says

COMMAND_TAILS = Facility("tails", "command tails")
DOS_FAULTS = Facility("dos-faults", "DOS calls made to fail")

# As the README and docs/ports.md give them: the 8.3 names, /? for help,
# ERRORLEVEL, no signals, and the package's READ.ME.
SAYS = Says(command={"harvune": "HARVUNE", "harvune16": "HARVUN16"},
            slash_help=True, status="ERRORLEVEL", signals=False,
            manual="DOC\\HARVUNE\\READ.ME")


class DosCase(Case):
    """A case with what only DOS gives a program.

    tab      a tab, not a space, stands before the arguments in the
             command line, which DOS passes as one line of text
    tail     the command tail at 80h of the program segment prefix, its
             length byte first, in place of the arguments (COMMAND_TAILS)
    faults   how DOS's own calls answer, a failing read or write, say
             (keyword arguments of dos_host.Dos; DOS_FAULTS)

    Elsewhere the case runs with its arguments as they are."""

    def __init__(self, *args, tab=False, tail=None, faults=None, **kwargs):
        super().__init__(*args, **kwargs)
        self.tab = tab
        self.tail = tail
        self.faults = faults or {}

    def needs(self):
        needed = super().needs()
        if self.tail is not None:
            needed.add(COMMAND_TAILS)
        if self.faults:
            needed.add(DOS_FAULTS)
        return needed


def tab(case):
    return getattr(case, "tab", False)


def tail(case):
    return getattr(case, "tail", None)


def faults(case):
    return getattr(case, "faults", {})
