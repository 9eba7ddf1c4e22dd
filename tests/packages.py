# SPDX-License-Identifier: BSD-2-Clause
"""What each package holds and where, as the README and docs/ports.md
promise it, and that its programs are the very ones the tests ran: makes
the build's packages with cpack in a folder of its own, then checks each
by its kind, told by its name.  With --distros, it makes instead, from the
source release (packaging/source-release), the packages that other
distributions' own tools build, each with its distribution's flags and
tested by its own run of the native suite: the RPM (rpmbuild -tb) and the
Arch package (makepkg, beside packaging/arch/PKGBUILD); their programs,
built anew, must be hardened as the .deb's are, and answer as the README's
examples show, once each.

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
  page, README and LICENSE (the README's table);
- the npm package, beside it: in package/, package.json, a command of each
  program in bin/, both programs, run.mjs with its host.mjs, README and
  LICENSE; installed with npm in a folder of its own, each command answers
  as the README's example shows;
- the RPM: the programs in /usr/bin, the manual pages, the changelog in
  /usr/share/doc/harvune/ and the licence in /usr/share/licenses/harvune/;
  the source RPM, its build file and the source release; rpmlint, with
  the project's filters (packaging/rpm/harvune.rpmlintrc), finds no error
  in either or in the build file, and no warning that docs/building.md
  does not explain;
- the Arch package: the same, with makepkg's .PKGINFO, .BUILDINFO and
  .MTREE at its top.

The Linux programs are stripped as cpack packs them: each must be the
build's program, stripped by the build's strip; the others are packed as
they are built.

Usage: python3 tests/packages.py SITE CPACK CPACKCONFIG STRIP
       python3 tests/packages.py SITE --distros KIND,...
  SITE          the build's site file (tests/site.json): the programs
  CPACK         cpack, beside the build's cmake
  CPACKCONFIG   the build's CPackConfig.cmake
  STRIP         the build's strip, for the Linux programs
  KIND          rpm or arch
"""

import datetime
import fnmatch
import gzip
import io
import json
import os
import shutil
import stat
import subprocess
import sys
import tarfile
import tempfile
import zipfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import docs  # noqa: E402
from harness.program import documented_version  # noqa: E402
from hosts import dos  # noqa: E402

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(TOP, "packaging"))
import meta  # noqa: E402
# The input that each program is run with once, from a package whose
# programs were built anew: the README's example of it gives the answer.
EXAMPLES = {"harvune": "9", "harvune16": "25"}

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
            ["APPINFO/HARVUNE.LSM", "DOC/HARVUNE/READ.ME",
             "DOC/HARVUNE/LICENSE.TXT"] +
            ["BIN/%s.EXE" % name for name in dos.NAMES.values()],
            {program: "BIN/%s.EXE" % name
             for program, name in dos.NAMES.items()}),
    "wasi": ("harvune-{v}-wasi.tar.gz", "harvune-{v}-wasi",
             ["harvune.wasm", "harvune16.wasm", "run.mjs", "host.mjs",
              "harvune.html", "README", "LICENSE"],
             {"harvune": "harvune.wasm", "harvune16": "harvune16.wasm"}),
    "npm": ("harvune-{v}.tgz", "package",
            ["package.json", "bin/harvune.mjs", "bin/harvune16.mjs",
             "harvune.wasm", "harvune16.wasm", "run.mjs", "host.mjs",
             "README", "LICENSE"],
            {"harvune": "harvune.wasm", "harvune16": "harvune16.wasm"}),
    "srpm": ("harvune-{v}-1.src.rpm", None,
             ["harvune.spec", "harvune-{v}.tar.gz"], {}),
    "rpm": ("harvune-{v}-1.*.rpm", None,
            ["usr/bin/harvune", "usr/bin/harvune16"] +
            ["usr/" + name for name in MAN] +
            ["usr/share/doc/harvune/changelog.gz",
             "usr/share/licenses/harvune/LICENSE"], {}),
    "arch": ("harvune-{v}-1-*.pkg.tar.*", None,
             [".PKGINFO", ".BUILDINFO", ".MTREE", "usr/bin/harvune",
              "usr/bin/harvune16"] + ["usr/" + name for name in MAN] +
             ["usr/share/doc/harvune/changelog.gz",
              "usr/share/licenses/harvune/LICENSE"], {}),
}
# The packages whose programs are built anew by their distribution's tool.
DISTROS = ("rpm", "arch")


