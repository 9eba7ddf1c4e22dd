# SPDX-License-Identifier: BSD-2-Clause
"""The places that tell what the programs do agree: each gives the same exit
statuses and states the same input rules and the note on a partly written
line, and the pages the details that the usage leaves out.

The places: the README's section on each program, its manual page, its
usage (what the built program writes for --help) and the comment at the top
of its source.  The notes in the Windows, DOS and WebAssembly packages give
the statuses of their platforms, which have no signals: the same less 141
and 153.  The README's and the manual pages' tables give 129 too, for a
hang-up of the terminal, which the usage leaves to them.  And every
version that the README and the pages under docs/ give beside the name
(harvune 1.0.0, harvune-1.0.0-Linux.tar.gz, harvune_1.0.0_amd64.deb) is the
one that CMakeLists.txt's project() sets.

Usage: python3 tests/pages.py SOURCE -- HARVUNE HARVUNE16
  SOURCE   the top of the source tree
  HARVUNE, HARVUNE16   the built programs, run natively for their usage
"""

import os
import re
import subprocess
import sys

# What each place must state, as phrases that its text holds once its markup
# is gone: the rules both programs share, then each program's own.
SHARED = [
    "space, tab, line feed, vertical tab, form feed, carriage return",
    "optional + or -",
    "left unread",
    "part already written",
]
RULES = {
    "harvune": SHARED + ["signed 64-bit", "decimal"],
    "harvune16": SHARED + ["modulo 2^32", "low 16 bits", "octal", "0x"],
}
# Details that the pages state and the usage, a screen's worth, leaves to
# them: the digits past the range, and "0x" with no hexadecimal digit.
DETAILS = {
    "harvune": ["also when the number is out of range"],
    "harvune16": ["no hexadecimal digit", "is taken and there is no number"],
}
STATUSES = {"harvune": {0, 1, 2, 141, 153}, "harvune16": {0, 2, 141, 153}}
SIGNALS = {141, 153}
# What a hang-up of the controlling terminal gives, which the status tables
# of the README and the manual pages give, and the usage and the comment
# leave to them.
HANG_UP = {129}
# A number standing alone: not part of 64-bit, 2^32 or 1.0.0.
NUMBER = re.compile(r"(?<![\w^.\-])(\d+)(?![\w^.\-])")


def plain(text):
    """Text without roff requests and escapes, Markdown's marks or a C
    comment's stars, in lower case, its white space single spaces."""
    text = re.sub(r"^\.[A-Z]{1,2} ?", "", text, flags=re.M)
    text = text.replace("\\-", "-").replace("\\(lq", "").replace(
        "\\(rq", "").replace("\\&", "")
    text = re.sub(r"^\s*\*( |$)", "", text, flags=re.M)
    text = text.replace("`", "").replace("**", "")
    return " ".join(text.lower().split())


def numbers(text):
    return {int(n) for n in NUMBER.findall(text)}


def between(text, start, end):
    """The part of text from the first start to the first end after it."""
    at = text.index(start)
    stop = text.find(end, at + len(start))
    return text[at:stop if stop >= 0 else len(text)]


def readme(top, program):
    with open(os.path.join(top, "README.md")) as f:
        text = f.read()
    section = between(text, "\n## %s\n" % program, "\n## ")
    table = between(section, "| status | meaning |", "\n\n")
    statuses = {int(n) for n in re.findall(r"^\| (\d+) \|", table, re.M)}
    return plain(section), statuses


def manual(top, program):
    with open(os.path.join(top, program, program + ".1.in")) as f:
        text = f.read()
    part = between(text, ".SH EXIT STATUS", "\n.SH ")
    statuses = {int(n) for n in re.findall(r"^\.B (\d+)$", part, re.M)}
    return plain(text), statuses


def usage(path):
    text = subprocess.run([path, "--help"], stdout=subprocess.PIPE,
                          check=True).stdout.decode()
    return plain(text), numbers(between(text, "Exit status:", "\nSee "))


def comment(top, program):
    with open(os.path.join(top, program, program + ".cpp")) as f:
        text = between(f.read(), "/*\n * " + program + " - ", "*/")
    return plain(text), numbers(between(text, "Exit status:", "*/"))


def note(path, name):
    """The statuses in a package's note: those of the sentence on the exit
    status in the paragraph that starts with the program's name."""
    with open(path) as f:
        text = f.read()
    start = re.search(r"^ *%s(\.exe|\.wasm)? " % re.escape(name), text,
                      re.M).start()
    word = re.compile(r"exit status|errorlevel", re.I).search(text, start)
    if not word:
        return set()
    end = re.compile(r"\.(\s|$)").search(text, word.start())
    return numbers(text[word.start():end.start()])


def dos_names(top):
    """Each program's DOS name, as packaging/dos/names gives it."""
    with open(os.path.join(top, "packaging", "dos", "names")) as f:
        return dict(line.split() for line in f
                    if line.strip() and not line.startswith("#"))


# A version beside the project's name, as a file name or --version shows it.
VERSION = re.compile(r"\bharvune(?:16)?[-_ ](\d+(?:\.\d+)+)")


def versions(top):
    """The faults of the versions that the README and docs/ give."""
    with open(os.path.join(top, "CMakeLists.txt")) as f:
        project = re.search(r"project\(harvune\s+VERSION\s+([\d.]+)",
                            f.read()).group(1)
    docs = os.path.join(top, "docs")
    pages = ["README.md"] + sorted(
        os.path.join("docs", name) for name in os.listdir(docs)
        if name.endswith(".md"))
    faults = []
    for page in pages:
        with open(os.path.join(top, page)) as f:
            found = VERSION.findall(f.read())
        if page == "README.md" and not found:
            faults.append("README.md gives no version")
        for version in sorted(set(found) - {project}):
            faults.append("%s gives the version %s, want %s, as project() "
                          "sets it" % (page, version, project))
    return faults


def check(top, programs):
    faults = versions(top)
    for program, path in programs.items():
        places = {
            "README.md": readme(top, program),
            "%s.1.in" % program: manual(top, program),
            "%s --help" % program: usage(path),
            "the comment atop %s.cpp" % program: comment(top, program),
        }
        for place, (text, statuses) in places.items():
            want = STATUSES[program]
            if place == "README.md" or place.endswith(".1.in"):
                want = want | HANG_UP
            if statuses != want:
                faults.append("%s gives the statuses %s, want %s" % (
                    place, sorted(statuses), sorted(want)))
            rules = RULES[program]
            if not place.endswith("--help"):
                rules = rules + DETAILS[program]
            for rule in rules:
                if rule not in text:
                    faults.append("%s does not say \"%s\"" % (place, rule))
        dos_name = dos_names(top)[program]
        for note_path, name in (("packaging/README-windows.txt", program),
                                ("packaging/README-wasi.txt", program),
                                ("packaging/dos/READ.ME.in", dos_name)):
            got = note(os.path.join(top, note_path), name)
            want = STATUSES[program] - SIGNALS
            if got != want:
                faults.append("%s gives %s the statuses %s, want %s" % (
                    note_path, name, sorted(got), sorted(want)))
    return faults


def main():
    if len(sys.argv) != 5 or sys.argv[2] != "--":
        sys.exit(__doc__.split("\n\n")[-1])
    faults = check(sys.argv[1], {"harvune": sys.argv[3],
                                 "harvune16": sys.argv[4]})
    for fault in faults:
        print("FAIL " + fault)
    print("%d places of each program agree" % 4 if not faults else
          "%d disagreements" % len(faults))
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
