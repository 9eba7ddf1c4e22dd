// SPDX-License-Identifier: BSD-2-Clause
// Runs a WASI command as wasi/run.mjs does, under a second implementation
// of WASI, @bjorn3/browser_wasi_shim, written in JavaScript with no part of
// Node's: node wasi_shim.mjs PROGRAM.wasm [ARGUMENT...].  Its standard
// streams are Node's descriptors (wasi/host.mjs), read and written with
// Node's synchronous calls; the exit statuses are run.mjs's.
import { fstatSync, readSync, writeSync } from "node:fs";
import { Fd, WASI, wasi } from "@bjorn3/browser_wasi_shim";
import { fail, fdinfo, launch, load, streams } from "../../wasi/host.mjs";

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

// One of Node's descriptors as a WASI descriptor.  A regular file is read
// at a position of its own, starting at the descriptor's offset, which
// the program may seek; Node has no call that sets an offset, so at the end
// the descriptor's offset is moved on to that position by reading up to
// it.  Where the offset is not told, or for anything but a regular file,
// the descriptor is read where it stands and cannot seek.
class Stream extends Fd {
  constructor(fd) {
    super();
    this.fd = fd;
    this.stat = fstatSync(fd);
    const offset = this.stat.isFile() ? fdinfo(fd, "pos", 10) : null;
    this.start = offset === null ? null : BigInt(offset);
    this.position = this.start;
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
    if (this.position !== null) {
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
      const count = readSync(this.fd, data, 0, size, this.position);
      if (this.position !== null) {
        this.position += BigInt(count);
      }
      return { ret: wasi.ERRNO_SUCCESS, data: data.subarray(0, count) };
    } catch (error) {
      return { ret: errno(error), data: new Uint8Array() };
    }
  }

  fd_write(data) {
    try {
      return { ret: wasi.ERRNO_SUCCESS, nwritten: writeSync(this.fd, data) };
    } catch (error) {
      return { ret: errno(error), nwritten: 0 };
    }
  }

  fd_seek(offset, whence) {
    if (this.position === null) {
      return { ret: wasi.ERRNO_SPIPE, offset: 0n };
    }
    const from = {
      [wasi.WHENCE_SET]: 0n,
      [wasi.WHENCE_CUR]: this.position,
      [wasi.WHENCE_END]: BigInt(fstatSync(this.fd).size),
    }[whence];
    if (from === undefined || from + offset < 0n) {
      return { ret: wasi.ERRNO_INVAL, offset: 0n };
    }
    this.position = from + offset;
    return { ret: wasi.ERRNO_SUCCESS, offset: this.position };
  }

  fd_tell() {
    return this.fd_seek(0n, wasi.WHENCE_CUR);
  }

  // Moves the descriptor's offset on to the position the program reached.
  settle() {
    const chunk = new Uint8Array(65536);
    while (this.position !== null && this.start < this.position) {
      const want = Number(this.position - this.start);
      const count = readSync(this.fd, chunk, 0, Math.min(want, chunk.length),
        null);
      if (count === 0) {
        break;
      }
      this.start += BigInt(count);
    }
  }
}

const [program, ...args] = process.argv.slice(2);
if (program === undefined) {
  fail(2, 2, "usage: node wasi_shim.mjs PROGRAM.wasm [ARGUMENT...]");
}
const module = load(program);
const fds = streams().map((fd) => new Stream(fd));
const shim = new WASI([program.replace(/^.*\//, ""), ...args], [], fds, {
  debug: false,
});
const status = launch(program, module,
  { wasi_snapshot_preview1: shim.wasiImport }, fds[2].fd,
  (instance) => shim.start(instance));
fds[0].settle();
process.exit(status);
