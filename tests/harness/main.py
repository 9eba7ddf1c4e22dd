# SPDX-License-Identifier: BSD-2-Clause
"""The command line of tests/run.py: runs one file of cases on one
platform and prints one line a failure, one a skipped case, and a summary.

Usage: run.py CASES --platform P --facts FILE [OPTION...] -- COMMAND...
       run.py CASES --platform P --facts FILE [OPTION...] --skipped
       run.py --platform P (--check | --describe | --fixture NAME)
                          [OPTION...] [-- COMMAND...]
       run.py --scripts
  CASES              a file of tests/cases/ that defines cases(program),
                     PROGRAMS, the programs it is for, and REQUIRES where
                     all of its cases need some facilities
  --platform P       the file of tests/platforms/ that runs them, which
                     says what the programs say there (SAYS)
  --facts FILE       what the build told the program (PROGRAM.json), of
                     which the tests take its name alone
  --memory-limit KIB a memory limit the program runs within: the cases that
                     need one run so
  --helper NAME=PATH a program of the tests' own that the platform uses
  --work DIR         a folder for what the platform keeps across scripts
  --skipped          runs nothing; lists the cases that the platform cannot
                     run, one a line, each with its reason
  --check            exits 0, or 1 with one line naming what the platform
                     needs and this interpreter or machine lacks
  --describe         writes, as CMake's set() commands, what the build must
                     give the platform: whether it runs the program under
                     the emulator (emulator), the steps that set it up and
                     clean it up for a whole run (fixtures: NAME, setup or
                     cleanup, TIMEOUT), and the programs of the tests' own
                     it needs built (helpers: NAME, SOURCE beside it)
  --fixture NAME     runs one of the fixtures' steps
  --scripts          writes a line for each file of cases in tests/cases/:
                     its name, then the programs it is for
  COMMAND            the program, after the emulator that runs it, if any
"""

import concurrent.futures
import importlib
import os
import re
import signal
import sys

from harness.case import compare
from harness.program import Program


def interrupted(kind, value, traceback):
    """Ctrl-C, once every folder of the run is removed: one line, then the
    end that a shell and CTest expect of a program that SIGINT stopped,
    with no traceback."""
    if not issubclass(kind, KeyboardInterrupt):
        sys.__excepthook__(kind, value, traceback)
        return
    print("%s: interrupted" % os.path.basename(sys.argv[0]), file=sys.stderr,
          flush=True)
    signal.signal(signal.SIGINT, signal.SIG_DFL)
    os.kill(os.getpid(), signal.SIGINT)


class Options:
    def __init__(self):
        self.cases = None
        self.platform = None
        self.facts = None
        self.memory_limit = None
        self.helpers = {}
        self.work = None
        self.skipped = False
        self.check = False
        self.describe = False
        self.fixture = None
        self.scripts = False
        self.command = []


def parse_args(argv):
    usage = __doc__.split("\n\n")[1]
    opts = Options()
    split = argv.index("--") if "--" in argv else len(argv)
    words = argv[1:split]
    opts.command = argv[split + 1:]
    valued = {"--platform": "platform", "--facts": "facts",
              "--work": "work", "--fixture": "fixture"}
    while words:
        word = words.pop(0)
        if word in valued and words:
            setattr(opts, valued[word], words.pop(0))
        elif word == "--memory-limit" and words and words[0].isdigit():
            opts.memory_limit = int(words.pop(0))
        elif word == "--helper" and words and "=" in words[0]:
            name, path = words.pop(0).split("=", 1)
            opts.helpers[name] = path
        elif word in ("--skipped", "--check", "--describe", "--scripts"):
            setattr(opts, word[2:], True)
        elif not word.startswith("-") and opts.cases is None:
            opts.cases = word
        else:
            sys.exit(usage)
    if opts.scripts:
        return opts
    if not opts.platform or not re.fullmatch(r"[a-z0-9_]+", opts.platform):
        sys.exit(usage)
    platform_only = opts.check or opts.describe or opts.fixture
    if not platform_only and (not opts.cases or not opts.facts or
                              not (opts.command or opts.skipped)):
        sys.exit(usage)
    return opts


