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
one that CMakeLists.txt's project() sets, as is the Arch PKGBUILD's, with
its description, licence and maintainer.  The table of platforms in
docs/tests.md has a row for each file of tests/platforms/, and no other.
All of it is read through harness.docs.

Usage: python3 tests/pages.py SOURCE -- HARVUNE HARVUNE16
  SOURCE   the top of the source tree
  HARVUNE, HARVUNE16   the built programs, run natively for their usage
"""

import json
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import docs  # noqa: E402
from harness.docs import numbers, plain  # noqa: E402
from hosts import dos  # noqa: E402

sys.path.insert(0, os.path.join(docs.TOP, "packaging"))
import meta  # noqa: E402

# What each place must state, as phrases that its text holds once its markup
# is gone: the rules both programs share, then each program's own.
# What becomes of a line half written, which the README leaves to the
# manual pages.
WRITTEN = ["part already written"]
SHARED = [
    "space, tab, line feed, vertical tab, form feed, carriage return",
    "optional + or -",
] + WRITTEN
RULES = {
    "harvune": SHARED + ["signed 64-bit", "decimal"],
    "harvune16": SHARED + ["modulo 2^32", "low 16 bits", "octal", "0x"],
}
# Details that the pages state and the usage, a screen's worth, leaves to
# them: what stays unread, the digits past the range, and "0x" with no
# hexadecimal digit.
DETAILS = {
    "harvune": ["left unread", "also when the number is out of range"],
    "harvune16": ["left unread", "no hexadecimal digit",
                  "is taken and there is no number"],
}
STATUSES = {"harvune": {0, 1, 2, 141, 153}, "harvune16": {0, 2, 141, 153}}
SIGNALS = {141, 153}
# What a hang-up of the controlling terminal gives, which the status tables
# of the README and the manual pages give, and the usage and the comment
# leave to them.
HANG_UP = {129}


def meanings(program):
    """The words of each exit status of program below 128, as
    packaging/statuses gives them."""
    found = {}
    for line in docs.text("packaging/statuses").split("\n"):
        words = line.split(" ", 2)
        if line.strip() and not line.startswith("#") and \
                words[0] == program:
            found[int(words[1])] = words[2]
    if set(found) != STATUSES[program] - SIGNALS:
        raise docs.Missing("packaging/statuses gives %s the statuses %s, "
                           "want %s" % (program, sorted(found), sorted(
                               STATUSES[program] - SIGNALS)))
    return found


def between(text, start, end, name):
    """The part of text, name's, from the first start to the first end
    after it."""
    at = text.find(start)
    if at < 0:
        raise docs.Missing('%s: no "%s"' % (name, start.strip()))
    stop = text.find(end, at + len(start))
    return text[at:stop if stop >= 0 else len(text)]


def readme(program):
    heading = "## " + program
    section = "\n".join(docs.section("README.md", heading))
    statuses = {int(row[0]) for row in docs.table(
        "README.md", heading, "| status | meaning |")}
    return plain(section), statuses


def manual(program):
    name = "%s/%s.1.in" % (program, program)
    statuses = set()
    for line in docs.section(name, ".SH EXIT STATUS"):
        words = line.split(" ")
        if words[0] == ".B" and len(words) == 2 and words[1].isdigit():
            statuses.add(int(words[1]))
    return plain(docs.text(name)), statuses


def usage(path):
    text = subprocess.run([path, "--help"], stdout=subprocess.PIPE,
                          check=True).stdout.decode()
    return plain(text), numbers(between(text, "Exit status:", "\nSee ",
                                        "%s --help" % path))


def comment(program):
    name = "%s/%s.cpp" % (program, program)
    text = between(docs.text(name), "/*\n * " + program + " - ", "*/", name)
    return plain(text), numbers(between(text, "Exit status:", "*/", name))


def note(name, program):
    """The statuses in a package's note, name: those of the sentence on the
    exit status in the paragraph that starts with the program's name, or
    its file's (.exe, .wasm)."""
    text = docs.text(name)
    lines = text.split("\n")
    start = None
    for line in lines:
        first = line.split()[0] if line.split() else ""
        if first in (program, program + ".exe", program + ".wasm"):
            start = text.index(line)
            break
    if start is None:
        raise docs.Missing("%s: no paragraph that starts with %s" % (
            name, program))
    lower = text.lower()
    words = [at for at in (lower.find("exit status", start),
                           lower.find("errorlevel", start)) if at >= 0]
    if not words:
        return set()
    sentence = text[min(words):]
    ends = [at for at in (sentence.find(". "), sentence.find(".\n"))
            if at >= 0]
    return numbers(sentence[:min(ends)] if ends else sentence)


