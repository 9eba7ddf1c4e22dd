# SPDX-License-Identifier: BSD-2-Clause
"""Runs one file of cases on one platform; see harness/main.py."""

import os
import sys

# The tests leave no compiled files in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness.main import main  # noqa: E402

main(sys.argv)
