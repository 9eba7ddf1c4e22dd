# SPDX-License-Identifier: BSD-2-Clause
"""A Windows program under Wine.  Text mode writes each line end as CR LF.
Wine has no terminal that hangs up and no signals; a write to a pipe whose
reader has gone fails, with status 2.  A file-size limit would end Wine by
SIGXFSZ, as no Windows program ends.

Wine keeps its prefix in the platform's work folder.  Its first start
creates the prefix and goes on setting it up in the background, and
Debian's Wine stops its server as soon as no program is connected; a
program started during either would race with it.  So the fixtures first
make the prefix and wait until Wine has finished with it, then start one
server that serves the whole run and is stopped at its end, then run a
program once, which starts Wine's services; they stay with the server.
Each step is bounded, and the first one stops what an interrupted run left
behind (tests/hosts/wine-server)."""

import os

from harness import case as c
from harness.main import in_parallel
from harness.program import documented
from hosts import process

FACILITIES = {c.ANY_INPUT, c.ARGUMENTS, c.HELD_OPEN, c.UNREADABLE,
            c.FULL_OUTPUT, c.READER_GONE, c.NULL_DEVICE, c.CRLF}
# As docs/ports.md gives it for Windows: /? for help, and the README.txt
# above the programs' folder.
WORDING = documented("Windows")
# Two cases at once, each a program under Wine, whose server serves them
# both.
PROCESSORS = 2
# (name, role, timeout in seconds): making the prefix takes some 10 s.
FIXTURES = [("prefix", "setup", 300), ("start", "setup", 120),
            ("setup", "setup", 120), ("stop", "cleanup", 120)]
SERVER = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(
    __file__))), "hosts", "wine-server")


def applies(site):
    return site["system"] == "Windows"


def environment(opts):
    return dict(os.environ, WINEPREFIX=os.path.join(opts.work, "wineprefix"),
                WINEDEBUG="-all")


def wineserver(wine):
    """Wine's server, beside the wine64 that runs the programs."""
    folder = os.path.dirname(wine)
    for name in ("wineserver64", "wineserver"):
        if os.path.exists(os.path.join(folder, name)):
            return os.path.join(folder, name)
    return "wineserver"


def fixture(name, opts):
    """Runs a step of wine-server in place of this process, so that its
    parent stays the ctest process that names the run."""
    wine, program = opts.command[:-1], opts.command[-1]
    server = wineserver(wine[-1])
    words = {"prefix": [server] + wine, "start": [server],
             "setup": wine + [program], "stop": [server]}[name]
    os.execve(SERVER, [SERVER, name] + words, environment(opts))


def run(opts, cases):
    env = environment(opts)
    return in_parallel(lambda case: process.run(opts.command, case, env=env),
                cases, opts.processors)
