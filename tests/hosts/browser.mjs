// SPDX-License-Identifier: BSD-2-Clause
// Drives the page in a headless browser: node browser.mjs REQUEST >
// ANSWER, both JSON, the first in a file.  REQUEST holds the engine
// ("chromium" and "firefox" through puppeteer-core, the first over the
// DevTools protocol, the second over WebDriver BiDi; "webkit" through
// WebKitWebDriver, over WebDriver), the browser's path (for WebKit, the
// driver's and the browser's), the page's path, and what to do:
//
// - "cases": each its name, the text for the text box and the option
//   (none, "--help" or "--version") of a run of "program"; ANSWER's
//   "results" hold, for each, its name, what the page says of the
//   program's output, its text (the line, or the option's text), its
//   status and how it tells it, and the error that the page shows, if any;
// - "states": the steps (page.py) that bring the page from one state to
//   the next, and at each "widths", the window sizes, and "schemes", the
//   colour schemes (light, and in Chromium dark), at which what is drawn is
//   looked at and axe-core checks the page; ANSWER's "looks" hold, for each
//   state, scheme and size, what is drawn (look, below) and axe-core's
//   violations;
// - "unscripted": whether to open the page with scripts turned off
//   (Chromium alone can be asked to); ANSWER's "unscripted" holds its text
//   and its buttons, each its name and whether it is disabled;
// - "screenshot": a path where the page for 39 is saved as a PNG;
// - "tries": the kinds of request that the page tries, each of which its
//   policy must refuse;
// - "timings": for the benchmark, "pages", other pages by their names (a
//   blank one, say), and a number of "pairs": the page and each of the
//   others are loaded that many times, in turn, in one browser, each round
//   in another order; ANSWER's "timings" hold, for "page" and each of the
//   others, for each load, the milliseconds from the start of navigation
//   to the end of DOMContentLoaded ("loaded"), by which the page's answer
//   for 9 is in the document, and to each mark that the page set on the
//   browser's timeline, by its name;
// - "first": for the benchmark, the path of a page that the browser,
//   started afresh, loads as its first, and nothing else; ANSWER's "first"
//   holds its times, as a load's of "timings", and "grain" the least step
//   of the page's clock, in milliseconds.
//
// ANSWER's "problems" hold every request the page made but its own, every
// line it wrote to the browser's console and every line the browser logged
// for it, where the engine tells them (WebDriver does not), and every
// request of the tries that was not refused.
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

const request = JSON.parse(readFileSync(process.argv[2], "utf8"));
const url = pathToFileURL(request.page).href;
// The pages opened: the page, and the benchmark's others.
const others = Object.fromEntries(Object.entries(
  request.timings?.pages ?? {}).map(([name, path]) =>
  [name, pathToFileURL(path).href]));
const first = request.first && pathToFileURL(request.first).href;
const opened = [url, first, ...Object.values(others)];
const problems = [];
const TRIED = "http://127.0.0.1:9/";
// Each a problem, but what the tries try, which names TRIED.
const problem = (text) => {
  if (!text.includes(TRIED)) {
    problems.push(text);
  }
};

// A browser through puppeteer-core, with no limit of time of its own: the
// tests tell a browser that hangs by what its processes do, which a busy
// machine does not change.  The page must work from disk with the network
// off.
async function puppeteered(options) {
  const browser = await puppeteer.launch({ headless: true, timeout: 0,
    protocolTimeout: 0, ...options });
  const page = await browser.newPage();
  page.setDefaultTimeout(0);
  page.on("console", (message) => problem(`console: ${message.text()}`));
  page.on("pageerror", (error) => problem(`error: ${error.message}`));
  page.on("request", (made) => {
    if (!opened.includes(made.url().split("#")[0])) {
      problem(`request: ${made.url()}`);
    }
  });
  return {
    page,
    open: (address) => page.goto(address, { waitUntil: "load" }),
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    inject: (source) => page.evaluate(source),
    size: (width, height) => page.setViewport({ width, height }),
    screenshot: (path) => page.screenshot({ path, fullPage: true }),
    close: () => browser.close(),
  };
}

