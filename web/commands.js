// SPDX-License-Identifier: BSD-2-Clause
// WASI commands in a browser, under @bjorn3/browser_wasi_shim, as the page
// runs its programs (page.js), and the benchmark's floor runs two empty
// ones the same way (bench/floor.js): standard input the bytes given, as a
// pipe; standard output kept; standard error thrown away.
import { Fd, WASI } from "@bjorn3/browser_wasi_shim";

// Modules of programs' bytes in base64, by their names: decoded by the
// browser itself where it can, and compiled.
export function compile(programs) {
  const decode = Uint8Array.fromBase64 ??
    ((text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0)));
  const modules = {};
  for (const [name, base64] of Object.entries(programs)) {
    modules[name] = new WebAssembly.Module(decode(base64));
  }
  return modules;
}

// Standard input: the bytes given, each read once, from the first, as from
// a pipe, which cannot seek.
class Input extends Fd {
  constructor(data) {
    super();
    this.data = data;
  }

  fd_read(size) {
    const data = this.data.subarray(0, size);
    this.data = this.data.subarray(data.length);
    return { ret: 0, data };
  }
}

// An output: each write kept, whole, in chunks, as to a pipe that takes
// all.
class Output extends Fd {
  constructor(chunks) {
    super();
    this.chunks = chunks;
  }

  fd_write(data) {
    this.chunks.push(data.slice());
    return { ret: 0, nwritten: data.length };
  }
}

// Runs module, the command name, with the arguments and input (bytes) on
// standard input; gives its exit status and what it wrote to standard
// output, as text.
export function start(module, name, args, input) {
  const chunks = [];
  const fds = [new Input(input), new Output(chunks), new Output([])];
  const wasi = new WASI([name, ...args], [], fds,
    { debug: false });
  const instance = new WebAssembly.Instance(module,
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
