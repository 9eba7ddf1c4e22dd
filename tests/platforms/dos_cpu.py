# SPDX-License-Identifier: BSD-2-Clause
"""A DOS program on the tests' own DOS on an emulated CPU
(tests/hosts/dos_host.py), whose every call answers as the case asks: a
directory as input is a first read that fails, a terminal that hangs up is
a read that fails at the end of the data, an output that cannot be written
is a full disk, a closed standard stream a handle on which every call
fails, and DOS's calls may fail as DOS never fails them on demand.  Text
mode writes each line end as CR LF."""

from harness import case as c
from harness.case import Result
from harness.main import each
from hosts import dos, dos_host

# The program's .EXE is loaded here, not run by the build's emulator.
EMULATOR = False
FEATURES = {c.ANY_INPUT, c.ARGUMENTS, c.HELD_OPEN, c.HANG_UP, c.UNREADABLE,
            c.FULL_OUTPUT, c.CLOSED_STREAM, c.COMMAND_TAILS, c.DOS_FAULTS,
            c.CRLF}
SAYS = dos.SAYS
# The emulated CPU runs in this process, one case at a time.
PROCESSORS = 1


def applies(site):
    return site["port"] == "dos"


def check():
    return dos_host.MISSING if dos_host.unicorn is None else None


def tail(case):
    """The command tail at 80h of the prefix: the case's own, or as DOS's
    shell passes the arguments: their length, their text and a CR."""
    if case.tail is not None:
        return case.tail
    text = b""
    if case.args:
        text = (b"\t" if case.tab else b" ") + " ".join(
            case.args).encode()
    return bytes([len(text)]) + text + b"\r"


def run_one(exe, case):
    settings = {"data": case.data, "tail": tail(case),
                "eof_fails": isinstance(case.stdin, c.HangUp),
                "held_open": isinstance(case.stdin, c.HeldOpen)}
    if isinstance(case.stdin, (c.Unreadable, c.Closed)):
        settings["fail_reads"] = (1,)
    if case.stdout is c.FULL:
        settings["write"] = "full"
    elif case.stdout is c.CLOSED:
        settings["write"] = "error"
    settings.update(case.faults)
    ran = dos_host.run(exe, dos_host.Dos(**settings))
    if ran.fault:
        return Result(fault="%s (stdout %r)" % (ran.fault, ran.out[1][:60]),
                      case=case.name)
    return Result(ran.out[1], ran.status, ran.out[2], case=case.name)


def run(opts, cases):
    with open(opts.command[-1], "rb") as f:
        exe = f.read()
    return each(lambda case: run_one(exe, case), cases,
                opts.processors)
