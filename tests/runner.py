# SPDX-License-Identifier: BSD-2-Clause
"""Runs a built program the way a user does and checks what it gives back.

A test script reads its command line with parse_args(), builds a list of
cases (the bytes fed to standard input, the exact bytes expected on standard
output, the exit status) and hands them to check(), which runs them all and
prints one line per failure, one per case the platform cannot run, and a
summary.  Standard error must stay empty in every case.

Usage: python3 SCRIPT.py [--platform P] [--project-version V]
                         -- [EMULATOR...] PROGRAM
       python3 SCRIPT.py [--platform P] --skipped
  --platform P         posix (the default); windows: a Windows executable,
                       run under Wine; or dos: a DOS executable, run under
                       DOSBox (the emulator), all cases from one batch file.
                       Text mode on both writes each line end as CR LF.
  --project-version V  the version the program reports
  --launcher PATH      dos: LAUNCH.EXE, which runs the program with command
                       tails that DOSBox's shell never passes
  --memory-limit KIB   also runs cases with the address space limited to
                       KIB, as ulimit -v does (a program run natively)
  --cpu-host           dos: runs PROGRAM on the tests' own DOS on an
                       emulated CPU (dos_host.py), where any DOS call can be
                       made to fail; no EMULATOR is given
  --skipped            runs nothing; lists the cases that the platform
                       cannot run, one a line, each with its reason
"""

import concurrent.futures
import fcntl
import os
import pty
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
import tty

# A normal run takes a millisecond; a case that has not ended by then hangs.
TIMEOUT = 10


def interrupted(kind, value, traceback):
    """Ctrl-C, once every folder of the run is removed: one line, then the
    end that a shell and CTest expect of a program that SIGINT stopped,
    with no traceback."""
    if not issubclass(kind, KeyboardInterrupt):
        sys.__excepthook__(kind, value, traceback)
        return
    print("%s: interrupted" % os.path.basename(sys.argv[0]), file=sys.stderr,
          flush=True)
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    os.kill(os.getpid(), signal.SIGINT)


sys.excepthook = interrupted

PLATFORMS = ("posix", "windows", "dos")


class Case:
    def __init__(self, name, data, out, status, stdin=None, stdout=None,
                 args=(), held_open=False, read_error=False, tab=False,
                 tail=None, limit=None, host=None):
        self.name = name
        self.data = data
        # The exact bytes written, or a pattern they must match whole.
        self.out = out
        self.status = status
        self.stdin = stdin  # a path to read instead of data
        self.stdout = stdout  # a path to write to instead of a pipe
        self.args = list(args)
        # Standard input stays open after data until the answer is read.
        self.held_open = held_open
        # Standard input is a terminal that hangs up once data is read, so
        # that the next read fails.
        self.read_error = read_error
        # A batch line puts a tab, not a space, before the arguments (DOS).
        self.tab = tab
        # DOS only: the launcher runs the program with this command tail,
        # one that DOSBox's shell never passes (tests/dos/launch.c).
        self.tail = tail
        # The program runs with at most this many KiB of address space, as
        # after the shell's ulimit -v.
        self.limit = limit
        # On the emulated CPU's DOS only: how its calls answer, as keyword
        # arguments of dos_host.Dos (a failing read or write, an odd
        # command tail, an older processor).
        self.host = host or {}


class Options:
    def __init__(self, command, platform, version, skipped=False,
                 launcher=None, limit=None, cpu_host=False):
        self.command = command
        self.platform = platform
        self.version = version
        self.skipped = skipped
        self.launcher = launcher
        self.limit = limit
        # dos: each case runs on the tests' own DOS on an emulated CPU
        # (dos_host.py), not in DOSBox.
        self.cpu_host = cpu_host


# How each platform names the command in the usage, and the documentation
# it points to; and whether /? asks for help there.
DOS_NAMES = {"harvune": "HARVUNE", "harvune16": "HARVUN16"}


