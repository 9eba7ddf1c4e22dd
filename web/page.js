// SPDX-License-Identifier: BSD-2-Clause
// The page's script: runs harvune.wasm and harvune16.wasm, the WASI
// package's own bytes, which the build puts in HARVUNE_WASM, under
// @bjorn3/browser_wasi_shim, with the text box's text and a line end as
// standard input, and shows what each wrote, its exit status, and for
// harvune the passes that led to its answer.
import { ConsoleStdout, File, OpenFile, WASI } from "@bjorn3/browser_wasi_shim";

/* global HARVUNE_WASM */

// What each exit status means, in the words of the README's tables.
const MEANING = {
  harvune: {
    0: "the answer line was written",
    1: "no sequence holds the number; nothing is written",
    2: "the input holds no number in the signed 64-bit range or cannot be " +
      "read, or the answer line (or the usage, or the version) could not " +
      "be written",
  },
  harvune16: {
    0: "the answer line was written, or there was none to write: the value " +
      "is neither 9 nor 25, or the input holds no number",
    2: "the input cannot be read, or the answer line (or the usage, or the " +
      "version) could not be written",
  },
};

const modules = {};
for (const [name, base64] of Object.entries(HARVUNE_WASM)) {
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  modules[name] = new WebAssembly.Module(bytes);
}

// Runs program with the arguments and input (bytes) on standard input;
// gives its exit status and what it wrote to standard output, as text.
function run(program, args, input) {
  const chunks = [];
  const fds = [
    new OpenFile(new File(input)),
    new ConsoleStdout((bytes) => chunks.push(bytes.slice())),
    new ConsoleStdout(() => {}),
  ];
  const wasi = new WASI([`${program}.wasm`, ...args], [], fds,
    { debug: false });
  const instance = new WebAssembly.Instance(modules[program],
    { wasi_snapshot_preview1: wasi.wasiImport });
  const status = wasi.start(instance);
  const out = new Uint8Array(chunks.reduce((n, c) => n + c.length, 0));
  let at = 0;
  for (const chunk of chunks) {
    out.set(chunk, at);
    at += chunk.length;
  }
  return { status, out: new TextDecoder().decode(out) };
}

// The passes of harvune's search for the text's number, by the README's
// rules: the number as harvune reads it (null where it holds none in the
// signed 64-bit range), each pass's four candidates (null for one that has
// left the range) and count, the candidate that matched, and the answer.
const MAX = (1n << 63n) - 1n;
const INCREMENT = [1n, 3n, 2n, 1n];
const NAMES = ["a", "a1", "a2", "a3"];

function number(text) {
  const found = /^[ \t\n\v\f\r]*([+-]?)([0-9]+)/.exec(text);
  if (found === null) {
    return null;
  }
  const n = BigInt(found[1] + found[2]);
  return n > MAX || n < -MAX - 1n ? null : n;
}

function passes(n) {
  const rows = [];
  let [a, a1, a2, a3, count] = [0n, 0n, 0n, 0n, 2n];
  for (let pass = 0; ; pass += 1) {
    const held = [a, a1, a2, a3].map((x) => (x <= MAX ? x : null));
    const row = { pass, held, count, match: -1 };
    rows.push(row);
    if (held.filter((x) => x === n).length === 1) {
      row.match = held.indexOf(n);
      return { rows, answer: `${count + INCREMENT[row.match]} ${n}` };
    }
    // a is the smallest candidate and the last to leave the range: once it
    // has passed n, or would leave, no candidate will hold n.
    if (a > n || 2n * a + 2n > MAX) {
      return { rows, answer: null };
    }
    a = 2n * a + 2n;
    a1 = 3n * a1 + 3n;
    a2 = 3n * a + 3n;
    a3 = 2n * a1 + 2n;
    count += 1n;
  }
}

function element(name, text, attributes = {}) {
  const made = document.createElement(name);
  if (text !== undefined) {
    made.textContent = text;
  }
  for (const [key, value] of Object.entries(attributes)) {
    made.setAttribute(key, value);
  }
  return made;
}

