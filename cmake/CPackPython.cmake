# SPDX-License-Identifier: BSD-2-Clause
# Run by cpack before it makes a package: without the Python that
# packaging/repack.py needs, which configure looked for
# (CPACK_HARVUNE_PYTHON_LACKING says what it found), cpack stops with one
# error that names it, followed by cpack's own line ("Cannot initialize the
# generator"), makes no package and ends with status 1.
if(CPACK_HARVUNE_PYTHON_LACKING)
  message(FATAL_ERROR "${CPACK_HARVUNE_PYTHON_LACKING} to make a package: install "
    "Debian's python3, then configure again")
endif()
