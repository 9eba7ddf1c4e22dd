// SPDX-License-Identifier: BSD-2-Clause
// What a WASI command needs of Node, whichever WASI implementation runs
// it: its module, the descriptors of its standard streams, and its run,
// with the exit status it ends with, or 125 and one line where it cannot
// run at all, or 134 and one line where it traps.
//
// Node's own streams are never touched, not even through an import of
// node:process, whose named exports read process.stdin and the others:
// that would make Node switch each pipe and socket to non-blocking, and
// the program's first read that found nothing yet would fail.
import { closeSync, constants, fstatSync, openSync, readFileSync, statSync,
  writeSync } from "node:fs";
import { basename } from "node:path";

// Sets SIGUSR1 back to its default action, with which it ends this
// process as it ends the native program.  Node takes it as the signal to
// open its inspector, a debugging port on 127.0.0.1 that any program of
// the machine could connect to and run code in this process through.  A
// listener added and taken away again leaves the default action, as libuv
// sets it when the last one goes.  Node's other signals already end it as
// they end the program: SIGINT and SIGTERM after it has set the terminals
// back.
export function nativeSignals() {
  const none = () => {};
  process.on("SIGUSR1", none);
  process.off("SIGUSR1", none);
}

// The field name of what Linux tells of descriptor fd in
// /proc/self/fdinfo, as a number in base, or null where it is not told.
export function fdinfo(fd, name, base) {
  let info;
  try {
    info = readFileSync(`/proc/self/fdinfo/${fd}`, "latin1");
  } catch {
    return null;
  }
  const field = new RegExp(`^${name}:\\s*(\\w+)$`, "m").exec(info);
  return field === null ? null : parseInt(field[1], base);
}

// Whether standard stream fd was closed when Node started, which then
// opened /dev/null for reading and writing in its place.  A shell opens a
// /dev/null given as a standard stream for reading or for writing only, as
// the descriptor's flags tell; where they are not told, a closed stream
// stays the /dev/null that Node put there.
function closed(fd) {
  const stat = fstatSync(fd);
  if (!stat.isCharacterDevice() || stat.rdev !== statSync("/dev/null").rdev) {
    return false;
  }
  const flags = fdinfo(fd, "flags", 8);
  return flags !== null && (flags & 3) === 2;
}

// The descriptor the program gets for standard stream fd, which it reads
// (flags "r") or writes ("w"), and the one to close once every stream has
// its own, or null:
// - for a stream that was closed, one on which that fails, as it would on
//   the closed stream;
// - for a terminal or another device, a description of its own (reopen),
//   where that opens the same device;
// - for anything else, fd itself, at its offset, with its flags as given.
function stream(fd, flags) {
  if (closed(fd)) {
    return [openSync("/dev/null", flags === "r" ? "w" : "r"), null];
  }
  if (fstatSync(fd).isCharacterDevice()) {
    const own = reopen(fd, flags);
    if (own !== null) {
      return [own, fd];
    }
  }
  return [fd, null];
}

// A description of its own of the device of descriptor fd, or null where
// none opens the same device: Node sets each terminal back at exit as it
// found it, and aborts when the terminal has hung up, but leaves alone a
// descriptor that has been closed, as fd then is.
//
// It keeps the access that fd was given, as its flags tell, so that a
// device given for writing only cannot be read, nor one given for reading
// only written, as natively; where the flags are not told, it gets the
// access that the program needs.  It keeps fd's status flags: a terminal
// given non-blocking stays so, and a read that finds nothing yet fails, as
// natively.  It is opened with O_NOCTTY: in a session with no controlling
// terminal (after setsid), an open without it would make the terminal
// Node's, whose hang-up would then end Node by SIGHUP, where the native
// program sees a read fail.
//
// Some devices open a new one at each open: the master of a
// pseudo-terminal (/dev/ptmx) gives a new pseudo-terminal, whose index
// differs.  Those keep fd itself, and Node may then abort at exit should
// the device hang up.
const ACCESS = [constants.O_RDONLY, constants.O_WRONLY, constants.O_RDWR];
const STATUS = ["O_APPEND", "O_NONBLOCK", "O_DSYNC", "O_SYNC", "O_DIRECT",
  "O_NOATIME"].reduce((all, name) => all | (constants[name] ?? 0), 0);
function reopen(fd, flags) {
  const given = fdinfo(fd, "flags", 8);
  const needed = flags === "r" ? constants.O_RDONLY : constants.O_WRONLY;
  const access = given === null ? needed : ACCESS[given & 3] ?? needed;
  const status = given === null ? 0 : given & STATUS;
  let own;
  try {
    own = openSync(`/dev/fd/${fd}`, access | status | constants.O_NOCTTY);
  } catch {
    return null;
  }
  const [was, is] = [fstatSync(fd), fstatSync(own)];
  if (was.dev === is.dev && was.ino === is.ino && was.rdev === is.rdev &&
      fdinfo(fd, "tty-index", 10) === fdinfo(own, "tty-index", 10)) {
    return own;
  }
  closeSync(own);
  return null;
}

// The descriptors of standard input, output and error for the program.
export function streams() {
  const chosen = [stream(0, "r"), stream(1, "w"), stream(2, "w")];
  for (const [, original] of chosen) {
    if (original !== null) {
      closeSync(original);
    }
  }
  return chosen.map(([fd]) => fd);
}

// Why a module's exports cannot be run as a WASI command, or null.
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

// Ends this process with status after one line on stderr, the descriptor
// of standard error, as far as it can be written: the runner's name, then
// the first line of message.
export function fail(stderr, status, message) {
  const runner = basename(process.argv[1]);
  try {
    writeSync(stderr, `${runner}: ${message.split("\n")[0]}\n`);
  } catch {
    // A standard error that cannot be written loses the line.
  }
  process.exit(status);
}

// The module in the file program; ends with 125 where there is none.
export function load(program) {
  try {
    return new WebAssembly.Module(readFileSync(program));
  } catch (error) {
    return fail(2, 125, `${program}: ${error.message}`);
  }
}

// Runs module, the command program, with the WASI imports under
// start(instance), which gives its exit status; stderr is the descriptor
// of standard error for the one line of a run that fails.
export function launch(program, module, imports, stderr, start) {
  let instance;
  try {
    instance = new WebAssembly.Instance(module, imports);
  } catch (error) {
    fail(stderr, 125, `${program}: ${error.message}`);
  }
  const why = unfit(instance.exports);
  if (why !== null) {
    fail(stderr, 125, `${program}: ${why}`);
  }
  try {
    return start(instance);
  } catch (error) {
    return fail(stderr, 134, `${program}: ${error.name}: ${error.message}`);
  }
}
