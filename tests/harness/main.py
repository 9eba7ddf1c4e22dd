# SPDX-License-Identifier: BSD-2-Clause
"""The command line of tests/run.py: chooses the platforms that apply to a
build, runs one file of cases on one of them, and prints one line a
failure, one a skipped case, and a summary.

What the build knows it writes once, in its site file (SITE, tests/site.json
in the build folder): the system, whether it is a port (dos, wasi), whether
it is cross-compiled and links musl, the emulator or the line that names it
missing, the programs' paths and their facts (PROGRAM.json), and a folder
for what the tests keep.  Every file of tests/platforms/ is a platform,
which says from the site whether it applies (applies), what the programs
say there (WORDING), what it offers (FACILITIES, or facilities(opts)), the
longest line it can give, where it has a limit (LINE_LIMIT), how many
processors it keeps busy, as many as the cases it runs at once
(PROCESSORS, 1 where it says none), and how it runs a case (run).  A
script of which the platform can run no case ends with SKIPPED, which
ctest counts as a test skipped.

Usage: run.py CASES --site SITE --platform P --program NAME [--helper N=PATH]
       run.py --site SITE --describe [--platforms P,...]
       run.py --site SITE --platform P (--check | --fixture NAME)
       run.py --site SITE --summary
       run.py --scripts
  CASES              a file of tests/cases/ that defines cases(program),
                     PROGRAMS, the programs it is for, and NEEDS where
                     all of its cases need some facilities
  --platform P       the file of tests/platforms/ that runs them
  --program NAME     the program that the cases run, of the site's
  --helper N=PATH    a program of the tests' own that the platform uses
  --describe         writes, as CMake's set() commands, the status of a
                     script that runs no case (harvune_skipped), the
                     platforms that apply (platforms), the first of which
                     runs the build's own emulator, if any, and for each P
                     what the build must give it: the steps that set it up
                     and clean it up for a whole run, and its checks of its
                     own that are tests beside the scripts' (P_fixtures:
                     NAME, setup, cleanup or check, TIMEOUT, or 0 for a
                     step whose processes are watched as a case's are),
                     the programs of the tests' own it needs built
                     (P_helpers: NAME, SOURCE in tests/hosts/), and the
                     processors that each of its tests keeps busy
                     (P_processors); with --platforms, those named, each
                     of which must apply, or one line says why not
  --check            exits 0, or 1 with one line naming what the platform
                     needs and this interpreter or machine lacks (a module,
                     a runtime)
  --fixture NAME     runs one of the fixtures' steps or checks
  --summary          prints how many cases the scripts of the last run
                     skipped on each platform, and why; with the
                     environment's HARVUNE_SKIPPED=cases, each by name
  --scripts          writes a line for each file of cases in tests/cases/:
                     its name, then the programs it is for
"""

import argparse
import concurrent.futures
import importlib
import json
import os
import re
import signal
import sys
import textwrap

from harness import docs
from harness.case import compare, too_long
from harness.program import Program

PLATFORMS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(
    __file__))), "platforms")
# The variable of the environment that asks the summary for the names of
# the cases skipped, as the README tells.
SKIPPED_NAMES = "HARVUNE_SKIPPED"
# The status of a script that runs no case, which ctest is told counts as
# skipped (SKIP_RETURN_CODE), as Automake's tests count it.
SKIPPED = 77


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
    """The command line, and what a platform is given from the site: the
    command that runs the program (command: its emulator, if the platform
    runs the build's, then the program), the program's facts, and the
    folder of the platform's own (work)."""

    def __init__(self):
        self.cases = None
        self.site = None
        self.platform = None
        self.platforms = None
        self.program = None
        self.helpers = {}
        self.check = False
        self.describe = False
        self.fixture = None
        self.summary = False
        self.scripts = False
        self.command = []
        self.facts = None
        self.work = None
        self.site_data = None
        self.processors = 1


def helper(word):
    """A --helper's NAME=PATH, as (NAME, PATH)."""
    name, equals, path = word.partition("=")
    if not (name and equals and path):
        raise argparse.ArgumentTypeError("%r is no NAME=PATH" % word)
    return name, path


