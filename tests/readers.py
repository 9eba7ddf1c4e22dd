# SPDX-License-Identifier: BSD-2-Clause
"""The two readers of the README's tables agree: the tests'
(harness.docs.table) and the page's build's (web/readme.mjs, under Node),
each fed the same variants of the README's status tables, the markup's
spacing changed, or a table gone.  Each variant must give both the same
rows, or make both fail.  One line a variant on which they differ.

Usage: python3 tests/readers.py NODE
"""

import json
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import docs  # noqa: E402

READER = os.path.join(docs.TOP, "web", "readme.mjs")
HEADER = "| status | meaning |"
HEADINGS = ["## harvune", "## harvune16"]
# Each a change of the README: what it is, and what it replaces, the first
# time it stands in a status table's rows, with what.
VARIANTS = [
    ("the README as it is", None, None),
    ("a cell padded with spaces", "| 0 |", "| 0   |"),
    ("a header spaced otherwise", HEADER, "|status|   meaning|"),
    ("a row with spaces after it", "| 2 |", "  | 2 |"),
    ("a table gone", HEADER, "| code | meaning |"),
]
SCRIPT = """
import { table } from %s;
const [name, header, ...headings] = process.argv.slice(1);
const text = (await import("node:fs")).readFileSync(name, "utf8");
const rows = {};
for (const heading of headings) {
  try {
    rows[heading] = table(text, heading, header, name);
  } catch (error) {
    rows[heading] = null;
  }
}
process.stdout.write(JSON.stringify(rows));
"""


def python_rows(name):
    rows = {}
    for heading in HEADINGS:
        try:
            rows[heading] = docs.table(name, heading, HEADER)
        except docs.Missing:
            rows[heading] = None
    return rows


def node_rows(node, name):
    script = SCRIPT % json.dumps("file://" + READER)
    ran = subprocess.run([node, "--input-type=module", "-e", script, name,
                          HEADER] + HEADINGS, stdout=subprocess.PIPE,
                         check=True)
    return json.loads(ran.stdout)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.split("\n\n")[-1])
    readme = docs.text("README.md")
    faults = []
    with tempfile.TemporaryDirectory() as folder:
        for what, old, new in VARIANTS:
            text = readme
            if old is not None:
                at = readme.index(HEADER)
                if old not in readme[at:]:
                    faults.append("%s: the README has no %r to change" % (
                        what, old))
                    continue
                text = readme[:at] + readme[at:].replace(old, new, 1)
            name = os.path.join(folder, "README.md")
            with open(name, "w", encoding="utf-8") as f:
                f.write(text)
            tests, page = python_rows(name), node_rows(sys.argv[1], name)
            if tests != page:
                faults.append("%s: the tests read %r, the page's build %r"
                              % (what, tests, page))
    for fault in faults:
        print("FAIL " + fault)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
