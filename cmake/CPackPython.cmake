# SPDX-License-Identifier: BSD-2-Clause
# Run by cpack before it makes a package: without the Python that
# packaging/repack.py needs, which configure looked for
# (CPACK_HARVUNE_PYTHON_LACKING says what it found), cpack stops with one
# line.  Nothing that cpack runs can stop it without a line of cpack's own
# after the project's ("Cannot initialize the generator"), so once the line
# is out, cpack is ended as Ctrl-C ends it, which a shell does not report.
if(CPACK_HARVUNE_PYTHON_LACKING)
  message(NOTICE "${CPACK_HARVUNE_PYTHON_LACKING} to make a package: install "
    "Debian's python3, then configure again")
  execute_process(COMMAND sh -c "kill -INT $PPID")
  message(FATAL_ERROR "cpack went on")
endif()
