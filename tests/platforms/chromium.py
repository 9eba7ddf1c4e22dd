# SPDX-License-Identifier: BSD-2-Clause
"""The page in headless Chromium (Debian's chromium, or HARVUNE_CHROMIUM),
through puppeteer-core over the DevTools protocol, which tells every
request the page makes and every line the browser logs for it, and in
which the dark scheme and a page with scripts off can be asked for; its
page for 39 is the README's screenshot.  See tests/hosts/page.py."""

import os
import shutil

from hosts import page, wasi
from hosts.page import EMULATOR, FIXTURES, PROCESSORS, WORDING  # noqa: F401


def applies(site):
    return wasi.built(site)


ENGINE = page.Engine(
    "chromium",
    lambda: os.environ.get("HARVUNE_CHROMIUM") or shutil.which("chromium"),
    "chromium not found: install Debian's chromium", screenshot=True,
    schemes=("light", "dark"), unscripted=True)
FACILITIES = ENGINE.facilities
check, run, fixture = page.bind(ENGINE)
