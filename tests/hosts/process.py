# SPDX-License-Identifier: BSD-2-Clause
"""Runs a case's command as a process of a POSIX machine (Linux, for what
needs /proc), its standard input and output in the case's modes, and gives
back what it wrote and its status (a harness.case.Result)."""

import contextlib
import fcntl
import os
import pty
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import termios
import threading
import time
import tty

from harness import case as c
from harness.case import Result
from harness.watch import LIMIT, Watch


def status_of(returncode):
    """The status as a shell reports it: 128 + N for signal N."""
    return 128 - returncode if returncode < 0 else returncode


def wait_until(test, proc=None):
    """Waits until test() holds; False when proc, the run that it waits
    for, has hung first (harness.watch).  With no proc, the wait is for the
    kernel's own work (a terminal's bytes passed on), which no load holds
    up for LIMIT seconds."""
    watch = Watch(proc.pid) if proc else None
    deadline = time.monotonic() + LIMIT
    while not test():
        if watch.hung() if watch else time.monotonic() >= deadline:
            return False
        time.sleep(0.001)
    return True


def collect(proc, data=None, watch=None):
    """Gives proc data on its standard input, if it is a pipe, and collects
    what it writes to its pipes until it ends: (out, err, None), or where
    it hangs (harness.watch: watch, or else one of proc alone) ends it and
    gives (None, None, why)."""
    # communicate() runs in a thread of its own: called again after a
    # timeout, it would write no more of the data.
    got = []
    talk = threading.Thread(target=lambda: got.extend(proc.communicate(data)))
    talk.start()
    watch = watch or Watch(proc.pid)
    while True:
        talk.join(0.05)
        if not talk.is_alive():
            return got[0], got[1], None
        why = watch.hung()
        if why:
            watch.kill(proc)
            talk.join()
            return None, None, why


def shell_steps(case, memory_kib):
    """The shell's steps that the case's run takes before the program, or
    []: its limits, and the standard streams it closes."""
    steps = []
    if case.limited:
        steps.append("ulimit -v %d" % memory_kib)
    if case.stdout is c.OVER_LIMIT:
        steps.append("ulimit -f 0")
    if isinstance(case.stdin, c.Closed):
        steps.append("exec <&-")
    if case.stdout is c.CLOSED:
        steps.append("exec >&-")
    return steps


def run(command, case, memory_kib=None, env=None):
    """Runs command with the case's arguments; returns its Result, which
    names the case."""
    result = run_in_modes(command, case, memory_kib, env)
    result.case = case.name
    return result


def run_in_modes(command, case, memory_kib, env):
    """The Result of the run, in the case's modes of standard input and
    output."""
    if isinstance(case.stdin, c.HeldOpen):
        return run_held_open(command, case, env)
    if isinstance(case.stdin, c.HangUp):
        return run_hang_up(command, case, env)
    if isinstance(case.stdin, c.LateSocket):
        return run_late(command, case, env)
    if isinstance(case.stdin, c.Signalled):
        return run_signalled(command, case, env)
    if case.stdout is c.SLOW:
        return run_slow(command, case, env)
    with contextlib.ExitStack() as held:
        return run_redirected(command, case, memory_kib, env, held)


def raw_pty(held):
    """A pseudo-terminal whose slave is raw: (master, slave), both open
    until held closes; closing the master hangs the slave up."""
    master, slave = pty.openpty()
    held.callback(os.close, master)
    held.callback(os.close, slave)
    tty.setraw(slave)
    return master, slave


def typed(data, end, other):
    """Whether data, written to one end of a pseudo-terminal, has reached
    the other, where it waits to be read."""
    os.write(end, data)
    return wait_until(lambda: unread(other) == len(data))


def raw_terminal(data, held):
    """The slave of a raw terminal that holds data, which stays open with
    its master until held closes: closing the master hangs it up; None
    where the terminal never held the data."""
    master, slave = raw_pty(held)
    return slave if typed(data, master, slave) else None


def master_typed(data, held):
    """The master of a pseudo-terminal on whose raw slave data has been
    typed, which stays open with its slave until held closes; None where
    the master never got the data."""
    master, slave = raw_pty(held)
    return master if typed(data, slave, master) else None


# What this process types on the master that a program wrote to, once the
# program has ended: all that it wrote has reached the slave when this has.
END = b"\n-- the end of what the program wrote --\n"


def read_slave(master, slave):
    """What was written to the master of a pseudo-terminal and has not
    been read from its slave, or None where it never arrives."""
    os.write(master, END)
    got = bytearray()

    def arrived():
        while unread(slave):
            got.extend(os.read(slave, unread(slave)))
        return got.endswith(END)

    return bytes(got[:-len(END)]) if wait_until(arrived) else None


def never_held(case):
    return Result(fault="the terminal never held the %d bytes written to it"
                  % len(case.data))


