# SPDX-License-Identifier: BSD-2-Clause
"""What every platform shares: the cases' form, how output is compared, how
a command runs on this machine, and the command line of tests/run.py."""
