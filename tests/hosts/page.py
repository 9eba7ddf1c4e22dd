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

Once a run (the check ENGINE.page, a test of its own), the page is taken
through the states that a person meets (STATES), each with its own checks,
and each is looked at, at a phone's width and a desktop's (WIDTHS), by
what is drawn: the text shown and not hidden, the boxes that scroll
sideways and the words under them, the table's rows and columns, the
buttons, the focus, and the foot's version and licence; axe-core, pinned
in package.json, checks the page there too.  Then
the page tries a request of each kind, every one of which its policy must
refuse.  Where the engine is the one whose screenshot the README shows, its
page for 39 is compared with docs/harvune.png, loosely, since fonts differ:
its width, its height within a third, and that it is no blank page."""

import contextlib
import json
import os
import shutil
import struct
import subprocess
import tempfile

from harness import docs
from harness.case import Result
from harness.watch import Watch
from hosts import process, wasi

EMULATOR = False
WORDING = wasi.WORDING
# One browser, whose processes keep some two processors busy, runs the
# cases one after the other.
PROCESSORS = 2
HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
DRIVER = os.path.join(HERE, "browser.mjs")
SCREENSHOT = os.path.join(TOP, "docs", "harvune.png")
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
                 tries=TRIES, facilities=(), schemes=("light",),
                 unscripted=False):
        self.name = name
        self.find = find
        self.missing = missing
        self.needs = list(needs)
        self.screenshot = screenshot
        self.tries = tries
        self.facilities = set(facilities)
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
        try:
            self.proc = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write), "-nolisten", "tcp",
                 "-screen", "0", "1400x1000x24"], pass_fds=(write,),
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL)
        except OSError as error:
            os.close(read)
            raise RuntimeError("Xvfb cannot be started: %s" %
                               error.strerror) from None
        finally:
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


def drive(engine, program, environment=None, **asked):
    """What the page shows, and the problems it met: with cases, what it
    says of each; with states, what is drawn in each; with tries, each
    request of the tries that its policy did not refuse.  environment
    holds variables for the browser's environment, beside this process's
    (the benchmark's diagnosis)."""
    request = {"engine": engine.name, "browser": engine.find(),
               "page": page_of(program),
               "program": os.path.basename(program).rsplit(".", 1)[0],
               "axe": os.path.join(MODULES, "axe-core", "axe.min.js")}
    request.update(asked)
    with tempfile.TemporaryDirectory(prefix="harvune-page-") as folder, \
            contextlib.ExitStack() as held:
        env = dict(os.environ, **(environment or {}))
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
            try:
                env.update(held.enter_context(Display()).env)
            except RuntimeError as error:
                return None, [str(error)]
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


class Words:
    """What the docs promise that the page says, each read where it stands
    (harness.docs): the meanings of a program's statuses, in the README's
    table for it; how the page says what a program wrote, and its status
    after an option, in docs/ports.md's table; a program's answer for a
    number and the version, in the README's examples; and the passes of a
    search, in the README's table of them."""

    STATUSES = "| status | meaning |"
    SAYINGS = "| after | the page says | and of the status |"
    PASSES = "| `n` | pass |"

    def meaning(self, program, status, wrote):
        """What status means for the program, which wrote its line or did
        not: where the table gives the status two rows, the first tells a
        line written, the second none; None for a status it does not
        give."""
        told = [row[1].replace("`", "") for row in docs.table(
            "README.md", "## " + program, self.STATUSES)
            if row[0] == str(status)]
        if not told:
            return None
        return told[0 if wrote or len(told) == 1 else 1]

    def saying(self, after, at):
        """The code in cell at of the row of docs/ports.md's table of the
        page's words for after."""
        row = docs.rows("docs/ports.md", "## The page", self.SAYINGS, after)[0]
        return docs.code("docs/ports.md", row, at)

    @property
    def line(self):
        """The words before a line that a program wrote."""
        return self.saying("a number, and the program wrote a line",
                           1).replace("LINE", "")

    @property
    def none(self):
        """The words for a program that wrote nothing."""
        return self.saying("a number, and it wrote nothing", 1)

    def option(self, option):
        """What the page says after an option, after the program's name
        and the option, and of its status, after "exit status 0: "."""
        said = self.saying("`%s`" % option, 1).replace(
            "PROGRAM %s " % option, "")
        told = self.saying("`%s`" % option, 2).replace("exit status 0: ", "")
        return said, told

    def answer(self, command):
        """The line that the README's example of command shows."""
        return docs.example("README.md", command)[0]

    @property
    def version(self):
        return self.answer("harvune --version").split(" ")[1]

    @property
    def cue(self):
        """What the page says under a box that scrolls sideways."""
        return self.saying("a box that scrolls sideways", 1)

    @property
    def licence(self):
        """The licence's name, the first line of LICENSE, and the rest of
        its text, its white space single spaces."""
        name, rest = docs.text("LICENSE").strip().split("\n", 1)
        return name, " ".join(rest.split())

    def passes(self, n):
        """How many passes the README's table of them gives for n."""
        return len(docs.rows("README.md", "## harvune", self.PASSES, str(n)))


def run(engine, opts, cases):
    program = os.path.basename(opts.command[-1]).rsplit(".", 1)[0]
    asked = [{"name": case.name, "text": case.data.decode().rstrip("\n"),
              "option": case.args[0] if case.args else None}
             for case in cases]
    answer, failed = drive(engine, opts.command[-1], cases=asked)
    if failed:
        return [Result(fault=failed[0], case=case.name) for case in cases]
    options = {case.name: case.args for case in cases}
    words = Words()
    results = []
    for seen in answer["results"]:
        option = options.get(seen["name"])
        status = seen["status"]
        if option:
            said, written = words.option(option[0])
            want = "%s %s %s" % (program, option[0], said)
            out = (seen["shown"] or "").encode()
            meaning = written if status == 0 else words.meaning(
                program, status, False)
        elif seen["shown"] is None:
            want = words.none
            out = b""
            meaning = words.meaning(program, status, False)
        else:
            want = words.line + seen["shown"]
            out = seen["shown"].encode() + b"\n"
            meaning = words.meaning(program, status, True)
        result = Result(out, status, case=seen["name"])
        told = "exit status %d: %s" % (status,
                                       meaning or "not one of the README's")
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
# The table's first and last passes that show before "Show all".
SHOWN = 4


# The checks of a state, each a function of what is drawn (seen, from the
# driver's look) and the docs' Words, which gives a list of what is wrong.

def wrote(program, number):
    """The program's section shows its answer for number, as the README's
    example shows it, and its status 0 in the README's words."""
    def check(seen, words):
        line = words.answer("echo %s | %s" % (number, program))
        return shows(seen, program, words.line + line, "exit status 0: " +
                     words.meaning(program, 0, True))
    return check


def wrote_nothing(program, status):
    """The program's section says that it wrote nothing, and its status in
    the README's words for a run that wrote nothing."""
    def check(seen, words):
        return shows(seen, program, words.none, "exit status %d: %s" % (
            status, words.meaning(program, status, False)))
    return check


def option_shown(program, option):
    """The program's section shows the option's words and its text in a
    box of its own, and no line."""
    def check(seen, words):
        said, told = words.option(option)
        wrong = shows(seen, program, "%s %s %s" % (program, option, said),
                      "exit status 0: " + told)
        if option == "--help":
            wrong += shows(seen, program, "usage:")
        section = seen["sections"][program]
        if words.line in section["text"]:
            wrong.append("%s still shows %r" % (program, words.line))
        if not section["text_box"]:
            wrong.append("%s's %s text is not drawn" % (program, option))
        return wrong
    return check


def version_shown(program):
    def check(seen, words):
        return shows(seen, program, "%s %s" % (program, words.version))
    return check


def no_option_text(program):
    def check(seen, words):
        if seen["sections"][program]["text_box"]:
            return ["%s's option text is still drawn" % program]
        return []
    return check


def holds(text):
    """The text box holds text."""
    def check(seen, words):
        if seen["box"] != text:
            return ["the box holds %r, want %r" % (seen["box"], text)]
        return []
    return check


def table_of(n):
    """The table of passes shows every pass of the README's table for n."""
    def check(seen, words):
        want = words.passes(n)
        if not seen["passes"] or seen["passes"]["drawn"] != want:
            return ["the table of passes for %s shows %s rows, want %d" % (
                n, seen["passes"] and seen["passes"]["drawn"], want)]
        return []
    return check


def no_table(seen, words):
    if seen["passes"]:
        return ["the table of passes is drawn beside an option's text"]
    return []


def table_kept(seen, words):
    if not seen["passes"]:
        return ["harvune16's option took harvune's table"]
    return []


def long_table(seen, words):
    """A long table shows its first and last passes, and a Show all that
    names how many there are."""
    passes = seen["passes"]
    buttons = [b["name"] for b in seen["buttons"]
               if b["name"].startswith("Show all")]
    if not passes or not buttons:
        return ["no table of passes, or no Show all"]
    if passes["drawn"] != 2 * SHOWN or passes["rows"] <= 2 * SHOWN:
        return ["the long table shows %d rows of %d" % (passes["drawn"],
                                                        passes["rows"])]
    if ("Show all %d " % passes["rows"]) not in buttons[0] + " ":
        return ["%r, for a table of %d passes" % (buttons[0],
                                                   passes["rows"])]
    return []


def all_shown(seen, words):
    """After Show all: every row drawn, the button gone, the focus on the
    table."""
    passes = seen["passes"]
    wrong = []
    if not passes or passes["drawn"] != passes["rows"]:
        wrong.append("Show all left rows hidden: %s" % (
            passes and "%d of %d" % (passes["drawn"], passes["rows"])))
    if any(b["name"].startswith("Show all") for b in seen["buttons"]):
        wrong.append("Show all stays after it was pressed")
    if seen["focus"] != "the table of passes":
        wrong.append("after Show all the focus is on %s" % seen["focus"])
    return wrong


def licence_closed(seen, words):
    """The foot names the licence but does not show its text."""
    text = words.licence[1]
    if text[:40] in " ".join(seen["foot"].split()):
        return ["the licence's text is drawn before it was asked for"]
    return []


def licence_open(seen, words):
    """The foot shows the whole of the licence's text."""
    text = words.licence[1]
    if text not in " ".join(seen["foot"].split()):
        return ["the foot does not show the licence's text: %r" % (
            seen["foot"][:200])]
    return []


def shows(seen, program, *texts):
    """What the program's section lacks of texts, as lines."""
    return ["%s does not show %r" % (program, text) for text in texts
            if text not in seen["sections"][program]["text"]]


class State:
    """A state that a person meets: its name; the step to it from the
    state before ({}, none, for the page opened at an address; "type", a
    text typed and run; "press", a button pressed; "back", a step back in
    the browser's history; "open", an address opened afresh, with that
    fragment or, for None, none); and its checks, at least one."""

    def __init__(self, name, step, *checks):
        self.name = name
        self.step = step
        self.checks = checks


LONG = "9223372036854775806"
STATES = [
    State("opened at #39", {}, wrote("harvune", 39), table_of(39),
          no_option_text("harvune"), wrote_nothing("harvune16", 0),
          licence_closed),
    State("harvune --help after 39", {"press": "harvune-help"},
          option_shown("harvune", "--help"), no_table),
    State("39 again", {"type": "39"}, wrote("harvune", 39), table_of(39),
          no_option_text("harvune"), wrote_nothing("harvune16", 0)),
    State("a long search", {"type": LONG}, wrote("harvune", LONG),
          long_table),
    State("all its passes", {"press": "all-passes"}, all_shown),
    State("harvune16 --version", {"press": "harvune16-version"},
          option_shown("harvune16", "--version"), version_shown("harvune16"),
          table_kept),
    State("25", {"type": "25"}, holds("25"), wrote_nothing("harvune", 1),
          wrote("harvune16", 25), no_option_text("harvune16")),
    State("back to the long search", {"back": True}, wrote("harvune", LONG),
          long_table),
    # A line end in the address is a space in the box, and what runs is
    # what the box holds.
    State("opened at #9%0A25", {"open": "9%0A25"}, holds("9 25"),
          wrote("harvune", 9), wrote("harvune16", 9)),
    State("9 25 run again", {"press": "run"}, holds("9 25"),
          wrote("harvune", 9), wrote("harvune16", 9)),
    State("opened with no fragment", {"open": None}, holds("9"),
          wrote("harvune", 9), wrote("harvune16", 9)),
    State("25 after it", {"type": "25"}, holds("25"),
          wrote_nothing("harvune", 1), wrote("harvune16", 25)),
    State("back to the first entry", {"back": True}, holds("9"),
          wrote("harvune", 9), wrote("harvune16", 9)),
    State("the licence's text", {"press": "licence"}, licence_open),
]


def everywhere(seen, words):
    """What is wrong in any state: anything wider than the window, a
    button out of view, named for no program or named as another is, a
    live region that tells more than a line and a status, a box that
    scrolls but takes no focus or does not say under it that it scrolls,
    those words anywhere else, on a desktop a column of the table out of its
    box (on a phone, its box scrolls), and a foot without the version or
    the licence's name."""
    wrong = []
    for want in ("harvune %s" % words.version, words.licence[0]):
        if want not in seen["foot"]:
            wrong.append("the foot does not show %r: %r" % (want,
                                                            seen["foot"]))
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
    passes = seen["passes"]
    boxes = [(name, box) for name, box in (
        ("harvune's option text", seen["sections"]["harvune"]["text_box"]),
        ("harvune16's option text", seen["sections"]["harvune16"]["text_box"]),
        ("the table of passes", passes)) if box]
    for name, box in boxes:
        if not box["inView"]:
            wrong.append("%s lies out of the window" % name)
        if box["scrolls"] and not box["focusable"]:
            wrong.append("%s scrolls but takes no focus" % name)
        if box["scrolls"] and words.cue not in box["under"]:
            wrong.append("%s scrolls sideways with no %r under it" % (
                name, words.cue))
    scrolling = [box for _, box in boxes if box["scrolls"]]
    if seen["text"].count(words.cue) != len(scrolling):
        wrong.append("the page says %r %d times, for %d boxes that scroll" % (
            words.cue, seen["text"].count(words.cue), len(scrolling)))
    if passes and not passes["columns"] and (seen["width"] > PHONE or
                                             not passes["scrolls"]):
        wrong.append("a column of the table lies out of its box")
    return wrong


def expect(state, seen, words):
    """What is wrong in what is drawn in the state: a list of lines."""
    wrong = everywhere(seen, words)
    for check in state.checks:
        wrong += check(seen, words)
    return wrong


def unchecked(states):
    """The states that have no check, or share a name, as lines."""
    names = [state.name for state in states]
    return ["the state %r has no check" % state.name for state in states
            if not state.checks] + [
        "two states are named %r" % name for name in sorted(set(names))
        if names.count(name) > 1]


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
    wrong = unchecked(STATES)
    if wrong:
        print("\n".join(wrong))
        return 1
    os.makedirs(opts.work, exist_ok=True)
    fresh = os.path.join(opts.work, "harvune-%s.png" % engine.name)
    asked = {"states": [{"name": state.name, "step": state.step}
                        for state in STATES],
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
    words = Words()
    states = {state.name: state for state in STATES}
    wrong = ["%s" % p for p in answer["problems"]]
    for looked in answer["looks"]:
        where = "%s, %d px, %s" % (looked["state"], looked["width"],
                                   looked["scheme"])
        wrong += ["%s: %s" % (where, w) for w in
                  expect(states[looked["state"]], looked["seen"], words)]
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