def parse_args(argv):
    """The command line, as the usage above gives it, into Options; ends
    with the usage and the fault, status 2, where it is none of them."""
    usage = __doc__.split("\n\n")[2]
    # The synopsis, its lines up to the options' list.
    synopsis = usage.split("\n  CASES")[0].replace("Usage: ", "", 1)
    parser = argparse.ArgumentParser(prog=os.path.basename(argv[0]),
                                     usage=synopsis, add_help=False)
    parser.add_argument("cases", nargs="?")
    for option in ("--site", "--platform", "--platforms", "--program",
                   "--fixture"):
        parser.add_argument(option)
    parser.add_argument("--helper", type=helper, action="append",
                        default=[])
    for flag in ("--check", "--describe", "--summary", "--scripts"):
        parser.add_argument(flag, action="store_true")
    given = parser.parse_args(argv[1:])
    opts = Options()
    for name, value in vars(given).items():
        if name == "helper":
            opts.helpers = dict(value)
        else:
            setattr(opts, name, value)
    if opts.scripts:
        return opts
    if not opts.site:
        parser.error("--site is needed")
    if opts.describe or opts.summary:
        return opts
    if not opts.platform or not re.fullmatch(r"[a-z0-9_]+", opts.platform):
        parser.error("--platform needs the name of a file of tests/platforms/")
    if not (opts.check or opts.fixture) and not (opts.cases and opts.program):
        parser.error("a file of cases and --program are needed, or --check "
                     "or --fixture")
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


def facilities(platform, opts):
    if hasattr(platform, "facilities"):
        return platform.facilities(opts)
    return set(platform.FACILITIES)


def reason(needs, offered, longer=None):
    """Why something that needs these facilities cannot run, or None;
    longer is the line, if any, that it needs beyond the platform's
    limit."""
    missing = sorted(f.sentence for f in set(needs) - offered)
    if longer:
        missing.insert(0, longer)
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


def skip_record(opts):
    """The file in which a script's run keeps the cases it skipped, for the
    summary after the whole run."""
    script = os.path.splitext(os.path.basename(opts.cases))[0]
    prefix = opts.program + "_"
    if script.startswith(prefix):
        script = script[len(prefix):]
    return os.path.join(opts.site_data["work"], "skipped", "%s %s %s" % (
        opts.platform, opts.program, script))


