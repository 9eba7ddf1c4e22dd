// SPDX-License-Identifier: BSD-2-Clause
// Runs a WASI command under Node's WASI: node --no-warnings run.mjs
// PROGRAM.wasm [ARGUMENT...].  The program gets this process's standard
// input, output and error (host.mjs tells how), its own name and the
// arguments, and no environment and no files; this process ends with the
// program's exit status, with 134 and one line on standard error when the
// program traps, or with 125 and one line when it cannot be run at all;
// a signal ends it as it ends the native program (host.mjs).
import { WASI } from "node:wasi";
import { fail, launch, load, nativeSignals, streams } from "./host.mjs";

nativeSignals();

const [program, ...args] = process.argv.slice(2);
if (program === undefined) {
  fail(2, 2, "usage: node --no-warnings run.mjs PROGRAM.wasm [ARGUMENT...]");
}
const module = load(program);
const [stdin, stdout, stderr] = streams();
const wasi = new WASI({
  version: "preview1",
  args: [program.replace(/^.*\//, ""), ...args],
  env: {},
  stdin,
  stdout,
  stderr,
  returnOnExit: true,
});
// Node 18 has no getImportObject; its WASI is preview1's.
const imports = wasi.getImportObject
  ? wasi.getImportObject()
  : { wasi_snapshot_preview1: wasi.wasiImport };
process.exit(launch(program, module, imports, stderr,
  (instance) => wasi.start(instance)));
