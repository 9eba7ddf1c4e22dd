// SPDX-License-Identifier: BSD-2-Clause
// Drives the page in headless Chromium, through puppeteer-core: node
// browser.mjs REQUEST > ANSWER, both JSON, the first in a file.  REQUEST
// holds the page's path, the browser's, the program whose answers are
// read, and the cases: each its name, the text for the text box and the
// option (none, "--help" or "--version") of a run.  ANSWER holds, for each
// case, its name, what the page shows for the program (its line, or the
// text of an option) and its status, and every request the page made but
// its own, every line it wrote to the browser's console and every line the
// browser logged for it.  With "screenshot" in REQUEST, the page for 39 is
// also saved there as a PNG; with "tries", the page tries a request of each
// kind, and each that its policy does not refuse is a problem.
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

const request = JSON.parse(readFileSync(process.argv[2], "utf8"));
const url = pathToFileURL(request.page).href;
const profile = mkdtempSync(join(tmpdir(), "harvune-browser-"));
// No connection of Chromium's own, and, as root, no sandbox, which
// Chromium will not start with then.
const args = ["--disable-gpu", "--no-first-run", "--disable-quic",
  "--disable-background-networking", "--disable-component-update",
  "--disable-sync", "--disable-extensions"];
if (process.getuid?.() === 0) {
  args.push("--no-sandbox");
}
const problems = [];

// Tries a request of each kind from the page (its fetch, an image, a
// style sheet, a frame, a font), then waits until each has been refused
// by the page's policy, as the page's securitypolicyviolation events tell
// by the directive that each kind falls under, or made: sent, as the
// browser's own record of the page's network tells (Network.loadingFinished,
// or loadingFailed for a reason other than the policy: the network is
// off).  Each request made is a problem.
const TRIES = { fetch: "connect-src", image: "img-src",
  style: "style-src-elem", frame: "frame-src", font: "font-src" };
const TRIED = "http://127.0.0.1:9/";
async function tryRequests(page, session, problems) {
  const urls = new Map();
  const made = new Set();
  await session.send("Network.enable");
  session.on("Network.requestWillBeSent", ({ requestId, request }) =>
    urls.set(requestId, request.url));
  const sent = ({ requestId, blockedReason }) => {
    const url = urls.get(requestId);
    if (url?.startsWith(TRIED) && blockedReason !== "csp") {
      made.add(url.slice(TRIED.length));
    }
  };
  session.on("Network.loadingFinished", sent);
  session.on("Network.loadingFailed", sent);
  await page.evaluate((kinds, tried) => {
    window.refusals = new Set();
    document.addEventListener("securitypolicyviolation", (event) =>
      window.refusals.add(event.effectiveDirective));
    const at = (kind) => tried + kind;
    const tries = {
      fetch: () => fetch(at("fetch")).catch(() => null),
      image: () => { new Image().src = at("image"); },
      style: () => document.head.append(Object.assign(
        document.createElement("link"), { rel: "stylesheet", href: at("style") })),
      frame: () => document.body.append(Object.assign(
        document.createElement("iframe"), { src: at("frame") })),
      font: () => new FontFace("tried", `url(${at("font")})`).load()
        .catch(() => null),
    };
    for (const kind of kinds) {
      tries[kind]();
    }
  }, Object.keys(TRIES), TRIED);
  let refused = [];
  const open = (kind) => !refused.includes(kind) && !made.has(kind);
  while (Object.keys(TRIES).some(open)) {
    const directives = await page.evaluate(() => [...window.refusals]);
    refused = Object.keys(TRIES).filter((kind) =>
      directives.includes(TRIES[kind]));
  }
  for (const kind of made) {
    problems.push(`request made: ${TRIED}${kind}`);
  }
}

// No limit of time of puppeteer's own: the tests tell a page that hangs
// by what its processes do, which a busy machine does not change.
const browser = await puppeteer.launch({ executablePath: request.browser,
  headless: true, userDataDir: profile, args, timeout: 0,
  protocolTimeout: 0 });
try {
  const page = await browser.newPage();
  page.setDefaultTimeout(0);
  // The page must work from disk with the network off.
  await page.setOfflineMode(true);
  await page.setViewport({ width: 800, height: 900 });
  // Each a problem, but what tryRequests tries, which names TRIED.
  const problem = (text) => {
    if (!text.includes(TRIED)) {
      problems.push(text);
    }
  };
  page.on("console", (message) => problem(`console: ${message.text()}`));
  // What the browser itself logs for the page, a request that its policy
  // refused among it.
  const session = await page.createCDPSession();
  await session.send("Log.enable");
  session.on("Log.entryAdded", ({ entry }) => problem(`log: ${entry.text}`));
  page.on("pageerror", (error) => problem(`error: ${error.message}`));
  page.on("request", (made) => {
    if (made.url() !== url) {
      problem(`request: ${made.url()}`);
    }
  });
  await page.goto(url, { waitUntil: "load" });
  await page.waitForSelector("#run:not([disabled])");
  const results = await page.evaluate((program, cases) => cases.map(
    ({ name, text, option }) => {
      if (option) {
        document.getElementById(`${program}${option.slice(1)}`).click();
      } else {
        document.getElementById("number").value = text;
        document.getElementById("ask").requestSubmit();
      }
      const shown = option ? `${program}-text` : `${program}-line`;
      const status = document.getElementById(`${program}-status`);
      return { name, shown: document.getElementById(shown).textContent,
        status: Number(status.dataset.status), said: status.textContent,
        error: document.querySelector("#search .error")?.textContent ?? null };
    }), request.program, request.cases);
  if (request.screenshot) {
    await page.evaluate(() => {
      document.getElementById("number").value = "39";
      document.getElementById("ask").requestSubmit();
    });
    await page.screenshot({ path: request.screenshot, fullPage: true });
  }
  if (request.tries) {
    await tryRequests(page, session, problems);
  }
  process.stdout.write(JSON.stringify({ results, problems }));
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
