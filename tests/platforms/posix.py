# SPDX-License-Identifier: BSD-2-Clause
"""A program of this machine, or of another architecture under its
emulator: every case runs as a process of its own, side by side."""

from harness import case as c
from harness import host
from harness.main import each

FEATURES = {c.HELD_OPEN, c.HANG_UP, c.UNREADABLE, c.FULL_OUTPUT,
            c.READER_GONE, c.SIZE_LIMIT, c.FILE_OFFSET}


def features(opts):
    """A memory limit binds the program only where it runs itself, not
    under an emulator; the build gives one only then."""
    return FEATURES | ({c.MEMORY_LIMIT} if opts.memory_limit else set())


def run(opts, cases):
    return each(lambda case: host.run(opts.command, case, False,
                                      opts.memory_limit), cases)
