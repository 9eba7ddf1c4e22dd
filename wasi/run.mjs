// SPDX-License-Identifier: BSD-2-Clause
// Runs a WASI command under Node: node --no-warnings run.mjs PROGRAM.wasm
// [ARGUMENT...].  The program gets this process's standard input, output
// and error, its own name and the arguments, and no environment and no
// files; this process ends with the program's exit status, with 134 and one
// line on standard error when the program traps, or with 125 and one line
// when the program cannot be run at all.
//
// Node's own streams are never touched, not even through an import of
// node:process, whose named exports read process.stdin and the others:
// that would make Node switch each pipe and socket to non-blocking, and
// the program's first read that found nothing yet would fail.
import { closeSync, fstatSync, openSync, readFileSync, statSync, writeSync }
  from "node:fs";
import { WASI } from "node:wasi";

const [program, ...args] = process.argv.slice(2);
let stderr = 2;

// Ends this process with status after one line on standard error, as far
// as it can be written.
function fail(status, message) {
  try {
    writeSync(stderr, `run.mjs: ${message.split("\n")[0]}\n`);
  } catch {
    // A standard error that cannot be written loses the line.
  }
  process.exit(status);
}

// Whether standard stream fd was closed when Node started, which then
// opened /dev/null for reading and writing in its place.  A shell opens a
// /dev/null given as a standard stream for reading or for writing only, as
// the descriptor's flags tell on Linux; elsewhere, a closed stream stays
// the /dev/null that Node put there.
function closed(fd) {
  const stat = fstatSync(fd);
  if (!stat.isCharacterDevice() || stat.rdev !== statSync("/dev/null").rdev) {
    return false;
  }
  let info;
  try {
    info = readFileSync(`/proc/self/fdinfo/${fd}`, "latin1");
  } catch {
    return false;
  }
  const flags = /^flags:\s*([0-7]+)$/m.exec(info);
  return flags !== null && (parseInt(flags[1], 8) & 3) === 2;
}

// The descriptor the program gets for standard stream fd, which it reads
// (flags "r") or writes ("w"):
// - for a stream that was closed, one on which that fails, as it would on
//   the closed stream;
// - for a terminal, a description of its own: Node sets each terminal back
//   at exit as it found it, and aborts when the terminal has hung up, but
//   leaves alone a descriptor that has been closed, as this one then is;
// - for anything else, fd itself, at its offset, blocking as it was given.
// It returns the descriptor, and what to close once every stream has its
// own.
function stream(fd, flags) {
  if (closed(fd)) {
    return [openSync("/dev/null", flags === "r" ? "w" : "r"), null];
  }
  if (fstatSync(fd).isCharacterDevice()) {
    try {
      return [openSync(`/dev/fd/${fd}`, flags), fd];
    } catch {
      // Then Node may abort at exit should the terminal hang up.
    }
  }
  return [fd, null];
}

// Why a module cannot be run as a WASI command, or null.
function unfit(exports) {
  if (!(exports.memory instanceof WebAssembly.Memory)) {
    return "exports no memory";
  }
  if (typeof exports._start !== "function") {
    return "exports no _start";
  }
  if ("_initialize" in exports) {
    return "exports _initialize, as a library does";
  }
  return null;
}

if (program === undefined) {
  fail(2, "usage: node --no-warnings run.mjs PROGRAM.wasm [ARGUMENT...]");
}
let module;
try {
  module = new WebAssembly.Module(readFileSync(program));
} catch (error) {
  fail(125, `${program}: ${error.message}`);
}
const streams = [stream(0, "r"), stream(1, "w"), stream(2, "w")];
for (const [, original] of streams) {
  if (original !== null) {
    closeSync(original);
  }
}
stderr = streams[2][0];
const wasi = new WASI({
  version: "preview1",
  args: [program.replace(/^.*\//, ""), ...args],
  env: {},
  stdin: streams[0][0],
  stdout: streams[1][0],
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
  fail(125, `${program}: ${error.message}`);
}
const why = unfit(instance.exports);
if (why !== null) {
  fail(125, `${program}: ${why}`);
}
let status;
try {
  status = wasi.start(instance);
} catch (error) {
  fail(134, `${program}: ${error.name}: ${error.message}`);
}
process.exit(status);
