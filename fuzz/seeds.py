# SPDX-License-Identifier: BSD-2-Clause
"""Writes the short inputs of the test tables as seed files for the fuzzer.

Usage: python3 fuzz/seeds.py DIR  (makes DIR/harvune and DIR/harvune16)
"""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests"))

from cases import harvune16_table  # noqa: E402
from cases import harvune_table  # noqa: E402

SHORT = 1024


def write(folder, inputs):
    os.makedirs(folder, exist_ok=True)
    for i, data in enumerate(sorted(set(d for d in inputs if len(d) <= SHORT))):
        with open(os.path.join(folder, "%03d" % i), "wb") as f:
            f.write(data)


def main():
    top = sys.argv[1]
    write(os.path.join(top, "harvune"), [row[1] for row in harvune_table.TABLE])
    write(os.path.join(top, "harvune16"), [row[1] for row in harvune16_table.TABLE])


if __name__ == "__main__":
    main()
