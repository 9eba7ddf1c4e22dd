# SPDX-License-Identifier: BSD-2-Clause
"""Rewrites packages that cpack made so that they hold the same bytes
whatever machine, folder, file system, user or time made them.

cpack takes its members in the order the file system lists them, gives
them the owner who built them, and in a .deb the permissions that the umask
gave; this keeps their names, contents and modes and sets the rest:

- members in the order of their names, each owned by root (0/0), dated
  SOURCE_DATE_EPOCH;
- a .tar.gz compressed again with gzip's header holding no name and no
  time;
- a .zip with no extra fields (which hold the builder's user and group),
  its dates SOURCE_DATE_EPOCH in UTC;
- a .deb as dpkg-deb makes one: each ar member mode 0644, owner 0/0, dated
  SOURCE_DATE_EPOCH, its control and data archives rewritten as above, and
  Installed-Size as dpkg counts it, in KiB: each file's size rounded up,
  and 1 for each other member, whatever the size of the file system's
  folders.

Usage: repack.py SOURCE_DATE_EPOCH PACKAGE...
"""

import gzip
import io
import lzma
import struct
import sys
import tarfile
import time
import zipfile
import zlib

BLOCK = 512
# An archive ends with two empty blocks and fills its last record of 20.
RECORD = 20 * BLOCK
KINDS = {tarfile.REGTYPE: b"0", tarfile.AREGTYPE: b"0", tarfile.DIRTYPE: b"5"}


def octal(value, size):
    """A number field of a tar header: octal digits and a NUL."""
    return b"%0*o\0" % (size - 1, value)


def text(value, size):
    """A text field of a tar header, filled with NULs."""
    data = value.encode()
    if len(data) >= size:
        sys.exit("repack: %r is too long for a tar header" % value)
    return data + b"\0" * (size - len(data))


def tar_member(name, kind, mode, body, epoch):
    """One member of a GNU tar archive, owned by root and dated epoch: its
    header, written field by field, and its body filled to a block.  kind
    is tarfile's REGTYPE or DIRTYPE; a folder's name ends with a slash."""
    if kind not in KINDS:
        sys.exit("repack: %s is neither a file nor a folder" % name)
    if kind == tarfile.DIRTYPE and not name.endswith("/"):
        name += "/"
    header = (text(name, 100) + octal(mode & 0o7777, 8) + octal(0, 8) +
              octal(0, 8) + octal(len(body), 12) + octal(epoch, 12) +
              b" " * 8 + KINDS[kind] + text("", 100) + b"ustar  \0" +
              text("root", 32) + text("root", 32) + text("", 8) +
              text("", 8) + text("", 155))
    header += b"\0" * (BLOCK - len(header))
    checksum = b"%06o\0" % sum(header)
    header = header[:148] + checksum + header[155:]
    return header + body + b"\0" * (-len(body) % BLOCK)


def tar_archive(members, epoch):
    """A GNU tar archive of (name, kind, mode, body), in that order."""
    out = b"".join(tar_member(name, kind, mode, body, epoch)
                   for name, kind, mode, body in members)
    out += b"\0" * (2 * BLOCK)
    return out + b"\0" * (-len(out) % RECORD)


def normal_tar(data, epoch):
    """The tar archive in data with its members sorted, owned by root and
    dated epoch, and the members as tarfile read them."""
    src = tarfile.open(fileobj=io.BytesIO(data))
    members = sorted(src.getmembers(), key=lambda m: m.name)
    rows = [(m.name, m.type, m.mode,
             src.extractfile(m).read() if m.isreg() else b"")
            for m in members]
    return tar_archive(rows, epoch), members


def gzipped(data):
    """data compressed as gzip -9n does it: a header with no name and no
    time, written field by field, then the deflated data, its CRC-32 and
    its size."""
    header = b"\x1f\x8b\x08\x00" + struct.pack("<I", 0) + b"\x02\xff"
    deflate = zlib.compressobj(9, zlib.DEFLATED, -zlib.MAX_WBITS,
                               zlib.DEF_MEM_LEVEL, 0)
    body = deflate.compress(data) + deflate.flush()
    return header + body + struct.pack("<II", zlib.crc32(data) & 0xFFFFFFFF,
                                       len(data) & 0xFFFFFFFF)


