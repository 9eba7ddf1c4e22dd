# SPDX-License-Identifier: BSD-2-Clause
"""A WASI program under Node's WASI, through the project's runner
(wasi/run.mjs), which the build gives as the emulator: every case runs as a
process of this machine, side by side.  A write that fails ends the program
with status 2, as a failed write does on any platform: Node ignores SIGPIPE
and SIGXFSZ.  A memory limit would bind Node, not the program.

Once a run (the check "runner", a test of its own), the runner is given
what no build makes, as docs/ports.md promises it: a file that is no
module, a module with no _start or no memory, each of which it cannot run
(125), and a program that traps (134), each with one line on standard
error and nothing on standard output."""

import os
import tempfile

from harness import case as c
from harness.main import in_parallel
from hosts import process, wasi

FACILITIES = wasi.FACILITIES
WORDING = wasi.WORDING
PROCESSORS = wasi.PROCESSORS


def applies(site):
    return wasi.built(site)


def facilities(opts):
    return wasi.facilities(opts.command)


def run(opts, cases):
    return in_parallel(lambda case: process.run(opts.command, case), cases,
                opts.processors)


# Its runs are watched, as a case's are: no limit of time.
FIXTURES = [("runner", "check", 0)]


def leb(n):
    """n as an unsigned LEB128, as WebAssembly writes its sizes."""
    out = b""
    while True:
        byte, n = n & 0x7F, n >> 7
        out += bytes([byte | (0x80 if n else 0)])
        if not n:
            return out


def vector(items):
    return leb(len(items)) + b"".join(items)


def module(*sections):
    """A WebAssembly module of the sections, each (id, contents)."""
    return b"\0asm\1\0\0\0" + b"".join(
        bytes([number]) + leb(len(body)) + body for number, body in sections)


def named(text):
    return leb(len(text)) + text


# A function of no arguments and no result, whose body traps (unreachable),
# a memory of one page, and their exports.
TYPE = (1, vector([b"\x60\x00\x00"]))
FUNCTION = (3, vector([b"\x00"]))
MEMORY = (5, vector([b"\x00\x01"]))
TRAP = (10, vector([leb(3) + b"\x00\x00\x0b"]))
EXPORT_MEMORY = named(b"memory") + b"\x02\x00"
EXPORT_START = named(b"_start") + b"\x00\x00"
UNFIT = [
    ("a file that is no module", b"9\n", 125),
    ("a module with no _start",
     module(MEMORY, (7, vector([EXPORT_MEMORY]))), 125),
    ("a module with no memory",
     module(TYPE, FUNCTION, (7, vector([EXPORT_START])), TRAP), 125),
    ("a program that traps",
     module(TYPE, FUNCTION, MEMORY,
            (7, vector([EXPORT_MEMORY, EXPORT_START])), TRAP), 134),
]


def fixture(name, opts):
    """Runs the runner on each of UNFIT: its status, one line on standard
    error that names the runner, and nothing on standard output."""
    failed = 0
    with tempfile.TemporaryDirectory() as folder:
        for what, data, status in UNFIT:
            path = os.path.join(folder, "unfit.wasm")
            with open(path, "wb") as f:
                f.write(data)
            command = opts.command[:-1] + [path]
            got = process.run(command, c.Case(what, c.Pipe(b""), b"", status))
            lines = got.err.splitlines()
            if got.fault or got.status != status or got.out or \
                    len(lines) != 1 or not lines[0].startswith(b"run.mjs: "):
                failed += 1
                print("FAIL %s: status %s, want %d; stdout %r; stderr %r" % (
                    what, got.status, status, got.out, got.err))
    return 1 if failed else 0
