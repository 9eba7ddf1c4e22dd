// SPDX-License-Identifier: BSD-2-Clause
// The page's script: runs harvune.wasm and harvune16.wasm, the WASI
// package's own bytes, which the build puts in HARVUNE_WASM, under
// @bjorn3/browser_wasi_shim, with the text box's text and a line end as
// standard input, and shows what each wrote, its exit status, and for
// harvune the passes that led to its answer.
import { compile, start } from "./commands.js";

/* global HARVUNE_WASM, HARVUNE_MEANING */

// What each exit status of each program means, in the words of the
// README's tables, which the build puts in HARVUNE_MEANING: for a status
// whose table gives it two rows, the first where the program wrote its
// line, the second where it wrote nothing.
function meaning(program, status, wrote) {
  const told = HARVUNE_MEANING[program][status];
  return told && told[wrote || told.length === 1 ? 0 : 1];
}

// What an option writes, in the status's words after it.
const OPTION = { "--help": "usage", "--version": "version" };

// How long the page takes to load, in its parts, marked on the browser's
// timeline for whoever looks (the benchmark does): the script begins, the
// programs are compiled, both have answered for the first text.
performance.mark("script");

// The programs' bytes, which the build puts in HARVUNE_WASM, compiled.
const modules = compile(HARVUNE_WASM);
performance.mark("compiled");