CASES = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(
    __file__))), "cases")


def load_cases(path):
    """The module of tests/cases/ that the file at path is."""
    name = os.path.splitext(os.path.basename(path))[0]
    return importlib.import_module("cases." + name)


def list_scripts():
    """A line for each file of cases: its name and the programs it is for,
    as its PROGRAMS says; a module without PROGRAMS (shared.py, say) is a
    part of the others."""
    for name in sorted(os.listdir(CASES)):
        if not name.endswith(".py"):
            continue
        module = load_cases(name)
        if hasattr(module, "PROGRAMS"):
            print(" ".join((name[:-3],) + tuple(module.PROGRAMS)))


def features(platform, opts):
    offered = set(platform.FEATURES)
    if hasattr(platform, "features"):
        offered = platform.features(opts)
    return offered


def reason(needs, offered):
    """Why something that needs these facilities cannot run, or None."""
    missing = sorted(f.sentence for f in set(needs) - offered)
    return "needs %s" % " and ".join(missing) if missing else None


def by_case(cases, results):
    """Each case's result, by the name that the result gives; the script
    fails in one line unless every case has exactly one."""
    named = {}
    for result in results:
        if result.case in named:
            print("FAIL the platform gave two results for %r" % result.case)
            sys.exit(1)
        named[result.case] = result
    asked = [case.name for case in cases]
    for name in named:
        if name not in asked:
            print("FAIL the platform gave a result for %r, which it was not "
                  "given" % name)
            sys.exit(1)
    for name in asked:
        if name not in named:
            print("FAIL the platform gave no result for %r" % name)
            sys.exit(1)
    return named


def run_cases(platform, opts):
    module = load_cases(opts.cases)
    offered = features(platform, opts)
    whole = reason(getattr(module, "REQUIRES", ()), offered)
    if whole:
        print("every case (%s)" % whole if opts.skipped else
              "SKIP every case: %s" % whole)
        sys.exit(0)
    cases = module.cases(Program(opts.facts, platform.SAYS))
    names = [case.name for case in cases]
    for name in names:
        if names.count(name) > 1:
            print("FAIL two cases are named %r" % name)
            sys.exit(1)
    skipped = [(case, reason(case.needs(), offered)) for case in cases]
    runnable = [case for case, why in skipped if not why]
    for case, why in skipped:
        if why:
            print("%s (%s)" % (case.name, why) if opts.skipped else
                  "SKIP %s: %s" % (case.name, why))
    if opts.skipped:
        sys.exit(0)
    missing = platform.check() if hasattr(platform, "check") else None
    if missing:
        sys.exit(missing)
    named = by_case(runnable, platform.run(opts, runnable))
    failed = 0
    for case in runnable:
        fault = compare(case, offered, named[case.name])
        if fault:
            failed += 1
            print("FAIL %s (input %r): %s" % (case.name, case.data[:60], fault))
    print("%d passed, %d failed, %d skipped"
          % (len(runnable) - failed, failed, len(cases) - len(runnable)))
    sys.exit(1 if failed else 0)


def each(run, cases, workers=8):
    """run(case) for every case, side by side: a list of what each found."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        return list(pool.map(run, cases))


def main(argv):
    sys.excepthook = interrupted
    opts = parse_args(argv)
    if opts.scripts:
        list_scripts()
        sys.exit(0)
    platform = importlib.import_module("platforms." + opts.platform)
    if opts.check:
        missing = platform.check() if hasattr(platform, "check") else None
        if missing:
            print(missing)
        sys.exit(1 if missing else 0)
    if opts.describe:
        print("set(emulator %d)" % getattr(platform, "EMULATOR", True))
        print("set(fixtures %s)" % " ".join(
            "%s %s %d" % step for step in getattr(platform, "FIXTURES", ())))
        print("set(helpers %s)" % " ".join(
            "%s %s" % pair for pair in getattr(platform, "HELPERS", {}).items()))
        sys.exit(0)
    if opts.fixture:
        sys.exit(platform.fixture(opts.fixture, opts))
    run_cases(platform, opts)
