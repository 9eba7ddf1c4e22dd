# SPDX-License-Identifier: BSD-2-Clause
"""What each package holds and where, as the README and docs/ports.md
promise it, and that its programs are the very ones the tests ran: makes
the build's packages with cpack in a folder of its own, then checks each
by its kind, told by its name.

The layouts, each the package's files below its top folder (if it has
one), without the folders:

- a Linux .tar.gz (the README's "How to install each" and
  docs/building.md's "Installing"): README at the top, the programs in
  bin/, the manual pages in share/man/man1/, the licence (copyright) and
  the changelog in share/doc/harvune/;
- the .deb: the same installed into /usr, without the README;
- the Windows .zip: the programs in bin/, README.txt and LICENSE.txt in the
  folder above;
- the DOS .zip: as FreeDOS's package tools install one (docs/ports.md);
- the WebAssembly .tar.gz: both programs, run.mjs with its host.mjs, the
  page, README and LICENSE (the README's table).

The Linux programs are stripped as cpack packs them: each must be the
build's program, stripped by the build's strip; the others are packed as
they are built.

Usage: python3 tests/packages.py SITE CPACK CPACKCONFIG STRIP
  SITE          the build's site file (tests/site.json): the programs
  CPACK         cpack, beside the build's cmake
  CPACKCONFIG   the build's CPackConfig.cmake
  STRIP         the build's strip, for the Linux programs
"""

import fnmatch
import io
import json
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile
import zipfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness.program import documented_version  # noqa: E402

MAN = ["share/man/man1/harvune.1.gz", "share/man/man1/harvune16.1.gz"]
DOC = ["share/doc/harvune/changelog.gz", "share/doc/harvune/copyright"]
# kind: (the file names of its kind, its top folder's, its files, each
# program's file)
KINDS = {
    "linux": ("harvune-{v}-Linux*.tar.gz", "harvune-{v}-Linux*",
              ["README", "bin/harvune", "bin/harvune16"] + MAN + DOC,
              {"harvune": "bin/harvune", "harvune16": "bin/harvune16"}),
    "deb": ("harvune_{v}_*.deb", None,
            ["usr/bin/harvune", "usr/bin/harvune16"] +
            ["usr/" + name for name in MAN + DOC],
            {"harvune": "usr/bin/harvune",
             "harvune16": "usr/bin/harvune16"}),
    "windows": ("harvune-{v}-win64.zip", "harvune-{v}-win64",
                ["README.txt", "LICENSE.txt", "bin/harvune.exe",
                 "bin/harvune16.exe"],
                {"harvune": "bin/harvune.exe",
                 "harvune16": "bin/harvune16.exe"}),
    "dos": ("HARVUNE.zip", None,
            ["APPINFO/HARVUNE.LSM", "BIN/HARVUNE.EXE", "BIN/HARVUN16.EXE",
             "DOC/HARVUNE/READ.ME", "DOC/HARVUNE/LICENSE.TXT"],
            {"harvune": "BIN/HARVUNE.EXE", "harvune16": "BIN/HARVUN16.EXE"}),
    "wasi": ("harvune-{v}-wasi.tar.gz", "harvune-{v}-wasi",
             ["harvune.wasm", "harvune16.wasm", "run.mjs", "host.mjs",
              "harvune.html", "README", "LICENSE"],
             {"harvune": "harvune.wasm", "harvune16": "harvune16.wasm"}),
}


def members(path):
    """The package's files: {name: bytes}, folders left out."""
    if path.endswith(".zip"):
        with zipfile.ZipFile(path) as z:
            return {i.filename: z.read(i) for i in z.infolist()
                    if not i.is_dir()}
    if path.endswith(".deb"):
        return members_of_tar(data_of_deb(path))
    with open(path, "rb") as f:
        return members_of_tar(f.read())


def members_of_tar(data):
    with tarfile.open(fileobj=io.BytesIO(data)) as t:
        return {m.name[2:] if m.name.startswith("./") else m.name:
                t.extractfile(m).read() for m in t.getmembers() if m.isfile()}


def data_of_deb(path):
    """The data.tar member of the .deb, an ar archive."""
    with open(path, "rb") as f:
        data = f.read()
    at = 8  # "!<arch>\n"
    while at < len(data):
        name = data[at:at + 16].decode().strip().rstrip("/")
        size = int(data[at + 48:at + 58].decode())
        if name.startswith("data.tar"):
            return data[at + 60:at + 60 + size]
        at += 60 + size + size % 2
    raise SystemExit("%s holds no data.tar" % path)


def kind_of(name, version):
    for kind, (pattern, _, _, _) in KINDS.items():
        if fnmatch.fnmatch(name, pattern.format(v=version)):
            return kind
    return None


def check(path, kind, version, programs, strip):
    """The faults of the package at path, of kind."""
    _, top, files, packed = KINDS[kind]
    held = members(path)
    name = os.path.basename(path)
    faults = []
    if top:
        tops = {member.split("/", 1)[0] for member in held}
        if len(tops) != 1 or not fnmatch.fnmatch(
                tops.copy().pop(), top.format(v=version)):
            return ["%s: its files are not all in one folder %s, but in %s"
                    % (name, top.format(v=version), sorted(tops))]
        held = {member.split("/", 1)[1]: data
                for member, data in held.items()}
    for missing in sorted(set(files) - set(held)):
        faults.append("%s holds no %s" % (name, missing))
    for extra in sorted(set(held) - set(files)):
        faults.append("%s holds %s, which its docs do not name" % (
            name, extra))
    for program, member in packed.items():
        if member in held and held[member] != built(programs[program],
                                                    kind, strip):
            faults.append("%s: %s is not the program the tests ran, %s" % (
                name, member, programs[program]))
    return faults


def built(path, kind, strip):
    """The program as the package must hold it: stripped, for Linux."""
    if kind not in ("linux", "deb"):
        with open(path, "rb") as f:
            return f.read()
    with tempfile.TemporaryDirectory() as folder:
        copy = os.path.join(folder, "program")
        shutil.copy(path, copy)
        subprocess.run([strip, copy], check=True)
        with open(copy, "rb") as f:
            return f.read()


def make_and_check(cpack, config, folder, version, programs, strip):
    """Makes the packages in folder: the faults, and the packages' names."""
    made = subprocess.run([cpack, "--config", config, "-B", folder],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if made.returncode != 0:
        return ["cpack ended with status %d: %s" % (
            made.returncode, made.stdout.decode()[-600:])], []
    packages = sorted(name for name in os.listdir(folder)
                      if os.path.isfile(os.path.join(folder, name)))
    if not packages:
        return ["cpack made no package"], []
    faults = []
    for name in packages:
        kind = kind_of(name, version)
        if kind is None:
            faults.append("%s is no package that the README names" % name)
        else:
            faults += check(os.path.join(folder, name), kind, version,
                            programs, strip)
    return faults, packages


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__.split("\n\n")[-1])
    site_path, cpack, config, strip = sys.argv[1:]
    with open(site_path) as f:
        site = json.load(f)
    version = documented_version()
    # A folder of this run's own, beside any other run's.
    folder = tempfile.mkdtemp(dir=site["work"], prefix="packages-")
    try:
        faults, packages = make_and_check(cpack, config, folder, version,
                                          site["programs"], strip)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    for fault in faults:
        print("FAIL " + fault)
    print("%s: %s" % (", ".join(packages), "%d faults" % len(faults)
                      if faults else "as the docs promise"))
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
