# SPDX-License-Identifier: BSD-2-Clause
"""The reader of the docs (harness.docs), on pages of its own: what a
change of markup or spacing leaves alike, and what a missing or changed
part raises.  Run: python3 -m unittest harness.test_docs, from tests/."""

import os
import tempfile
import unittest

from harness import docs

PAGE = """\
# title

## harvune

| status | meaning |
|---|---|
| 0 | the line was written |
| 1 | no sequence holds the number |

    $ echo 9 | harvune
    5 9
    $ echo 25 | harvune
    $ harvune --help
    usage: harvune
    ...

## harvune16

| status | meaning |
|---|---|
| 0 | `5 9` or `11 26` was written |
"""

MANUAL = r""".SH EXAMPLES
.RS
.nf
$ echo \-65511 | harvune16
11 26
.fi
.RE
.SH SEE ALSO
"""


class Docs(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def page(self, text, name="README.md"):
        """The absolute name of a page that holds text."""
        path = os.path.join(self.folder.name, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def test_table_is_read_whatever_its_spacing(self):
        plain = docs.table(self.page(PAGE), "## harvune", "| status |")
        spaced = PAGE.replace("| 0 |", "|  0   |").replace(
            "| status | meaning |", "|status|  meaning |")
        self.assertEqual(plain, [["0", "the line was written"],
                                 ["1", "no sequence holds the number"]])
        self.assertEqual(docs.table(self.page(spaced), "## harvune",
                                    "| status | meaning |"), plain)

    def test_table_ends_with_its_section(self):
        rows = docs.table(self.page(PAGE), "## harvune16", "| status |")
        self.assertEqual(rows, [["0", "`5 9` or `11 26` was written"]])

    def test_missing_table_names_file_and_header(self):
        name = self.page(PAGE.replace("| status | meaning |", "| code |"))
        with self.assertRaisesRegex(docs.Missing, 'README.md: no table '
                                    '"[|] status [|]" under "## harvune"'):
            docs.table(name, "## harvune", "| status |")

    def test_missing_heading_is_named(self):
        with self.assertRaisesRegex(docs.Missing, 'no heading "## other"'):
            docs.section(self.page(PAGE), "## other")

    def test_code_span_of_a_cell(self):
        name = self.page(PAGE)
        row = docs.rows(name, "## harvune16", "| status |", "0")[0]
        self.assertEqual(docs.code(name, row, 1), "5 9")
        with self.assertRaisesRegex(docs.Missing, "no code in cell 1"):
            docs.code(name, row, 0)

    def test_reworded_row_is_read_as_it_now_stands(self):
        name = self.page(PAGE.replace("no sequence holds the number",
                                      "no answer"))
        self.assertEqual(docs.rows(name, "## harvune", "| status |", "1"),
                         [["1", "no answer"]])
        with self.assertRaisesRegex(docs.Missing, 'no row "[|] 2 [|]"'):
            docs.rows(name, "## harvune", "| status |", "2")

    def test_examples_of_markdown(self):
        self.assertEqual(docs.examples(self.page(PAGE)), [
            ("echo 9 | harvune", ["5 9"]), ("echo 25 | harvune", []),
            ("harvune --help", ["usage: harvune", "..."])])

    def test_examples_of_a_manual_page_undo_its_escapes(self):
        self.assertEqual(docs.examples(self.page(MANUAL, "harvune16.1.in")),
                         [("echo -65511 | harvune16", ["11 26"])])


if __name__ == "__main__":
    unittest.main()
