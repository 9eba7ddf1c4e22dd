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
// also saved there as a PNG.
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
  page.on("console", (message) => problems.push(`console: ${message.text()}`));
  // What the browser itself logs for the page, a request that its policy
  // refused among it.
  const session = await page.createCDPSession();
  await session.send("Log.enable");
  session.on("Log.entryAdded", ({ entry }) =>
    problems.push(`log: ${entry.text}`));
  page.on("pageerror", (error) => problems.push(`error: ${error.message}`));
  page.on("request", (made) => {
    if (made.url() !== url) {
      problems.push(`request: ${made.url()}`);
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
        status: Number(status.dataset.status),
        error: document.querySelector("#search .error")?.textContent ?? null };
    }), request.program, request.cases);
  if (request.screenshot) {
    await page.evaluate(() => {
      document.getElementById("number").value = "39";
      document.getElementById("ask").requestSubmit();
    });
    await page.screenshot({ path: request.screenshot, fullPage: true });
  }
  process.stdout.write(JSON.stringify({ results, problems }));
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
