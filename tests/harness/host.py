# SPDX-License-Identifier: BSD-2-Clause
"""Runs a case's command as a process of this machine, its standard input
and output in the case's modes, and checks what it gives back."""

import fcntl
import os
import pty
import select
import shutil
import subprocess
import sys
import tempfile
import termios
import time
import tty

from harness import case as c

# Seconds a run may take.  A run takes a few milliseconds, even on a busy
# machine or under an emulator; one that has not ended after this hangs, and
# its case fails.
TIMEOUT = 10


def status_of(returncode):
    """The status as a shell reports it: 128 + N for signal N."""
    return 128 - returncode if returncode < 0 else returncode


def wait_until(test):
    """Waits until test() holds; False when it still does not after
    TIMEOUT seconds."""
    deadline = time.monotonic() + TIMEOUT
    while not test():
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.001)
    return True


def limits(case, memory_kib):
    """The shell's ulimit steps the case's run takes, or []."""
    steps = []
    if case.limited:
        steps.append("ulimit -v %d" % memory_kib)
    if case.stdout is c.OVER_LIMIT:
        steps.append("ulimit -f 0")
    return steps


def run(command, case, crlf, memory_kib=None, env=None):
    """Runs command with the case's arguments; returns what is wrong, or
    ""."""
    if isinstance(case.stdin, c.HeldOpen):
        return run_held_open(command, case, crlf, env)
    if isinstance(case.stdin, c.HangUp):
        return run_hang_up(command, case, crlf, env)
    steps = limits(case, memory_kib)
    if steps:
        command = ["sh", "-c", " && ".join(steps) + ' && exec "$@"',
                   "sh"] + command
    # Paths are opened with os.open, which also opens a directory.
    opened = []
    redirect = {"stdout": subprocess.PIPE, "stderr": subprocess.PIPE,
                "env": env}
    source = None
    if isinstance(case.stdin, c.Unreadable):
        redirect["stdin"] = os.open("/", os.O_RDONLY)
        opened.append(redirect["stdin"])
    elif isinstance(case.stdin, c.File):
        source = tempfile.TemporaryFile()
        source.write(case.data)
        source.seek(0)
        redirect["stdin"] = source
    else:
        redirect["input"] = case.data
    written = None
    if case.stdout is c.FULL:
        redirect["stdout"] = os.open("/dev/full", os.O_WRONLY)
        opened.append(redirect["stdout"])
    elif case.stdout is c.GONE:
        reader, redirect["stdout"] = os.pipe()
        os.close(reader)
        opened.append(redirect["stdout"])
    elif case.stdout is c.OVER_LIMIT:
        written = tempfile.TemporaryFile()
        redirect["stdout"] = written
    try:
        proc = subprocess.run(command + case.args, timeout=TIMEOUT,
                              **redirect)
    except subprocess.TimeoutExpired:
        return "no exit within %d s" % TIMEOUT
    finally:
        for fd in opened:
            os.close(fd)
    got = proc.stdout if proc.stdout is not None else b""
    if written:
        written.seek(0)
        got = written.read()
        written.close()
    fault = c.compare(case, crlf, got, status_of(proc.returncode),
                      proc.stderr)
    if source:
        # The program shares the file's offset with this process.
        offset = os.lseek(source.fileno(), 0, os.SEEK_CUR)
        source.close()
        if case.offset is not None and offset != case.offset:
            fault = "; ".join(f for f in (fault, "input left at offset %d, "
                                          "want %d" % (offset, case.offset))
                              if f)
    return fault


def run_held_open(command, case, crlf, env):
    """Feeds the data but keeps standard input open until an answer has
    arrived, or the time is up; then closes it.  What is written while the
    input is open must be the whole answer."""
    proc = subprocess.Popen(command + case.args, stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            env=env)
    proc.stdin.write(case.data)
    proc.stdin.flush()
    early = b""
    deadline = time.monotonic() + TIMEOUT
    while not early.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([proc.stdout], [], [], left)[0]:
            break
        chunk = os.read(proc.stdout.fileno(), 4096)
        if not chunk:
            break
        early += chunk
    try:  # closes standard input, then waits
        rest, err = proc.communicate(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        return "no exit within %d s" % TIMEOUT
    if early != c.expected(case, crlf, early):
        return "stdout %r while standard input stayed open" % early
    return c.compare(case, crlf, early + rest, status_of(proc.returncode),
                     err)


def unread(fd):
    """The number of bytes waiting to be read from the terminal fd."""
    count = bytearray(4)
    fcntl.ioctl(fd, termios.FIONREAD, count)
    return int.from_bytes(count, sys.byteorder)


# The number of the read system call on Linux, by the ELF machine of the
# program that makes it: i386, x86-64, ARM, AArch64, RISC-V, POWER, IBM Z.
# A program that runs another one makes that one's reads itself.
READ_SYSCALL = {3: 3, 62: 0, 40: 3, 183: 63, 243: 63, 21: 3, 22: 3}


def read_syscall(command):
    """The number of the read system call that command makes, or None."""
    with open(shutil.which(command[0]) or command[0], "rb") as f:
        head = f.read(20)
    if head[:4] != b"\x7fELF":
        return None
    order = "little" if head[5] == 1 else "big"
    return READ_SYSCALL.get(int.from_bytes(head[18:20], order))


def blocked_in_read(pid, number):
    """Whether process pid is blocked in a read of its standard input:
    /proc/PID/syscall gives the call it is in, then its arguments; "running"
    while it runs."""
    try:
        with open("/proc/%d/syscall" % pid) as f:
            words = f.read().split()
    except OSError:
        return False
    return len(words) > 1 and words[0] == str(number) and int(words[1], 16) == 0


def run_hang_up(command, case, crlf, env):
    """Runs the program on a raw terminal that holds the data, waits until
    the program has read all of it and is blocked in its next read, then
    hangs up, so that this read fails."""
    number = read_syscall(command)
    if number is None:
        return "cannot tell when %s is blocked in a read" % command[0]
    master, slave = pty.openpty()
    try:
        tty.setraw(slave)
        # The data is in the terminal before the program starts, so that
        # its count drops to 0 only when the program has read it.
        os.write(master, case.data)
        if not wait_until(lambda: unread(slave) == len(case.data)):
            return "the terminal never held the %d bytes written to it" % (
                len(case.data))
        proc = subprocess.Popen(command + case.args, stdin=slave,
                                stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, env=env)
        # A read that starts after the hang-up sees the end of input, not
        # an error; so the hang-up waits for a read in progress, or for the
        # exit of a program that makes none.
        blocked = wait_until(lambda: proc.poll() is not None or (
            unread(slave) == 0 and blocked_in_read(proc.pid, number)))
    finally:
        os.close(master)
        os.close(slave)
    try:
        out, err = proc.communicate(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        return "no exit within %d s" % TIMEOUT
    if not blocked:
        return "within %d s the program neither ended nor was blocked in " \
               "a read of the terminal" % TIMEOUT
    return c.compare(case, crlf, out, status_of(proc.returncode), err)
