# SPDX-License-Identifier: BSD-2-Clause
"""A DOS program in DOSBox (tests/hosts/dosbox.py), with EMS and XMS on,
as DOSBox starts by default: a program for protected mode turns A20 on
through DOSBox's XMS driver."""

from hosts import dos, dosbox
from hosts.dosbox import (FACILITIES, FIXTURES, HELPERS,  # noqa: F401
                          PROCESSORS, applies)

WORDING = dos.WORDING


def run(opts, cases):
    return dosbox.run(True, opts, cases)


def fixture(name, opts):
    return dosbox.exception(True, opts)
