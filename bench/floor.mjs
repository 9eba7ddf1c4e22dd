// SPDX-License-Identifier: BSD-2-Clause
// Makes the benchmark's floor page: node bench/floor.mjs FLOOR EMPTY.wasm
// NODE_MODULES LENGTH.  Its script is bench/floor.js, bundled as the page's
// is (web/build.mjs: esbuild, minified, with @bjorn3/browser_wasi_shim from
// NODE_MODULES), with EMPTY.wasm as both of its programs, and padded with
// a string to LENGTH characters, the length of the page's script, as the
// blank page is.
import { readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const [floor, empty, nodeModules, length] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
const { build } = await import(
  pathToFileURL(join(nodeModules, "esbuild", "lib", "main.js")).href);
const base64 = readFileSync(empty).toString("base64");
const bundled = await build({
  entryPoints: [join(here, "floor.js")],
  bundle: true,
  minify: true,
  format: "iife",
  legalComments: "none",
  nodePaths: [nodeModules],
  define: { HARVUNE_WASM: JSON.stringify({ harvune: base64,
    harvune16: base64 }) },
  write: false,
  logLevel: "error",
});
const script = bundled.outputFiles[0].text.trimEnd();
const pad = `;let s="${"x".repeat(Math.max(0, Number(length) - script.length - 9))}"`;
writeFileSync(floor, `<!DOCTYPE html>\n<title>floor</title>\n<body>\n<script>${
  script}${pad}</script>\n`);