def backwards(device, access, data, held):
    """A descriptor opened with access, the other way round from what the
    program needs, which held closes: of /dev/zero, or else of a raw
    terminal that holds data; None where the terminal never held it."""
    if device:
        fd = os.open("/dev/zero", access)
    else:
        slave = raw_terminal(data, held)
        if slave is None:
            return None
        fd = os.open(os.ttyname(slave), access | os.O_NOCTTY)
    held.callback(os.close, fd)
    return fd


def run_redirected(command, case, memory_kib, env, held):
    """The Result of a run whose standard streams are set up before it
    starts; what must stay open until it has ended, held closes."""
    steps = shell_steps(case, memory_kib)
    if steps:
        command = ["sh", "-c", " && ".join(steps) + ' && exec "$@"',
                   "sh"] + command
    # Paths are opened with os.open, which also opens a directory.
    opened = []
    redirect = {"stdout": subprocess.PIPE, "stderr": subprocess.PIPE,
                "env": env}
    source = None
    data = None
    if isinstance(case.stdin, c.Unreadable):
        redirect["stdin"] = os.open("/", os.O_RDONLY)
        opened.append(redirect["stdin"])
    elif isinstance(case.stdin, c.Closed):
        redirect["stdin"] = subprocess.DEVNULL
    elif isinstance(case.stdin, c.WrongWay):
        redirect["stdin"] = backwards(case.stdin.device, os.O_WRONLY,
                                      case.data, held)
        if redirect["stdin"] is None:
            return never_held(case)
    elif isinstance(case.stdin, c.NonBlocking):
        slave = raw_terminal(case.data, held)
        if slave is None:
            return never_held(case)
        redirect["stdin"] = os.open(os.ttyname(slave), os.O_RDONLY |
                                    os.O_NONBLOCK | os.O_NOCTTY)
        opened.append(redirect["stdin"])
    elif isinstance(case.stdin, c.Master):
        redirect["stdin"] = master_typed(case.data, held)
        if redirect["stdin"] is None:
            return never_held(case)
    elif isinstance(case.stdin, c.File):
        source = tempfile.TemporaryFile()
        source.write(case.data)
        source.seek(0)
        redirect["stdin"] = source
    else:
        redirect["stdin"] = subprocess.PIPE
        data = case.data
    written = None
    terminal = None
    if case.stdout is c.FULL:
        redirect["stdout"] = os.open("/dev/full", os.O_WRONLY)
        opened.append(redirect["stdout"])
    elif case.stdout is c.DEV_NULL:
        redirect["stdout"] = os.open("/dev/null", os.O_WRONLY)
        opened.append(redirect["stdout"])
    elif case.stdout is c.MASTER:
        terminal = raw_pty(held)
        redirect["stdout"] = terminal[0]
    elif case.stdout is c.SAME_FILE:
        redirect["stdout"] = source
    elif case.stdout is c.GONE:
        reader, redirect["stdout"] = os.pipe()
        os.close(reader)
        opened.append(redirect["stdout"])
    elif case.stdout is c.OVER_LIMIT:
        written = tempfile.TemporaryFile()
        redirect["stdout"] = written
    elif case.stdout is c.CLOSED:
        redirect["stdout"] = subprocess.DEVNULL
    elif case.stdout in (c.READ_ONLY_TERMINAL, c.READ_ONLY_DEVICE):
        redirect["stdout"] = backwards(case.stdout is c.READ_ONLY_DEVICE,
                                       os.O_RDONLY, b"", held)
    try:
        proc = subprocess.Popen(command + case.args, **redirect)
    finally:
        for fd in opened:
            os.close(fd)
    out, err, hung = collect(proc, data)
    if hung:
        return Result(fault=hung)
    result = Result(out if out is not None else b"",
                    status_of(proc.returncode), err)
    if terminal:
        result.out = read_slave(*terminal)
        if result.out is None:
            return Result(fault="what the program wrote to the terminal "
                          "never reached its slave")
    if case.stdout is c.SAME_FILE:
        result.out = os.pread(source.fileno(), 1 << 20, 0)
    if written:
        written.seek(0)
        result.out = written.read()
        written.close()
    if source:
        # The program shares the file's offset with this process.
        result.offset = os.lseek(source.fileno(), 0, os.SEEK_CUR)
        source.close()
    return result


def run_held_open(command, case, env):
    """Feeds the data but keeps standard input open until an answer has
    arrived, or the program waits with none (harness.watch); then closes
    it.  What is written while the input is open is the result's early
    output."""
    proc = subprocess.Popen(command + case.args, stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            env=env)
    proc.stdin.write(case.data)
    proc.stdin.flush()
    early = b""
    watch = Watch(proc.pid)
    while not early.endswith(b"\n"):
        if not select.select([proc.stdout], [], [], 0.05)[0]:
            if watch.hung():
                break
            continue
        chunk = os.read(proc.stdout.fileno(), 4096)
        if not chunk:
            break
        early += chunk
    rest, err, hung = collect(proc)  # closes standard input, then waits
    if hung:
        return Result(fault=hung)
    return Result(early + rest, status_of(proc.returncode), err, early=early)


