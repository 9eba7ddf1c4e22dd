# SPDX-License-Identifier: BSD-2-Clause
"""A case: what a program is given, what it must give back, and the
facilities of a platform that it needs; and the comparison of what a run
gave with what the case wants.

Standard input is one mode: a pipe that holds bytes and then ends (Pipe), a
pipe held open after them (HeldOpen), a terminal that hangs up after them,
so that the next read fails, or whose shell's SIGHUP comes first (HangUp),
a terminal or a device given for writing only (WrongWay), a socket whose
bytes come only once the program waits for them (LateSocket), a terminal left
non-blocking (NonBlocking), the master of a pseudo-terminal (Master), a
pipe held open whose reader is sent a signal (Signalled), an input that
cannot be read at all (Unreadable), a regular file that holds bytes (File),
or none, closed (Closed).  Standard output is one mode: a pipe (PIPE), a
device on which every write fails (FULL), the null device (DEV_NULL), a
pipe whose reader has gone (GONE), a file at its size limit (OVER_LIMIT), a
socket that is full until the program waits to write (SLOW), a terminal or
a device given for reading only (READ_ONLY_TERMINAL, READ_ONLY_DEVICE), the
master of a pseudo-terminal (MASTER), the input file itself, one open file
read and written (SAME_FILE), or none, closed (CLOSED).

A platform offers a set of facilities.  A case that needs one that its
platform lacks is skipped, and the facility's sentence is the reason; a
result that depends on one (WhereOffered) is what the platform's
facilities make it.  A platform may also hold lines of at most so many
characters (its LINE_LIMIT): a case with a longer line is skipped there
(too_long).
"""

class Facility:
    """What a platform can set up or does: name, a short identifier;
    sentence, what it is, which is the reason that a case that needs it is
    skipped where it is lacking."""

    def __init__(self, name, sentence):
        self.name = name
        self.sentence = sentence

    def __repr__(self):
        return self.name


HELD_OPEN = Facility("held-open", "an input held open")
HANG_UP = Facility("hang-up", "a terminal that hangs up")
# For writing only as standard input, for reading only as output.
WRONG_WAY = Facility("wrong-way",
                     "a terminal or a device given the wrong way round")
LATE_SOCKET = Facility("late-socket", "a socket whose data comes late")
SLOW_SOCKET = Facility("slow-socket", "a socket that is slow to drain")
CLOSED_STREAM = Facility("closed", "a standard stream that is closed")
UNREADABLE = Facility("unreadable", "an input that cannot be read")
FULL_OUTPUT = Facility("full", "an output that cannot be written")
READER_GONE = Facility("reader-gone", "a pipe whose reader has gone")
SIZE_LIMIT = Facility("size-limit", "a file at the file-size limit")
MEMORY_LIMIT = Facility("memory-limit", "a memory limit")
ANY_INPUT = Facility("bytes", "an input that is not one line of text")
ARGUMENTS = Facility("arguments",
                     "arguments other than --help or --version alone")
FILE_OFFSET = Facility("offset",
                       "an input file's offset left where reading stopped")
COMMAND_TAILS = Facility("tails", "command tails")
DOS_FAULTS = Facility("dos-faults", "DOS calls made to fail")
OWN_SWITCH = Facility("own-switch", "a processor in real mode with no DPMI "
                      "host, whose A20 and Ctrl-C a case sets")
DPMI_HOST = Facility("dpmi", "a DPMI host that a case makes refuse")
NON_BLOCKING = Facility("non-blocking", "a terminal left non-blocking")
PTY_MASTER = Facility("master", "the master of a pseudo-terminal")
SIGNALS = Facility("signals", "signals sent to a program blocked in a read")
QUIET_CORE = Facility("quiet-core", "a signal that dumps core, with nothing "
                      "written of the platform's own (qemu-user writes a "
                      "line)")
NULL_DEVICE = Facility("null", "the null device as standard output")
ONE_FILE = Facility("one-file", "one open file as standard input and "
                    "output")
# What the platform does, which changes a result rather than whether a case
# can run.
SIGPIPE = Facility("sigpipe", "SIGPIPE, which ends a program whose output's "
                   "reader has gone")
SIGXFSZ = Facility("sigxfsz", "SIGXFSZ, which ends a program whose output "
                   "reached the file-size limit")
SIGHUP = Facility("sighup", "SIGHUP, which a shell whose terminal hung up "
                  "sends to end its jobs")
CRLF = Facility("crlf", "text mode that writes each line end as CR LF")


