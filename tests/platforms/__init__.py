# SPDX-License-Identifier: BSD-2-Clause
"""The platforms, one file each, and nothing else: each says whether it
applies to a build (applies), what it offers (FACILITIES, or facilities) and
how it runs the cases (run).  What several share is in tests/hosts/."""
