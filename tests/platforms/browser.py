# SPDX-License-Identifier: BSD-2-Clause
"""The WASI programs in the page, harvune.html, which the wasi build makes
beside its programs: headless Chromium (Debian's chromium) opens it from
disk, with the network off, and runs each case through it, as a person
would, by its text box, its Run button and its --help and --version
buttons (browser.mjs, beside this file, through puppeteer-core from npm).  What the page shows for the
program is compared: its line, or "no answer", the exit status, and the
text of an option.  A case fails as well where the page made any request
but for itself, wrote to the browser's console, or found that its table of
passes disagrees with harvune's line.

The page reads one line of text and a line end, and runs a program with no
arguments but an option alone: the cases that need more are skipped.  A
case's line with no line end at its end is typed as it is, and the page
adds one: as the README says, nothing after the byte that ends the number
is read, and the end of the input ends a number, or the lack of one, as a
line end does.  The status is told in the README's words for the program.
Its screenshot for 39 is taken once a run (the fixture "page") and
compared with docs/harvune.png, loosely, since fonts differ: its width,
its height within a third, and that it is no blank page; then the page
tries a request of each kind, every one of which its policy must
refuse."""

import json
import os
import re
import shutil
import struct
import subprocess
import tempfile

from harness.case import Result
from harness.watch import Watch
from platforms import host, wasi

EMULATOR = False
FEATURES = set()
SAYS = wasi.SAYS
HERE = os.path.dirname(os.path.abspath(__file__))
DRIVER = os.path.join(HERE, "browser.mjs")
SCREENSHOT = os.path.join(HERE, "..", "..", "docs", "harvune.png")
FIXTURES = [("page", "setup", 120)]
README = os.path.join(HERE, "..", "..", "README.md")


def applies(site):
    return site["port"] == "wasi"


def browser():
    """Chromium: HARVUNE_CHROMIUM, or chromium on PATH."""
    return os.environ.get("HARVUNE_CHROMIUM") or shutil.which("chromium")


def check():
    if shutil.which("node") is None:
        return "node not found: install Debian's nodejs"
    if browser() is None:
        return "chromium not found: install Debian's chromium"
    found = subprocess.run(["node", "-e", "require.resolve('puppeteer-core')"],
                           cwd=HERE, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    if found.returncode != 0:
        return "puppeteer-core not found: run npm ci at the top of the " \
               "source tree"
    return None


def page_of(program):
    """The page, which the build makes in the folder above the program's."""
    return os.path.join(os.path.dirname(os.path.dirname(
        os.path.abspath(program))), "harvune.html")


def drive(program, cases, screenshot=None, tries=False):
    """What the page shows for each case, and the problems it met: with
    tries, a request of each kind that its policy did not refuse too."""
    name = os.path.basename(program).rsplit(".", 1)[0]
    request = {"page": page_of(program), "browser": browser(),
               "program": name, "cases": cases, "screenshot": screenshot,
               "tries": tries}
    # The driver and the browser's processes are one run, watched whole;
    # the browser's start takes some seconds of processor time.
    with tempfile.NamedTemporaryFile("w", suffix=".json") as f:
        json.dump(request, f)
        f.flush()
        proc = subprocess.Popen(["node", DRIVER, f.name],
                                stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        out, err, hung = host.collect(proc, watch=Watch(proc.pid, True, 6))
    if hung:
        return None, ["the driver and the browser: %s" % hung]
    if proc.returncode != 0:
        return None, ["the driver failed: %s" % err.decode()[-600:]]
    answer = json.loads(out)
    return answer["results"], answer["problems"]


def meanings(program):
    """Each status of the program and its meaning, as the README's table
    of exit statuses gives them."""
    with open(README, encoding="utf-8") as f:
        text = f.read()
    section = text[text.index("\n## %s\n" % program):]
    section = section[:section.index("\n## ", 1)]
    return {int(status): meaning.replace("`", "") for status, meaning in
            re.findall(r"^\| (\d+) \| (.*) \|$", section, re.M)}


def run(opts, cases):
    asked = [{"name": case.name, "text": case.data.decode().rstrip("\n"),
              "option": case.args[0] if case.args else None}
             for case in cases]
    shown, problems = drive(opts.command[-1], asked)
    if shown is None:
        return [Result(fault=problems[0], case=case.name) for case in cases]
    options = {case.name: case.args for case in cases}
    words = meanings(os.path.basename(opts.command[-1]).rsplit(".", 1)[0])
    results = []
    for seen in shown:
        if options.get(seen["name"]):
            out = seen["shown"].encode()
        else:
            out = b"" if seen["shown"] == "no answer" else \
                seen["shown"].encode() + b"\n"
        result = Result(out, seen["status"], case=seen["name"])
        said = "exit status %d: %s" % (seen["status"], words.get(
            seen["status"], "not one of the README's"))
        if seen["error"]:
            result.fault = "the page says: %s" % seen["error"]
        elif seen["said"] != said:
            result.fault = "the page tells the status as %r, want %r" % (
                seen["said"], said)
        results.append(result)
    if problems and results:
        results[0].fault = "the page " + "; ".join(problems)
    return results


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def fixture(name, opts):
    """Takes the page's screenshot for 39 and compares it with the one in
    docs/ loosely; then tries a request of each kind from the page, which
    its policy must refuse, as the README promises that it makes none."""
    fresh = os.path.join(opts.work, "harvune.png")
    os.makedirs(opts.work, exist_ok=True)
    _, problems = drive(opts.command[-1], [], screenshot=fresh, tries=True)
    if problems:
        print("; ".join(problems))
        return 1
    (width, height), (kept_width, kept_height) = png_size(fresh), png_size(
        SCREENSHOT)
    if width != kept_width or not 0.67 < height / kept_height < 1.5:
        print("the page for 39 is %dx%d, docs/harvune.png %dx%d" % (
            width, height, kept_width, kept_height))
        return 1
    # A blank page compresses to almost nothing.
    if os.path.getsize(fresh) < 20000:
        print("the page for 39 looks blank: %d bytes" % os.path.getsize(
            fresh))
        return 1
    return 0
