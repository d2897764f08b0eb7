// The 3D view and the pictures of `minihost gui` in headless Chromium, checked against the
// values of the demo's data file read here on their own (not through minihost).
//
//   node --test tests/web/view_page.test.mjs     (MINIHOST, OUT_DIR and WEB_MODULES from ctest)
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";

const require = createRequire(path.join(process.env.WEB_MODULES, "x.js"));
const { chromium } = require("playwright-core");

const MINIHOST = process.env.MINIHOST;
const OUT = process.env.OUT_DIR;
fs.mkdirSync(OUT, { recursive: true });
const work = fs.mkdtempSync(path.join(os.tmpdir(), "sabrevane-view-"));
let browser, server, page, step1;

// The first zone of a data file in block packing: variable name -> values (nodal or per
// element, as VARLOCATION says).
function readFirstZone(file) {
  const text = fs.readFileSync(file, "utf8");
  const names = [.../VARIABLES\s*=\s*(.*)/.exec(text)[1].matchAll(/"([^"]*)"/g)].map((m) => m[1]);
  const zoneAt = text.indexOf("\nZONE ");
  const headerEnd = text.slice(zoneAt).search(/\n\s*[-+0-9.]/) + zoneAt;
  const header = text.slice(zoneAt, headerEnd);
  const nodes = Number(/NODES=(\d+)/.exec(header)[1]);
  const elements = Number(/ELEMENTS=(\d+)/.exec(header)[1]);
  const cell = new Set();
  const loc = /VARLOCATION=\(\[([^\]]*)\]=CELLCENTERED\)/.exec(header);
  for (const part of loc ? loc[1].split(",") : []) {
    const [a, b] = part.split("-").map(Number);
    for (let v = a; v <= (b || a); ++v) cell.add(v);
  }
  const numbers = text.slice(headerEnd).trim().split(/\s+/);
  const zone = new Map();
  let at = 0;
  names.forEach((name, i) => {
    const n = cell.has(i + 1) ? elements : nodes;
    zone.set(name, numbers.slice(at, at + n).map(Number));
    at += n;
  });
  return zone;
}

function range(values) {
  const kept = values.filter((v) => v !== -999 && v !== -9999);
  return [Math.min(...kept), Math.max(...kept)];
}

function near(shown, expected, what) {
  const v = Number(shown);
  assert.ok(Math.abs(v - expected) <= 1e-4 * Math.max(1, Math.abs(expected)), `${what}: shown ${shown}, data file ${expected}`);
}

function startGui(args, cwd) {
  const child = spawn(MINIHOST, ["gui", ...args], { cwd, stdio: ["ignore", "pipe", "pipe"] });
  let out = "";
  let err = "";
  child.stderr.on("data", (d) => (err += d));
  return new Promise((resolve, reject) => {
    child.stdout.on("data", (d) => {
      out += d;
      const m = /^Sabrevane dialog: (\S+)\n/.exec(out);
      if (m) resolve({ child, url: m[1] });
    });
    child.on("exit", () => reject(new Error(`minihost gui ended: ${err}`)));
  });
}

// Waits until the view has drawn what was asked last.
async function drawn() {
  await page.waitForFunction(() => document.body.dataset.viewReady === "1");
}

// What the canvas shows: the share of pixels that are not background and the colours seen
// (quantised), read back from the WebGL canvas.
async function picture() {
  return page.evaluate(() => {
    const canvas = document.querySelector("[data-view-canvas] canvas");
    const copy = document.createElement("canvas");
    copy.width = canvas.width;
    copy.height = canvas.height;
    const ctx = copy.getContext("2d");
    ctx.drawImage(canvas, 0, 0);
    const px = ctx.getImageData(0, 0, copy.width, copy.height).data;
    const colours = new Map();
    let model = 0;
    for (let i = 0; i < px.length; i += 4) {
      const key = `${px[i] >> 3},${px[i + 1] >> 3},${px[i + 2] >> 3}`;
      colours.set(key, (colours.get(key) ?? 0) + 1);
      if (Math.abs(px[i] - 0xf4) + Math.abs(px[i + 1] - 0xf5) + Math.abs(px[i + 2] - 0xf7) > 12) ++model;
    }
    return { share: model / (px.length / 4), colours: Object.fromEntries(colours) };
  });
}

