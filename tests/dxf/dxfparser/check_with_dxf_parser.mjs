// A second, independent reader of the DXF sheets: dxf-parser (npm) reads the file the tool
// writes for its sample drawing; its layers (name, colour) must be those of `layers --json`
// and its texts (model space and every layout's paper) those the SVG sheets print. It drops
// viewports, which the ezdxf check covers.
//
// usage: node check_with_dxf_parser.mjs TOOL WORK_FOLDER
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
let DxfParser;
try {
  DxfParser = require("dxf-parser");
} catch {
  console.log("dxf-parser is not installed (npm ci in tests/dxf/dxfparser): skipped");
  process.exit(77);
}
const [tool, work] = process.argv.slice(2);
const failures = [];
const fail = (m) => { failures.push(m); console.log("FAIL: " + m); };
const run = (...args) => execFileSync(tool, args, { encoding: "utf8" });

fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(work, { recursive: true });
const drawing = path.join(work, "sheets.pdw");
const japanese = "配管スペース 600";
run("new", drawing);
run("set", drawing, "24", "Content", japanese);
const dxfPath = path.join(work, "sheets.dxf");
run("render", drawing, "--format", "dxf", "-o", dxfPath);
run("render", drawing, "-o", path.join(work, "svg"));

const dxf = new DxfParser().parseSync(fs.readFileSync(dxfPath, "latin1"));

// Layers.
for (const layer of JSON.parse(run("layers", drawing, "--json")).layers) {
  const got = dxf.tables.layer.layers[layer.name];
  if (!got) { fail(`layer ${layer.name} missing`); continue; }
  if (layer.penColor >= 1 && layer.penColor <= 9 && got.colorIndex !== layer.penColor)
    fail(`layer ${layer.name} colour ${got.colorIndex}, not ${layer.penColor}`);
}

// Texts: \U+XXXX and %%% decoded (the reader leaves both as written).
const decode = (s) => s.replace(/\\U\+([0-9A-Fa-f]{4})/g, (_, h) => String.fromCharCode(parseInt(h, 16)));
const plainText = (s) => decode(s).replace(/%%%/g, "%");
const plainMText = (s) => decode(s.replace(/^\\W[0-9.]+;/, "")).replace(/\\(.)/g, (_, c) => (c === "P" ? "\n" : c));
const texts = [];
const collect = (entities) => {
  for (const e of entities || []) {
    if (e.type === "TEXT") texts.push(plainText(e.text));
    else if (e.type === "MTEXT") texts.push(plainMText(e.text));
  }
};
collect(dxf.entities);
for (const [name, block] of Object.entries(dxf.blocks)) if (name.startsWith("*Paper_Space")) collect(block.entities);

const unescape = (s) => s.replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&quot;/g, '"')
  .replace(/&#39;/g, "'").replace(/&apos;/g, "'").replace(/&amp;/g, "&");
const svgTexts = [];
for (const name of fs.readdirSync(path.join(work, "svg")).sort()) {
  const svg = fs.readFileSync(path.join(work, "svg", name), "utf8");
  for (const m of svg.matchAll(/<text\b[^>]*>([\s\S]*?)<\/text>/g)) {
    const spans = [...m[1].matchAll(/<tspan\b[^>]*>([\s\S]*?)<\/tspan>/g)].map((s) => unescape(s[1]));
    svgTexts.push(spans.length ? spans.join("\n") : unescape(m[1]));
  }
}
const sorted = (a) => [...a].sort();
if (JSON.stringify(sorted(texts)) !== JSON.stringify(sorted(svgTexts)))
  fail(`texts differ:\n  DXF ${JSON.stringify(sorted(texts))}\n  SVG ${JSON.stringify(sorted(svgTexts))}`);
if (!texts.includes(japanese)) fail("the Japanese text is missing");
if (texts.length === 0) fail("no texts read");

if (failures.length) {
  console.log(`${failures.length} checks failed`);
  process.exit(1);
}
console.log(`dxf-parser read ${Object.keys(dxf.tables.layer.layers).length} layers and ${texts.length} texts`);
