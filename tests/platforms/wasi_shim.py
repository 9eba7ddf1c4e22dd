# SPDX-License-Identifier: BSD-2-Clause
"""A WASI program under a second WASI implementation,
@bjorn3/browser_wasi_shim from npm, through the tests' runner
(wasi_shim.mjs, beside this file) under Node: the same cases as under
Node's own WASI, with the same facilities, each case a process of this
machine, side by side."""

import os
import shutil
import subprocess

from harness.main import each
from platforms import host, posix, wasi

# The program's .wasm is given to the runner here, not run by the build's
# emulator, which is Node's WASI.
EMULATOR = False
FEATURES = wasi.FEATURES
SAYS = wasi.SAYS
HERE = os.path.dirname(os.path.abspath(__file__))
RUNNER = os.path.join(HERE, "wasi_shim.mjs")
PACKAGE = "@bjorn3/browser_wasi_shim"


def applies(site):
    return site["port"] == "wasi"


def node():
    return shutil.which("node")


def check():
    """The line naming what is missing: Node, or the package, as Node
    finds it from the runner's folder."""
    if node() is None:
        return "node not found: install Debian's nodejs"
    found = subprocess.run([node(), "-e", "require.resolve(%r)" % PACKAGE],
                           cwd=HERE, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    if found.returncode != 0:
        return "%s not found: run npm ci at the top of the source tree" % (
            PACKAGE)
    return None


def features(opts):
    return set(FEATURES) | posix.watched([node()] if node() else []) | \
        posix.given_backwards()


def run(opts, cases):
    command = [node(), RUNNER] + opts.command
    return each(lambda case: host.run(command, case), cases)
