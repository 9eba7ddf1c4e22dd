# SPDX-License-Identifier: BSD-2-Clause
"""How the platforms of the tests' own DOS (tests/hosts/dos_host.py) run a
case, each on its machine: a directory as input is a first read that fails,
a terminal that hangs up is a read that fails at the end of the data, an
output that cannot be written is a full disk, a closed standard stream a
handle on which every call fails, and DOS's calls may fail as DOS never
fails them on demand.  Text mode writes each line end as CR LF.  Where
the program runs in 32-bit protected mode, the DOS watches its main start,
from the address its linked file gives."""

from harness import case as c
from harness.case import Result
from harness.main import in_parallel
from hosts import dos_host

# The program's .EXE is loaded here, not run by the build's emulator.
EMULATOR = False
FACILITIES = {c.ANY_INPUT, c.ARGUMENTS, c.HELD_OPEN, c.HANG_UP, c.UNREADABLE,
            c.FULL_OUTPUT, c.CLOSED_STREAM, c.COMMAND_TAILS, c.DOS_FAULTS,
            c.CRLF}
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


def run_one(exe, machine, main, case):
    settings = {"data": case.data, "tail": tail(case), "machine": machine,
                "main": main,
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


def run(machine, opts, cases):
    """Runs the cases on the machine (dos_host.Dos's)."""
    with open(opts.command[-1], "rb") as f:
        exe = f.read()
    main = None
    elf = opts.site_data["protected"].get(opts.program)
    if elf is not None:
        main = dos_host.global_symbol(elf, "main")
        if main is None:
            raise SystemExit("%s has no global main" % elf)
    return in_parallel(lambda case: run_one(exe, machine, main, case), cases,
                opts.processors)
