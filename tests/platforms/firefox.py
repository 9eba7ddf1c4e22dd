# SPDX-License-Identifier: BSD-2-Clause
"""The page in headless Firefox (Debian's firefox-esr, or HARVUNE_FIREFOX),
through puppeteer-core over WebDriver BiDi, offline, which tells every
request the page makes and every line it writes to the console.  A frame
that the page's policy refuses is never loaded, but Firefox tells the page
nothing of it, no securitypolicyviolation event (nor does WebKit): the
frame is tried in Chromium.  See tests/hosts/page.py."""

import os
import shutil

from hosts import page, wasi
from hosts.page import EMULATOR, FIXTURES, PROCESSORS, WORDING  # noqa: F401


def applies(site):
    return wasi.built(site)


ENGINE = page.Engine(
    "firefox",
    lambda: os.environ.get("HARVUNE_FIREFOX") or shutil.which("firefox-esr")
    or shutil.which("firefox"),
    "firefox-esr not found: install Debian's firefox-esr",
    tries=[kind for kind in page.TRIES if kind != "frame"])
FACILITIES = ENGINE.facilities
check, run, fixture = page.bind(ENGINE)
