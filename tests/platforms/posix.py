# SPDX-License-Identifier: BSD-2-Clause
"""A program of this machine, or of another architecture under its
emulator: every case runs as a process of its own, side by side."""

import os
import pty

from harness import case as c
from harness.main import each
from harness.program import Says
from platforms import host

FEATURES = {c.ANY_INPUT, c.ARGUMENTS, c.HELD_OPEN, c.UNREADABLE,
            c.FULL_OUTPUT, c.READER_GONE, c.SIZE_LIMIT, c.SIGPIPE, c.SIGXFSZ,
            c.FILE_OFFSET, c.CLOSED_STREAM}
# As the README and the manual pages give it: the signals' statuses, and
# the manual page.
SAYS = Says(command="{program}", slash_help=False, status="Exit status",
            signals=True, manual="{program}(1)")


def has_terminals():
    """Whether the machine has pseudo-terminals."""
    try:
        master, slave = pty.openpty()
    except OSError:
        return False
    os.close(master)
    os.close(slave)
    return True


def watched(command):
    """The facilities that need the machine to tell when the program is
    blocked in a read or a write (host.watchable): sockets whose data comes
    late or that drain late, and, where there are pseudo-terminals, a
    terminal that hangs up on the program in its read."""
    if not host.watchable(command):
        return set()
    offered = {c.LATE_SOCKET, c.SLOW_SOCKET}
    if has_terminals():
        offered.add(c.HANG_UP)
    return offered


def features(opts):
    """A memory limit binds the program only where it runs itself, not
    under an emulator; the build gives one only then."""
    offered = set(FEATURES) | watched(opts.command)
    if opts.memory_limit:
        offered.add(c.MEMORY_LIMIT)
    return offered


def run(opts, cases):
    return each(lambda case: host.run(opts.command, case, opts.memory_limit),
                cases)
