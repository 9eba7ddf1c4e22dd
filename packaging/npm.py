#!/usr/bin/env python3
# SPDX-License-Identifier: BSD-2-Clause
"""Makes the npm package of the WebAssembly programs, harvune-VERSION.tgz,
from the WASI archive that cpack made (harvune-VERSION-wasi.tar.gz), as
npm pack lays one out: everything in the folder package/, with

- package.json: the name, version, description, licence and author (the
  maintainer) of the project's facts (packaging/meta.py), its Node
  (engines), and a command of each program (bin): no dependencies and no
  scripts of any kind;
- bin/harvune.mjs and bin/harvune16.mjs, the commands, each of which runs
  its program as node --no-warnings run.mjs PROGRAM.wasm does;
- from the archive: both programs, run.mjs with its host.mjs, README and
  LICENSE.

Its members are in the order of their names, owned by root and dated the
archive's time stamp, and compressed as gzip -9n does, so that the same
archive gives the same bytes.

Usage: npm.py SOURCE_DATE_EPOCH ARCHIVE PACKAGE
"""

import gzip
import io
import json
import os
import sys
import tarfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import meta  # noqa: E402
from repack import gzipped, tar_archive  # noqa: E402

PROGRAMS = ["harvune", "harvune16"]
# What the package takes of the archive.
TAKEN = ["harvune.wasm", "harvune16.wasm", "run.mjs", "host.mjs", "README",
         "LICENSE"]
# The oldest Node that runs the programs, as the archive's README says.
NODE = ">=18"

COMMAND = """\
#!/usr/bin/env node
// SPDX-License-Identifier: BSD-2-Clause
// The command {program}: runs {program}.wasm, beside this package's
// runner, with this process's standard streams, arguments and exit status,
// as node --no-warnings run.mjs {program}.wasm ARGUMENT... does.  Node's
// warning that its WASI is experimental stays off standard error.
import {{ fileURLToPath }} from "node:url";

process.removeAllListeners("warning");
process.argv.splice(1, 1,
  fileURLToPath(new URL("../run.mjs", import.meta.url)),
  fileURLToPath(new URL("../{program}.wasm", import.meta.url)));
await import("../run.mjs");
"""


def manifest():
    """package.json, as npm writes one: two spaces an indent, a line end
    at its end."""
    package = {
        "name": "harvune",
        "version": meta.version(),
        "description": meta.summary(),
        "license": meta.licence(),
        "author": meta.maintainer(),
        "type": "module",
        "bin": {program: "bin/%s.mjs" % program for program in PROGRAMS},
        "engines": {"node": NODE},
    }
    return (json.dumps(package, indent=2) + "\n").encode()


def main():
    if len(sys.argv) != 4 or not sys.argv[1].isdigit():
        sys.exit(__doc__.split("\n\n")[-1])
    epoch, archive, target = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    with open(archive, "rb") as f:
        data = gzip.decompress(f.read())
    members = [("package/package.json", tarfile.REGTYPE, 0o644, manifest())]
    for program in PROGRAMS:
        members.append(("package/bin/%s.mjs" % program, tarfile.REGTYPE,
                        0o755, COMMAND.format(program=program).encode()))
    with tarfile.open(fileobj=io.BytesIO(data)) as held:
        for member in held.getmembers():
            name = member.name.split("/", 1)[-1]
            if member.isfile() and name in TAKEN:
                members.append(("package/" + name, tarfile.REGTYPE,
                                member.mode, held.extractfile(member).read()))
    found = {name.split("/", 1)[1] for name, _, _, _ in members}
    lacking = sorted(set(TAKEN) - found)
    if lacking:
        sys.exit("npm.py: %s holds no %s" % (archive, ", ".join(lacking)))
    members.sort(key=lambda m: m[0])
    with open(target, "wb") as f:
        f.write(gzipped(tar_archive(members, epoch)))


if __name__ == "__main__":
    main()