class WhereOffered:
    """A result that depends on a facility: yes where the platform offers
    it, no where it does not."""

    def __init__(self, facility, yes, no):
        self.facility = facility
        self.yes = yes
        self.no = no

    def given(self, offered):
        return self.yes if self.facility in offered else self.no


def given(value, offered):
    """value as the facilities offered make it."""
    return value.given(offered) if isinstance(value, WhereOffered) else value


class Input:
    """Standard input: a pipe that holds data and then ends."""

    needs = None

    def __init__(self, data=b""):
        self.data = data


class Pipe(Input):
    pass


class HeldOpen(Input):
    """A pipe that holds data and stays open until an answer has come."""

    needs = HELD_OPEN


class HangUp(Input):
    """A terminal that holds data and hangs up once the program is blocked
    in its next read, so that this read fails; with alone, the program
    runs in a session of its own, which has no controlling terminal, as
    after setsid, so that a terminal it opens could become one; with
    signalled, the program gets SIGHUP in that read before the hang-up, as
    from a shell whose terminal hung up."""

    needs = HANG_UP

    def __init__(self, data=b"", alone=False, signalled=False):
        super().__init__(data)
        self.alone = alone
        self.signalled = signalled


class WrongWay(Input):
    """A raw terminal that holds data, or with device a device that could
    be read without end (/dev/zero), given as standard input for writing
    only: every read of it fails."""

    needs = WRONG_WAY

    def __init__(self, data=b"", device=False):
        super().__init__(data)
        self.device = device


class LateSocket(Input):
    """A socket that holds nothing until the program is blocked in a read
    of it; then it gets the data and ends."""

    needs = LATE_SOCKET


class Closed(Input):
    """No standard input: its descriptor is closed."""

    needs = CLOSED_STREAM


class NonBlocking(Input):
    """A raw terminal that holds data, given with O_NONBLOCK set: the read
    after the data finds nothing yet, and fails at once."""

    needs = NON_BLOCKING


class Master(Input):
    """The master of a pseudo-terminal, on whose raw slave data has been
    typed, and which stays open until the program has ended."""

    needs = PTY_MASTER


class Signalled(Input):
    """A pipe that holds data and stays open; once the program is blocked
    in the read after it, the program is sent signal (a number, of this
    machine's), with its default action, in a session of its own: outside
    a terminal's; core, where that action dumps core."""

    def __init__(self, data, signal, core=False):
        super().__init__(data)
        self.signal = signal
        self.needs = {SIGNALS, QUIET_CORE} if core else SIGNALS


class File(Input):
    """A regular file that holds data, read from its start."""


class Unreadable(Input):
    """An input whose first read fails: a directory."""

    needs = UNREADABLE


class Output:
    def __init__(self, what, needs=None):
        self.what = what
        self.needs = needs


PIPE = Output("a pipe")
FULL = Output("a device on which every write fails", FULL_OUTPUT)
GONE = Output("a pipe whose reader has gone", READER_GONE)
OVER_LIMIT = Output("a file at the file-size limit", SIZE_LIMIT)
SLOW = Output("a socket that is full until the program is blocked in a "
              "write to it", SLOW_SOCKET)
DEV_NULL = Output("the null device, opened for writing only, as "
                  "> /dev/null opens it", NULL_DEVICE)
MASTER = Output("the master of a pseudo-terminal, whose raw slave is read",
                PTY_MASTER)
# With a File input: what the case wants written is then what the file
# holds once the program has ended.
SAME_FILE = Output("the input file, one open file read and written, as "
                   "<>FILE >&0 gives it", ONE_FILE)
CLOSED = Output("no standard output: its descriptor is closed",
                CLOSED_STREAM)
READ_ONLY_TERMINAL = Output("a terminal given for reading only", WRONG_WAY)
READ_ONLY_DEVICE = Output("a device given for reading only (/dev/zero)",
                          WRONG_WAY)


