# SPDX-License-Identifier: BSD-2-Clause
"""A program of a Unix machine, this one's or another architecture's under
its emulator: every case runs as a process of its own, side by side."""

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
# As docs/building.md promises for the programs linked statically with
# musl: run natively, they run within 256 KiB of address space, as after
# ulimit -v 256.  Under an emulator the limit would bind the emulator.
MEMORY_KIB = 256


def applies(site):
    return site["system"] not in ("Windows", "Generic")


def memory_limit(opts):
    """The memory limit, in KiB, that the cases that need one run within
    on this build, or None."""
    site = opts.site_data
    return MEMORY_KIB if site["musl"] and not site["cross"] else None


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


def given_backwards():
    """A terminal and a device, given the wrong way round, where there are
    pseudo-terminals."""
    return {c.WRONG_WAY} if has_terminals() else set()


def features(opts):
    offered = set(FEATURES) | watched(opts.command) | given_backwards()
    if memory_limit(opts):
        offered.add(c.MEMORY_LIMIT)
    return offered


def run(opts, cases):
    limit = memory_limit(opts)
    return each(lambda case: host.run(opts.command, case, limit), cases)
