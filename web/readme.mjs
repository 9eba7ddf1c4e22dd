// SPDX-License-Identifier: BSD-2-Clause
// The tables of a Markdown page, read as the tests read them
// (tests/harness/docs.py), for the page's build: the section under a
// heading runs to the next heading of its level or above; its table is
// the one whose header row begins with the header's cells, and its rows,
// each a list of its cells stripped, run to the first line that is not
// one.  Spaces and the width of the rule change nothing.  tests/readers.py
// feeds both readers the same pages and holds them equal.

// The cells of a table's row, stripped.
export function cells(line) {
  return line.trim().replace(/^\|/, "").replace(/\|$/, "").split("|")
    .map((cell) => cell.trim());
}

// The lines of the section of text under heading ("## harvune").
function section(text, heading, name) {
  const lines = text.split("\n");
  const start = lines.indexOf(heading);
  if (start < 0) {
    throw new Error(`${name}: no heading "${heading}"`);
  }
  const level = heading.split(" ")[0].length;
  const end = lines.findIndex((line, i) => {
    const mark = line.split(" ")[0];
    return i > start && /^#+$/.test(mark) && mark.length <= level;
  });
  return lines.slice(start + 1, end < 0 ? lines.length : end);
}

// The rows of the table under heading whose header row begins with the
// cells of header ("| status | meaning |"); throws an error whose one line
// names the page, name, and what it looked for, where there is none.
export function table(text, heading, header, name) {
  const lines = section(text, heading, name);
  const wanted = cells(header);
  const at = lines.findIndex((line) => line.startsWith("|") &&
    wanted.every((cell, i) => cells(line)[i] === cell));
  if (at < 0) {
    throw new Error(`${name}: no table "${header}" under "${heading}"`);
  }
  const rows = [];
  for (const line of lines.slice(at + 2)) {
    if (!line.startsWith("|")) {
      break;
    }
    rows.push(cells(line));
  }
  return rows;
}
