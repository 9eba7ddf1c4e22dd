# SPDX-License-Identifier: BSD-2-Clause
"""A program of a Unix machine, this one's or another architecture's under
its emulator: every case runs as a process of its own, side by side."""

from harness import case as c
from harness.main import in_parallel
from harness.program import documented
from hosts import process

FACILITIES = {c.ANY_INPUT, c.ARGUMENTS, c.HELD_OPEN, c.UNREADABLE,
            c.FULL_OUTPUT, c.READER_GONE, c.SIZE_LIMIT, c.SIGPIPE, c.SIGXFSZ,
            c.SIGHUP, c.FILE_OFFSET, c.CLOSED_STREAM, c.NULL_DEVICE,
            c.ONE_FILE}
# As docs/ports.md gives it for Unix: the signals' statuses, and the
# manual page.
WORDING = documented("Unix")
# As docs/building.md promises for the programs linked statically with
# musl: run natively, they run within 256 KiB of address space, as after
# ulimit -v 256.  Under an emulator the limit would bind the emulator.
MEMORY_KIB = 256
# Two cases at once, each a process that keeps one processor busy.
PROCESSORS = 2


def applies(site):
    return site["system"] not in ("Windows", "Generic")


def memory_limit(opts):
    """The memory limit, in KiB, that the cases that need one run within
    on this build, or None."""
    site = opts.site_data
    return MEMORY_KIB if site["musl"] and not site["cross"] else None


def facilities(opts):
    offered = set(FACILITIES) | process.machine(opts.command)
    # qemu-user writes a line of its own for a signal that dumps core.
    if not opts.site_data["cross"]:
        offered.add(c.QUIET_CORE)
    if memory_limit(opts):
        offered.add(c.MEMORY_LIMIT)
    return offered


def run(opts, cases):
    limit = memory_limit(opts)
    return in_parallel(lambda case: process.run(opts.command, case, limit),
                cases, opts.processors)
