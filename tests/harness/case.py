# SPDX-License-Identifier: BSD-2-Clause
"""A case: what a program is given, what it must give back, and the
facilities of a platform that it needs.

Standard input is one mode: a pipe that holds bytes and then ends (Pipe), a
pipe held open after them (HeldOpen), a terminal that hangs up after them,
so that the next read fails (HangUp), a socket whose bytes come only once
the program waits for them (Late), an input that cannot be read at all
(Unreadable), a regular file that holds bytes (File), or none, closed
(Closed).  Standard output is one mode: a pipe (PIPE), a device on which
every write fails (FULL), a pipe whose reader has gone (GONE), a file at its
size limit (OVER_LIMIT), a socket that is full until the program waits to
write (SLOW), or none, closed (CLOSED).

A platform offers a set of facilities; a case that needs one that its
platform lacks is skipped, and the facility it lacks is the reason.
"""


# The facilities.
HELD_OPEN = "an input held open"
HANG_UP = "a terminal that hangs up"
UNREADABLE = "an input that cannot be read"
LATE_SOCKET = "a socket whose data comes late"
SLOW_SOCKET = "a socket that is slow to drain"
CLOSED_STREAM = "a standard stream that is closed"
FULL_OUTPUT = "an output that cannot be written"
READER_GONE = "SIGPIPE when the reader goes away"
SIZE_LIMIT = "SIGXFSZ at the file-size limit"
MEMORY_LIMIT = "a memory limit"
FILE_OFFSET = "an input file's offset left where reading stopped"
COMMAND_TAILS = "command tails"
DOS_FAULTS = "DOS calls made to fail"
# Not needed by a case, but a rule of the platform: text mode writes each
# line end as CR LF.
CRLF = "CR LF line ends"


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
    in its next read, so that this read fails."""

    needs = HANG_UP


class Late(Input):
    """A socket that holds nothing until the program is blocked in a read
    of it; then it gets the data and ends."""

    needs = LATE_SOCKET


class Closed(Input):
    """No standard input: its descriptor is closed."""

    needs = CLOSED_STREAM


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
CLOSED = Output("no standard output: its descriptor is closed",
                CLOSED_STREAM)


class Case:
    """One run of the program.

    name     what the case tries, as a test report names it
    stdin    an Input
    out      the exact bytes written, with each line end as LF, or a
             pattern they must match whole
    status   the exit status, 128 + N for a program that signal N ended,
             as a shell reports it
    args     the arguments
    stdout   an Output
    tab      a tab, not a space, stands before the arguments, where a
             command line is one line of text (DOS)
    tail     the command tail at 80h of DOS's program segment prefix, its
             length byte first, in place of args
    limited  the program runs within the platform's memory limit
    dos      how DOS's own calls answer, a failing read or write, say
             (keyword arguments of platforms.dos_host.Dos)
    offset   where the offset of a File input must stand once the program
             has ended: on the byte after what it took
    """

    def __init__(self, name, stdin, out, status, args=(), stdout=PIPE,
                 tab=False, tail=None, limited=False, dos=None, offset=None):
        self.name = name
        self.stdin = stdin
        self.out = out
        self.status = status
        self.args = list(args)
        self.stdout = stdout
        self.tab = tab
        self.tail = tail
        self.limited = limited
        self.dos = dos or {}
        self.offset = offset

    @property
    def data(self):
        return self.stdin.data

    def needs(self):
        """The facilities the case needs."""
        needed = {self.stdin.needs, self.stdout.needs}
        if self.tail is not None:
            needed.add(COMMAND_TAILS)
        if self.limited:
            needed.add(MEMORY_LIMIT)
        if self.dos:
            needed.add(DOS_FAULTS)
        if self.offset is not None:
            needed.add(FILE_OFFSET)
        return needed - {None}


def expected(case, crlf, got):
    """The bytes the case wants, with CR LF line ends where crlf.  For a
    pattern, got itself when it matches, else the pattern."""
    if not isinstance(case.out, bytes):  # a compiled pattern
        lines = got.replace(b"\r\n", b"\n") if crlf else got
        lone = crlf and b"\n" in got.replace(b"\r\n", b"")
        if case.out.fullmatch(lines) and not lone:
            return got
        return case.out.pattern
    return case.out.replace(b"\n", b"\r\n") if crlf else case.out


def compare(case, crlf, got, status, err):
    """What is wrong with a run that wrote got and err and ended with
    status, or "" when nothing is."""
    faults = []
    want = expected(case, crlf, got)
    if got != want:
        faults.append("stdout %r, want %r" % (got, want))
    if status != case.status:
        faults.append("status %d, want %d" % (status, case.status))
    if err:
        faults.append("stderr %r" % err[:300])
    return "; ".join(faults)
