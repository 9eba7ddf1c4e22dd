"""Runs a built program the way a user does and checks what it gives back.

A test script reads its command line with parse_args(), builds a list of
cases (the bytes fed to standard input, the exact bytes expected on standard
output, the exit status) and hands them to check(), which runs them all and
prints one line per failure and a summary.  Standard error must stay empty
in every case.

Usage: python3 SCRIPT.py [--windows] -- [EMULATOR...] PROGRAM
  --windows  the program is a Windows executable, whose text mode writes
             each line end as CR LF
"""

import concurrent.futures
import os
import select
import subprocess
import sys
import time

TIMEOUT = 60


class Case:
    def __init__(self, name, data, out, status, stdin=None, stdout=None,
                 args=(), held_open=False):
        self.name = name
        self.data = data
        self.out = out
        self.status = status
        self.stdin = stdin  # a path to read instead of data
        self.stdout = stdout  # a path to write to instead of a pipe
        self.args = list(args)
        # Standard input stays open after data until the answer is read.
        self.held_open = held_open


def shared_cases(answered, line, unanswered, status):
    """Cases that hold for both programs: arguments are ignored, and an
    answer that cannot be written (standard output is /dev/full) ends with
    status 2, while a run with nothing to write keeps its usual status."""
    return [
        Case("arguments are ignored", answered, line, 0, args=["--help", "25"]),
        Case("answers before the input ends", answered + b"\n", line, 0,
             held_open=True),
        Case("answer cannot be written", answered, b"", 2, stdout="/dev/full"),
        Case("no answer, nothing to write", unanswered, b"", status,
             stdout="/dev/full"),
    ]


def parse_args(argv):
    windows = False
    if "--" not in argv:
        sys.exit("usage: %s [--windows] -- [EMULATOR...] PROGRAM" % argv[0])
    split = argv.index("--")
    for opt in argv[1:split]:
        if opt == "--windows":
            windows = True
        else:
            sys.exit("unknown option " + opt)
    command = argv[split + 1:]
    if not command:
        sys.exit("no program given")
    return command, windows


def run_held_open(command, case, want):
    """Feeds the data but keeps standard input open until the expected
    output has arrived, or the time is up; then closes it."""
    proc = subprocess.Popen(command + case.args, stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    proc.stdin.write(case.data)
    proc.stdin.flush()
    got = b""
    deadline = time.monotonic() + TIMEOUT
    while len(got) < len(want):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([proc.stdout], [], [], left)[0]:
            break
        chunk = os.read(proc.stdout.fileno(), 4096)
        if not chunk:
            break
        got += chunk
    early = got
    try:  # closes standard input, then waits
        rest, err = proc.communicate(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        return None, None, None, "no exit within %d s" % TIMEOUT
    if early != want:
        return None, None, None, ("stdout %r while standard input stayed "
                                  "open, want %r" % (early, want))
    return got + rest, proc.returncode, err, None


def run(command, case, windows):
    want = case.out.replace(b"\n", b"\r\n") if windows else case.out
    if case.held_open:
        got, status, err, fault = run_held_open(command, case, want)
        if fault:
            return fault
        return compare(case, want, got, status, err)
    # Paths are opened with os.open, which also opens a directory.
    opened = []
    redirect = {"stdout": subprocess.PIPE, "stderr": subprocess.PIPE}
    if case.stdin:
        redirect["stdin"] = os.open(case.stdin, os.O_RDONLY)
        opened.append(redirect["stdin"])
    else:
        redirect["input"] = case.data
    if case.stdout:
        redirect["stdout"] = os.open(case.stdout, os.O_WRONLY)
        opened.append(redirect["stdout"])
    try:
        proc = subprocess.run(command + case.args, timeout=TIMEOUT, **redirect)
    except subprocess.TimeoutExpired:
        return "no exit within %d s" % TIMEOUT
    finally:
        for fd in opened:
            os.close(fd)
    got = proc.stdout if proc.stdout is not None else b""
    return compare(case, want, got, proc.returncode, proc.stderr)


def compare(case, want, got, status, err):
    faults = []
    if got != want:
        faults.append("stdout %r, want %r" % (got, want))
    if status != case.status:
        faults.append("status %d, want %d" % (status, case.status))
    if err:
        faults.append("stderr %r" % err[:300])
    return "; ".join(faults)


def check(command, windows, cases):
    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        results = list(pool.map(lambda c: run(command, c, windows), cases))
    failed = 0
    for case, fault in zip(cases, results):
        if fault:
            failed += 1
            print("FAIL %s (input %r): %s" % (case.name, case.data[:60], fault))
    print("%d passed, %d failed" % (len(cases) - failed, failed))
    sys.exit(1 if failed else 0)
