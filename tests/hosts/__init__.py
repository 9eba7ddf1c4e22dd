# SPDX-License-Identifier: BSD-2-Clause
"""What several platforms share: how a case runs as a process of this
machine (process.py), the WASI build's facts (wasi.py), the page in a
browser (page.py, driven by browser.mjs), DOS's facts and the tests' own
DOS (dos.py, dos_host.py), and the programs and scripts that some run
(wasi_shim.mjs, launch.c, wine-server)."""
