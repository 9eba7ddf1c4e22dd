# SPDX-License-Identifier: BSD-2-Clause
"""A WASI program under Node's WASI, through the project's runner
(wasi/run.mjs), which the build gives as the emulator: every case runs as a
process of this machine, side by side.  A write that fails ends the program
with status 2, as a failed write does on any platform: Node ignores SIGPIPE
and SIGXFSZ.  A memory limit would bind Node, not the program."""

from harness import case as c
from harness.main import each
from harness.program import Says
from platforms import host, posix

FEATURES = {c.ANY_INPUT, c.ARGUMENTS, c.HELD_OPEN, c.UNREADABLE,
            c.FULL_OUTPUT, c.READER_GONE, c.SIZE_LIMIT, c.FILE_OFFSET,
            c.CLOSED_STREAM}
# As docs/ports.md gives it: the command is the .wasm file, and the
# documentation the package's README.
SAYS = Says(command="{program}.wasm", slash_help=False, status="Exit status",
            signals=False, manual="README")


def applies(site):
    return site["port"] == "wasi"


def features(opts):
    return set(FEATURES) | posix.watched(opts.command)


def run(opts, cases):
    return each(lambda case: host.run(opts.command, case), cases)
