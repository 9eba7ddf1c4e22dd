# SPDX-License-Identifier: BSD-2-Clause
"""A WASI program under a second WASI implementation,
@bjorn3/browser_wasi_shim from npm, through the tests' runner
(tests/hosts/wasi_shim.mjs) under Node: the same cases as under
Node's own WASI, with the same facilities, each case a process of this
machine, side by side."""

import os
import shutil
import subprocess

from harness.main import in_parallel
from hosts import process, wasi

# The program's .wasm is given to the runner here, not run by the build's
# emulator, which is Node's WASI.
EMULATOR = False
FACILITIES = wasi.FACILITIES
WORDING = wasi.WORDING
PROCESSORS = wasi.PROCESSORS
HOSTS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(
    __file__))), "hosts")
RUNNER = os.path.join(HOSTS, "wasi_shim.mjs")
PACKAGE = "@bjorn3/browser_wasi_shim"


def applies(site):
    return wasi.built(site)


def node():
    return shutil.which("node")


def check():
    """The line naming what is missing: Node, or the package, as Node
    finds it from the runner's folder."""
    if node() is None:
        return "node not found: install Debian's nodejs"
    found = subprocess.run([node(), "-e", "require.resolve(%r)" % PACKAGE],
                           cwd=HOSTS, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    if found.returncode != 0:
        return "%s not found: run npm ci at the top of the source tree" % (
            PACKAGE)
    return None


def facilities(opts):
    return wasi.facilities([node()] if node() else [])


def run(opts, cases):
    command = [node(), RUNNER] + opts.command
    return in_parallel(lambda case: process.run(command, case), cases,
                opts.processors)
