// SPDX-License-Identifier: BSD-2-Clause
// Times the page's load in headless Chromium, through puppeteer-core,
// against a blank page whose inline script has the same size: node
// bench/page.mjs PAGE CHROMIUM PAIRS prints, as JSON, the milliseconds from
// the start of navigation to the end of DOMContentLoaded of each page in
// each pair ("page", "blank").  The page's script has run, and its answer
// for 9 is in the document, by then.  The two load in turn, in
// alternating order, in one browser, each from disk.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

const [page, executablePath, pairs] = process.argv.slice(2);
const folder = mkdtempSync(join(tmpdir(), "harvune-bench-"));
const script = /<script>([^]*)<\/script>/.exec(readFileSync(page, "utf8"))[1];
const blank = join(folder, "blank.html");
const filler = "x".repeat(Math.max(0, script.length - 11));
writeFileSync(blank, `<!DOCTYPE html>\n<title>blank</title>\n` +
  `<script>let s="${filler}"</script>\n`);
const args = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--disable-extensions"];
if (process.getuid?.() === 0) {
  args.push("--no-sandbox");
}
const browser = await puppeteer.launch({ executablePath, headless: true,
  userDataDir: join(folder, "profile"), args });
try {
  const tab = await browser.newPage();
  const took = async (path) => {
    await tab.goto(pathToFileURL(path).href, { waitUntil: "load" });
    return tab.evaluate(() =>
      performance.getEntriesByType("navigation")[0].domContentLoadedEventEnd);
  };
  const times = { page: [], blank: [] };
  for (let i = 0; i < Number(pairs); i += 1) {
    const order = i % 2 ? ["page", "blank"] : ["blank", "page"];
    for (const which of order) {
      times[which].push(await took(which === "page" ? page : blank));
    }
  }
  process.stdout.write(JSON.stringify(times));
} finally {
  await browser.close();
  rmSync(folder, { recursive: true, force: true });
}
