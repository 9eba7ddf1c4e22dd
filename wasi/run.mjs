// SPDX-License-Identifier: BSD-2-Clause
// Runs a WASI command under Node: node --no-warnings run.mjs PROGRAM.wasm
// [ARGUMENT...].  The program gets this process's standard input, output
// and error, its own name and the arguments, and no environment and no
// files; this process ends with the program's exit status, or with 125
// when the program cannot be loaded.
import { fstatSync, openSync } from "node:fs";
import { readFile } from "node:fs/promises";
import { argv, exit } from "node:process";
import { WASI } from "node:wasi";

const [program, ...args] = argv.slice(2);
if (program === undefined) {
  console.error("usage: node --no-warnings run.mjs PROGRAM.wasm [ARGUMENT...]");
  exit(2);
}
// Node reads and writes its own pipes and terminals without blocking, and
// passes a read that finds nothing yet to the program as an error.  So the
// program gets a description of its own of each pipe or terminal, opened
// anew, which blocks as the program expects; a file or any other standard
// stream it gets as it is, at its offset.
function stream(fd, path, flags) {
  const stat = fstatSync(fd);
  if (!stat.isFIFO() && !stat.isCharacterDevice()) {
    return fd;
  }
  try {
    return openSync(path, flags);
  } catch {
    return fd;
  }
}
const wasi = new WASI({
  version: "preview1",
  args: [program.replace(/^.*\//, ""), ...args],
  env: {},
  stdin: stream(0, "/dev/stdin", "r"),
  stdout: stream(1, "/dev/stdout", "w"),
  stderr: stream(2, "/dev/stderr", "w"),
  returnOnExit: true,
});
let instance;
try {
  const module = await WebAssembly.compile(await readFile(program));
  // Node 18 has no getImportObject; its WASI is preview1's.
  const imports = wasi.getImportObject
    ? wasi.getImportObject()
    : { wasi_snapshot_preview1: wasi.wasiImport };
  instance = await WebAssembly.instantiate(module, imports);
} catch (error) {
  console.error(`run.mjs: ${program}: ${error.message}`);
  exit(125);
}
exit(wasi.start(instance));
