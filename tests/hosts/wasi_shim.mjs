// SPDX-License-Identifier: BSD-2-Clause
// Runs a WASI command as wasi/run.mjs does, under a second implementation
// of WASI, @bjorn3/browser_wasi_shim, written in JavaScript with no part of
// Node's: node wasi_shim.mjs PROGRAM.wasm [ARGUMENT...].  Its standard
// streams are Node's descriptors (wasi/host.mjs), read and written with
// Node's synchronous calls; the exit statuses are run.mjs's.
import { fstatSync, readSync, writeSync } from "node:fs";
import { Fd, WASI, wasi } from "@bjorn3/browser_wasi_shim";
import { fail, fdinfo, launch, load, nativeSignals, streams }
  from "../../wasi/host.mjs";

nativeSignals();

// WASI's numbers for the errors that Node's calls name.
const ERRNO = {
  EAGAIN: wasi.ERRNO_AGAIN,
  EBADF: wasi.ERRNO_BADF,
  EFBIG: wasi.ERRNO_FBIG,
  EINTR: wasi.ERRNO_INTR,
  EIO: wasi.ERRNO_IO,
  EISDIR: wasi.ERRNO_ISDIR,
  ENOSPC: wasi.ERRNO_NOSPC,
  EPIPE: wasi.ERRNO_PIPE,
};

function errno(error) {
  return ERRNO[error.code] ?? wasi.ERRNO_IO;
}

// The offset of one open file, a regular file's: where the standard
// streams that share it read and write.  Node has no call that sets an
// offset, so the program's reads are made at a position of its own, which
// it may seek, and the offset is moved on to that position by reading up
// to it (settle) before a write, which is made at the offset (so that a
// file opened to append is appended to), and at the end.
class Offset {
  constructor(fd, at) {
    this.fd = fd;
    this.at = at;
    this.position = at;
  }

  // Moves the offset on to the position the program reached, as far as
  // the file can be read.
  settle() {
    const chunk = new Uint8Array(65536);
    while (this.at < this.position) {
      const want = Number(this.position - this.at);
      let count;
      try {
        count = readSync(this.fd, chunk, 0, Math.min(want, chunk.length),
          null);
      } catch {
        count = 0;
      }
      if (count === 0) {
        break;
      }
      this.at += BigInt(count);
    }
  }

  // After a write of count bytes at the offset, where it now stands.
  wrote(count) {
    const at = fdinfo(this.fd, "pos", 10);
    this.at = at === null ? this.at + BigInt(count) : BigInt(at);
    this.position = this.at;
  }
}

// The offset of each descriptor fds holds, or null for one that is no
// regular file or whose offset is not told.  Descriptors of one file with
// the same flags at the same offset share one: they are taken as one open
// file, as <>FILE >&0 gives it (and as two opens of it alike would not be).
function offsets(fds) {
  const shared = new Map();
  return fds.map((fd) => {
    const stat = fstatSync(fd);
    const at = stat.isFile() ? fdinfo(fd, "pos", 10) : null;
    if (at === null) {
      return null;
    }
    const key = [stat.dev, stat.ino, fdinfo(fd, "flags", 8), at].join(" ");
    if (!shared.has(key)) {
      shared.set(key, new Offset(fd, BigInt(at)));
    }
    return shared.get(key);
  });
}

// One of Node's descriptors as a WASI descriptor, with its offset, if it
// has one (offsets); one with none is read and written where it stands
// and cannot seek.
class Stream extends Fd {
  constructor(fd, offset) {
    super();
    this.fd = fd;
    this.stat = fstatSync(fd);
    this.offset = offset;
  }

  filetype() {
    if (this.stat.isFile()) {
      return wasi.FILETYPE_REGULAR_FILE;
    }
    if (this.stat.isCharacterDevice()) {
      return wasi.FILETYPE_CHARACTER_DEVICE;
    }
    if (this.stat.isSocket()) {
      return wasi.FILETYPE_SOCKET_STREAM;
    }
    return wasi.FILETYPE_UNKNOWN;
  }

  fd_fdstat_get() {
    const fdstat = new wasi.Fdstat(this.filetype(), 0);
    fdstat.fs_rights_base = BigInt(wasi.RIGHTS_FD_READ | wasi.RIGHTS_FD_WRITE);
    if (this.offset !== null) {
      fdstat.fs_rights_base |= BigInt(wasi.RIGHTS_FD_SEEK | wasi.RIGHTS_FD_TELL);
    }
    return { ret: wasi.ERRNO_SUCCESS, fdstat };
  }

  fd_filestat_get() {
    const filestat = new wasi.Filestat(BigInt(this.stat.ino), this.filetype(),
      BigInt(this.stat.size));
    return { ret: wasi.ERRNO_SUCCESS, filestat };
  }

  fd_read(size) {
    const data = new Uint8Array(size);
    try {
      const count = readSync(this.fd, data, 0, size,
        this.offset?.position ?? null);
      if (this.offset !== null) {
        this.offset.position += BigInt(count);
      }
      return { ret: wasi.ERRNO_SUCCESS, data: data.subarray(0, count) };
    } catch (error) {
      return { ret: errno(error), data: new Uint8Array() };
    }
  }

  fd_write(data) {
    try {
      this.offset?.settle();
      const nwritten = writeSync(this.fd, data);
      this.offset?.wrote(nwritten);
      return { ret: wasi.ERRNO_SUCCESS, nwritten };
    } catch (error) {
      return { ret: errno(error), nwritten: 0 };
    }
  }

  fd_seek(offset, whence) {
    if (this.offset === null) {
      return { ret: wasi.ERRNO_SPIPE, offset: 0n };
    }
    const from = {
      [wasi.WHENCE_SET]: 0n,
      [wasi.WHENCE_CUR]: this.offset.position,
      [wasi.WHENCE_END]: BigInt(fstatSync(this.fd).size),
    }[whence];
    if (from === undefined || from + offset < 0n) {
      return { ret: wasi.ERRNO_INVAL, offset: 0n };
    }
    this.offset.position = from + offset;
    return { ret: wasi.ERRNO_SUCCESS, offset: this.offset.position };
  }

  fd_tell() {
    return this.fd_seek(0n, wasi.WHENCE_CUR);
  }
}

const [program, ...args] = process.argv.slice(2);
if (program === undefined) {
  fail(2, 2, "usage: node wasi_shim.mjs PROGRAM.wasm [ARGUMENT...]");
}
const module = load(program);
const given = streams();
const held = offsets(given);
const fds = given.map((fd, i) => new Stream(fd, held[i]));
const shim = new WASI([program.replace(/^.*\//, ""), ...args], [], fds, {
  debug: false,
});
const status = launch(program, module,
  { wasi_snapshot_preview1: shim.wasiImport }, fds[2].fd,
  (instance) => shim.start(instance));
for (const offset of held) {
  offset?.settle();
}
process.exit(status);
