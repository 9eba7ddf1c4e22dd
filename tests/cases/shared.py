# SPDX-License-Identifier: BSD-2-Clause
"""Cases that hold for both programs: the options, input that cannot be
read and output that cannot be written, a run in little memory, and the
command tails that a DOS parent may pass."""

import signal

from cases.usage import usage
from harness.case import (CLOSED, DEV_NULL, FULL, GONE, MASTER, OVER_LIMIT,
                          READ_ONLY_DEVICE, READ_ONLY_TERMINAL, SAME_FILE,
                          SIGHUP, SIGPIPE, SIGXFSZ, SLOW, Case, Closed, File,
                          HangUp, HeldOpen, LateSocket, Master, NonBlocking,
                          Pipe, Signalled, Unreadable, WhereOffered, WrongWay)

# The signals whose default action ends a program, which a case sends to
# it in its read, as a user or another program may: each ends it, and a
# shell reports 128 + the signal's number.  SIGUSR1 among them, which no
# runner may take as a call to open a debugger; SIGHUP outside a
# terminal's session, as from kill.  (name, whether its action dumps core)
SIGNALLED = [("SIGUSR1", False), ("SIGUSR2", False), ("SIGTERM", False),
             ("SIGINT", False), ("SIGQUIT", True), ("SIGALRM", False),
             ("SIGHUP", False)]


def shared(program, answered, line, unanswered, status):
    """The options --help and --version, and /? where it asks for help,
    other arguments ignored; sockets that are slow to give the input or
    take the output; input that cannot be read (a directory, a closed
    descriptor, a terminal that hangs up after the number, a terminal left
    non-blocking that has nothing more yet after it, or a terminal or a
    device given for writing only) and an answer that cannot be written
    (to a full device, a closed descriptor, or a terminal or a device given
    for reading only) end with status 2 and write nothing, while a run with
    nothing to write keeps its usual status.  The null device takes the
    answer, the master of a pseudo-terminal gives the number and takes the
    answer, and one open file that is both standard input and output gets
    the answer after what was taken.  A reader that goes away and a file at
    its size limit end the program by SIGPIPE and SIGXFSZ where those
    signals do, and with status 2 where the write fails instead; a SIGHUP
    in the read, as a shell whose terminal hung up sends it, ends the
    program where there are signals, and the read fails where there are
    none; each signal of SIGNALLED ends it in its read.

    program is the harness.program.Program the cases run; answered is an
    input that gets the answer line line; unanswered one that gets none,
    with status status."""
    help_text = usage(program)
    slash = help_text if program.says.slash_help else line
    yes = Pipe(answered)
    return [
        Case("--help", yes, help_text, 0, args=["--help"]),
        Case("--help after a tab", yes, help_text, 0, args=["--help"],
             tab=True),
        Case("/? where it asks for help", yes, slash, 0, args=["/?"]),
        Case("/? with another argument is ignored", yes, line, 0,
             args=["/?", "x"]),
        Case("--version", yes, program.version_line, 0, args=["--version"]),
        Case("help cannot be written", yes, b"", 2, args=["--help"],
             stdout=FULL),
        Case("version cannot be written", yes, b"", 2, args=["--version"],
             stdout=FULL),
        Case("an option with other arguments is ignored", yes, line, 0,
             args=["--help", "25"]),
        Case("--version after another argument is ignored", yes, line, 0,
             args=["-v", "--version"]),
        Case("--version before another argument is ignored", yes, line, 0,
             args=["--version", "x"]),
        Case("--help before another argument is ignored", yes, line, 0,
             args=["--help", "x"]),
        Case("a near miss of an option is ignored", yes, line, 0,
             args=["--hel"]),
        Case("answers before the input ends", HeldOpen(answered + b"\n"),
             line, 0),
        Case("a socket whose data comes late",
             LateSocket(answered + b"\n"), line, 0),
        Case("a socket that drains late", yes, line, 0, stdout=SLOW),
        Case("standard input cannot be read", Unreadable(), b"", 2),
        Case("standard input closed", Closed(), b"", 2),
        Case("standard output closed", yes, b"", 2, stdout=CLOSED),
        Case("no answer, standard output closed", Pipe(unanswered), b"",
             status, stdout=CLOSED),
        Case("a read error after the digits", HangUp(answered), b"", 2),
        Case("a read error after the digits, in a session of its own",
             HangUp(answered, alone=True), b"", 2),
        # 128 + SIGHUP's number, as a shell reports it; where there is no
        # such signal (DOS), the hang-up fails the read.
        Case("SIGHUP in the read after the digits",
             HangUp(answered, signalled=True), b"",
             WhereOffered(SIGHUP, 128 + 1, 2)),
        Case("standard input a terminal given for writing only",
             WrongWay(answered + b"\n"), b"", 2),
        Case("standard input a device given for writing only",
             WrongWay(device=True), b"", 2),
        Case("standard output a terminal given for reading only", yes, b"",
             2, stdout=READ_ONLY_TERMINAL),
        Case("standard output a device given for reading only", yes, b"", 2,
             stdout=READ_ONLY_DEVICE),
        Case("a non-blocking terminal with nothing more yet",
             NonBlocking(answered), b"", 2),
        Case("standard input the master of a pseudo-terminal",
             Master(answered + b"\n"), line, 0),
        Case("standard output the master of a pseudo-terminal", yes, line,
             0, stdout=MASTER),
        Case("standard output the null device", yes, b"", 0,
             stdout=DEV_NULL),
        Case("one open file as standard input and output", File(answered),
             answered + line, 0, stdout=SAME_FILE,
             offset=len(answered + line)),
        Case("answer cannot be written", yes, b"", 2, stdout=FULL),
        Case("no answer, nothing to write", Pipe(unanswered), b"", status,
             stdout=FULL),
        # 128 + the signal's number, as a shell reports it.
        Case("the reader has gone", yes, b"",
             WhereOffered(SIGPIPE, 128 + 13, 2), stdout=GONE),
        Case("a file at its size limit", yes, b"",
             WhereOffered(SIGXFSZ, 128 + 25, 2), stdout=OVER_LIMIT),
    ] + signalled(answered) + \
        limited(answered, line, unanswered, status, help_text) + \
        tails(answered, line, help_text)


