// SPDX-License-Identifier: BSD-2-Clause
// Makes the page: node web/build.mjs PAGE HARVUNE.wasm HARVUNE16.wasm
// NODE_MODULES README.md LICENSE VERSION.  web/harvune.html gets the
// project's version, its licence's name (the first line of LICENSE) and
// the rest of its text, web/style.css, and
// web/page.js bundled with @bjorn3/browser_wasi_shim (from NODE_MODULES, as
// npm ci installed it from package-lock.json), the two programs' bytes and
// the meaning of each exit status, as README.md's table for each program
// words it, and a Content-Security-Policy that lets the page run that
// script and style and nothing else: no request of any kind.  The same
// inputs give the same bytes.
import { createHash } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { table } from "./readme.mjs";

const [page, harvune, harvune16, nodeModules, readme, license, projectVersion] =
  process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
const shim = join(nodeModules, "@bjorn3", "browser_wasi_shim");
const { build, transform } = await import(
  pathToFileURL(join(nodeModules, "esbuild", "lib", "main.js")).href);

const wasm = {
  harvune: readFileSync(harvune).toString("base64"),
  harvune16: readFileSync(harvune16).toString("base64"),
};

// Each status of program and its meanings, as the table under the
// program's heading of the README gives them (readme.mjs), in its order,
// without the marks of code: a status that the table gives two rows has
// two meanings.  The statuses from 128 on, which a shell reports for a
// signal that ended the program, are left out: in the page no signal ends
// one.  Throws an error whose one line names the file and what it looked
// for, where it is not there, or a row whose status is no number.
function meanings(program) {
  const rows = table(readFileSync(readme, "utf8"), `## ${program}`,
    "| status | meaning |", readme);
  const told = {};
  for (const [status, meaning] of rows) {
    if (!/^\d+$/.test(status)) {
      throw new Error(`${readme}: the status "${status}" of ${program}'s table is no number`);
    }
    if (Number(status) < 128) {
      (told[status] ??= []).push(meaning.replaceAll("`", ""));
    }
  }
  return told;
}
const meaning = { harvune: meanings("harvune"),
  harvune16: meanings("harvune16") };
const bundled = await build({
  entryPoints: [join(here, "page.js")],
  bundle: true,
  minify: true,
  format: "iife",
  legalComments: "none",
  nodePaths: [nodeModules],
  define: { HARVUNE_WASM: JSON.stringify(wasm),
    HARVUNE_MEANING: JSON.stringify(meaning) },
  write: false,
  logLevel: "error",
});
// Nothing in the script may end the element that holds it.
const script = bundled.outputFiles[0].text.trimEnd()
  .replace(/<\/(script)/gi, "<\\/$1");
const style = (await transform(readFileSync(join(here, "style.css"), "utf8"),
  { loader: "css", minify: true, legalComments: "none", logLevel: "error" }))
  .code.trimEnd();

function hash(text) {
  return `sha256-${createHash("sha256").update(text).digest("base64")}`;
}
const version = JSON.parse(readFileSync(join(shim, "package.json"))).version;
const licence = readFileSync(join(shim, "LICENSE-MIT"), "utf8").trim();
// The project's licence: its name, and the text after it, as HTML.
const [licenceName, ...licenceText] = readFileSync(license, "utf8").trim()
  .replace(/&/g, "&amp;").replace(/</g, "&lt;").split("\n");
// The template's own comments, but its licence line, are not the page's.
const filled = readFileSync(join(here, "harvune.html"), "utf8")
  .replace(/<!-- (?!SPDX)[^]*?-->\n/g, "")
  .replace("@VERSION@", projectVersion)
  .replace("@LICENCE_NAME@", () => licenceName)
  .replace("@LICENCE@", () => licenceText.join("\n").trim())
  .replace("@SCRIPT_HASH@", hash(script))
  .replace("@STYLE_HASH@", hash(style))
  .replace("@STYLE@", () => style)
  .replace("@SCRIPT@", () => script)
  .replace("</html>\n", () => `</html>\n<!-- The script holds ` +
    `@bjorn3/browser_wasi_shim ${version}, under the MIT licence:\n\n` +
    `${licence.replace(/--/g, "- -")}\n-->\n`);
writeFileSync(page, filled);