// Runs program with the arguments and input (bytes) on standard input;
// gives its exit status and what it wrote to standard output, as text.
function run(program, args, input) {
  return start(modules[program], program, args, input);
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

// A box that scrolls sideways says so under it, at any width, while its
// text or table is wider than the box: the words are shown, or hidden
// again, as the box or what it holds changes size, and a box taken out of
// the page is watched no more.
const cues = new ResizeObserver((boxes) => boxes.forEach(({ target }) =>
  (target.isConnected ? cue(target) : cues.unobserve(target))));
function scrolls(scroller) {
  scroller.after(element("p", "Scroll sideways to see it all.",
    { class: "cue", hidden: "" }));
  cues.observe(scroller);
}
function cue(scroller) {
  scroller.nextSibling.hidden = scroller.scrollWidth <= scroller.clientWidth;
}

// The table of passes, in a box of its own that scrolls sideways where the
// window is narrow; its rows past the first and last few hidden where
// there are more than fit a screen, with a button after it that shows
// them all.
const SHOWN = 4;
function table(search, place) {
  const title = place.appendChild(element("p",
    `The passes of harvune's search for ${search.n}`, { id: "passes" }));
  const box = place.appendChild(element("div", undefined, { class: "scroll",
    role: "region", "aria-labelledby": title.id, tabindex: "0" }));
  const made = box.appendChild(element("table",
    undefined, { "aria-labelledby": title.id }));
  scrolls(box);
  const head = element("tr");
  for (const name of ["pass", ...NAMES, "count"]) {
    head.append(element("th", name, { scope: "col" }));
  }
  made.appendChild(element("thead")).append(head);
  const body = made.appendChild(element("tbody"));
  const long = search.rows.length > 2 * SHOWN + 2;
  const hidden = [];
  search.rows.forEach((row, i) => {
    const tr = body.appendChild(element("tr"));
    tr.append(element("th", String(row.pass), { scope: "row" }));
    row.held.forEach((x, k) => {
      const cell = tr.appendChild(element("td"));
      if (k === row.match) {
        cell.append(element("mark", String(x)));
      } else {
        cell.textContent = x === null ? "\u2014" : String(x);
      }
    });
    tr.append(element("td", row.match < 0 ? String(row.count) :
      `${row.count}, + ${INCREMENT[row.match]} for ${NAMES[row.match]}: ${
        row.count + INCREMENT[row.match]}`));
    if (long && i >= SHOWN && i < search.rows.length - SHOWN) {
      tr.hidden = true;
      hidden.push(tr);
    }
  });
  if (long) {
    const gap = element("tr");
    gap.append(element("td", `${hidden.length} passes not shown`,
      { colspan: "6", class: "gap" }));
    body.insertBefore(gap, hidden[0]);
    const button = element("button", `Show all ${search.rows.length
    } passes of harvune's search`, { type: "button", id: "all-passes" });
    const p = place.appendChild(element("p"));
    p.append(button);
    // The button goes, and the focus to the table it opened.
    button.addEventListener("click", () => {
      for (const tr of hidden) {
        tr.hidden = false;
      }
      gap.remove();
      p.remove();
      box.focus();
    });
  }
}

// Shows what program wrote and its status in its section: after an
// option, the text it wrote in place of the answer, and of harvune's table.
function show(program, result, option) {
  const said = document.getElementById(`${program}-said`);
  const text = document.getElementById(`${program}-text`);
  const line = result.out.replace(/\n$/, "");
  let told = meaning(program, result.status, line !== "");
  if (option) {
    said.textContent = `${program} ${option} wrote its ${OPTION[option]}:`;
    text.firstChild.textContent = result.out;
    if (result.status === 0) {
      told = `the ${OPTION[option]} was written`;
    }
  } else if (line === "") {
    said.textContent = "Wrote nothing";
  } else {
    said.replaceChildren("Wrote: ", element("samp", line));
  }
  text.hidden = !option;
  const status = document.getElementById(`${program}-status`);
  status.dataset.status = String(result.status);
  status.textContent = `exit status ${result.status}: ${
    told ?? "not one of the README's"}`;
}

// The text as the box holds it: a line end (CR LF, CR or LF) is a space,
// as in a text pasted there.
function boxed(text) {
  return text.replace(/\r\n|[\r\n]/g, " ");
}

// Puts text in the box, runs both programs with what the box then shows
// and a line end as standard input, and shows the table of harvune's
// passes, or why there is none.
const box = document.getElementById("number");
const place = document.getElementById("search");
let shown = null;
function answer(text) {
  box.value = boxed(text);
  shown = box.value;
  const input = new TextEncoder().encode(`${shown}\n`);
  const results = {};
  for (const program of Object.keys(modules)) {
    results[program] = run(program, [], input);
    show(program, results[program]);
  }
  place.replaceChildren();
  const n = number(shown);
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
  table(search, place);
}

// The text asked for is the address's fragment (harvune.html#39), decoded,
// or as it stands where it holds a malformed escape: each one
// asked is a step of the browser's history, and a link with one opens the
// page at it.  An address with no fragment at all, as the page was first
// opened, asks for the text that the box starts with; one that ends in
// "#" asks for an empty box.
function asked() {
  if (!location.href.includes("#")) {
    return box.defaultValue;
  }
  const fragment = location.hash.slice(1);
  try {
    return decodeURIComponent(fragment);
  } catch {
    return fragment;
  }
}
// A browser may refuse a step of its history when asked too often (WebKit
// takes 100 in 30 seconds): the answer is shown all the same.
document.getElementById("ask").addEventListener("submit", (event) => {
  event.preventDefault();
  answer(box.value);
  const fragment = encodeURIComponent(shown);
  const current = location.href.includes("#") ? location.hash.slice(1) :
    null;
  if (fragment !== current) {
    try {
      history.pushState(null, "", `#${fragment}`);
    } catch {
      // The address keeps the text before.
    }
  }
});
addEventListener("hashchange", () => {
  if (boxed(asked()) !== shown) {
    answer(asked());
  }
});
// The buttons, off until this script runs, so that none looks pressable
// where it cannot run.
for (const program of Object.keys(modules)) {
  for (const option of Object.keys(OPTION)) {
    const button = document.getElementById(`${program}${option.slice(1)}`);
    button.addEventListener("click", () => {
      show(program, run(program, [option], new Uint8Array()), option);
      if (program === "harvune") {
        place.replaceChildren();
      }
    });
    button.disabled = false;
  }
}
for (const program of Object.keys(modules)) {
  scrolls(document.getElementById(`${program}-text`));
}
document.getElementById("run").disabled = false;
answer(asked());
performance.mark("answered");
