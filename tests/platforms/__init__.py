# SPDX-License-Identifier: BSD-2-Clause
"""How each platform runs the cases: one file a platform, named as the
build names it (HARVUNE_TEST_PLATFORMS)."""