def unread(fd):
    """The number of bytes waiting to be read from the terminal fd."""
    count = bytearray(4)
    fcntl.ioctl(fd, termios.FIONREAD, count)
    return int.from_bytes(count, sys.byteorder)


class Calls:
    """The numbers of a machine's system calls that read standard input
    (read) and write standard output (write, writev)."""

    def __init__(self, read, write, writev):
        self.reads = {read}
        self.writes = {write, writev}


# The system calls on Linux, by the ELF machine of the program that makes
# them: i386, x86-64, ARM, AArch64, RISC-V, POWER, IBM Z.  A program that
# runs another one (an emulator, a runtime) makes that one's calls itself.
CALLS = {3: Calls(3, 4, 146), 62: Calls(0, 1, 20), 40: Calls(3, 4, 146),
         183: Calls(63, 64, 66), 243: Calls(63, 64, 66),
         21: Calls(3, 4, 146), 22: Calls(3, 4, 146)}


def calls(command):
    """The system calls (Calls) that command makes, or None."""
    with open(shutil.which(command[0]) or command[0], "rb") as f:
        head = f.read(20)
    if head[:4] != b"\x7fELF":
        return None
    order = "little" if head[5] == 1 else "big"
    return CALLS.get(int.from_bytes(head[18:20], order))


def watchable(command):
    """Whether this machine tells when the program of command is blocked in
    a read or a write: it has /proc, and the program is one whose calls
    are known (not a script that runs another, say).  Before the program
    is built, only the machine is asked."""
    if not os.path.exists("/proc/self/syscall"):
        return False
    if not command:
        return True
    try:
        return calls(command) is not None
    except OSError:
        return False


def blocked_in(pid, numbers, target):
    """Whether process pid is blocked in one of the system calls numbers on
    a descriptor of target (an os.stat_result): /proc/PID/syscall gives the call it is
    in, then its arguments, the descriptor first; "running" while it runs.
    The descriptor need not be a standard stream's: a runtime may read
    and write a description of its own of the same file."""
    try:
        with open("/proc/%d/syscall" % pid) as f:
            words = f.read().split()
        if len(words) < 2 or not words[0].isdigit() or \
                int(words[0]) not in numbers:
            return False
        held = os.stat("/proc/%d/fd/%d" % (pid, int(words[1], 16)))
    except OSError:
        return False
    return (held.st_dev, held.st_ino) == (target.st_dev, target.st_ino)


def wait_blocked(proc, numbers, target):
    """Waits until proc has ended or is blocked in one of the system calls
    numbers on target; False when it hangs first."""
    return wait_until(lambda: proc.poll() is not None or
                      blocked_in(proc.pid, numbers, target), proc)


def finish(proc, blocked, what, out=None):
    """Collects what proc writes to its pipes until it ends, as its Result:
    blocked tells whether it was seen blocked in what (a read of the
    terminal, say) or ended first.  out, where given, is what it wrote to
    its standard output, which is then no pipe."""
    piped, err, hung = collect(proc)
    if hung:
        return Result(fault=hung)
    if not blocked:
        return Result(fault="the program hung before it ended or was "
                      "blocked in %s" % what)
    return Result(piped if out is None else out, status_of(proc.returncode),
                  err)


def run_hang_up(command, case, env):
    """Runs the program on a raw terminal that holds the data, waits until
    the program has read all of it and is blocked in its next read, then
    hangs up, so that this read fails; for a case that is signalled, sends
    the program SIGHUP first, as a shell sends it to its jobs."""
    known = calls(command)
    if known is None:
        return Result(fault="cannot tell when %s is blocked in a read"
                      % command[0])
    with contextlib.ExitStack() as held:
        # The data is in the terminal before the program starts, so that
        # its count drops to 0 only when the program has read it.
        slave = raw_terminal(case.data, held)
        if slave is None:
            return never_held(case)
        proc = subprocess.Popen(command + case.args, stdin=slave,
                                stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, env=env,
                                start_new_session=case.stdin.alone)
        # A read that starts after the hang-up sees the end of input, not
        # an error; so the hang-up waits for a read in progress, or for the
        # exit of a program that makes none.
        terminal = os.fstat(slave)
        blocked = wait_until(lambda: proc.poll() is not None or (
            unread(slave) == 0 and blocked_in(proc.pid, known.reads,
                                              terminal)), proc)
        # The signal is the program's before the hang-up can wake its read.
        if blocked and case.stdin.signalled and proc.poll() is None:
            os.kill(proc.pid, signal.SIGHUP)
    return finish(proc, blocked, "a read of the terminal")