def members(path):
    """The package's files: {name: bytes}, folders left out."""
    if path.endswith(".zip"):
        with zipfile.ZipFile(path) as z:
            return {i.filename: z.read(i) for i in z.infolist()
                    if not i.is_dir()}
    if path.endswith(".deb"):
        return members_of_tar(data_of_deb(path))
    if path.endswith(".rpm"):
        return members_of_rpm(path)
    with open(path, "rb") as f:
        return members_of_tar(f.read())


def members_of_rpm(path):
    """The RPM's files, from its payload as rpm2cpio gives it, a cpio
    archive of the new format: each member a header of 13 fields of eight
    hexadecimal digits after its magic, its name, its data, each padded to
    four bytes."""
    data = subprocess.run(["rpm2cpio", path], stdout=subprocess.PIPE,
                          check=True).stdout
    files = {}
    at = 0
    while data[at:at + 6] in (b"070701", b"070702"):
        fields = [int(data[at + 6 + 8 * i:at + 14 + 8 * i], 16)
                  for i in range(13)]
        mode, size, name_size = fields[1], fields[6], fields[11]
        name = data[at + 110:at + 110 + name_size - 1].decode()
        at = (at + 110 + name_size + 3) & ~3
        if name == "TRAILER!!!":
            return files
        if stat.S_ISREG(mode):
            files[name[2:] if name.startswith("./") else name] = \
                data[at:at + size]
        at = (at + size + 3) & ~3
    raise SystemExit("%s: its payload is no cpio archive" % path)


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
    files = [name.format(v=version) for name in files]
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
    faults += dated(name, held)
    if kind == "rpm":
        faults += round_trip(path, name)
    if kind in DISTROS:
        for program in EXAMPLES:
            member = "usr/bin/" + program
            if member in held:
                faults += built_anew(name, member, held[member])
    elif kind == "npm" and not faults:
        faults += installed(path, name)
    return faults


def dated(name, held):
    """The faults of the manual pages that the package holds: each must be
    dated as the newest changelog entry is, UTC, whatever the builder's
    SOURCE_DATE_EPOCH said."""
    want = meta.changelog()[0].date.astimezone(
        datetime.timezone.utc).strftime("%Y-%m-%d")
    faults = []
    for member in sorted(held):
        if not member.endswith(tuple(MAN)):
            continue
        page = gzip.decompress(held[member]).decode()
        heading = [line.split() for line in page.splitlines()
                   if line.startswith(".TH ")]
        got = heading[0][3] if heading and len(heading[0]) > 3 else None
        if got != want:
            faults.append("%s: %s is dated %s, want %s, the changelog's" % (
                name, member, got, want))
    return faults


# The folders that a system holds before any package of ours, as Fedora's
# filesystem package owns them, and the folder of rpm's database, in the
# empty root that the RPM is installed into.
SYSTEM = ["/usr/bin", "/usr/lib", "/usr/share/doc", "/usr/share/licenses",
          "/usr/share/man/man1"]
DATABASE = "/var/lib/rpm"


def round_trip(path, name):
    """The faults of the RPM installed into a root that holds only the
    system's folders (SYSTEM), and erased again (rpm --root): each of its
    files installed, and nothing left afterwards, no folder either, but
    those and rpm's database."""
    with tempfile.TemporaryDirectory() as root:
        for folder in SYSTEM:
            os.makedirs(root + folder)
        steps = [["--initdb"],
                 ["--install", "--nodeps", "--noscripts", path],
                 ["--erase", "--noscripts", "harvune"]]
        for step in steps:
            made = subprocess.run(["rpm", "--root", root, "--define",
                                   "_dbpath " + DATABASE] + step,
                                  stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT)
            if made.returncode != 0:
                return ["%s: rpm %s ended with %d: %s" % (
                    name, step[0], made.returncode,
                    made.stdout.decode()[-600:])]
            if step[0] == "--install":
                lacking = [member for member in members_of_rpm(path)
                           if not os.path.isfile(os.path.join(root,
                                                              member))]
                if lacking:
                    return ["%s: rpm --install did not install %s" % (
                        name, ", ".join(lacking))]
        kept = set(SYSTEM + [DATABASE])
        left = []
        for where, folders, files in os.walk(root):
            inside = os.path.normpath("/" + os.path.relpath(where, root))
            if inside == DATABASE:
                folders[:] = []
                continue
            for entry in folders + files:
                full = os.path.join(inside, entry)
                if not any(held == full or held.startswith(full + "/")
                           for held in kept):
                    left.append(full)
    if left:
        return ["%s: rpm --erase left %s behind, which no package owns" % (
            name, ", ".join(sorted(left)))]
    return []


