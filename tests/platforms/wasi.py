# SPDX-License-Identifier: BSD-2-Clause
"""A WASI program under Node's WASI, through the project's runner
(wasi/run.mjs), which the build gives as the emulator: every case runs as a
process of this machine, side by side.  A write that fails ends the program
with status 2, as a failed write does on any platform: Node ignores SIGPIPE
and SIGXFSZ.  A terminal that hangs up would be read by Node, not by the
program, and a memory limit would bind Node."""

from harness import case as c
from harness import host
from harness.main import each

FEATURES = {c.HELD_OPEN, c.UNREADABLE, c.FULL_OUTPUT, c.FILE_OFFSET}


def run(opts, cases):
    return each(lambda case: host.run(opts.command, case, False), cases)