def usage_pattern(program, platform):
    """The usage: the command, its options (/? too on DOS and Windows), the
    word for the exit status and where the documentation is."""
    options, status = "[--help | --version]", "Exit status"
    if platform == "dos":
        command, manual = DOS_NAMES[program], "DOC\\HARVUNE\\READ.ME"
        options, status = "[/? | --help | --version]", "ERRORLEVEL"
    elif platform == "windows":
        command, manual = program, "README.txt"
        options = "[/? | --help | --version]"
    else:
        command, manual = program, program + "(1)"
    return re.compile(rb"usage: %s %s\n(.+\n)*%s: .*\n(.+\n)*See %s\.\n"
                      % tuple(re.escape(text.encode()) for text in
                              (command, options, status, manual)))


def shared_cases(program, opts, answered, line, unanswered, status):
    """Cases that hold for both programs: the options --help and --version,
    and /? on DOS and Windows, other arguments ignored, input that cannot be
    read (a directory, or a terminal that hangs up after the number) and an
    answer that cannot be written (standard output is /dev/full, on DOS the
    serial port that is not there) end with status 2 and write nothing,
    while a run with nothing to write keeps its usual status."""
    usage = usage_pattern(program, opts.platform)
    version = b"%s %s\n" % (program.encode(), opts.version.encode())
    slash = usage if opts.platform in ("dos", "windows") else line
    return [
        Case("--help", answered, usage, 0, args=["--help"]),
        Case("--help after a tab", answered, usage, 0, args=["--help"],
             tab=True),
        Case("/? where it asks for help", answered, slash, 0, args=["/?"]),
        Case("/? with another argument is ignored", answered, line, 0,
             args=["/?", "x"]),
        Case("--version", answered, version, 0, args=["--version"]),
        Case("help cannot be written", answered, b"", 2, args=["--help"],
             stdout="/dev/full"),
        Case("version cannot be written", answered, b"", 2,
             args=["--version"], stdout="/dev/full"),
        Case("an option with other arguments is ignored", answered, line, 0,
             args=["--help", "25"]),
        Case("--version after another argument is ignored", answered, line,
             0, args=["-v", "--version"]),
        Case("--version before another argument is ignored", answered,
             line, 0, args=["--version", "x"]),
        Case("--help before another argument is ignored", answered, line, 0,
             args=["--help", "x"]),
        Case("a near miss of an option is ignored", answered, line, 0,
             args=["--hel"]),
        Case("answers before the input ends", answered + b"\n", line, 0,
             held_open=True),
        Case("standard input cannot be read", b"", b"", 2, stdin="/"),
        Case("a read error after the digits", answered, b"", 2,
             read_error=True),
        Case("answer cannot be written", answered, b"", 2, stdout="/dev/full"),
        Case("no answer, nothing to write", unanswered, b"", status,
             stdout="/dev/full"),
    ] + limited(opts, answered, line, unanswered, status, usage) + \
        dos_tails(opts, answered, usage)


def limited(opts, answered, line, unanswered, status, usage):
    """With --memory-limit: the answer, the usage, a number with no answer
    and a megabyte of white space before the number, each in that little
    address space."""
    if not opts.limit:
        return []
    within = "within %d KiB of address space" % opts.limit
    return [Case("answers " + within, answered, line, 0, limit=opts.limit),
            Case("usage " + within, answered, usage, 0, args=["--help"],
                 limit=opts.limit),
            Case("no answer " + within, unanswered, b"", status,
                 limit=opts.limit),
            Case("a megabyte of white space " + within,
                 b" " * 1000000 + answered, line, 0, limit=opts.limit)]


def dos_tails(opts, answered, usage):
    """DOS only: command tails that a parent program may pass through INT
    21h EXEC, each holding --help: its length counting the CR that ends it,
    and a tab after the option.  (More tails, a length byte above 127 among
    them, are tried on the emulated CPU's DOS: dos_faults.py.)"""
    if opts.platform != "dos":
        return []
    return [Case("a command tail whose length counts its CR", answered, usage,
                 0, tail="cr"),
            Case("a command tail with a tab at its end", answered, usage, 0,
                 tail="tab")]