def run_late(command, case, env):
    """Runs the program on a socket that holds nothing; once the program is
    blocked in a read of it, sends the data and ends it."""
    known = calls(command)
    if known is None:
        return Result(fault="cannot tell when %s is blocked in a read"
                      % command[0])
    mine, theirs = socket.socketpair()
    with mine:
        with theirs:
            target = os.fstat(theirs.fileno())
            proc = subprocess.Popen(command + case.args, stdin=theirs,
                                    stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, env=env)
        blocked = wait_blocked(proc, known.reads, target)
        try:
            mine.sendall(case.data)
        except OSError:  # the program has ended, as finish tells
            pass
    return finish(proc, blocked, "a read of the socket")


def run_signalled(command, case, env):
    """Runs the program on a pipe that holds the data and stays open; once
    the program is blocked in its next read, sends it the case's signal.
    It runs with the signal's default action, also where this process was
    started with it ignored, and writes no core file (SIGQUIT's action)."""
    known = calls(command)
    if known is None:
        return Result(fault="cannot tell when %s is blocked in a read"
                      % command[0])
    name = signal.Signals(case.stdin.signal).name
    launched = ["env", "--default-signal=" + name, "sh", "-c",
                'ulimit -c 0 && exec "$@"', "sh"] + command
    source, sink = os.pipe()
    os.write(sink, case.data)
    with contextlib.ExitStack() as held:
        held.callback(os.close, sink)
        try:
            proc = subprocess.Popen(launched + case.args, stdin=source,
                                    stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, env=env,
                                    start_new_session=True)
        finally:
            os.close(source)
        pipe = os.fstat(sink)
        blocked = wait_until(lambda: proc.poll() is not None or (
            unread(sink) == 0 and blocked_in(proc.pid, known.reads, pipe)),
            proc)
        if blocked and proc.poll() is None:
            os.kill(proc.pid, case.stdin.signal)
        return finish(proc, blocked, "a read of the pipe")


def fill(sock):
    """Writes to sock until it holds all it can; returns how much that
    is."""
    sock.setblocking(False)
    held = 0
    try:
        while True:
            held += sock.send(b"\0" * 65536)
    except BlockingIOError:
        pass
    finally:
        sock.setblocking(True)
    return held


def run_slow(command, case, env):
    """Runs the program with a socket for its standard output that is full
    from the start; once the program is blocked in a write to it, reads it
    to its end, and takes what follows the bytes that filled it as what
    the program wrote."""
    known = calls(command)
    if known is None:
        return Result(fault="cannot tell when %s is blocked in a write"
                      % command[0])
    mine, theirs = socket.socketpair()
    # The input, a few bytes, is all in its pipe before the program starts.
    source, sink = os.pipe()
    os.write(sink, case.data)
    os.close(sink)
    with mine:
        with theirs:
            held = fill(theirs)
            target = os.fstat(theirs.fileno())
            proc = subprocess.Popen(command + case.args, stdin=source,
                                    stdout=theirs, stderr=subprocess.PIPE,
                                    env=env)
            os.close(source)
        blocked = wait_blocked(proc, known.writes, target)
        # The socket ends when the program does.
        mine.settimeout(0.05)
        drained = b""
        watch = Watch(proc.pid)
        while True:
            try:
                chunk = mine.recv(65536)
            except socket.timeout:
                if watch.hung():
                    break
                continue
            if not chunk:
                break
            drained += chunk
    return finish(proc, blocked, "a write to the socket", drained[held:])


def has_terminals():
    """Whether the machine has pseudo-terminals."""
    try:
        master, slave = pty.openpty()
    except OSError:
        return False
    os.close(master)
    os.close(slave)
    return True


def watched(command):
    """The facilities that need the machine to tell when the program is
    blocked in a read or a write (watchable): sockets whose data comes
    late or that drain late, signals sent in a read, and, where there are
    pseudo-terminals, a terminal that hangs up on the program in its
    read."""
    if not watchable(command):
        return set()
    offered = {c.LATE_SOCKET, c.SLOW_SOCKET, c.SIGNALS}
    if has_terminals():
        offered.add(c.HANG_UP)
    return offered


def terminals():
    """Where there are pseudo-terminals: a terminal and a device given the
    wrong way round, a terminal left non-blocking, and the master of a
    pseudo-terminal."""
    if not has_terminals():
        return set()
    return {c.WRONG_WAY, c.NON_BLOCKING, c.PTY_MASTER}


def machine(command):
    """What this machine offers to a program of command, whatever runs it:
    the facilities that need it watched, and those of its terminals."""
    return watched(command) | terminals()
