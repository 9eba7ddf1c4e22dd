# SPDX-License-Identifier: BSD-2-Clause
"""How the DOSBox platforms run a DOS program in DOSBox, which is real DOS
(dosbox.py, with EMS and XMS off, and dosbox_ems.py, with both on): every
case runs from one batch file in one start of DOSBox, its input from a
file, its output to a file, or to the serial port COM1, which has nothing
behind it, so that no write succeeds.  Text mode writes each line end as CR
LF.  A command tail that DOS's shell never passes comes from LAUNCH.EXE
(tests/hosts/launch.c), which runs the program with the tail's bytes read
from a file.  DOSBox gives a program its input from a file only, and has no
terminal that hangs up; its standard error is not captured, and the
programs never write to it.  DOSBox offers no DPMI host and runs DOS in
real mode, so a program for protected mode takes its own switch there,
with A20 through port 92h or through DOSBox's XMS driver; and its check
of its own (exception) runs FAULT.EXE (tests/hosts/fault.c), which faults
in protected mode, then harvune, in one start of DOSBox."""

import os
import shutil
import subprocess
import tempfile

from harness import case as c
from harness.case import Result
from harness.watch import Watch

FACILITIES = {c.ANY_INPUT, c.ARGUMENTS, c.FULL_OUTPUT, c.COMMAND_TAILS,
            c.CRLF}
# One start of DOSBox runs every case.
PROCESSORS = 1
HELPERS = {"launch": "launch.c", "fault": "fault.c"}
# Its runs are watched, as a case's are: no limit of time.
FIXTURES = [("exception", "check", 0)]


def applies(site):
    return site["port"] == "dos"


# DOSBox as the tests run it: no window, no sound, and the fastest core at a
# fixed speed above what the machine can give, so that it never waits
# (CYCLES).  COM1
# is DOSBox's dummy serial port, with nothing behind it: every write to it
# fails.  EMS and XMS are both on or both off.
CONF = """\
[sdl]
fullscreen=false
[dosbox]
memsize=16
[cpu]
core=dynamic
cycles=%(cycles)s
[mixer]
nosound=true
[speaker]
pcspeaker=false
[dos]
xms=%(on)s
ems=%(on)s
umb=false
[serial]
serial1=dummy
"""


def run(memory, opts, cases):
    """Runs every case from one batch file in one start of DOSBox, with EMS
    and XMS on (memory true) or off: the input of case N in IN\\CN.TXT,
    its command tail in TAIL\\CN.BIN, its output to OUT\\CN.TXT (or to
    COM1), and its status, found by a ladder of IF ERRORLEVEL, in a line of
    RES.TXT.  Each run has a work folder of its own, so that runs side by
    side never meet."""
    dosbox, exe = opts.command[:-1], opts.command[-1]
    parent = opts.work or os.path.dirname(exe)
    os.makedirs(parent, exist_ok=True)
    work = tempfile.mkdtemp(dir=parent, prefix="dosrun-%s-" % (
        os.path.splitext(os.path.basename(opts.cases))[0]))
    files = {"PROG.EXE": exe, "LAUNCH.EXE": opts.helpers["launch"]}
    try:
        return run_batch(dosbox, work, memory, files, cases)
    finally:
        shutil.rmtree(work, ignore_errors=True)


# What the start-up writes when a fault ends a program in protected mode:
# FAULT.EXE's is a general-protection fault, exception 0Dh.
FAULTED = b"Stopped by processor exception 0Dh in protected mode.\n"


def exception(memory, opts):
    """The check of its own: FAULT.EXE, which faults in protected mode,
    writes the one line and ends with status 2; then, in the same start of
    DOSBox, harvune answers, so that the machine was left fit to run it
    (and DOSBox was not ended by the fault, as it is where a program in
    protected mode has no IDT)."""
    cases = [c.Case("FAULT.EXE", c.Pipe(b""), FAULTED, 2),
             c.Case("harvune after it", c.Pipe(b"9\n"), b"5 9\n", 0)]
    dosbox = opts.command[:-1]
    files = {"FAULT.EXE": opts.helpers["fault"],
             "PROG.EXE": opts.site_data["programs"]["harvune"]}
    os.makedirs(opts.work, exist_ok=True)
    work = tempfile.mkdtemp(dir=opts.work, prefix="dosrun-exception-")
    try:
        results = run_batch(dosbox, work, memory, files, cases,
                            lambda case: case.name if case.name.endswith(
                                ".EXE") else "PROG.EXE")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    failed = 0
    for case, result in zip(cases, results):
        fault = c.compare(case, FACILITIES, result)
        if fault:
            failed += 1
            print("FAIL %s: %s" % (case.name, fault))
    return 1 if failed else 0


