# SPDX-License-Identifier: BSD-2-Clause
"""The examples of a document run as they stand, as Python's doctest runs
a docstring's: each "$ COMMAND" line of its code (harness.docs.examples)
runs in sh, with the built programs first on PATH and no standard input,
and must write exactly the lines that the document shows after it, and
nothing on standard error; a last line "..." stands for lines not shown.
One line a failure, naming the document and the command.

Usage: python3 tests/examples.py DOCUMENT [HEADING] -- HARVUNE HARVUNE16
  DOCUMENT   as from the top of the source tree: README.md,
             harvune/harvune.1.in
  HEADING    the section of DOCUMENT whose examples run, its heading
             ("## The usage on each platform"); all of them without one
"""

import os
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import docs  # noqa: E402


def shown_matches(got, shown):
    """Whether got, the lines written, are those shown."""
    if shown and shown[-1] == "...":
        return got[:len(shown) - 1] == shown[:-1]
    return got == shown


def check(document, heading, programs):
    """The faults of the examples of document, or of its section under
    heading, run with programs."""
    found = docs.examples(document, heading)
    if not found:
        return ["%s shows no example" % document]
    folders = [os.path.dirname(os.path.abspath(path)) for path in programs]
    env = dict(os.environ, PATH=os.pathsep.join(
        folders + [os.environ.get("PATH", os.defpath)]))
    faults = []
    for command, shown in found:
        ran = subprocess.run(["sh", "-c", command], env=env,
                             stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        got = ran.stdout.decode(errors="replace").split("\n")
        if got[-1] == "":
            got.pop()
        if not shown_matches(got, shown) or ran.stderr:
            faults.append("%s: $ %s wrote %r and %r on standard error, but "
                          "the example shows %r" % (document, command, got,
                                                    ran.stderr, shown))
    return faults


def main():
    words = sys.argv[1:]
    if "--" not in words or len(words) - words.index("--") != 3 or \
            words.index("--") not in (1, 2):
        sys.exit(__doc__.split("\n\n")[-1])
    at = words.index("--")
    try:
        faults = check(words[0], words[1] if at == 2 else None,
                       words[at + 1:])
    except docs.Missing as missing:
        faults = [str(missing)]
    for fault in faults:
        print("FAIL " + fault)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