def versions(top):
    """The faults of the versions that the README and docs/ give."""
    project = meta.version()
    pages = ["README.md"] + sorted(
        "docs/" + name for name in os.listdir(os.path.join(top, "docs"))
        if name.endswith(".md"))
    faults = []
    for page in pages:
        found = docs.versions(docs.text(page))
        if page == "README.md" and not found:
            faults.append("README.md gives no version")
        for version in sorted(found - {project}):
            faults.append("%s gives the version %s, want %s, as project() "
                          "sets it" % (page, version, project))
    return faults


# Facts that stand in one place and are written again in the docs, the
# packaging and the tests: each what it is, the file of its one place, the
# pattern of its value there, and the patterns of its other mentions, in
# every text file of the tree.
FACTS = [
    ("the oldest Python", "CMakeLists.txt",
     r"set\(HARVUNE_PYTHON_MINIMUM ([\d.]+)\)",
     [r"Python\s+(\d+(?:\.\d+)*)\s+or\s+newer",
      r"Python\s+from\s+(\d+(?:\.\d+)*)\s+on",
      r"python3\s+>=\s+(\d+(?:\.\d+)*)(?![.\w])"]),
    ("the oldest Node", "packaging/npm.py", r'NODE = ">=(\d+)"',
     [r"Node\s+(\d+)\s+or\s+later"]),
    ("the memory limit of the static programs", "tests/platforms/posix.py",
     r"MEMORY_KIB = (\d+)",
     [r"within\s+(\d+)\s+KiB\s+of\s+address",
      r"ulimit\s+-v\s+(\d+)(?![.\w])"]),
]
# What the tree holds that is not its own text.
OUTSIDE = {".git", "build", "node_modules", "package-lock.json",
           "harvune.html", "harvune.png"}


def texts(top):
    """Every text file of the tree at top, by its name from the top."""
    for folder, folders, files in os.walk(top):
        folders[:] = sorted(f for f in folders if f not in OUTSIDE)
        for name in sorted(files):
            if name in OUTSIDE:
                continue
            path = os.path.join(folder, name)
            try:
                with open(path, encoding="utf-8") as f:
                    yield os.path.relpath(path, top), f.read()
            except (UnicodeDecodeError, OSError):
                continue


def facts(top):
    """The faults of the places that write a fact of FACTS otherwise than
    its one place says it, each by its file and line."""
    faults = []
    held = dict(texts(top))
    for what, place, pattern, mentions in FACTS:
        found = re.search(pattern, held.get(place, ""))
        if found is None:
            faults.append("%s: no %s (%s)" % (place, what, pattern))
            continue
        value = found.group(1)
        for name, text in held.items():
            for mention in mentions:
                for seen in re.finditer(mention, text):
                    if seen.group(1) != value:
                        line = text.count("\n", 0, seen.start()) + 1
                        faults.append("%s:%d gives %s as %s, but %s, its one "
                                      "place, as %s" % (name, line, what,
                                                        seen.group(1), place,
                                                        value))
    return faults


def architectures(top):
    """The faults of the architectures that the README and docs/ports.md
    name: each that a preset cross-builds for (one with a HARVUNE_TRIPLET,
    in CMakePresets.json, the one place of them, which names it as Debian
    does in brackets in its displayName) must stand in the README's
    paragraph on where the programs run and as a row of docs/ports.md's
    table of architectures."""
    with open(os.path.join(top, "CMakePresets.json")) as f:
        presets = json.load(f)["configurePresets"]
    names = [re.search(r"\((\w+)\)", preset["displayName"]).group(1)
             for preset in presets
             if "HARVUNE_TRIPLET" in preset.get("cacheVariables", {})]
    readme = docs.text("README.md")
    start = readme.find("on every architecture that")
    paragraph = readme[start:readme.find("\n\n", start)]
    rows = [row[0] for row in docs.table(
        "docs/ports.md", "# Windows, DOS, WebAssembly and other "
        "architectures", "| architecture |")]
    faults = []
    for name in names:
        if start < 0 or not re.search(r"\b%s\b" % re.escape(name),
                                      paragraph):
            faults.append("README.md's paragraph on every architecture does "
                          "not name %s, which CMakePresets.json builds for"
                          % name)
        if not any(row.split(" ")[0] == name for row in rows):
            faults.append("docs/ports.md's table of architectures has no row "
                          "for %s, which CMakePresets.json builds for" % name)
    return faults


