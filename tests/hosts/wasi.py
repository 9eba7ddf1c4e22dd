# SPDX-License-Identifier: BSD-2-Clause
"""What the platforms of the wasi build share: the two WASI runtimes
(wasi.py, wasi_shim.py) and the page's three engines (chromium.py,
firefox.py, webkit.py), which all run the same .wasm files."""

from harness import case as c
from harness.program import documented
from hosts import process

# What both runtimes can set up, as processes of this machine; Node ignores
# SIGPIPE and SIGXFSZ, but SIGHUP ends it; a memory limit would bind Node,
# not the program.
FACILITIES = {c.ANY_INPUT, c.ARGUMENTS, c.HELD_OPEN, c.UNREADABLE,
            c.FULL_OUTPUT, c.READER_GONE, c.SIZE_LIMIT, c.FILE_OFFSET,
            c.CLOSED_STREAM, c.SIGHUP, c.NULL_DEVICE, c.ONE_FILE,
            c.QUIET_CORE}
# Two cases at once under a runtime, each a start of Node that keeps about
# one processor busy.
PROCESSORS = 2
# As docs/ports.md gives it for WebAssembly: the command is the program's
# name, and the documentation the package's README.
WORDING = documented("WebAssembly")


def built(site):
    """Whether the build is the wasi build, whose programs these run."""
    return site["port"] == "wasi"


def facilities(command):
    """What a runtime offers, whose programs run as command."""
    return set(FACILITIES) | process.machine(command)
