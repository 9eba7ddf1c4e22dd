# SPDX-License-Identifier: BSD-2-Clause
"""The program that a file of cases runs, and what the platform's pages
promise that it says there."""

import json

from harness import docs


class Wording:
    """What the README and docs/ports.md promise that a program says on a
    platform, which its file in tests/platforms/ declares, apart from the
    build:

    command     the command as typed there: a dict from each program to it,
                or a format of {program}
    slash_help  whether /? asks for help, as --help does
    status      the word for the exit status in the usage
    signals     whether the usage gives the statuses that a shell reports
                for SIGPIPE and SIGXFSZ
    manual      the documentation that the usage names: a format of
                {program}
    """

    def __init__(self, command, slash_help, status, signals, manual):
        self.command = command
        self.slash_help = slash_help
        self.status = status
        self.signals = signals
        self.manual = manual

    def command_of(self, program):
        if isinstance(self.command, dict):
            return self.command[program]
        return self.command.format(program=program)

    def manual_of(self, program):
        return self.manual.format(program=program)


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
