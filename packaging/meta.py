# SPDX-License-Identifier: BSD-2-Clause
"""The project's facts for a package's metadata, each read where it stands:
the version and the line that tells what the project is (CMakeLists.txt's
project()), the longer description (packaging/description), the licence
(the License line of packaging/copyright.in, Debian's machine-readable
copyright), and the changelog's entries, each with its version, its
maintainer and its date (packaging/changelog, in Debian's format).  What is
not there ends the caller with one line that names the file."""

import email.utils
import os
import re
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def read(name):
    with open(os.path.join(TOP, name), encoding="utf-8") as f:
        return f.read()


def project():
    """project()'s VERSION and DESCRIPTION in CMakeLists.txt."""
    found = re.search(r'project\(harvune\s+VERSION\s+([0-9.]+)\s+'
                      r'DESCRIPTION\s+"([^"]*)"', read("CMakeLists.txt"))
    if not found:
        sys.exit("CMakeLists.txt: no project(harvune VERSION ... "
                 "DESCRIPTION ...)")
    return found.group(1), found.group(2)


def version():
    return project()[0]


def summary():
    return project()[1]


def description():
    """The longer description, its lines as they stand."""
    return read("packaging/description").rstrip("\n")


def licence():
    """The licence's SPDX identifier."""
    for line in read("packaging/copyright.in").splitlines():
        if line.startswith("License: "):
            return line[len("License: "):]
    sys.exit("packaging/copyright.in: no License line")


class Entry:
    """An entry of the changelog: its version, its lines (the text after
    each "  * "), and its trailer's maintainer ("NAME <ADDRESS>") and date
    (a datetime)."""

    def __init__(self, version, lines, maintainer, date):
        self.version = version
        self.lines = lines
        self.maintainer = maintainer
        self.date = date


def changelog():
    """The changelog's entries, the newest first."""
    entries = []
    version, lines = None, []
    for line in read("packaging/changelog").splitlines():
        head = re.match(r"^harvune \(([^)]+)\) ", line)
        trailer = re.match(r"^ -- (.+ <[^>]+>)  (.+)$", line)
        if head:
            version, lines = head.group(1), []
        elif line.startswith("  * "):
            lines.append(line[4:])
        elif line.startswith("    ") and lines:
            lines[-1] += " " + line.strip()
        elif trailer and version:
            entries.append(Entry(version, lines, trailer.group(1),
                                 email.utils.parsedate_to_datetime(
                                     trailer.group(2))))
            version = None
    if not entries:
        sys.exit("packaging/changelog: no entry")
    return entries


def maintainer():
    """The maintainer of the newest entry, "NAME <ADDRESS>"."""
    return changelog()[0].maintainer