// Chromium: as root, with no sandbox, which it will not start with then,
// and no connection of its own.  What it logs for the page, a request that
// the policy refused among it, comes over the DevTools protocol.
async function chromium() {
  const args = ["--disable-gpu", "--no-first-run", "--disable-quic",
    "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--disable-extensions"];
  if (process.getuid?.() === 0) {
    args.push("--no-sandbox");
  }
  const profile = mkdtempSync(join(tmpdir(), "harvune-chromium-"));
  const browser = await puppeteered({ executablePath: request.browser,
    userDataDir: profile, args });
  await browser.page.setOfflineMode(true);
  browser.cdp = await browser.page.createCDPSession();
  await browser.cdp.send("Log.enable");
  // The light or the dark scheme, as a reader's system may ask for.
  browser.scheme = (scheme) => browser.page.emulateMediaFeatures([
    { name: "prefers-color-scheme", value: scheme }]);
  browser.cdp.on("Log.entryAdded", ({ entry }) => problem(`log: ${entry.text}`));
  const close = browser.close;
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Firefox, over WebDriver BiDi, offline; for the benchmark with its finer
// clock, which it keeps from pages by default.
async function firefox() {
  const timed = request.timings || request.first ?
    { "privacy.reduceTimerPrecision": false } : {};
  return puppeteered({ browser: "firefox", executablePath: request.browser,
    extraPrefsFirefox: { "network.offline": true,
      "network.manage-offline-status": false, ...timed } });
}

// A port for WebKitWebDriver, which the system gives as free.
function freePort() {
  return new Promise((done, failed) => {
    const server = createServer();
    server.on("error", failed);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

// WebKit: WebKitWebDriver, which runs WebKitGTK's MiniBrowser on the
// display that page.py started, over WebDriver.  A script's promise is
// waited for, as long as WebDriver allows.
async function webkit() {
  const port = await freePort();
  const driver = spawn(request.driver, [`--port=${port}`, "--host=local"],
    { stdio: ["ignore", "ignore", "inherit"] });
  // It ends with this driver, however that ends.
  process.on("exit", () => driver.kill());
  const ended = new Promise((done) => driver.on("exit", (code, signal) =>
    done(`WebKitWebDriver ended with ${signal ?? code}`)));
  const base = `http://127.0.0.1:${port}`;
  async function send(method, path, body) {
    const answer = await fetch(base + path, { method,
      headers: { "content-type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body) });
    const { value } = await answer.json();
    if (!answer.ok) {
      throw new Error(`WebKitWebDriver: ${path}: ${value.error}: ${value.message}`);
    }
    return value;
  }
  // Until the driver listens: it answers, or ends.
  for (;;) {
    const up = await Promise.race([ended, send("GET", "/status")
      .then(() => true, () => false)]);
    if (typeof up === "string") {
      throw new Error(up);
    }
    if (up) {
      break;
    }
    await new Promise((done) => setImmediate(done));
  }
  const { sessionId } = await send("POST", "/session", { capabilities: {
    alwaysMatch: { "webkitgtk:browserOptions": { binary: request.browser,
      args: ["--automation"] } } } });
  const session = `/session/${sessionId}`;
  // The longest wait that WebKitWebDriver's timers hold (some 24 days), in
  // place of none, which it does not take.
  const longest = 2 ** 31 - 1;
  await send("POST", `${session}/timeouts`, { script: longest,
    pageLoad: longest });
  return {
    open: (address) => send("POST", `${session}/url`, { url: address }),
    evaluate: async (fn, ...args) => {
      const result = await send("POST", `${session}/execute/async`, {
        script: `const done = arguments[arguments.length - 1];
          Promise.resolve().then(() => (${fn}).apply(null,
            Array.prototype.slice.call(arguments, 0, -1)))
            .then((value) => done({ value }),
              (error) => done({ error: String(error) }));`, args });
      if ("error" in result) {
        throw new Error(`in the page: ${result.error}`);
      }
      return result.value;
    },
    inject: (source) => send("POST", `${session}/execute/sync`,
      { script: source, args: [] }),
    size: (width, height) => send("POST", `${session}/window/rect`,
      { width, height }),
    screenshot: async (path) => writeFileSync(path,
      Buffer.from(await send("GET", `${session}/screenshot`), "base64")),
    close: async () => {
      await send("DELETE", session);
      driver.kill();
    },
  };
}

// Tries a request of each kind asked from the page (its fetch, an image, a
// style sheet, a frame, a font), then waits until each has been refused
// by the page's policy, as the page's securitypolicyviolation events tell
// by the directive that each kind falls under, or made: sent, as the
// browser's own record of the page's network tells, where it has one
// (Chromium's Network.loadingFinished, or loadingFailed for a reason other
// than the policy: the network is off; a request that puppeteer-core
// saw, for Firefox).  Each request made is a problem.
const DIRECTIVES = { fetch: "connect-src", image: "img-src",
  style: "style-src-elem", frame: "frame-src", font: "font-src" };
async function tryRequests(browser, kinds) {
  const TRIES = Object.fromEntries(kinds.map((kind) => [kind,
    DIRECTIVES[kind]]));
  const made = new Set();
  const sent = (address) => {
    if (address.startsWith(TRIED)) {
      made.add(address.slice(TRIED.length));
    }
  };
  if (browser.cdp) {
    const urls = new Map();
    await browser.cdp.send("Network.enable");
    browser.cdp.on("Network.requestWillBeSent", ({ requestId, request }) =>
      urls.set(requestId, request.url));
    const loaded = ({ requestId, blockedReason }) => {
      if (blockedReason !== "csp") {
        sent(urls.get(requestId) ?? "");
      }
    };
    browser.cdp.on("Network.loadingFinished", loaded);
    browser.cdp.on("Network.loadingFailed", loaded);
  } else if (browser.page) {
    browser.page.on("request", (asked) => sent(asked.url()));
  }
  await browser.evaluate((kinds, tried) => {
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
    const directives = await browser.evaluate(() => [...window.refusals]);
    refused = Object.keys(TRIES).filter((kind) =>
      directives.includes(TRIES[kind]));
  }
  for (const kind of made) {
    problems.push(`request made: ${TRIED}${kind}`);
  }
}

// Runs each case by the page's own controls, and reads what the page says.
function runCases(program, cases) {
  return cases.map(({ name, text, option }) => {
    if (option) {
      document.getElementById(`${program}${option.slice(1)}`).click();
    } else {
      document.getElementById("number").value = text;
      document.getElementById("ask").requestSubmit();
    }
    const status = document.getElementById(`${program}-status`);
    const said = document.getElementById(`${program}-said`);
    const samp = said.querySelector("samp");
    return { name, said: said.textContent,
      shown: option ? document.getElementById(`${program}-text`).textContent :
        samp?.textContent ?? null,
      status: Number(status.dataset.status), told: status.textContent,
      error: document.querySelector("#search .error")?.textContent ?? null };
  });
}

// One step from a state to the next (page.py's STATES) in the page: text
// typed and run, a button pressed, or a step back in the browser's
// history, which ends once the page has answered for the address it went
// back to.  (A step that opens an address is the driver's: see below.)
function step(action) {
  if (action.type) {
    document.getElementById("number").value = action.type;
    document.getElementById("ask").requestSubmit();
  } else if (action.press) {
    document.getElementById(action.press).click();
  } else if (action.back) {
    return new Promise((done) => {
      addEventListener("hashchange", () => done(), { once: true });
      history.back();
    });
  }
  return null;
}

// What is drawn: the window's width and whether the page is wider; for
// each section, its text as drawn (the hidden left out), the live
// region's, and each box that scrolls sideways (the option's text, the
// table of passes): whether it lies within the window, scrolls, and can
// take the focus, and the text drawn right under it; for the table, its
// rows drawn and in all, and whether every column lies within its box;
// each button drawn, its name, and whether it lies within the window;
// what has the focus; the text of the page's foot, and of the whole page.  It looks once the
// page has been drawn anew since the step before (the task after the next
// frame), in which its script has heard of a change of the window's size.
async function look() {
  await new Promise((done) => requestAnimationFrame(() => setTimeout(done)));
  const drawn = (element) => element.checkVisibility();
  const within = (inner, outer) => inner.left >= outer.left - 0.5 &&
    inner.right <= outer.right + 0.5;
  const view = { left: 0, right: document.documentElement.clientWidth };
  const under = (element) => {
    const next = element.nextElementSibling;
    return next && drawn(next) ? next.innerText : "";
  };
  const box = (element) => element && drawn(element) ? {
    inView: within(element.getBoundingClientRect(), view),
    scrolls: element.scrollWidth > element.clientWidth,
    focusable: element.tabIndex >= 0,
    under: under(element),
  } : null;
  const sections = {};
  for (const section of document.querySelectorAll("section")) {
    const program = section.querySelector("h2").textContent;
    const live = section.querySelector("[aria-live]") ??
      section.closest("[aria-live]");
    sections[program] = { text: section.innerText,
      live: live ? live.innerText : null,
      text_box: box(document.getElementById(`${program}-text`)) };
  }
  const table = document.querySelector("#search table");
  let passes = null;
  if (table && drawn(table)) {
    const scroller = table.closest(".scroll") ?? table.parentElement;
    const inside = scroller.getBoundingClientRect();
    passes = { ...box(scroller),
      drawn: [...table.tBodies[0].rows].filter((row) => drawn(row) &&
        row.querySelector("th")).length,
      rows: table.tBodies[0].querySelectorAll("tr th").length,
      columns: [...table.tHead.rows[0].cells].every((cell) =>
        within(cell.getBoundingClientRect(), inside)) };
  }
  const buttons = [...document.querySelectorAll("button")].filter(drawn)
    .map((button) => ({ name: button.textContent, inView:
      within(button.getBoundingClientRect(), view) }));
  const active = document.activeElement;
  let focus = null;
  if (table && active === table.closest(".scroll")) {
    focus = "the table of passes";
  } else if (active !== document.body) {
    focus = active.id || active.tagName.toLowerCase();
  }
  return { width: view.right,
    wider: document.documentElement.scrollWidth > view.right,
    box: document.getElementById("number").value,
    sections, passes, buttons, focus,
    foot: document.querySelector("footer")?.innerText ?? "",
    text: document.body.innerText };
}

// What is drawn of the page where it runs no script: the buttons, each by
// its name and whether it is disabled, and the text shown.
function unscripted() {
  return { text: document.body.innerText,
    buttons: [...document.querySelectorAll("button")]
      .filter((button) => button.checkVisibility())
      .map((button) => ({ name: button.textContent,
        disabled: button.disabled })) };
}

// The times of the load that the browser shows, in the page: to the end
// of DOMContentLoaded, and to each mark the page set.
function loadTimes() {
  return { loaded: performance.getEntriesByType("navigation")[0]
    .domContentLoadedEventEnd,
  ...Object.fromEntries(performance.getEntriesByType("mark")
    .map((mark) => [mark.name, mark.startTime])) };
}

// The least step of the page's clock, in milliseconds, over some steps.
function clockGrain() {
  let least = Infinity;
  let last = performance.now();
  for (let steps = 0, tries = 0; steps < 20 && tries < 1e7; tries += 1) {
    const now = performance.now();
    if (now !== last) {
      least = Math.min(least, now - last);
      last = now;
      steps += 1;
    }
  }
  return least;
}

// The loads of the page and of the others, each round in another order.
async function timeLoads(browser, pairs) {
  const addresses = { page: url, ...others };
  const names = Object.keys(addresses);
  const times = Object.fromEntries(names.map((name) => [name, []]));
  for (let i = 0; i < pairs; i += 1) {
    const turn = i % names.length;
    for (const which of [...names.slice(turn), ...names.slice(0, turn)]) {
      await browser.open(addresses[which]);
      times[which].push(await browser.evaluate(loadTimes));
    }
  }
  return times;
}

const engines = { chromium, firefox, webkit };
// A browser or driver that is there but cannot be started fails the run
// with one line that says so.
let browser;
try {
  browser = await engines[request.engine]();
} catch (error) {
  process.stderr.write(`${request.engine} cannot be started: ${
    error.message.split("\n")[0]}\n`);
  process.exit(1);
}
const answer = { results: [], looks: [], problems };
// What the request asks of the page (all but "first"), into answer.
async function drivePage() {
  await browser.open(request.open ? `${url}#${request.open}` : url);
  // The page's script runs before the page has loaded.
  if (await browser.evaluate(() => document.getElementById("run").disabled)) {
    problems.push("the page's script did not run: its button stays off");
  }
  if (request.cases) {
    answer.results = await browser.evaluate(runCases, request.program,
      request.cases);
  }
  if (request.states) {
    // axe-core, run in the page as the driver's own script, to which the
    // page's policy does not apply.
    const axe = readFileSync(request.axe, "utf8");
    await browser.inject(axe);
    for (const state of request.states) {
      // An address opened afresh, from a blank page: the page loads anew,
      // as from a link or on a reload.
      if ("open" in state.step) {
        await browser.open("about:blank");
        await browser.open(state.step.open === null ? url :
          `${url}#${state.step.open}`);
        await browser.inject(axe);
      } else {
        await browser.evaluate(step, state.step);
      }
      for (const scheme of request.schemes) {
        await browser.scheme?.(scheme);
        for (const [width, height] of request.widths) {
          await browser.size(width, height);
          const seen = await browser.evaluate(look);
          const { violations } = await browser.evaluate(() => window.axe.run(
            document, { resultTypes: ["violations"] }));
          answer.looks.push({ state: state.name, scheme, width, seen,
            violations: violations.map((v) => `${v.id} (${v.nodes.map((n) =>
              n.target.join(" ")).join(", ")})`) });
        }
      }
    }
  }
  // The page opened afresh with scripts off, where the engine can turn
  // them off (CDP).
  if (request.unscripted) {
    await browser.page.setJavaScriptEnabled(false);
    await browser.open("about:blank");
    await browser.open(url);
    answer.unscripted = await browser.evaluate(unscripted);
    await browser.page.setJavaScriptEnabled(true);
    await browser.open(url);
  }
  // In the light scheme, as the README shows it.
  if (request.screenshot) {
    await browser.scheme?.("light");
    await browser.size(800, 900);
    await browser.evaluate(() => {
      document.getElementById("number").value = "39";
      document.getElementById("ask").requestSubmit();
    });
    await browser.screenshot(request.screenshot);
  }
  if (request.tries) {
    await tryRequests(browser, request.tries);
  }
  if (request.timings) {
    answer.timings = await timeLoads(browser, request.timings.pairs);
  }
}

try {
  await browser.size(800, 900);
  if (first) {
    await browser.open(first);
    answer.first = await browser.evaluate(loadTimes);
    answer.grain = await browser.evaluate(clockGrain);
  } else {
    await drivePage();
  }
  process.stdout.write(JSON.stringify(answer));
} finally {
  await browser.close();
}
