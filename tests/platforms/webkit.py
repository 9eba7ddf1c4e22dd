# SPDX-License-Identifier: BSD-2-Clause
"""The page in WebKit: WebKitGTK's MiniBrowser (Debian's
libwebkit2gtk-4.1-0, or HARVUNE_WEBKIT), driven by WebKitWebDriver
(Debian's webkit2gtk-driver) over WebDriver, on an X display of its own
(Debian's xvfb), since WebKitGTK has no headless mode.  WebDriver tells
neither the page's requests nor its console: that each kind of request is
refused, the page's policy tells, but for a frame, which WebKit, as
Firefox, refuses without telling the page.  A text box holds 524,288
characters at most in WebKit: a longer line is cut.  See tests/hosts/page.py."""

import glob
import os

from hosts import page, wasi
from hosts.page import EMULATOR, FIXTURES, PROCESSORS, WORDING  # noqa: F401



def applies(site):
    return wasi.built(site)


def mini_browser():
    """MiniBrowser, where WebKitGTK installs it: in its folder of the
    multiarch library folder (Debian), or of libexec (elsewhere)."""
    found = sorted(glob.glob("/usr/lib/*/webkit2gtk-4.*/MiniBrowser") +
                   glob.glob("/usr/libexec/webkit2gtk-4.*/MiniBrowser"))
    return os.environ.get("HARVUNE_WEBKIT") or (found[-1] if found else None)


ENGINE = page.Engine(
    "webkit", mini_browser,
    "WebKitGTK's MiniBrowser not found: install Debian's libwebkit2gtk-4.1-0",
    needs=[("WebKitWebDriver", "WebKitWebDriver not found: install Debian's "
            "webkit2gtk-driver"),
           ("Xvfb", "Xvfb not found: install Debian's xvfb")],
    tries=[kind for kind in page.TRIES if kind != "frame"])
FACILITIES = ENGINE.facilities
# The most characters that WebKit's text box holds: it cuts a longer text.
LINE_LIMIT = 524288
check, run, fixture = page.bind(ENGINE)