// Share of pixels whose colour differs between two pictures' histograms (0 same, 1 disjoint).
function difference(a, b) {
  const keys = new Set([...Object.keys(a.colours), ...Object.keys(b.colours)]);
  let total = 0;
  let diff = 0;
  for (const k of keys) {
    diff += Math.abs((a.colours[k] ?? 0) - (b.colours[k] ?? 0));
    total += (a.colours[k] ?? 0) + (b.colours[k] ?? 0);
  }
  return diff / total;
}

async function chooseVariable(name) {
  const value = await page.locator(`[data-view-var] option`, { hasText: new RegExp(`^${name.replace(/[()+]/g, "\\$&")}$`) }).getAttribute("value");
  await page.selectOption("[data-view-var]", value);
  await page.locator("[data-colorbar-var]").filter({ hasText: name }).waitFor();
  await drawn();
}

// Clicks the middle of the canvas; resolves with the node listed and its values.
async function clickMiddle() {
  const before = await page.locator("[data-view-node]").getAttribute("data-node");
  const canvas = page.locator("[data-view-canvas] canvas");
  const box = await canvas.boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitForFunction((b) => {
    const n = document.querySelector("[data-view-node]");
    return n.dataset.node && n.dataset.node !== b && n.querySelector("[data-node-var]");
  }, before);
  const rows = await page.locator("[data-node-var]").evaluateAll((trs) => trs.map((tr) => [tr.dataset.nodeVar, tr.querySelector("td").textContent]));
  return { node: Number(await page.locator("[data-view-node]").getAttribute("data-node")), values: new Map(rows) };
}

before(async () => {
  const r = spawnSync(MINIHOST, ["demo", path.join(work, "demo")], { encoding: "utf8" });
  assert.equal(r.status, 0, r.stderr);
  step1 = readFirstZone(path.join(work, "demo", "result.dat"));
  browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, args: ["--no-sandbox"] });
  server = await startGui(["--data", "result.dat"], path.join(work, "demo"));
  const context = await browser.newContext({ viewport: { width: 1440, height: 1000 } });
  page = await context.newPage();
  page.on("pageerror", (e) => assert.fail(`page error: ${e.message}`));
  await page.goto(server.url);
  await drawn();
  await page.locator("[data-view]").scrollIntoViewIfNeeded();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.child.kill("SIGTERM");
  if (!process.env.KEEP_WORK) fs.rmSync(work, { recursive: true, force: true });
});

test("the model is drawn coloured by CFS; the colour bar spans the data file's CFS; hidden zones go", async () => {
  await page.locator("[data-colorbar-var]").filter({ hasText: "CFS" }).waitFor();
  const all = await picture();
  assert.ok(all.share > 0.2, `the model covers ${all.share} of the canvas`);
  assert.ok(Object.keys(all.colours).length > 30, "the picture has few colours");
  // Only the volume zone of step 1: the bar's ends are the minimum and maximum of its CFS.
  for (const name of ["Footwall Step 1", "Hangingwall Step 1", "Synthetic fault Step 1", "Well-1 Step 1"]) {
    await page.locator(`[data-view-zone="${name}"]`).uncheck();
    await drawn();
  }
  const [lo, hi] = range(step1.get("CFS"));
  near(await page.locator("[data-colorbar-min]").textContent(), lo, "minimum");
  near(await page.locator("[data-colorbar-max]").textContent(), hi, "maximum");
  // The fault surfaces lie inside the block: hiding the block shows them alone.
  await page.locator(`[data-view-zone="Footwall Step 1"]`).check();
  await drawn();
  await page.locator(`[data-view-zone="Step 1"]`).uncheck();
  await drawn();
  const fault = await picture();
  assert.ok(fault.share > 0.01 && fault.share < all.share / 2, `the fault alone covers ${fault.share}`);
  await page.locator(`[data-view-zone="Step 1"]`).check();
  await page.locator(`[data-view-zone="Footwall Step 1"]`).uncheck();
  await drawn();
  await shot("view-cfs");
});

test("another variable gives other colours; a difference gets a bar centred on zero", async () => {
  const cfs = await picture();
  await chooseVariable("S1");
  const s1 = await picture();
  assert.ok(difference(cfs, s1) > 0.05, `S1 looks like CFS (${difference(cfs, s1)})`);
  const [lo, hi] = range(step1.get("S1"));
  near(await page.locator("[data-colorbar-min]").textContent(), lo, "S1 minimum");
  near(await page.locator("[data-colorbar-max]").textContent(), hi, "S1 maximum");
  await chooseVariable("D_CFS_S");
  const low = Number(await page.locator("[data-colorbar-low]").textContent());
  const high = Number(await page.locator("[data-colorbar-high]").textContent());
  // In the first step the difference to itself is zero everywhere: the bar stays centred.
  const [dlo, dhi] = range(step1.get("D_CFS_S"));
  near(await page.locator("[data-colorbar-min]").textContent(), dlo, "difference minimum");
  near(await page.locator("[data-colorbar-max]").textContent(), dhi, "difference maximum");
  assert.ok(high >= Math.max(Math.abs(dlo), Math.abs(dhi)) && high > 0);
  assert.equal(low, -high);
  await chooseVariable("CFS");
});