def parse_args(argv):
    usage = ("usage: %s [--platform posix|windows|dos] [--project-version V] "
             "-- [EMULATOR...] PROGRAM\n       %s [--platform P] --skipped"
             % (argv[0], argv[0]))
    split = argv.index("--") if "--" in argv else len(argv)
    opts = argv[1:split]
    platform, version, skipped, launcher, limit = "posix", "", False, None, None
    cpu_host = False
    while opts:
        opt = opts.pop(0)
        if opt == "--platform" and opts and opts[0] in PLATFORMS:
            platform = opts.pop(0)
        elif opt == "--project-version" and opts:
            version = opts.pop(0)
        elif opt == "--launcher" and opts:
            launcher = opts.pop(0)
        elif opt == "--memory-limit" and opts and opts[0].isdigit():
            limit = int(opts.pop(0))
        elif opt == "--skipped":
            skipped = True
        elif opt == "--cpu-host":
            cpu_host = True
        else:
            sys.exit(usage)
    command = argv[split + 1:]
    if not command and not skipped:
        sys.exit(usage)
    return Options(command, platform, version, skipped, launcher, limit,
                   cpu_host)


def why_not(case, platform, cpu_host=False):
    """Why a case cannot run on the platform, or None."""
    if case.read_error and platform == "windows":
        return "no terminal that hangs up under Wine"
    if case.host and not cpu_host:
        return "only the emulated CPU's DOS can make DOS fail so"
    if platform != "dos" or cpu_host:
        return None
    # DOSBox cannot make these; the emulated CPU's DOS runs them all.
    if case.read_error:
        return "no terminal that hangs up in DOSBox, run on the emulated CPU"
    if case.held_open:
        return ("DOSBox gives a program its input from a file only, run on "
                "the emulated CPU")
    if case.stdin:
        return "no directory as input in DOSBox, run on the emulated CPU"
    return None


def run_held_open(command, case):
    """Feeds the data but keeps standard input open until an answer has
    arrived, or the time is up; then closes it.  Returns the output written
    while the input was open, the rest, the status and standard error."""
    proc = subprocess.Popen(command + case.args, stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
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
        return None
    return early, rest, proc.returncode, err


def unread(fd):
    """The number of bytes waiting to be read from the terminal fd."""
    count = bytearray(4)
    fcntl.ioctl(fd, termios.FIONREAD, count)
    return int.from_bytes(count, sys.byteorder)


def wait_until(test):
    """Waits until test() holds; False when it still does not after
    TIMEOUT seconds."""
    deadline = time.monotonic() + TIMEOUT
    while not test():
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.001)
    return True


# The number of the read system call on Linux, by the ELF machine of the
# program that makes it: i386, x86-64, ARM, AArch64, RISC-V, POWER, IBM Z.
# Under qemu-user that program is the emulator, whose reads are the host's.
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


