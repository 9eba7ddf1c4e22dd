# SPDX-License-Identifier: BSD-2-Clause
"""A program of this machine, or of another architecture under its
emulator: every case runs as a process of its own, side by side."""

import os
import pty

from harness import case as c
from harness import host
from harness.main import each

FEATURES = {c.HELD_OPEN, c.UNREADABLE, c.FULL_OUTPUT, c.READER_GONE,
            c.SIZE_LIMIT, c.FILE_OFFSET}


def can_hang_up(command):
    """Whether a terminal can hang up on the program in its read: the
    machine has pseudo-terminals and /proc, which tells when the program
    is blocked in a read, and the program is one whose read call is known
    (not a script that runs another, say).  Before the program is built,
    only the machine is asked."""
    if not os.path.exists("/proc/self/syscall"):
        return False
    try:
        master, slave = pty.openpty()
    except OSError:
        return False
    os.close(master)
    os.close(slave)
    if not command:
        return True
    try:
        return host.read_syscall(command) is not None
    except OSError:
        return False


def features(opts):
    """A memory limit binds the program only where it runs itself, not
    under an emulator; the build gives one only then."""
    offered = set(FEATURES)
    if can_hang_up(opts.command):
        offered.add(c.HANG_UP)
    if opts.memory_limit:
        offered.add(c.MEMORY_LIMIT)
    return offered


def run(opts, cases):
    return each(lambda case: host.run(opts.command, case, False,
                                      opts.memory_limit), cases)