test("a clicked node lists the data file's values; the clip plane hides the front", async () => {
  const front = await clickMiddle();
  const i = front.node - 1;
  for (const name of ["X", "Y", "Z", "CFS", "S1", "SHazi", "TVD"]) near(front.values.get(name), step1.get(name)[i], `${name} of node ${front.node}`);
  const y = step1.get("Y");
  const [ylo, yhi] = range(y);
  const middle = (ylo + yhi) / 2;
  assert.ok(y[i] < middle, "the first click should land on the front (south) face");

  const whole = await picture();
  await page.selectOption("[data-view-clip]", "y");
  await page.locator("[data-view-clip-at]").fill("500");
  const clipped = await picture();
  assert.ok(difference(whole, clipped) > 0.05, "the clip plane changed nothing");
  const behind = await clickMiddle();
  assert.ok(y[behind.node - 1] >= middle - 1e-6 * (yhi - ylo), `node ${behind.node} at y ${y[behind.node - 1]} is in front of the plane at ${middle}`);
  near(behind.values.get("CFS"), step1.get("CFS")[behind.node - 1], "CFS behind the plane");
  await page.selectOption("[data-view-clip]", "");
});

test("the pictures panel shows minihost plot's SVG, and an unmet option as text", async () => {
  await page.selectOption("[data-plot-kind]", "mohr");
  await page.locator("[data-plot-options]").fill('--zone "Step 3" --node 671 --strike 0 --dip 60');
  await page.locator("[data-plot-draw]").click();
  const image = page.locator("[data-plot-image]");
  await image.waitFor();
  await page.waitForFunction(() => document.querySelector("[data-plot-image]").naturalWidth > 100);
  const svg = decodeURIComponent((await image.getAttribute("src")).split(",")[1]);
  assert.match(svg, /^<\?xml|<svg/);
  await page.locator("[data-plot-options]").fill('--zone "Step 9" --node 1');
  await page.locator("[data-plot-draw]").click();
  await page.locator("[data-plot-error]").filter({ hasText: "Step 9" }).waitFor();
  await shot("plot-error");
});

test("a computation of the dialog that alters values redraws the view by itself", async () => {
  const loads = Number(await page.evaluate(() => document.body.dataset.viewLoads));
  await page.locator('[data-menu-title="Tools"]').click();
  await page.locator('[data-menu="Tools/Sabrevane"]').click();
  await page.locator('[data-page="4"]').click();
  await page.locator('[data-page="4"][aria-selected="true"]').waitFor();
  // Coulomb failure stress with its differences from Step 1 to Step 3, as the dialog's test does.
  const ctl = (ref) => page.locator(`[data-control="${ref}"]:visible`);
  const enabled = (ref) => page.waitForFunction((r) => !document.querySelector(`[data-control="${r}"]`).disabled, ref);
  for (const t of ["4.13", "4.14", "4.12"]) {
    await ctl(t).check();
    await page.waitForFunction((r) => document.querySelector(`[data-control="${r}"]`).checked, t);
  }
  for (const [ref, item] of [["4.23", 1], ["4.22", 3]]) {
    await enabled(ref);
    await ctl(ref).selectOption(String(item));
  }
  await enabled("4.19");
  await ctl("4.19").click();
  await page.waitForFunction(() => document.body.dataset.pending === "0" && document.body.dataset.busy === "0");
  assert.equal(await page.locator("[data-message]").count(), 0, await page.locator("[data-message]").allTextContents().then(String));
  await page.waitForFunction((n) => Number(document.body.dataset.viewLoads) > n && document.body.dataset.viewReady === "1", loads);
  await page.locator('[data-menu-title="Tools"]').click();
  await page.locator('[data-menu="Tools/Sabrevane"]').click();
});

async function shot(name) {
  await page.locator("[data-view]").screenshot({ path: path.join(OUT, `${name}.png`) });
}