def run_read_error(command, case):
    """Runs the program on a raw terminal that holds the data, waits until
    the program has read all of it and is blocked in its next read, then
    hangs up, so that this read fails.  Returns the output, the status and
    standard error, or a reason why the case cannot run."""
    number = read_syscall(command)
    if number is None:
        return "cannot tell when %s is blocked in a read" % command[0]
    master, slave = pty.openpty()
    tty.setraw(slave)
    # The data is in the terminal before the program starts, so that its
    # count drops to 0 only when the program has read it.
    os.write(master, case.data)
    wait_until(lambda: unread(slave) == len(case.data))
    proc = subprocess.Popen(command + case.args, stdin=slave,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    # A read that starts after the hang-up sees the end of input, not an
    # error; so the hang-up waits for a read in progress, or for the exit
    # of a program that makes none.
    wait_until(lambda: proc.poll() is not None or (
        unread(slave) == 0 and blocked_in_read(proc.pid, number)))
    os.close(master)
    os.close(slave)
    try:
        out, err = proc.communicate(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        return None
    return out, proc.returncode, err


def run(opts, case):
    command = opts.command
    if case.held_open:
        result = run_held_open(command, case)
        if result is None:
            return "no exit within %d s" % TIMEOUT
        early, rest, status, err = result
        if early != expected(case, opts.platform, early):
            return "stdout %r while standard input stayed open" % early
        return compare(case, opts.platform, early + rest, status, err)
    if case.read_error:
        result = run_read_error(command, case)
        if result is None:
            return "no exit within %d s" % TIMEOUT
        if isinstance(result, str):
            return result
        return compare(case, opts.platform, *result)
    if case.limit:
        command = ["sh", "-c", 'ulimit -v %d && exec "$@"' % case.limit,
                   "sh"] + command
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
    return compare(case, opts.platform, got, proc.returncode, proc.stderr)


def expected(case, platform, got):
    """The bytes the case wants, in the platform's text mode.  For a pattern,
    got itself when it matches, else the pattern."""
    crlf = platform != "posix"
    if isinstance(case.out, re.Pattern):
        lines = got.replace(b"\r\n", b"\n") if crlf else got
        lone = crlf and b"\n" in got.replace(b"\r\n", b"")
        if case.out.fullmatch(lines) and not lone:
            return got
        return case.out.pattern
    return case.out.replace(b"\n", b"\r\n") if crlf else case.out


def compare(case, platform, got, status, err):
    faults = []
    want = expected(case, platform, got)
    if got != want:
        faults.append("stdout %r, want %r" % (got, want))
    if status != case.status:
        faults.append("status %d, want %d" % (status, case.status))
    if err:
        faults.append("stderr %r" % err[:300])
    return "; ".join(faults)


# DOSBox as the tests run it: no window, no sound, and the fastest core at a
# fixed speed above what the machine can give, so that it never waits.  COM1
# is DOSBox's dummy serial port, with nothing behind it: every write to it
# fails.
DOSBOX_CONF = """\
[sdl]
fullscreen=false
[dosbox]
memsize=16
[cpu]
core=dynamic
cycles=fixed 1000000
[mixer]
nosound=true
[speaker]
pcspeaker=false
[dos]
xms=false
ems=false
umb=false
[serial]
serial1=dummy
"""


def run_dos(opts, cases):
    """Runs every case from one batch file in one start of DOSBox: the input
    of case N in IN\\CN.TXT, its output to OUT\\CN.TXT (or to COM1, where
    no write succeeds), and its status, found by a ladder of IF ERRORLEVEL
    (which means "at least"; 3 stands for 3 or more), in a line of RES.TXT.
    A marker line ends the batch: DOSBox's own exit status is always 0, and
    a case that hangs or crashes it leaves lines missing.  Each run has a
    work folder of its own, so that runs side by side never meet."""
    dosbox, exe = opts.command[:-1], opts.command[-1]
    work = tempfile.mkdtemp(dir=os.path.dirname(exe), prefix="dosrun-%s-" % (
        os.path.splitext(os.path.basename(sys.argv[0]))[0]))
    try:
        return run_batch(dosbox, exe, work, opts, cases)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def run_dosbox(command, env, results):
    """Runs DOSBox until it ends, or until a case has not ended TIMEOUT
    seconds after the one before it (or after DOSBox started): each ended
    case adds a line to results.  The limit follows progress, so that a
    busy machine, which slows every case, never runs it out."""
    proc = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, env=env)
    seen, deadline = 0, time.monotonic() + TIMEOUT
    while True:
        try:
            proc.wait(timeout=0.05)
            return
        except subprocess.TimeoutExpired:
            pass
        size = os.path.getsize(results) if os.path.exists(results) else 0
        if size != seen:
            seen, deadline = size, time.monotonic() + TIMEOUT
        elif time.monotonic() >= deadline:
            proc.kill()
            proc.wait()
            return


def run_batch(dosbox, exe, work, opts, cases):
    drive = os.path.join(work, "DRIVE")
    os.makedirs(os.path.join(drive, "IN"))
    os.makedirs(os.path.join(drive, "OUT"))
    shutil.copy(exe, os.path.join(drive, "PROG.EXE"))
    if opts.launcher:
        shutil.copy(opts.launcher, os.path.join(drive, "LAUNCH.EXE"))
    batch = ["@ECHO OFF"]
    for i, case in enumerate(cases):
        name = "C%04d" % i
        with open(os.path.join(drive, "IN", name + ".TXT"), "wb") as f:
            f.write(case.data)
        # An output that cannot be written is COM1, DOSBox's dummy serial
        # port; nothing of it is kept.
        out = "COM1" if case.stdout else "OUT\\%s.TXT" % name
        blank = "\t" if case.tab else " "
        if case.tail:
            command = "LAUNCH.EXE " + case.tail
        else:
            command = "PROG.EXE" + blank + " ".join(case.args)
        batch.append("%s < IN\\%s.TXT > %s" % (command, name, out))
        batch.append("IF ERRORLEVEL 3 ECHO %s 3 >> RES.TXT" % name)
        for level in (2, 1):
            batch.append("IF NOT ERRORLEVEL %d IF ERRORLEVEL %d ECHO %s %d "
                         ">> RES.TXT" % (level + 1, level, name, level))
        batch.append("IF NOT ERRORLEVEL 1 ECHO %s 0 >> RES.TXT" % name)
    batch.append("ECHO END >> RES.TXT")
    with open(os.path.join(drive, "RUN.BAT"), "wb") as f:
        f.write("\r\n".join(batch).encode() + b"\r\n")
    conf = os.path.join(work, "dosbox.conf")
    with open(conf, "w") as f:
        f.write(DOSBOX_CONF)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    results = os.path.join(drive, "RES.TXT")
    run_dosbox(dosbox + ["-conf", conf, "-c", 'MOUNT C "%s"' % drive, "-c",
                         "C:", "-c", "CALL RUN.BAT", "-c", "EXIT"], env,
               results)
    statuses, ended = {}, False
    if os.path.exists(results):
        with open(results, "rb") as f:
            for line in f.read().decode("ascii", "replace").splitlines():
                words = line.split()
                if words == ["END"]:
                    ended = True
                elif len(words) == 2:
                    statuses[words[0]] = int(words[1])
    faults = []
    for i, case in enumerate(cases):
        name = "C%04d" % i
        out = os.path.join(drive, "OUT", name + ".TXT")
        if name not in statuses or not (case.stdout or os.path.exists(out)):
            faults.append("no result: DOSBox %s" % (
                "skipped the case" if ended else "stopped before its end"))
            continue
        got = b""
        if not case.stdout:
            with open(out, "rb") as f:
                got = f.read()
        faults.append(compare(case, opts.platform, got, statuses[name], b""))
    return faults


def dos_tail(case):
    """The command tail that DOS puts at 80h of the prefix for the case: its
    length, its text and a CR, as DOS's shell passes it, or as LAUNCH.EXE
    does for the tails that the shell never passes."""
    if case.tail == "cr":  # the length counts the CR
        return b"\x08 --help\r\r"
    if case.tail == "tab":  # a tab after the option
        return b"\x08 --help\t\r"
    text = b""
    if case.args:
        text = (b"\t" if case.tab else b" ") + " ".join(case.args).encode()
    return bytes([len(text)]) + text + b"\r"


def run_cpu_host(host, exe, case):
    """Runs one case on the emulated CPU's DOS, whose calls answer as the
    case says: a directory as input is a first read that fails, a terminal
    that hangs up is a read that fails at the end of the data, an output
    that cannot be written is a full disk."""
    settings = {"data": case.data, "tail": dos_tail(case),
                "eof_fails": case.read_error, "held_open": case.held_open}
    if case.stdin:
        settings["fail_reads"] = (1,)
    if case.stdout:
        settings["write"] = "full"
    settings.update(case.host)
    dos = host.run(exe, host.Dos(**settings))
    if dos.fault:
        return "%s (stdout %r)" % (dos.fault, dos.out[1][:60])
    return compare(case, "dos", dos.out[1], dos.status, dos.out[2])


def check(opts, cases):
    if opts.skipped:
        for case in cases:
            reason = why_not(case, opts.platform, opts.cpu_host)
            if reason:
                print("%s (%s)" % (case.name, reason))
        sys.exit(0)
    runnable = []
    for case in cases:
        reason = why_not(case, opts.platform, opts.cpu_host)
        if reason:
            print("SKIP %s: %s" % (case.name, reason))
        else:
            runnable.append(case)
    if opts.cpu_host:
        import dos_host
        if dos_host.unicorn is None:
            sys.exit(dos_host.MISSING)
        with open(opts.command[-1], "rb") as f:
            exe = f.read()
        with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
            results = list(pool.map(
                lambda c: run_cpu_host(dos_host, exe, c), runnable))
    elif opts.platform == "dos":
        print("NOTE standard error is not captured under DOSBox; "
              "the programs never write to it")
        results = run_dos(opts, runnable)
    else:
        with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
            results = list(pool.map(lambda c: run(opts, c), runnable))
    failed = 0
    for case, fault in zip(runnable, results):
        if fault:
            failed += 1
            print("FAIL %s (input %r): %s" % (case.name, case.data[:60], fault))
    print("%d passed, %d failed, %d skipped"
          % (len(runnable) - failed, failed, len(cases) - len(runnable)))
    sys.exit(1 if failed else 0)