def signalled(answered):
    """Each signal of SIGNALLED, sent in the read after the digits."""
    return [Case("%s in the read after the digits, from a pipe" % name,
                 Signalled(answered, getattr(signal, name), core), b"",
                 128 + getattr(signal, name))
            for name, core in SIGNALLED]


def limited(answered, line, unanswered, status, usage):
    """The answer, the usage, a number with no answer and a megabyte of
    white space before the number, each within the platform's memory
    limit."""
    within = "within the memory limit"
    return [Case("answers " + within, Pipe(answered), line, 0, limited=True),
            Case("usage " + within, Pipe(answered), usage, 0,
                 args=["--help"], limited=True),
            Case("no answer " + within, Pipe(unanswered), b"", status,
                 limited=True),
            Case("a megabyte of white space " + within,
                 Pipe(b" " * 1000000 + answered), line, 0, limited=True)]


def tails(answered, line, usage):
    """Command tails that a parent may pass through INT 21h EXEC, which
    DOS's shell never passes: the runtime takes the length's low 7 bits,
    splits at blanks (space, tab, CR) and reads nothing past the length."""
    yes = Pipe(answered)
    # 127 characters, the most a tail holds: 64 words, one for each slot
    # of argv, and no CR, for which no room is left.
    full = b"\x7f" + b" ".join([b"x"] * 64)
    return [
        Case("a command tail whose length counts its CR", yes, usage, 0,
             tail=b"\x08 --help\r\r"),
        Case("a command tail with a tab at its end", yes, usage, 0,
             tail=b"\x08 --help\t\r"),
        Case("a command tail whose length byte has bit 7 set", yes, usage,
             0, tail=b"\x87 --help\r x y"),
        Case("words left after the tail's CR are not read", yes, usage, 0,
             tail=b"\x07 --help\r 25 x\r"),
        Case("a command tail of 127 characters, 64 words", yes, line, 0,
             tail=full),
    ]


def left_unread(rows):
    """A regular file as standard input, whose offset the program leaves on
    the byte after what it took, for the next reader of the file: the byte
    that ends the number, or where a number must start and does not, or the
    end when the input ran out.  rows: (name, input, line written, status,
    offset)."""
    return [Case("leaves unread: " + name, File(data), out, status,
                 offset=offset)
            for name, data, out, status, offset in rows]
