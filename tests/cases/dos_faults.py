# SPDX-License-Identifier: BSD-2-Clause
"""What each program does on DOS when DOS itself fails it: reads that fail
or come a byte at a time, writes that fail or are cut short, and a
processor older than the 386.  A failed read or a write that does not take
the whole line ends with status 2, as elsewhere; a short write cannot be
taken back, so the part DOS took stays written."""

from harness.case import DOS_FAULTS, Case, Pipe

PROGRAMS = ("harvune", "harvune16")
NEEDS = {DOS_FAULTS}

OLD_CPU = b"This program needs a 386 or later.\n"
# Both programs answer " +9" with this line.
LINE = b"5 9\n"


def read_faults(data):
    """One byte a read, and a read that fails at each read in turn, up to
    the one of the byte after the number."""
    made = [Case("one byte a read", Pipe(data), LINE, 0,
                 faults={"chunk": 1})]
    for k in range(1, len(data) + 1):
        made.append(Case("one byte a read, read %d of %r fails" % (
            k, data), Pipe(data), b"", 2,
            faults={"chunk": 1, "fail_reads": (k,)}))
    return made


def write_faults(program):
    """Each text a program writes, to a standard output whose writes fail
    with the carry set (AX an error code, or AX the count asked), take
    nothing (a full disk), or take all but the last byte: that of a text
    written in one piece, the answer or the version, where it is the LF
    of the last line's CR LF (the usage goes out in pieces, the first of
    which a short write would cut)."""
    texts = [("the answer", [], LINE),
             ("the version", ["--version"], program.version_line),
             ("the usage", ["--help"], None)]
    made = []
    for what, args, out in texts:
        for how, told in (("error", "carry set, AX an error code"),
                          ("count", "carry set, AX the count asked"),
                          ("full", "a full disk, nothing taken")):
            made.append(Case("%s, a write with %s" % (what, told),
                             Pipe(b"9\n"), b"", 2, args=args,
                             faults={"write": how}))
        if out is not None:
            made.append(Case("%s, a short write keeps what DOS took"
                             % what, Pipe(b"9\n"), out[:-1] + b"\r", 2,
                             args=args, faults={"write": "short"}))
    return made


def old_processors():
    """On an 8086 or a 286 the one line and status 2, before any
    instruction that processor lacks."""
    return [Case("on an %s" % cpu, Pipe(b"9\n"), OLD_CPU, 2,
                 faults={"cpu": cpu})
            for cpu in ("8086", "286")]


def cases(program):
    return read_faults(b" +9\n") + write_faults(program) + old_processors()
