# SPDX-License-Identifier: BSD-2-Clause
"""What both DOS platforms share (DOSBox, dosbox.py, and the tests' own DOS
on an emulated CPU, dos_cpu.py): what DOS's pages promise that the
programs say."""

from harness.program import Says

# As the README and docs/ports.md give them: the 8.3 names, /? for help,
# ERRORLEVEL, no signals, and the package's READ.ME.
SAYS = Says(command={"harvune": "HARVUNE", "harvune16": "HARVUN16"},
            slash_help=True, status="ERRORLEVEL", signals=False,
            manual="DOC\\HARVUNE\\READ.ME")