class Case:
    """One run of the program.

    name     what the case tries, as a test report names it
    stdin    an Input
    out      the exact bytes written, with each line end as LF; for the
             output SAME_FILE, what the input file holds afterwards
    status   the exit status, 128 + N for a program that signal N ended,
             as a shell reports it, or a WhereOffered of two
    args     the arguments
    stdout   an Output
    limited  the program runs within the platform's memory limit
    offset   where the offset of a File input must stand once the program
             has ended: on the byte after what it took
    tab      a tab, not a space, stands before the arguments where the
             command line is one line of text, as on DOS; elsewhere the
             arguments are as they are
    tail     the command tail that a DOS parent passes, its length byte
             first, in place of the arguments (COMMAND_TAILS)
    faults   how DOS's own calls answer, a failing read or write, say: the
             settings of the DOS that runs the program (DOS_FAULTS)
    """

    def __init__(self, name, stdin, out, status, args=(), stdout=PIPE,
                 limited=False, offset=None, tab=False, tail=None,
                 faults=None):
        self.name = name
        self.stdin = stdin
        self.out = out
        self.status = status
        self.args = list(args)
        self.stdout = stdout
        self.limited = limited
        self.offset = offset
        self.tab = tab
        self.tail = tail
        self.faults = faults or {}

    @property
    def data(self):
        return self.stdin.data

    def needs(self):
        """The facilities the case needs."""
        needed = set()
        for part in (self.stdin, self.stdout):
            needed |= part.needs if isinstance(part.needs, set) else \
                {part.needs}
        if not one_line(self.data):
            needed.add(ANY_INPUT)
        if self.args not in ([], ["--help"], ["--version"]):
            needed.add(ARGUMENTS)
        if self.limited:
            needed.add(MEMORY_LIMIT)
        if self.offset is not None:
            needed.add(FILE_OFFSET)
        if self.tail is not None:
            needed.add(COMMAND_TAILS)
        if self.faults:
            needed.add(DOS_FAULTS)
        return needed - {None}


def too_long(case, limit):
    """Why the case cannot run where a line holds at most limit characters
    (None: any number), or None."""
    longest = max(len(line) for line in case.data.split(b"\n"))
    if limit is None or longest <= limit:
        return None
    return "a line longer than %d characters" % limit


def one_line(data):
    """Whether data is one line of text: UTF-8, with no line end, LF or
    CR, but for one LF at its end, if any."""
    try:
        data.decode("utf-8")
    except UnicodeDecodeError:
        return False
    text = data[:-1] if data.endswith(b"\n") else data
    return b"\n" not in text and b"\r" not in text


class Result:
    """What a run gave back.

    out      the bytes written to standard output
    status   the exit status, 128 + N for a program that signal N ended
    err      the bytes written to standard error
    early    what was written while standard input stayed open, for a
             HeldOpen input, else None
    offset   where a File input's offset stood afterwards, else None
    fault    why the run could not be made or finished (a run that did
             not end, say), else None; the rest then counts for nothing
    case     the name of the case that was run, which the platform gives
             where it runs it, so that the harness matches each result to
             its case by name, not by its place in a list
    """

    def __init__(self, out=b"", status=None, err=b"", early=None,
                 offset=None, fault=None, case=None):
        self.case = case
        self.out = out
        self.status = status
        self.err = err
        self.early = early
        self.offset = offset
        self.fault = fault


def expected(case, offered):
    """The bytes the case wants written, with CR LF line ends where the
    platform's text mode writes them."""
    if CRLF in offered:
        return case.out.replace(b"\n", b"\r\n")
    return case.out


def difference(got, want):
    """Where got differs from want: the first line that does, by its
    number, or the whole of both when they are one line at most."""
    if got.count(b"\n") <= 1 and want.count(b"\n") <= 1:
        return "stdout %r, want %r" % (got, want)
    lines, wanted = got.splitlines(True), want.splitlines(True)
    for number, (line, want_line) in enumerate(zip(lines, wanted), 1):
        if line != want_line:
            return "stdout line %d is %r, want %r" % (number, line,
                                                      want_line)
    if len(lines) > len(wanted):
        return "stdout has a line %d, %r, past the %d wanted" % (
            len(wanted) + 1, lines[len(wanted)], len(wanted))
    return "stdout ends after line %d, without line %d, %r" % (
        len(lines), len(lines) + 1, wanted[len(lines)])


def compare(case, offered, result):
    """What is wrong with the run of the case that gave result, on a
    platform that offers these facilities, or "" when nothing is."""
    if result.fault:
        return result.fault
    faults = []
    want = expected(case, offered)
    if result.early is not None and result.early != want:
        faults.append("stdout %r while standard input stayed open"
                      % result.early)
    if result.out != want:
        faults.append(difference(result.out, want))
    status = given(case.status, offered)
    if result.status != status:
        faults.append("status %s, want %d" % (result.status, status))
    if result.err:
        faults.append("stderr %r" % result.err[:300])
    if case.offset is not None and result.offset != case.offset:
        faults.append("input left at offset %s, want %d" % (result.offset,
                                                            case.offset))
    return "; ".join(faults)
