# SPDX-License-Identifier: BSD-2-Clause
"""The usage that --help writes, as each platform's pages promise it: the
lines of each program's own, around the lines that the platform words in
its own way (what its file in tests/platforms/ says: the command as typed,
/? where it asks for help, the word for the exit status, the statuses a
shell reports for a signal, the documentation)."""

# The program's own lines: between the first line and the exit status,
# then those of the exit status after its word.
ABOUT = {
    "harvune": """\
Reads one signed 64-bit decimal number from standard input:
white space (space, tab, line feed, vertical tab, form feed,
carriage return) is skipped, then an optional + or - and the
digits are taken, up to the first byte that is not a digit.
When one of four sequences holds the number, writes a count
and the number as one line.
""",
    "harvune16": """\
Reads one integer from standard input: white space (space,
tab, line feed, vertical tab, form feed, carriage return) is
skipped, then an optional + or -, then decimal digits, octal
after 0, or hexadecimal after 0x, up to the first byte that is
no digit of its base, taken modulo 2^32, of which the low 16
bits are kept.
Writes "5 9" for 9 and "11 26" for 25, each as one line,
and nothing for any other number or none.
""",
}
STATUSES = {
    "harvune": """\
: 0 when the answer line was written, 1 when
no sequence holds the number, 2 when the input holds no number
in the signed 64-bit range or cannot be read, or the line could
not be written (the part already written when the output
filled stays).
""",
    "harvune16": """\
: 0 when the answer line, if any, was written,
2 when the input cannot be read or a line could not be written
(the part already written when the output filled stays).
""",
}
SIGNALS = """\
A shell reports 141 when the reader of the output has gone
(SIGPIPE), 153 when it reached the file-size limit (SIGXFSZ).
"""


def usage(program):
    """The usage of program (a harness.program.Program), as bytes."""
    says = program.says
    options = "[/? | --help | --version]" if says.slash_help else \
        "[--help | --version]"
    text = "usage: %s %s < NUMBER\n" % (program.command, options)
    text += ABOUT[program.name] + says.status + STATUSES[program.name]
    if says.signals:
        text += SIGNALS
    text += "See %s.\n" % program.manual
    return text.encode()
