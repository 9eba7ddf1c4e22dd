# SPDX-License-Identifier: BSD-2-Clause
"""The WASI programs in the page, harvune.html, which the wasi build makes
beside its programs, as a browser engine shows it: each engine is a
platform of its own (chromium.py, firefox.py, webkit.py), which names its
Engine, and this file is what they share.  The engine opens the page from
disk, with the network off, through browser.mjs beside this file, and runs
each case through it, as a person would, by its text box, its Run button
and its --help and --version buttons.  What the page says of the program
is compared: its line, or that it wrote nothing, or the text of an option,
each in the words of docs/ports.md's table, and the exit status, in the
words of the README's table for the program.  A case fails as well where
the page made any request but for itself or wrote to the browser's
console (where the engine tells them), or found that its table of passes
disagrees with harvune's line.

The page reads one line of text and a line end, and runs a program with no
arguments but an option alone: the cases that need more are skipped.  A
case's line with no line end at its end is typed as it is, and the page
adds one: as the README says, nothing after the byte that ends the number
is read, and the end of the input ends a number, or the lack of one, as a
line end does.

Once a run (the check ENGINE.page, a test of its own), the page is taken through the states
that a person meets (STATES), and each is looked at, at a phone's width and
a desktop's (WIDTHS), by what is drawn: the text shown and not hidden, the
boxes that scroll sideways, the table's rows and columns, the buttons, the
focus; axe-core, pinned in package.json, checks the page there too.  Then
the page tries a request of each kind, every one of which its policy must
refuse.  Where the engine is the one whose screenshot the README shows, its
page for 39 is compared with docs/harvune.png, loosely, since fonts differ:
its width, its height within a third, and that it is no blank page."""

import contextlib
import json
import os
import re
import shutil
import struct
import subprocess
import tempfile

from harness.case import Result
from harness.watch import Watch
from hosts import process, wasi

EMULATOR = False
SAYS = wasi.SAYS
# One browser, whose processes keep some two processors busy, runs the
# cases one after the other.
PROCESSORS = 2
HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
DRIVER = os.path.join(HERE, "browser.mjs")
SCREENSHOT = os.path.join(TOP, "docs", "harvune.png")
README = os.path.join(TOP, "README.md")
PORTS = os.path.join(TOP, "docs", "ports.md")
MODULES = os.path.join(TOP, "node_modules")
# The driver and the browser are watched, as a case's run is: no limit of
# time.
FIXTURES = [("page", "check", 0)]


# The kinds of request that the page tries.
TRIES = ["fetch", "image", "style", "frame", "font"]


class Engine:
    """A browser engine: its name, how the browser is found (find, which
    gives its path, or None), the line that names it missing, what else it
    needs (needs: a list of (program, line)), whether it takes the
    README's screenshot, the kinds of request whose refusal it tells, the
    facilities it offers beside what every engine's text box gives (none
    yet), the colour schemes in which it looks at the page: the light
    one, and the dark one where it can be asked for, and whether it can be
    asked to open the page with scripts off (unscripted)."""

    def __init__(self, name, find, missing, needs=(), screenshot=False,
                 tries=TRIES, features=(), schemes=("light",),
                 unscripted=False):
        self.name = name
        self.find = find
        self.missing = missing
        self.needs = list(needs)
        self.screenshot = screenshot
        self.tries = tries
        self.features = set(features)
        self.schemes = list(schemes)
        self.unscripted = unscripted


def bind(engine):
    """A platform's check, run and fixture, for its engine."""
    return (lambda: check(engine), lambda opts, cases: run(engine, opts, cases),
            lambda name, opts: fixture(engine, name, opts))


def check(engine):
    if shutil.which("node") is None:
        return "node not found: install Debian's nodejs"
    found = engine.find()
    if found is None or not os.access(found, os.X_OK):
        return engine.missing
    for program, line in engine.needs:
        if shutil.which(program) is None:
            return line
    for module in ("puppeteer-core", "axe-core"):
        if not os.path.isdir(os.path.join(MODULES, module)):
            return "%s not found: run npm ci at the top of the source " \
                   "tree" % module
    return None


def page_of(program):
    """The page, which the build makes in the folder above the program's."""
    return os.path.join(os.path.dirname(os.path.dirname(
        os.path.abspath(program))), "harvune.html")


class Display:
    """An X display of its own, for an engine that draws on one: Xvfb, which
    chooses a free display and tells its number when it is ready."""

    def __init__(self):
        self.proc = None
        self.env = {}

    def __enter__(self):
        read, write = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-nolisten", "tcp",
             "-screen", "0", "1400x1000x24"], pass_fds=(write,),
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as told:
            number = told.readline().strip()
        if not number:
            raise RuntimeError("Xvfb ended with %s" % self.proc.wait())
        self.env = {"DISPLAY": ":" + number}
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait()


