# SPDX-License-Identifier: BSD-2-Clause
"""How each platform runs the cases: one file a platform, which says
whether it applies to a build (applies), and the parts that some share."""
