# SPDX-License-Identifier: BSD-2-Clause
"""The page that the repository keeps for a clone to open with no build,
docs/harvune.html, is the very page that this build makes.

Usage: page_kept.py MADE KEPT"""

import sys



def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


made, kept = sys.argv[1:3]
if read(kept) != read(made):
    sys.exit("%s is not the page that this build makes: cp %s %s" % (
        kept, made, kept))
