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
import sys
import tarfile
import time
import zipfile


def normal_tar(data, epoch):
    """The tar archive in data with its members sorted, owned by root and
    dated epoch."""
    src = tarfile.open(fileobj=io.BytesIO(data))
    members = sorted(src.getmembers(), key=lambda m: m.name)
    out = io.BytesIO()
    with tarfile.open(fileobj=out, mode="w", format=tarfile.GNU_FORMAT) as dst:
        for m in members:
            body = src.extractfile(m) if m.isreg() else None
            m.uid = m.gid = 0
            m.uname = m.gname = "root"
            m.mtime = epoch
            dst.addfile(m, body)
    return out.getvalue(), members


def gzipped(data):
    out = io.BytesIO()
    with gzip.GzipFile(filename="", mode="wb", fileobj=out, mtime=0,
                       compresslevel=9) as f:
        f.write(data)
    return out.getvalue()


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
