# SPDX-License-Identifier: BSD-2-Clause
"""What each program must do, on every platform: one file of cases a
script, and the cases both programs share."""
