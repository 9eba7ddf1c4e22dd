# SPDX-License-Identifier: BSD-2-Clause
"""What the docs promise, read in one place, for every test that expects
it: a section of a page by its heading, a table of a section by its header
row, a row of it by its first cell, the code in a cell, what an example
shows after its command, and the numbers, versions and plain words of a
text.  A file is named as from the top of the source tree (README.md,
docs/ports.md, harvune/harvune.1.in).  What is not there raises Missing,
whose line names the file and the heading, row or example it looked for.
"""

import os
import re

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(
    __file__))))


class Missing(Exception):
    """What a file lacks: its one line names the file and what was looked
    for."""


def text(name):
    """The whole of the file name, from the top of the source tree."""
    try:
        with open(os.path.join(TOP, name), encoding="utf-8") as f:
            return f.read()
    except OSError as e:
        raise Missing("%s: cannot be read: %s" % (name, e.strerror))


def section(name, heading):
    """The lines of the section under heading (a Markdown heading, "##
    harvune", or a manual page's, ".SH EXIT STATUS"), up to the next
    heading of its level or above."""
    lines = text(name).split("\n")
    if heading not in lines:
        raise Missing('%s: no heading "%s"' % (name, heading))
    start = lines.index(heading) + 1
    level = heading.split(" ")[0]
    for end in range(start, len(lines)):
        if ends(lines[end].split(" ")[0], level):
            return lines[start:end]
    return lines[start:]


def ends(mark, level):
    """Whether a line that begins with mark ends a section under a heading
    of level: "##" ends at "##" or "#", ".SH" at ".SH"."""
    if level.startswith("#"):
        return mark != "" and set(mark) == {"#"} and len(mark) <= len(level)
    return mark == level


def cells(line):
    """The cells of a Markdown table's row, stripped."""
    return [cell.strip() for cell in line.strip().strip("|").split("|")]


def table(name, heading, header):
    """The rows, each a list of its cells, of the table under heading whose
    header row begins with the cells of header ("| status | meaning |"),
    however the rows space them.  web/readme.mjs reads a table as this
    does, for the page; tests/readers.py holds the two to each other."""
    lines = section(name, heading)
    wanted = cells(header)
    for at, line in enumerate(lines):
        if line.startswith("|") and cells(line)[:len(wanted)] == wanted:
            rows = []
            for row in lines[at + 2:]:
                if not row.startswith("|"):
                    break
                rows.append(cells(row))
            return rows
    raise Missing('%s: no table "%s" under "%s"' % (name, header, heading))


def rows(name, heading, header, first):
    """The rows of that table whose first cell is first: at least one."""
    found = [row for row in table(name, heading, header) if row[0] == first]
    if not found:
        raise Missing('%s: no row "| %s |" in the table "%s" under "%s"' % (
            name, first, header, heading))
    return found


def code(name, row, at):
    """The first code (`...`) in cell at of row, a row of name's."""
    parts = row[at].split("`") if at < len(row) else []
    if len(parts) < 3:
        raise Missing('%s: no code in cell %d of the row "| %s |"' % (
            name, at + 1, " | ".join(row)))
    return parts[1]


def example(name, command):
    """What an example of name shows after "$ command": its lines up to
    the next command or the end of the example."""
    lines = [line.strip() for line in text(name).split("\n")]
    if "$ " + command not in lines:
        raise Missing('%s: no example "$ %s"' % (name, command))
    shown = []
    for line in lines[lines.index("$ " + command) + 1:]:
        if not line or line.startswith("$ "):
            break
        shown.append(line)
    return shown


# What a manual page's example writes for a character that roff would
# take as its own.
ROFF = {"\\-": "-", "\\e": "\\", "\\(aq": "'", "\\&": ""}


def examples(name, heading=None):
    """Every example of name, or of its section under heading: (command,
    lines shown), for each line of a code block that starts with "$ " (a
    Markdown block indented by four spaces, or a manual page's lines
    between .nf and .fi, its escapes undone), with the lines after it up
    to the next command or the end of the block.  A last line "..."
    stands for the rest, which is not shown."""
    lines = section(name, heading) if heading else text(name).split("\n")
    roff = name.endswith((".1", ".1.in"))
    blocks, block, inside = [], [], False
    for line in lines + [""]:
        if roff:
            if line == ".nf":
                inside = True
                continue
            if line == ".fi":
                inside = False
            elif inside and not line.startswith("."):
                for escape, char in ROFF.items():
                    line = line.replace(escape, char)
                block.append(line)
                continue
        elif line.startswith("    "):
            block.append(line[4:])
            continue
        if block:
            blocks.append(block)
        block = []
    found = []
    for block in blocks:
        current = None
        for line in block:
            if line.startswith("$ "):
                current = (line[2:], [])
                found.append(current)
            elif current is not None:
                current[1].append(line)
    return found


def plain(prose):
    """Prose without roff requests and escapes, Markdown's marks or a C
    comment's stars, in lower case, its white space single spaces."""
    prose = re.sub(r"^\.[A-Z]{1,2} ?", "", prose, flags=re.M)
    prose = prose.replace("\\-", "-").replace("\\(lq", "").replace(
        "\\(rq", "").replace("\\&", "")
    prose = re.sub(r"^\s*\*( |$)", "", prose, flags=re.M)
    prose = prose.replace("`", "").replace("**", "")
    return " ".join(prose.lower().split())


# A number standing alone: not part of 64-bit, 2^32 or 1.0.0.
NUMBER = re.compile(r"(?<![\w^.\-])(\d+)(?![\w^.\-])")
# A version beside the project's name, as a file name or --version shows it.
VERSION = re.compile(r"\bharvune(?:16)?[-_ ](\d+(?:\.\d+)+)")


def numbers(prose):
    """The numbers that stand alone in prose."""
    return {int(n) for n in NUMBER.findall(prose)}


def versions(prose):
    """The versions that prose gives beside the project's name."""
    return set(VERSION.findall(prose))
