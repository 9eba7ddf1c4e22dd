# SPDX-License-Identifier: BSD-2-Clause
"""The program that a file of cases runs, and what the platform's pages
promise that it says there."""

import json

from harness import docs


# The programs of the project, in the order that the docs name them.
PROGRAMS = ("harvune", "harvune16")
# Where the docs give each platform's wording of the usage.
WORDS = ("docs/ports.md", "## The usage on each platform", "| platform |")


class Wording:
    """What docs/ports.md's table promises that the programs say on a
    platform, apart from the build, which its file in tests/platforms/
    names (documented):

    command     the command as typed there, for each program
    slash_help  whether /? asks for help, as --help does
    status      the word for the exit status in the usage
    signals     whether the usage gives the statuses that a shell reports
                for SIGPIPE and SIGXFSZ
    manual      the documentation that the usage names, for each program
    """

    def __init__(self, command, slash_help, status, signals, manual):
        self.command = command
        self.slash_help = slash_help
        self.status = status
        self.signals = signals
        self.manual = manual

    def command_of(self, program):
        return self.command[program]

    def manual_of(self, program):
        return self.manual[program]


def documented(platform):
    """The Wording that docs/ports.md's table gives platform, the first
    cell of its row: a code for each program, or one for both, where the
    table names the command and the documentation."""
    row = docs.rows(*WORDS, platform)[0]

    def each(cell):
        codes = row[cell].split("`")[1::2][:len(PROGRAMS)]
        if len(codes) == 1:
            codes *= len(PROGRAMS)
        if len(codes) != len(PROGRAMS):
            raise docs.Missing("%s: the row of %s names no %s" % (
                WORDS[0], platform, "command" if cell == 1 else "document"))
        return dict(zip(PROGRAMS, codes))

    return Wording(command=each(1), slash_help=row[2] == "yes",
                   status=docs.code(WORDS[0], row, 3),
                   signals=row[4] == "given", manual=each(5))


def documented_version():
    """The version that the README's example of --version shows, after
    the name: every program of the project has it."""
    words = docs.example("README.md", "harvune --version")[0].split(" ")
    if len(words) != 2 or words[0] != "harvune":
        raise docs.Missing('README.md: the example "$ harvune --version" '
                           'shows no "harvune VERSION"')
    return words[1]


class Program:
    """The program: its name, which the build gives (PROGRAM.json), the
    version the README shows, and what it must say on the platform (a
    Wording)."""

    def __init__(self, facts_path, says):
        with open(facts_path) as f:
            facts = json.load(f)
        self.name = facts["program"]
        self.version = documented_version()
        self.says = says

    @property
    def version_line(self):
        return ("%s %s\n" % (self.name, self.version)).encode()

    @property
    def command(self):
        return self.says.command_of(self.name)

    @property
    def manual(self):
        return self.says.manual_of(self.name)
