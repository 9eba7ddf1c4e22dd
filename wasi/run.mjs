// SPDX-License-Identifier: BSD-2-Clause
// Runs a WASI command under Node's WASI: node --no-warnings run.mjs
// PROGRAM.wasm [ARGUMENT...].  The program gets this process's standard
// input, output and error (host.mjs tells how), its own name and the
// arguments, and no environment and no files; this process ends with the
// program's exit status, with 134 and one line on standard error when the
// program traps, or with 125 and one line when it cannot be run at all.
import { readFileSync } from "node:fs";
import { WASI } from "node:wasi";
import { fail, streams, unfit } from "./host.mjs";

const [program, ...args] = process.argv.slice(2);
if (program === undefined) {
  fail(2, 2, "usage: node --no-warnings run.mjs PROGRAM.wasm [ARGUMENT...]");
}
let module;
try {
  module = new WebAssembly.Module(readFileSync(program));
} catch (error) {
  fail(2, 125, `${program}: ${error.message}`);
}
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
let instance;
try {
  // Node 18 has no getImportObject; its WASI is preview1's.
  const imports = wasi.getImportObject
    ? wasi.getImportObject()
    : { wasi_snapshot_preview1: wasi.wasiImport };
  instance = new WebAssembly.Instance(module, imports);
} catch (error) {
  fail(stderr, 125, `${program}: ${error.message}`);
}
const why = unfit(instance.exports);
if (why !== null) {
  fail(stderr, 125, `${program}: ${why}`);
}
let status;
try {
  status = wasi.start(instance);
} catch (error) {
  fail(stderr, 134, `${program}: ${error.name}: ${error.message}`);
}
process.exit(status);