def compress(name, data):
    if name.endswith(".gz"):
        return gzipped(data)
    if name.endswith(".xz"):
        return lzma.compress(data, format=lzma.FORMAT_XZ)
    if name.endswith(".tar"):
        return data
    sys.exit("repack: cannot compress %s again" % name)


def decompress(name, data):
    if name.endswith(".gz"):
        return gzip.decompress(data)
    if name.endswith(".xz"):
        return lzma.decompress(data)
    if name.endswith(".tar"):
        return data
    sys.exit("repack: cannot read %s" % name)


def repack_tgz(path, epoch):
    with open(path, "rb") as f:
        data = gzip.decompress(f.read())
    with open(path, "wb") as f:
        f.write(gzipped(normal_tar(data, epoch)[0]))


def repack_zip(path, epoch):
    stamp = time.gmtime(epoch)[:6]
    with zipfile.ZipFile(path) as src:
        entries = [(info, src.read(info)) for info in src.infolist()]
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as dst:
        for old, body in sorted(entries, key=lambda e: e[0].filename):
            info = zipfile.ZipInfo(old.filename, date_time=stamp)
            info.create_system = 3  # Unix, so that the mode is read
            info.external_attr = old.external_attr
            if old.is_dir():
                info.compress_type = zipfile.ZIP_STORED
            else:
                info.compress_type = zipfile.ZIP_DEFLATED
            dst.writestr(info, body, compresslevel=9)
    with open(path, "wb") as f:
        f.write(out.getvalue())


def ar_members(data):
    """The members of an ar archive: (name field, body) in order."""
    if not data.startswith(b"!<arch>\n"):
        sys.exit("repack: not an ar archive")
    at, members = 8, []
    while at < len(data):
        header = data[at:at + 60]
        size = int(header[48:58])
        members.append((header[:16], data[at + 60:at + 60 + size]))
        at += 60 + size + size % 2
    return members


def installed_size(members):
    """Installed-Size as dpkg counts it: KiB a file, rounded up, and 1 a
    folder or any other member."""
    kib = 0
    for m in members:
        if m.name in (".", "./"):
            continue
        kib += (m.size + 1023) // 1024 if m.isreg() else 1
    return kib


def with_installed_size(control, kib):
    """The control archive with its control file's Installed-Size set."""
    src = tarfile.open(fileobj=io.BytesIO(control))
    out = io.BytesIO()
    with tarfile.open(fileobj=out, mode="w", format=tarfile.GNU_FORMAT) as dst:
        for m in src.getmembers():
            body = src.extractfile(m).read() if m.isreg() else None
            if m.name in ("control", "./control"):
                lines = ["Installed-Size: %d" % kib
                         if line.startswith("Installed-Size:") else line
                         for line in body.decode().splitlines()]
                body = ("\n".join(lines) + "\n").encode()
                m.size = len(body)
            dst.addfile(m, io.BytesIO(body) if body is not None else None)
    return out.getvalue()


def repack_deb(path, epoch):
    with open(path, "rb") as f:
        members = ar_members(f.read())
    bodies = []
    data_members = None
    for field, body in members:
        name = field.decode().strip().rstrip("/")
        if name.startswith("data.tar"):
            tar, data_members = normal_tar(decompress(name, body), epoch)
            body = compress(name, tar)
        bodies.append([field, name, body])
    for entry in bodies:
        field, name, body = entry
        if name.startswith("control.tar"):
            tar = with_installed_size(decompress(name, body),
                                      installed_size(data_members))
            entry[2] = compress(name, normal_tar(tar, epoch)[0])
    out = bytearray(b"!<arch>\n")
    for field, name, body in bodies:
        out += field + b"%-12d%-6d%-6d%-8s%-10d`\n" % (
            epoch, 0, 0, b"100644", len(body))
        out += body + (b"\n" if len(body) % 2 else b"")
    with open(path, "wb") as f:
        f.write(out)


def main():
    if len(sys.argv) < 3 or not sys.argv[1].isdigit():
        sys.exit(__doc__.split("\n\n")[-1])
    epoch = int(sys.argv[1])
    for path in sys.argv[2:]:
        if path.endswith(".tar.gz"):
            repack_tgz(path, epoch)
        elif path.endswith(".zip"):
            repack_zip(path, epoch)
        elif path.endswith(".deb"):
            repack_deb(path, epoch)
        else:
            sys.exit("repack: no rule for %s" % path)


if __name__ == "__main__":
    main()