# MiniBrowser's window, with its toolbar in the style of this file, can be
# as narrow as a phone.
NARROW = "* { min-width: 0; min-height: 0; padding: 0; margin: 0; " \
         "font-size: 1px; }\n"


def drive(engine, program, **asked):
    """What the page shows, and the problems it met: with cases, what it
    says of each; with states, what is drawn in each; with tries, each
    request of the tries that its policy did not refuse."""
    request = {"engine": engine.name, "browser": engine.find(),
               "page": page_of(program),
               "program": os.path.basename(program).rsplit(".", 1)[0],
               "axe": os.path.join(MODULES, "axe-core", "axe.min.js")}
    request.update(asked)
    with tempfile.TemporaryDirectory(prefix="harvune-page-") as folder, \
            contextlib.ExitStack() as held:
        env = dict(os.environ)
        if engine.name == "webkit":
            request["driver"] = shutil.which("WebKitWebDriver")
            config = os.path.join(folder, "config", "gtk-3.0")
            os.makedirs(config)
            with open(os.path.join(config, "gtk.css"), "w") as f:
                f.write(NARROW)
            for name, sub in (("XDG_CONFIG_HOME", "config"),
                              ("XDG_DATA_HOME", "data"),
                              ("XDG_CACHE_HOME", "cache")):
                env[name] = os.path.join(folder, sub)
            env.update(held.enter_context(Display()).env)
        name = os.path.join(folder, "request.json")
        with open(name, "w") as f:
            json.dump(request, f)
        # The driver and the browser's processes are one run, watched
        # whole; the browser's start takes some seconds of processor time.
        proc = subprocess.Popen(["node", DRIVER, name], cwd=HERE, env=env,
                                stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        out, err, hung = process.collect(proc, watch=Watch(proc.pid, True, 6))
    if hung:
        return None, ["the driver and the browser: %s" % hung]
    if proc.returncode != 0:
        return None, ["the driver failed: %s" % err.decode()[-600:]]
    return json.loads(out), None


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def meanings(program):
    """Each status of the program and its meaning, as the README's table
    of exit statuses gives them."""
    text = read(README)
    section = text[text.index("\n## %s\n" % program):]
    section = section[:section.index("\n## ", 1)]
    return {int(status): meaning.replace("`", "") for status, meaning in
            re.findall(r"^\| (\d+) \| (.*) \|$", section, re.M)}


def sayings():
    """How the page says what a program wrote, and its status after an
    option, as docs/ports.md's table gives them: the words before a line,
    those for no line, and for each option, its words and its status's."""
    table = read(PORTS)
    line = re.search(r"^\| a number, and the program wrote a line \| `([^`]*)"
                     r"LINE` \|", table, re.M).group(1)
    none = re.search(r"^\| a number, and it wrote nothing \| `([^`]*)` \|",
                     table, re.M).group(1)
    options = {option: (said, told) for option, said, told in re.findall(
        r"^\| `(--\w+)` \| `PROGRAM \1 ([^`]*)`[^|]*\| `exit status 0: "
        r"([^`]*)` \|$", table, re.M)}
    return line, none, options


def run(engine, opts, cases):
    program = os.path.basename(opts.command[-1]).rsplit(".", 1)[0]
    asked = [{"name": case.name, "text": case.data.decode().rstrip("\n"),
              "option": case.args[0] if case.args else None}
             for case in cases]
    answer, failed = drive(engine, opts.command[-1], cases=asked)
    if failed:
        return [Result(fault=failed[0], case=case.name) for case in cases]
    options = {case.name: case.args for case in cases}
    words = meanings(program)
    line, none, said_of = sayings()
    results = []
    for seen in answer["results"]:
        option = options.get(seen["name"])
        status = seen["status"]
        meaning = words.get(status, "not one of the README's")
        if option:
            said, written = said_of[option[0]]
            want = "%s %s %s" % (program, option[0], said)
            out = (seen["shown"] or "").encode()
            if status == 0:
                meaning = written
        elif seen["shown"] is None:
            want = none
            out = b""
        else:
            want = line + seen["shown"]
            out = seen["shown"].encode() + b"\n"
        result = Result(out, status, case=seen["name"])
        told = "exit status %d: %s" % (status, meaning)
        if seen["error"]:
            result.fault = "the page says: %s" % seen["error"]
        elif seen["said"] != want:
            result.fault = "the page says %r, want %r" % (seen["said"], want)
        elif seen["told"] != told:
            result.fault = "the page tells the status as %r, want %r" % (
                seen["told"], told)
        results.append(result)
    if answer["problems"] and results:
        results[0].fault = "the page " + "; ".join(answer["problems"])
    return results


# A phone's window and a desktop's.
WIDTHS = [(360, 740), (1280, 800)]
PHONE = WIDTHS[0][0]
# The states that a person meets, each a step from the one before (none,
# for the page opened at an address with a number; text typed and run; a
# button pressed; back in the browser's history; an address opened afresh,
# with a fragment or, for None, none); expect() tells what each must show.
LONG = "9223372036854775806"
STATES = [
    ("opened at #39", {}),
    ("harvune --help after 39", {"press": "harvune-help"}),
    ("39 again", {"type": "39"}),
    ("a long search", {"type": LONG}),
    ("all its passes", {"press": "all-passes"}),
    ("harvune16 --version", {"press": "harvune16-version"}),
    ("25", {"type": "25"}),
    ("back to the long search", {"back": True}),
    ("opened at #9%0A25", {"open": "9%0A25"}),
    ("9 25 run again", {"press": "run"}),
    ("opened with no fragment", {"open": None}),
    ("25 after it", {"type": "25"}),
    ("back to the first entry", {"back": True}),
]
# The table's first and last passes that show before "Show all".
SHOWN = 4


def readme_answer(n):
    """The answer line for n, as the README gives it."""
    text = read(README)
    found = re.search(r"(?:%s gives|for %s it writes) `([^`]*)`" % (n, n),
                      text) or re.search(
        r"`(\d+ %s)`" % n, text)
    return found.group(1)


def expect(state, seen, words):
    """What is wrong in what is drawn in the state: a list of lines."""
    wrong = []
    harvune, harvune16 = seen["sections"]["harvune"], seen["sections"][
        "harvune16"]
    passes = seen["passes"]
    line, none, said_of = words["sayings"]
    phone = seen["width"] <= PHONE

    def shows(section, text, name):
        if text not in section["text"]:
            wrong.append("%s does not show %r" % (name, text))

    def hides(section, text, name):
        if text in section["text"]:
            wrong.append("%s still shows %r" % (name, text))

    # Everywhere: nothing wider than the window, every button in view and
    # named for its program, no two alike, each live region telling a line
    # and a status alone, and each box that scrolls reachable by keyboard.
    if seen["wider"]:
        wrong.append("the page is wider than the window")
    names = [b["name"] for b in seen["buttons"]]
    for button in seen["buttons"]:
        if not button["inView"]:
            wrong.append("the button %r is out of view" % button["name"])
        if "harvune" not in button["name"]:
            wrong.append("the button %r names no program" % button["name"])
    if len(set(names)) != len(names):
        wrong.append("two buttons share a name: %s" % names)
    for name, section in seen["sections"].items():
        if section["live"] is None:
            wrong.append("%s has no live region" % name)
        elif len([t for t in section["live"].split("\n") if t.strip()]) != 2:
            wrong.append("%s's live region tells more than its line and "
                         "status: %r" % (name, section["live"][:80]))
    for name, box in (("the option's text", harvune["text_box"]),
                      ("harvune16's option text", harvune16["text_box"]),
                      ("the table of passes", passes)):
        if box and not box["inView"]:
            wrong.append("%s lies out of the window" % name)
        if box and box["scrolls"] and not box["focusable"]:
            wrong.append("%s scrolls but takes no focus" % name)

    def holds(text):
        if seen["box"] != text:
            wrong.append("the box holds %r, want %r" % (seen["box"], text))

    status0 = "exit status 0: " + words["harvune"][0]
    if state in ("opened at #9%0A25", "9 25 run again"):
        # The line end in the address is a space in the box, and what runs
        # is what the box holds.
        holds("9 25")
        shows(harvune, line + readme_answer(9), "harvune")
        shows(harvune16, line + readme_answer(9), "harvune16")
    elif state in ("opened with no fragment", "back to the first entry"):
        holds("9")
        shows(harvune, line + readme_answer(9), "harvune")
        shows(harvune16, line + readme_answer(9), "harvune16")
    elif state in ("opened at #39", "39 again"):
        shows(harvune, line + readme_answer(39), "harvune")
        shows(harvune, status0, "harvune")
        hides(harvune, "usage:", "harvune")
        if harvune["text_box"]:
            wrong.append("harvune's option text is drawn")
        if not passes or passes["drawn"] != words["passes of 39"]:
            wrong.append("the table of passes for 39 shows %s rows, want %d"
                         % (passes and passes["drawn"], words["passes of 39"]))
    elif state == "harvune --help after 39":
        said, told = said_of["--help"]
        shows(harvune, "harvune --help " + said, "harvune")
        shows(harvune, "exit status 0: " + told, "harvune")
        shows(harvune, "usage:", "harvune")
        hides(harvune, line, "harvune")
        if passes:
            wrong.append("the table of passes is drawn beside the usage")
        if not harvune["text_box"]:
            wrong.append("harvune's usage is not drawn")
    elif state in ("a long search", "back to the long search"):
        shows(harvune, line + readme_answer(LONG), "harvune")
        buttons = [n for n in names if n.startswith("Show all")]
        if not passes or not buttons:
            wrong.append("no table of passes, or no Show all")
        elif passes["drawn"] != 2 * SHOWN or passes["rows"] <= 2 * SHOWN:
            wrong.append("the long table shows %d rows of %d" % (
                passes["drawn"], passes["rows"]))
        elif ("Show all %d " % passes["rows"]) not in buttons[0] + " ":
            wrong.append("%r, for a table of %d passes" % (
                buttons[0], passes["rows"]))
    elif state == "all its passes":
        if not passes or passes["drawn"] != passes["rows"]:
            wrong.append("Show all left rows hidden: %s" % (
                passes and "%d of %d" % (passes["drawn"], passes["rows"])))
        if any(n.startswith("Show all") for n in names):
            wrong.append("Show all stays after it was pressed")
        if seen["focus"] != "the table of passes":
            wrong.append("after Show all the focus is on %s" % seen["focus"])
    elif state == "harvune16 --version":
        said, told = said_of["--version"]
        shows(harvune16, "harvune16 --version " + said, "harvune16")
        shows(harvune16, "harvune16 " + words["version"], "harvune16")
        if not passes:
            wrong.append("harvune16's option took harvune's table")
    elif state in ("25", "25 after it"):
        holds("25")
        shows(harvune, none, "harvune")
        shows(harvune, "exit status 1: " + words["harvune"][1], "harvune")
        shows(harvune16, line + readme_answer(25), "harvune16")
        if harvune16["text_box"]:
            wrong.append("harvune16's version is still drawn")
    else:
        wrong.append("no check is known for this state")
    # The table's columns all show on a desktop; on a phone, where they do
    # not, its box scrolls.
    if passes and not passes["columns"] and (not phone or
                                             not passes["scrolls"]):
        wrong.append("a column of the table lies out of its box")
    return wrong


def unscripted(seen):
    """What is wrong with the page drawn with scripts off: a button that
    is not disabled, or no notice that the page needs them."""
    wrong = ["with scripts off, the button %r is not disabled" % b["name"]
             for b in seen["buttons"] if not b["disabled"]]
    if not seen["buttons"]:
        wrong.append("with scripts off, no button is drawn")
    if "needs JavaScript" not in seen["text"]:
        wrong.append("with scripts off, the page does not say that it "
                     "needs JavaScript")
    return wrong


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def fixture(engine, name, opts):
    """Takes the page through STATES and checks what is drawn in each, at
    each width; tries a request of each kind from the page, which its
    policy must refuse, as the README promises that it makes none; and
    where the engine takes the README's screenshot, compares it."""
    os.makedirs(opts.work, exist_ok=True)
    fresh = os.path.join(opts.work, "harvune-%s.png" % engine.name)
    asked = {"states": [{"name": n, "step": s} for n, s in STATES],
             "widths": WIDTHS, "schemes": engine.schemes, "open": "39",
             "tries": engine.tries}
    if engine.screenshot:
        asked["screenshot"] = fresh
    if engine.unscripted:
        asked["unscripted"] = True
    answer, failed = drive(engine, opts.command[-1], **asked)
    if failed:
        print("; ".join(failed))
        return 1
    words = {"harvune": meanings("harvune"), "sayings": sayings(),
             "passes of 39": len(re.findall(r"^\| 39 \| \d+ \|", read(README),
                                            re.M)),
             "version": re.search(r"\$ harvune --version\n\s+harvune (\S+)",
                                  read(README)).group(1)}
    wrong = ["%s" % p for p in answer["problems"]]
    for looked in answer["looks"]:
        where = "%s, %d px, %s" % (looked["state"], looked["width"],
                                   looked["scheme"])
        wrong += ["%s: %s" % (where, w) for w in
                  expect(looked["state"], looked["seen"], words)]
        wrong += ["%s: axe-core: %s" % (where, v) for v in looked["violations"]]
    if engine.unscripted:
        wrong += unscripted(answer["unscripted"])
    for line in wrong:
        print(line)
    if wrong:
        return 1
    if not engine.screenshot:
        return 0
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
