# SPDX-License-Identifier: BSD-2-Clause
"""What each program does on DOS when DOS itself fails it, tried on the
tests' own DOS on an emulated CPU (dos_host.py): reads that fail or come a
byte at a time, writes that fail or are cut short, command tails that a
parent may pass, and a processor older than the 386.  A failed read or a
write that does not take the whole line ends with status 2, as elsewhere; a
short write cannot be taken back, so the part DOS took stays written.

Usage: python3 dos_faults.py PROGRAM [runner options] -- EXE
  PROGRAM is harvune or harvune16."""

import sys

from runner import Case, check, parse_args, usage_pattern

OLD_CPU = b"This program needs a 386 or later.\n"
# Both programs answer " +9" with this line.
LINE = b"5 9\n"


def read_faults(data):
    """One byte a read, and a read that fails at each read in turn, up to
    the one of the byte after the number."""
    cases = [Case("one byte a read", data, LINE, 0, host={"chunk": 1})]
    for k in range(1, len(data) + 1):
        cases.append(Case("one byte a read, read %d of %r fails" % (k, data),
                          data, b"", 2,
                          host={"chunk": 1, "fail_reads": (k,)}))
    return cases


def write_faults(program, version):
    """Each text a program writes, to a standard output whose writes fail
    with the carry set (AX an error code, or AX the count asked), take
    nothing (a full disk), or take all but the last byte."""
    texts = [("the answer", [], LINE),
             ("the version", ["--version"], version),
             ("the usage", ["--help"], usage_pattern(program, "dos"))]
    cases = []
    for what, args, out in texts:
        for how, told in (("error", "carry set, AX an error code"),
                          ("count", "carry set, AX the count asked"),
                          ("full", "a full disk, nothing taken")):
            cases.append(Case("%s, a write with %s" % (what, told), b"9\n",
                              b"", 2, args=args, host={"write": how}))
        if isinstance(out, bytes):
            # All but the last byte of the text's CR LF: the LF.
            cases.append(Case("%s, a short write keeps what DOS took" % what,
                              b"9\n", out[:-1] + b"\r", 2, args=args,
                              host={"write": "short"}))
    return cases


def tails(program):
    """Command tails a parent may leave: the runtime takes the length's
    low 7 bits, splits at blanks (space, tab, CR) and reads nothing past
    the length."""
    usage = usage_pattern(program, "dos")
    return [
        Case("a tail whose length byte has bit 7 set", b"9\n", usage, 0,
             host={"tail": b"\x87 --help\r x y"}),
        Case("a tail whose length counts its CR", b"9\n", usage, 0,
             host={"tail": b"\x08 --help\r x"}),
        Case("a tail with a tab at its end", b"9\n", usage, 0,
             host={"tail": b"\x08 --help\t\r"}),
        Case("words left after the tail's CR are not read", b"9\n", usage,
             0, host={"tail": b"\x07 --help\r 25 x\r"}),
        Case("a tail of 127 characters", b"9\n", LINE, 0,
             host={"tail": b"\x7f" + b" x" * 63 + b" \r"}),
    ]


def old_processors():
    """On an 8086 or a 286 the one line and status 2, before any
    instruction that processor lacks (which the host checks)."""
    return [Case("on an %s" % cpu, b"9\n", OLD_CPU, 2, host={"cpu": cpu})
            for cpu in ("8086", "286")]


def main():
    if len(sys.argv) < 2 or sys.argv[1] not in ("harvune", "harvune16"):
        sys.exit(__doc__.split("\n\n")[-1])
    program = sys.argv[1]
    opts = parse_args(sys.argv[:1] + sys.argv[2:])
    version = b"%s %s\n" % (program.encode(), opts.version.encode())
    cases = (read_faults(b" +9\n") + write_faults(program, version) +
             tails(program) + old_processors())
    check(opts, cases)


if __name__ == "__main__":
    main()
