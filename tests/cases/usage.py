# SPDX-License-Identifier: BSD-2-Clause
"""The usage that --help writes, as each platform's pages promise it: the
lines of each program's own, around the lines that the platform words in
its own way (what its file in tests/platforms/ says: the command as typed,
/? where it asks for help, the word for the exit status, the statuses a
shell reports for a signal, the documentation).

Each program's own lines, and the signals' lines, are those of its Unix
usage as docs/ports.md shows it whole ("$ PROGRAM --help"): the lines
between the first and the one that begins with the Unix word for the exit
status; that line after the word, and those after it up to the signals'
lines, which begin "A shell reports", or to the last, "See ..."."""

from harness import docs
from harness.program import documented

SHOWN = ("docs/ports.md", "## The usage on each platform")
# Where the signals' lines begin, in a usage that gives them.
SIGNALS = "A shell reports"


def shown(program):
    """The parts of the usage of program that docs/ports.md shows: its own
    lines before the exit status, those of the exit status after its
    word, and the signals' lines, each a text of whole lines."""
    word = documented("Unix").status
    lines = dict(docs.examples(*SHOWN)).get("%s --help" % program)
    if not lines:
        raise docs.Missing('%s: no example "$ %s --help" under "%s"' % (
            SHOWN[0], program, SHOWN[1]))
    starts = [i for i, line in enumerate(lines) if line.startswith(word)]
    ends = [i for i, line in enumerate(lines) if line.startswith(SIGNALS)]
    if not starts or not ends or lines[-1] != "See %s(1)." % program:
        raise docs.Missing('%s: the example "$ %s --help" shows no "%s", '
                           'no "%s" or no "See %s(1)." last' % (
                               SHOWN[0], program, word, SIGNALS, program))
    start, end = starts[0], ends[0]
    return (whole(lines[1:start]),
            whole([lines[start][len(word):]] + lines[start + 1:end]),
            whole(lines[end:-1]))


def whole(lines):
    """lines as a text, each with its line end."""
    return "".join(line + "\n" for line in lines)


def usage(program):
    """The usage of program (a harness.program.Program), as bytes."""
    says = program.says
    about, statuses, signals = shown(program.name)
    options = "[/? | --help | --version]" if says.slash_help else \
        "[--help | --version]"
    text = "usage: %s %s < NUMBER\n" % (program.command, options)
    text += about + says.status + statuses
    if says.signals:
        text += signals
    text += "See %s.\n" % program.manual
    return text.encode()
