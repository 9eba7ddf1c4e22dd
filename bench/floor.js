// SPDX-License-Identifier: BSD-2-Clause
// The script of the benchmark's floor: what a page must do that runs two
// WASI commands, as harvune.html runs its two (web/page.js), through the
// same code (web/commands.js), with the same marks on the browser's
// timeline: both programs decoded and compiled, then each run once with
// "9\n" on standard input, and what each wrote put in the document.  Its
// programs are empty ones (bench/empty.c), which the bench puts in
// HARVUNE_WASM: no page that runs two programs can do less.
import { compile, start } from "../web/commands.js";

/* global HARVUNE_WASM */

performance.mark("script");
const modules = compile(HARVUNE_WASM);
performance.mark("compiled");
const input = new TextEncoder().encode("9\n");
for (const [name, module] of Object.entries(modules)) {
  const { status, out } = start(module, name, [], input);
  const line = document.createElement("p");
  line.textContent = `${name}: ${status} ${out}`;
  document.body.append(line);
}
performance.mark("answered");