def keep_skipped(opts, skipped):
    """Writes the skipped cases, (name, reason) each, for the summary."""
    path = skip_record(opts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(skipped, f)


def run_cases(platform, opts):
    """Runs the file of cases on the platform: decides which cases it can
    run, runs them, and compares what each gave with what it wants."""
    module = load_cases(opts.cases)
    offered = facilities(platform, opts)
    whole = reason(getattr(module, "NEEDS", ()), offered)
    if whole:
        print("SKIP every case: %s" % whole)
        keep_skipped(opts, [["every case", whole]])
        sys.exit(SKIPPED)
    cases = module.cases(Program(opts.facts, platform.WORDING))
    names = [case.name for case in cases]
    for name in names:
        if names.count(name) > 1:
            print("FAIL two cases are named %r" % name)
            sys.exit(1)
    limit = getattr(platform, "LINE_LIMIT", None)
    skipped = [(case, reason(case.needs(), offered, too_long(case, limit)))
               for case in cases]
    runnable = [case for case, why in skipped if not why]
    for case, why in skipped:
        if why:
            print("SKIP %s: %s" % (case.name, why))
    keep_skipped(opts, [[case.name, why] for case, why in skipped if why])
    missing = missing_part(platform, opts)
    if missing:
        sys.exit(missing)
    if not runnable:
        print("0 passed, 0 failed, %d skipped: the platform can run none"
              % len(cases))
        sys.exit(SKIPPED)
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


def summary(site, names):
    """The cases that the last run's scripts skipped: for each platform,
    or platforms that skip alike, one text of how many for each reason
    (tally), wrapped; with names, then the cases of each script under
    each platform and reason."""
    folder = os.path.join(site["work"], "skipped")
    grouped = {}
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else ():
        platform, program, script = name.split(" ")
        with open(os.path.join(folder, name)) as f:
            for case, why in json.load(f):
                scripts = grouped.setdefault(platform, {}).setdefault(why, {})
                scripts.setdefault("%s.%s" % (program, script), []).append(
                    case)
    if not grouped:
        return
    print("Cases that a platform cannot run, skipped (%s):" % (
        "each by name" if names else "%s=cases names each" % SKIPPED_NAMES))
    alike = {}
    for platform, reasons in sorted(grouped.items()):
        alike.setdefault(tally(reasons), []).append(platform)
    for told, platforms in sorted(alike.items(), key=lambda item: item[1]):
        print(textwrap.fill("%s: %s" % (", ".join(platforms), told), 79,
                            initial_indent="  ", subsequent_indent="    ",
                            break_on_hyphens=False))
    if not names:
        return
    for platform, reasons in sorted(grouped.items()):
        print("  %s:" % platform)
        for why, scripts in sorted(reasons.items()):
            print("    %s:" % why)
            for script, cases in sorted(scripts.items()):
                print("      %s: %s" % (script, "; ".join(cases)))


def tally(reasons):
    """How many cases a platform skipped for each reason (reasons: each
    reason's cases by script), the most first, as one text; a script none
    of whose cases it can run is named."""
    told = []
    for why, scripts in sorted(reasons.items(), key=lambda item: (
            -sum(len(cases) for cases in item[1].values()), item[0])):
        whole = sorted(s for s, cases in scripts.items()
                       if cases == ["every case"])
        count = sum(len(cases) for s, cases in scripts.items()
                    if s not in whole)
        if count:
            told.append("%d %s" % (count, why.replace(
                "needs ", "need " if count > 1 else "needs ", 1)))
        if whole:
            told.append("every case of %s %s" % (" and ".join(whole), why))
    return "; ".join(told)


def in_parallel(run, cases, workers):
    """run(case) for every case, workers of them at once (the platform's
    PROCESSORS): a list of what each found."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        return list(pool.map(run, cases))


def platform_names():
    """Every file of tests/platforms/, each a platform; exits with one line
    where one declares no applies, as a part that platforms share would."""
    names = sorted(name[:-3] for name in os.listdir(PLATFORMS)
                   if name.endswith(".py") and name != "__init__.py")
    for name in names:
        if not hasattr(platform_of(name), "applies"):
            sys.exit("tests/platforms/%s.py declares no applies(site): every "
                     "file there is a platform, and what platforms share "
                     "goes in tests/hosts/" % name)
    return names


def applying(site, asked):
    """The platforms, by name, that apply to the build of site: those asked
    for (a list of names), each of which must apply, or else all that do.
    Those that run the build's emulator (or the program itself) come
    first.  Exits with one line where a platform asked for is none, or
    does not apply."""
    known = platform_names()
    chosen = []
    for name in asked or known:
        if name not in known:
            sys.exit("no platform %s in tests/platforms/: there are %s" % (
                name, ", ".join(known)))
        platform = platform_of(name)
        if platform.applies(site):
            chosen.append(name)
        elif asked:
            sys.exit("the platform %s does not apply to this build (%s)" % (
                name, describe_site(site)))
    if not chosen:
        sys.exit("no platform of tests/platforms/ applies to this build (%s)"
                 % describe_site(site))
    return sorted(chosen, key=lambda n: (not emulated(platform_of(n)), n))


def describe_site(site):
    return "system %s%s" % (site["system"], ", port %s" % site["port"]
                            if site["port"] else "")


def platform_of(name):
    return importlib.import_module("platforms." + name)


def emulated(platform):
    """Whether the platform runs the program through the build's emulator
    (none where the build runs it itself), not a runner of its own."""
    return getattr(platform, "EMULATOR", True)


def processors(platform):
    """The processors that each test of the platform keeps busy, as many as
    the cases it runs at once."""
    return getattr(platform, "PROCESSORS", 1)


def own_check(platform):
    """What the platform's own check finds missing (a module, a runtime),
    or None."""
    return platform.check() if hasattr(platform, "check") else None


def missing_part(platform, opts):
    """The line that names what the platform needs and lacks, or None: its
    module's own check, or the build's emulator, missing."""
    if emulated(platform) and opts.site_data["emulator_missing"]:
        return opts.site_data["emulator_missing"]
    return own_check(platform)


def describe(site, asked):
    platforms = applying(site, asked)
    print("set(harvune_skipped %d)" % SKIPPED)
    print("set(platforms %s)" % " ".join(platforms))
    for name in platforms:
        platform = platform_of(name)
        print("set(%s_fixtures %s)" % (name, " ".join(
            "%s %s %d" % step for step in getattr(platform, "FIXTURES", ()))))
        print("set(%s_helpers %s)" % (name, " ".join(
            "%s %s" % pair for pair in getattr(platform, "HELPERS",
                                               {}).items())))
        print("set(%s_processors %d)" % (name, processors(platform)))


def main(argv):
    sys.excepthook = interrupted
    try:
        run_main(argv)
    except docs.Missing as missing:
        print("FAIL %s" % missing)
        sys.exit(1)


def run_main(argv):
    opts = parse_args(argv)
    if opts.scripts:
        list_scripts()
        sys.exit(0)
    with open(opts.site) as f:
        site = json.load(f)
    opts.site_data = site
    if opts.summary:
        summary(site, os.environ.get(SKIPPED_NAMES) == "cases")
        sys.exit(0)
    if opts.describe:
        describe(site, opts.platforms.split(",") if opts.platforms else None)
        sys.exit(0)
    applying(site, [opts.platform])
    platform = platform_of(opts.platform)
    opts.work = os.path.join(site["work"], opts.platform)
    # The fixtures run harvune16, the smaller program.
    program = opts.program or "harvune16"
    opts.command = (site["emulator"] if emulated(platform) else []) + [
        site["programs"][program]]
    opts.facts = site["facts"][program]
    opts.processors = processors(platform)
    if opts.check:
        missing = own_check(platform)
        if missing:
            print(missing)
        sys.exit(1 if missing else 0)
    if opts.fixture:
        # A step or check of the platform's own needs what its cases need.
        missing = missing_part(platform, opts)
        if missing:
            print(missing)
            sys.exit(1)
        sys.exit(platform.fixture(opts.fixture, opts))
    run_cases(platform, opts)