// The table of passes, its rows past the first and last few hidden where
// there are more than fit a screen.
const SHOWN = 4;
function table(search) {
  const made = element("table", undefined, { id: "passes" });
  made.append(element("caption", `The passes of harvune's search for ${
    search.n}`));
  const head = element("tr");
  for (const title of ["pass", ...NAMES, "count"]) {
    head.append(element("th", title, { scope: "col" }));
  }
  const thead = element("thead");
  thead.append(head);
  made.append(thead);
  const body = made.appendChild(element("tbody"));
  const long = search.rows.length > 2 * SHOWN + 2;
  search.rows.forEach((row, i) => {
    const tr = element("tr");
    tr.append(element("th", String(row.pass), { scope: "row" }));
    row.held.forEach((x, k) => {
      const cell = element("td");
      if (k === row.match) {
        cell.append(element("mark", String(x)));
      } else {
        cell.textContent = x === null ? "\u2014" : String(x);
      }
      tr.append(cell);
    });
    tr.append(element("td", row.match < 0 ? String(row.count) :
      `${row.count}, + ${INCREMENT[row.match]} for ${NAMES[row.match]}: ${
        row.count + INCREMENT[row.match]}`));
    if (long && i >= SHOWN && i < search.rows.length - SHOWN) {
      tr.hidden = true;
      tr.className = "middle";
    }
    body.append(tr);
  });
  if (long) {
    const hidden = search.rows.length - 2 * SHOWN;
    const button = element("button", `Show all ${search.rows.length} passes`,
      { type: "button", id: "all-passes" });
    button.addEventListener("click", () => {
      for (const tr of body.querySelectorAll("tr.middle")) {
        tr.hidden = false;
      }
      button.remove();
    });
    const tr = element("tr", undefined, { class: "gap" });
    const cell = element("td", `${hidden} passes between`, { colspan: "6" });
    cell.append(" ", button);
    tr.append(cell);
    body.insertBefore(tr, body.children[SHOWN]);
    button.addEventListener("click", () => tr.remove());
  }
  return made;
}

// Shows what program wrote and its status in its section.
function show(program, result, asked) {
  const line = document.getElementById(`${program}-line`);
  const text = document.getElementById(`${program}-text`);
  if (asked) {
    line.textContent = asked;
    text.textContent = result.out;
    text.hidden = false;
  } else {
    line.textContent = result.out === "" ? "no answer" :
      result.out.replace(/\n$/, "");
    text.hidden = true;
  }
  const status = document.getElementById(`${program}-status`);
  status.dataset.status = String(result.status);
  status.textContent = `exit status ${result.status}: ${
    MEANING[program][result.status] ?? "not one of the README's"}`;
}

function answer(event) {
  event.preventDefault();
  const text = document.getElementById("number").value;
  const input = new TextEncoder().encode(`${text}\n`);
  const results = {};
  for (const program of Object.keys(modules)) {
    results[program] = run(program, [], input);
    show(program, results[program]);
  }
  const place = document.getElementById("search");
  place.replaceChildren();
  const n = number(text);
  const told = results.harvune;
  const line = told.out.replace(/\n$/, "");
  if (n === null) {
    if (told.status !== 2) {
      place.append(element("p", "The table finds no number, but harvune " +
        `ended with status ${told.status}.`,
      { class: "error", role: "alert" }));
    }
    return;
  }
  const search = passes(n);
  search.n = n;
  const agrees = search.answer === null ? told.status === 1 && line === "" :
    told.status === 0 && line === search.answer;
  if (!agrees) {
    const last = search.answer ?? "no answer";
    place.append(element("p", `The table's last pass (${last}) disagrees ` +
      `with harvune's line (${line || "no answer"}, status ${told.status}).`,
    { class: "error", role: "alert" }));
    return;
  }
  place.append(table(search));
}

document.getElementById("ask").addEventListener("submit", answer);
for (const program of Object.keys(modules)) {
  for (const option of ["--help", "--version"]) {
    document.getElementById(`${program}${option.slice(1)}`)
      .addEventListener("click", () => {
        show(program, run(program, [option], new Uint8Array()), option);
      });
  }
}
document.getElementById("run").disabled = false;
document.getElementById("ask").requestSubmit();