def run_dosbox(command, env, results):
    """Runs DOSBox until it ends, or until the case it runs has hung
    (harness.watch), counted from the end of the one before it (or from
    DOSBox's start): each ended case adds a line to results.  The count
    follows DOSBox's processor time, which a busy machine does not
    change."""
    proc = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, env=env)
    seen, watch = 0, Watch(proc.pid)
    while True:
        try:
            proc.wait(timeout=0.05)
            return
        except subprocess.TimeoutExpired:
            pass
        size = os.path.getsize(results) if os.path.exists(results) else 0
        if size != seen:
            seen = size
            watch.restart()
        elif watch.hung():
            proc.kill()
            proc.wait()
            return


def batch_line(case, name, program):
    """The line of the batch file that runs the case with program."""
    if case.tail is not None:
        command = "LAUNCH.EXE TAIL\\%s.BIN" % name
    else:
        blank = "\t" if case.tab else " "
        command = program + blank + " ".join(case.args)
    out = "COM1" if case.stdout is c.FULL else "OUT\\%s.TXT" % name
    return "%s < IN\\%s.TXT > %s" % (command, name, out)


CYCLES = "fixed 1000000"


def run_batch(dosbox, work, memory, files, cases,
              program_of=lambda case: "PROG.EXE", cycles=CYCLES):
    """Runs the cases, each with the program program_of names, from the
    drive that holds files (each DOS name's path), at DOSBox's speed
    cycles."""
    drive = os.path.join(work, "DRIVE")
    for folder in ("IN", "OUT", "TAIL"):
        os.makedirs(os.path.join(drive, folder))
    for name, path in files.items():
        shutil.copy(path, os.path.join(drive, name))
    batch = ["@ECHO OFF"]
    for i, case in enumerate(cases):
        name = "C%04d" % i
        with open(os.path.join(drive, "IN", name + ".TXT"), "wb") as f:
            f.write(case.data)
        if case.tail is not None:
            with open(os.path.join(drive, "TAIL", name + ".BIN"), "wb") as f:
                f.write(case.tail)
        batch.append(batch_line(case, name, program_of(case)))
        # IF ERRORLEVEL N means "at least N"; 3 stands for 3 or more.
        batch.append("IF ERRORLEVEL 3 ECHO %s 3 >> RES.TXT" % name)
        for level in (2, 1):
            batch.append("IF NOT ERRORLEVEL %d IF ERRORLEVEL %d ECHO %s %d "
                         ">> RES.TXT" % (level + 1, level, name, level))
        batch.append("IF NOT ERRORLEVEL 1 ECHO %s 0 >> RES.TXT" % name)
    # DOSBox's own exit status is always 0, and a case that hangs or
    # crashes it leaves lines missing: a marker line ends the batch.
    batch.append("ECHO END >> RES.TXT")
    with open(os.path.join(drive, "RUN.BAT"), "wb") as f:
        f.write("\r\n".join(batch).encode() + b"\r\n")
    conf = os.path.join(work, "dosbox.conf")
    with open(conf, "w") as f:
        f.write(CONF % {"on": "true" if memory else "false",
                        "cycles": cycles})
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    results = os.path.join(drive, "RES.TXT")
    run_dosbox(dosbox + ["-conf", conf, "-c", 'MOUNT C "%s"' % drive, "-c",
                         "C:", "-c", "CALL RUN.BAT", "-c", "EXIT"], env,
               results)
    return read_results(drive, results, cases)


def read_results(drive, results, cases):
    statuses, ended = {}, False
    if os.path.exists(results):
        with open(results, "rb") as f:
            for line in f.read().decode("ascii", "replace").splitlines():
                words = line.split()
                if words == ["END"]:
                    ended = True
                elif len(words) == 2:
                    statuses[words[0]] = int(words[1])
    results = []
    for i, case in enumerate(cases):
        name = "C%04d" % i
        out = os.path.join(drive, "OUT", name + ".TXT")
        kept = case.stdout is not c.FULL
        if name not in statuses or (kept and not os.path.exists(out)):
            results.append(Result(fault="no result: DOSBox %s" % (
                "skipped the case" if ended else "stopped before its end"),
                case=case.name))
            continue
        got = b""
        if kept:
            with open(out, "rb") as f:
                got = f.read()
        results.append(Result(got, statuses[name], case=case.name))
    return results