def answers(command, program):
    """What is wrong with the answer of command, a program of the package's,
    to its example input, as the README's example shows it."""
    given = EXAMPLES[program]
    want = docs.example("README.md", "echo %s | %s" % (given, program))
    ran = subprocess.run(command, input=("%s\n" % given).encode(),
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    got = (ran.returncode, ran.stdout, ran.stderr)
    if got != (0, ("\n".join(want) + "\n").encode(), b""):
        return ["echo %s | %s ended with %d, wrote %r and %r, want 0 and %r"
                % ((given, program) + got + (want,))]
    return []


def built_anew(name, member, body):
    """The faults of a program that a distribution's tool built anew: it
    must answer its example, and be hardened as the .deb's programs are,
    position-independent, its relocations read-only and all bound at
    start (readelf)."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, os.path.basename(member))
        with open(path, "wb") as f:
            f.write(body)
        os.chmod(path, 0o755)
        faults = ["%s: %s: %s" % (name, member, fault)
                  for fault in answers([path], os.path.basename(member))]
        told = subprocess.run(["readelf", "-h", "-l", "-d", "-W", path],
                              stdout=subprocess.PIPE, check=True).stdout
    for mark, what in ((b"DYN (", "position-independent"),
                       (b"GNU_RELRO", "with read-only relocations"),
                       (b"NOW", "bound at start (-z now)")):
        if mark not in told:
            faults.append("%s: %s is not %s" % (name, member, what))
    return faults


def installed(path, name):
    """The faults of the npm package: installed by npm in a folder of its
    own, with no network, each command must answer its example."""
    npm = shutil.which("npm")
    if npm is None:
        return ["%s: npm not found: install Debian's npm" % name]
    with tempfile.TemporaryDirectory() as folder:
        made = subprocess.run([npm, "install", "--global", "--prefix", folder,
                               "--offline", "--no-audit", "--no-fund", path],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              env=dict(os.environ, HOME=folder))
        if made.returncode != 0:
            return ["%s: npm install ended with %d: %s" % (
                name, made.returncode, made.stdout.decode()[-600:])]
        faults = ["%s: %s" % (name, fault) for program in EXAMPLES
                  for fault in answers([os.path.join(folder, "bin", program)],
                                       program)]
    return faults + npx(path, name)


def npx(path, name):
    """The faults of docs/building.md's npx line, run as it stands, by sh,
    offline, where npm's configuration says yes=false, in a folder whose
    build/wasi/ holds the package: it must answer as the README's example
    shows."""
    lines = [line.strip() for line in docs.section(
        "docs/building.md", "### The npm package") if "| npx " in line]
    if len(lines) != 1:
        return ["docs/building.md's \"The npm package\" gives %d lines that "
                "pipe a number into npx, want 1" % len(lines)]
    words = lines[0].split()
    given, program = words[1], words[-1]
    want = docs.example("README.md", "echo %s | %s" % (given, program))
    with tempfile.TemporaryDirectory() as folder:
        os.makedirs(os.path.join(folder, "build", "wasi"))
        shutil.copy(path, os.path.join(folder, "build", "wasi"))
        env = dict(os.environ, HOME=folder, PWD=folder,
                   npm_config_yes="false", npm_config_offline="true",
                   npm_config_update_notifier="false")
        ran = subprocess.run(["sh", "-c", lines[0]], cwd=folder, env=env,
                             stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    got = (ran.returncode, ran.stdout, ran.stderr)
    if got != (0, ("\n".join(want) + "\n").encode(), b""):
        return ["%s: %s ended with %d, wrote %r and %r, want 0 and %r"
                % ((name, lines[0]) + got + (want,))]
    return []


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
    return check_made(folder, version, programs, strip)


def run(command, folder, what, env=None):
    """Runs a distribution's tool in folder; the line of its failure, or
    None."""
    made = subprocess.run(command, cwd=folder, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, env=env)
    if made.returncode != 0:
        return "%s ended with status %d: %s" % (
            what, made.returncode, made.stdout.decode()[-800:])
    return None


def debian_flags():
    """The flags with which dpkg-buildflags hardens the .deb: the compiler's
    (its CPPFLAGS, then CXXFLAGS) and the linker's."""
    env = dict(os.environ, DEB_BUILD_MAINT_OPTIONS="hardening=+all")
    flags = {kind: subprocess.run(
        ["dpkg-buildflags", "--get", kind], stdout=subprocess.PIPE, env=env,
        check=True).stdout.decode().strip()
        for kind in ("CPPFLAGS", "CXXFLAGS", "LDFLAGS")}
    return "%s %s" % (flags["CPPFLAGS"], flags["CXXFLAGS"]), flags["LDFLAGS"]


def rpm_flags():
    """rpmbuild's definitions of optflags and build_ldflags, where its own
    give no link flags (Debian's rpm, whose optflags are -O2 -g): Debian's
    hardened flags."""
    own = subprocess.run(["rpm", "--eval", "%{?build_ldflags}"],
                         stdout=subprocess.PIPE, check=True).stdout.strip()
    if own:
        return []
    compiler, linker = debian_flags()
    return ["--define", "optflags " + compiler,
            "--define", "build_ldflags " + linker]


MAKEPKG_CONF = "/etc/makepkg.conf"


def makepkg_conf(work):
    """makepkg's --config, where its own gives no link flags (Debian's,
    which gives none at all, where Arch's harden): its own file, then
    Debian's hardened flags and the project's maintainer as the packager."""
    own = subprocess.run(["bash", "-c", 'source "$1" && echo "$LDFLAGS"',
                          "bash", MAKEPKG_CONF], stdout=subprocess.PIPE,
                         check=True).stdout.strip()
    if own:
        return []
    compiler, linker = debian_flags()
    path = os.path.join(work, "makepkg.conf")
    with open(MAKEPKG_CONF) as f:
        text = f.read()
    with open(path, "w") as f:
        f.write(text + "\n")
        for name, value in (("CFLAGS", compiler), ("CXXFLAGS", compiler),
                            ("LDFLAGS", linker),
                            ("PACKAGER", meta.maintainer())):
            f.write("%s=%r\n" % (name, value))
    return ["--config", path]


def make_distros(folder, kinds):
    """Makes the source release in folder, and from it the packages of
    kinds (rpm, arch), each with its tool, moved into folder: the faults,
    that is the failures of the tools."""
    release = subprocess.run([sys.executable, os.path.join(
        TOP, "packaging", "source-release"), folder], stdout=subprocess.PIPE,
        check=True).stdout.decode().strip()
    faults = []
    if "rpm" in kinds:
        top = os.path.join(folder, "rpmbuild")
        failed = run(["rpmbuild", "-ta", "--nodeps", "--define",
                      "_topdir " + top] + rpm_flags() + [release],
                     folder, "rpmbuild -ta")
        if failed:
            faults.append(failed)
        for kind in ("RPMS", "SRPMS"):
            for where, _, names in os.walk(os.path.join(top, kind)):
                for rpm in names:
                    shutil.move(os.path.join(where, rpm), folder)
        shutil.rmtree(top, ignore_errors=True)
        faults += linted(folder, release)
    if "arch" in kinds:
        # makepkg will not run as root: then it runs as nobody, in a folder
        # of the system's for temporary files, which nobody may write.
        root = os.geteuid() == 0
        work = tempfile.mkdtemp(prefix="harvune-makepkg-") if root else \
            os.path.join(folder, "makepkg")
        os.makedirs(work, exist_ok=True)
        shutil.copy(os.path.join(TOP, "packaging", "arch", "PKGBUILD"), work)
        shutil.copy(release, work)
        command = ["makepkg", "--nodeps"] + makepkg_conf(work)
        if root:
            for entry in [work] + [os.path.join(work, name)
                                   for name in os.listdir(work)]:
                os.chmod(entry, 0o777)
            command = ["runuser", "-u", "nobody", "--"] + command
        failed = run(command, work, "makepkg",
                     env=dict(os.environ, HOME=work))
        if failed:
            faults.append(failed)
        for package in os.listdir(work):
            if ".pkg.tar" in package:
                shutil.move(os.path.join(work, package), folder)
        shutil.rmtree(work, ignore_errors=True)
    os.remove(release)
    return faults


RPMLINTRC = os.path.join(TOP, "packaging", "rpm", "harvune.rpmlintrc")


def linted(folder, release):
    """What rpmlint finds, with the project's filters, in the RPMs in folder
    and in the release's build file, that is wrong: an error, or a warning
    that docs/building.md's table does not explain."""
    with tarfile.open(release) as held:
        recipe = [m for m in held.getmembers()
                  if m.name.endswith("/harvune.spec")]
        if len(recipe) != 1:
            return ["%s holds no harvune.spec at its top" % release]
        path = os.path.join(folder, "harvune.spec")
        with open(path, "wb") as f:
            f.write(held.extractfile(recipe[0]).read())
    rpms = sorted(os.path.join(folder, name) for name in os.listdir(folder)
                  if name.endswith(".rpm"))
    told = subprocess.run(["rpmlint", "-r", RPMLINTRC] + rpms + [path],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    os.remove(path)
    explained = {tag for row in docs.table(
        "docs/building.md", "### The RPM", "| rpmlint's warning |")
        for tag in row[0].split("`")[1::2]}
    faults = []
    for line in told.stdout.decode().splitlines():
        if ": E: " in line:
            faults.append("rpmlint: " + line)
        elif ": W: " in line and \
                line.split(": W: ")[1].split()[0] not in explained:
            faults.append("rpmlint, a warning that docs/building.md does not "
                          "explain: " + line)
    return faults


def check_made(folder, version, programs, strip):
    """Checks each package in folder: the faults, and the packages'
    names."""
    packages = sorted(name for name in os.listdir(folder)
                      if os.path.isfile(os.path.join(folder, name)))
    faults = [] if packages else ["no package was made"]
    for name in packages:
        kind = kind_of(name, version)
        if kind is None:
            faults.append("%s is no package that the README names" % name)
        else:
            faults += check(os.path.join(folder, name), kind, version,
                            programs, strip)
    return faults, packages


def main():
    if len(sys.argv) == 4 and sys.argv[2] == "--distros":
        site_path, kinds = sys.argv[1], sys.argv[3].split(",")
        cpack = config = strip = None
    elif len(sys.argv) == 5:
        site_path, cpack, config, strip = sys.argv[1:]
        kinds = None
    else:
        sys.exit(__doc__.split("\n\n")[-1])
    with open(site_path) as f:
        site = json.load(f)
    version = documented_version()
    # A folder of this run's own, beside any other run's.
    folder = tempfile.mkdtemp(dir=site["work"], prefix="packages-")
    try:
        faults, packages = made(kinds, folder, version, site, cpack, config,
                                strip)
    except docs.Missing as missing:
        faults, packages = [str(missing)], []
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    for fault in faults:
        print("FAIL " + fault)
    print("%s: %s" % (", ".join(packages) or "no package", "%d faults" % len(
        faults) if faults else "as the docs promise"))
    sys.exit(1 if faults else 0)


def made(kinds, folder, version, site, cpack, config, strip):
    """Makes and checks the packages in folder: the distributions' (kinds),
    or else cpack's: the faults, and the packages' names."""
    if not kinds:
        return make_and_check(cpack, config, folder, version,
                              site["programs"], strip)
    faults = make_distros(folder, kinds)
    checked, packages = check_made(folder, version, {}, None)
    return faults + checked, packages


if __name__ == "__main__":
    main()