def addresses():
    """The faults of the address for bugs that the README gives: it must
    be the changelog's newest maintainer's, which the manual pages and the
    packages are made with."""
    want = meta.maintainer().split("<")[1].rstrip(">")
    section = "\n".join(docs.section("README.md", "## Reporting bugs"))
    found = set(re.findall(r"[\w.+-]+@[\w.-]+\w", section))
    if found != {want}:
        return ["README.md's \"Reporting bugs\" gives the addresses %s, want "
                "%s, the changelog's maintainer's" % (sorted(found), want)]
    return []


def pkgbuild():
    """The faults of packaging/arch/PKGBUILD, whose facts are written there
    as Arch's tools read them: its version, description and licence must
    be the project's (packaging/meta.py), and its Maintainer the
    changelog's."""
    name = "packaging/arch/PKGBUILD"
    lines = docs.text(name).split("\n")
    want = {"pkgver=": meta.version(), "pkgdesc=": "'%s'" % meta.summary(),
            "license=": "('%s')" % meta.licence(),
            "# Maintainer: ": meta.maintainer()}
    faults = []
    for start, value in want.items():
        found = [line[len(start):] for line in lines if line.startswith(start)]
        if found != [value]:
            faults.append("%s gives %s%s, want %s%s" % (
                name, start, " or ".join(found) or "nothing", start, value))
    return faults


def platforms(top):
    """The faults of docs/tests.md's table of platforms: a file of
    tests/platforms/ that it lacks, or a row for one that is not there."""
    listed = {docs.code("docs/tests.md", row, 0) for row in docs.table(
        "docs/tests.md", "## Platforms and skipped cases", "| platform |")}
    there = {name for name in os.listdir(os.path.join(top, "tests",
                                                      "platforms"))
             if name.endswith(".py") and name != "__init__.py"}
    return ["docs/tests.md's table of platforms lacks %s" % name
            for name in sorted(there - listed)] + [
        "docs/tests.md's table of platforms has %s, which tests/platforms/ "
        "lacks" % name for name in sorted(listed - there)]


def check(top, programs):
    faults = versions(top) + platforms(top) + pkgbuild() + addresses() + \
        facts(top) + architectures(top)
    for program, path in programs.items():
        places = {
            "README.md": readme(program),
            "%s.1.in" % program: manual(program),
            "%s --help" % program: usage(path),
            "the comment atop %s.cpp" % program: comment(program),
        }
        for place, (text, statuses) in places.items():
            # The README, a first look, gives the statuses below 128 and
            # the input's main rules, and leaves the rest to the manual.
            first_look = place == "README.md"
            want = STATUSES[program]
            if first_look:
                want = want - SIGNALS
            elif place.endswith(".1.in"):
                want = want | HANG_UP
            if statuses != want:
                faults.append("%s gives the statuses %s, want %s" % (
                    place, sorted(statuses), sorted(want)))
            rules = RULES[program]
            if first_look:
                rules = [rule for rule in rules if rule not in WRITTEN]
            elif not place.endswith("--help"):
                rules = rules + DETAILS[program]
            for rule in rules:
                if rule not in text:
                    faults.append("%s does not say \"%s\"" % (place, rule))
            for status, words in sorted(meanings(program).items()):
                if plain(words) not in text:
                    faults.append("%s does not give status %d the words "
                                  "\"%s\" of packaging/statuses" % (
                                      place, status, words))
        dos_name = dos.NAMES[program]
        for note_path, name in (("packaging/README-windows.txt", program),
                                ("packaging/README-wasi.txt", program),
                                ("packaging/dos/READ.ME.in", dos_name)):
            got = note(note_path, name)
            want = STATUSES[program] - SIGNALS
            if got != want:
                faults.append("%s gives %s the statuses %s, want %s" % (
                    note_path, name, sorted(got), sorted(want)))
    return faults


def main():
    if len(sys.argv) != 5 or sys.argv[2] != "--":
        sys.exit(__doc__.split("\n\n")[-1])
    try:
        faults = check(sys.argv[1], {"harvune": sys.argv[3],
                                     "harvune16": sys.argv[4]})
    except docs.Missing as missing:
        faults = [str(missing)]
    for fault in faults:
        print("FAIL " + fault)
    print("%d places of each program agree" % 4 if not faults else
          "%d disagreements" % len(faults))
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
