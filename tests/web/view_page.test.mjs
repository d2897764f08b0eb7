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

// The first zone of a data file in block packing (or the zone of that title, which must share
// no variables): variable name -> values (nodal or per element, as VARLOCATION says).
function readFirstZone(file, title) {
  const text = fs.readFileSync(file, "utf8");
  const names = [.../VARIABLES\s*=\s*(.*)/.exec(text)[1].matchAll(/"([^"]*)"/g)].map((m) => m[1]);
  const zoneAt = title ? text.indexOf(`\nZONE T="${title}"`) : text.indexOf("\nZONE ");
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
  const next = text.indexOf("\nZONE ", headerEnd);
  const numbers = text.slice(headerEnd, next < 0 ? undefined : next).trim().split(/\s+/);
  const zone = new Map();
  let at = 0;
  names.forEach((name, i) => {
    const n = cell.has(i + 1) ? elements : nodes;
    zone.set(name, numbers.slice(at, at + n).map(Number));
    at += n;
  });
  return zone;
}

// The range of a variable over every zone of a data file in block packing that holds it (its
// own values: a variable a zone shares with another is that zone's), as the view takes it: a
// cell-centred variable that is zero on every element of a zone is not held there.
function rangeOverZones(file, variable) {
  const text = fs.readFileSync(file, "utf8");
  const names = [.../VARIABLES\s*=\s*([\s\S]*?)\nZONE /.exec(text)[1].matchAll(/"([^"]*)"/g)].map((m) => m[1]);
  const want = names.indexOf(variable) + 1;
  const numbersOf = (list) => {
    const set = new Set();
    for (const part of list ? list.split(",") : []) {
      const [a, b] = part.split("-").map(Number);
      for (let v = a; v <= (b || a); ++v) set.add(v);
    }
    return set;
  };
  let lo = Infinity;
  let hi = -Infinity;
  for (const part of text.split("\nZONE ").slice(1)) {
    const headerEnd = part.search(/\n\s*[-+0-9.]/);
    const header = part.slice(0, headerEnd);
    const nodes = Number(/NODES=(\d+)/.exec(header)[1]);
    const elements = Number(/ELEMENTS=(\d+)/.exec(header)[1]);
    const cell = numbersOf(/VARLOCATION=\(\[([^\]]*)\]=CELLCENTERED\)/.exec(header)?.[1]);
    const shared = numbersOf(/VARSHARELIST=\(\[([^\]]*)\]=\d+\)/.exec(header)?.[1]);
    if (shared.has(want)) continue;
    const numbers = part.slice(headerEnd).trim().split(/\s+/);
    let at = 0;
    for (let v = 1; v < want; ++v) if (!shared.has(v)) at += cell.has(v) ? elements : nodes;
    const values = numbers.slice(at, at + (cell.has(want) ? elements : nodes)).map(Number);
    if (cell.has(want) && values.every((x) => x === 0)) continue;
    for (const x of values) {
      if (x === -999 || x === -9999) continue;
      lo = Math.min(lo, x);
      hi = Math.max(hi, x);
    }
  }
  return [lo, hi];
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

// The page's picture of the options its form wrote, against minihost plot's file of the same
// options on the data file.
async function pictureOfForm(kind) {
  const options = await page.locator("[data-plot-options]").inputValue();
  await page.locator("[data-plot-draw]").click();
  await page.waitForFunction(() => document.querySelector("[data-plot-output]").dataset.state !== "busy" && !document.querySelector("[data-plot-draw]").disabled);
  const errors = await page.locator("[data-plot-error]").allTextContents();
  assert.deepEqual(errors, [], `plot ${kind} ${options}`);
  const svg = decodeURIComponent((await page.locator("[data-plot-image]").getAttribute("src")).split(",")[1]);
  const words = [...options.matchAll(/"([^"]*)"|(\S+)/g)].map((m) => m[1] ?? m[2]);
  const out = path.join(work, `${kind}-form.svg`);
  const r = spawnSync(MINIHOST, ["plot", kind, "--data", path.join(work, "demo", "result.dat"), "--out", out, ...words], { encoding: "utf8" });
  assert.equal(r.status, 0, r.stderr);
  assert.equal(svg, fs.readFileSync(out, "utf8"), `the page's picture of plot ${kind} ${options} differs from minihost plot's`);
  return { options, svg };
}

const formField = (name) => page.locator(`[data-plot-form] [data-plot-field="${name}"]`);
async function setField(name, value) {
  await formField(name).fill(String(value));
  await formField(name).dispatchEvent("change");
}

// Before: the panel offered mohr, stereonet, profile and map only, the Mohr form had no pore
// pressure and the map no elevation or colour range; slipprob and dpc-cdf had no form at all.
// Before: Save PNG failed on every picture ("The source image cannot be decoded"): the page's
// policy takes images from data: addresses only, and the SVG was drawn from a blob: one.
test("Save SVG and Save PNG give the picture shown, the PNG at twice its size", async () => {
  await page.selectOption("[data-plot-kind]", "map");
  await page.locator("[data-plot-options]").fill('--zone "Step 1" --depth 1000 --var SHmax');
  await page.locator("[data-plot-draw]").click();
  await page.waitForFunction(() => document.querySelector("[data-plot-output]").dataset.state === "picture" && document.querySelector("[data-plot-image]").naturalWidth > 100);
  const svg = decodeURIComponent((await page.locator("[data-plot-image]").getAttribute("src")).split(",")[1]);
  const [width, height] = /<svg[^>]* width="(\d+)px" height="(\d+)px"/.exec(svg).slice(1).map(Number);
  const saved = {};
  for (const format of ["svg", "png"]) {
    const [download] = await Promise.all([page.waitForEvent("download"), page.locator(`[data-plot-${format}]`).click()]);
    assert.equal(download.suggestedFilename(), `map.${format}`);
    const file = path.join(work, `saved-map.${format}`);
    await download.saveAs(file);
    saved[format] = fs.readFileSync(file);
  }
  assert.equal(saved.svg.toString("utf8"), svg);
  const png = saved.png;
  assert.equal(png.subarray(1, 4).toString("latin1"), "PNG");
  assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [2 * width, 2 * height]);
  assert.ok(png.length > 20000, `the PNG holds ${png.length} bytes`);
});

test("every kind of minihost plot has a form; the slip pictures and the effective Mohr circles drawn from them", async () => {
  const help = spawnSync(MINIHOST, ["plot", "--help"], { encoding: "utf8" });
  const kinds = [...`${help.stdout}${help.stderr}`.matchAll(/^ {2}minihost plot (\S+)/gm)].flatMap((m) => m[1].split("|"));
  assert.ok(kinds.includes("slipprob") && kinds.includes("dpc-cdf"), `plot's kinds: ${kinds}`);
  assert.deepEqual(await page.locator("[data-plot-kind] option").evaluateAll((os) => os.map((o) => o.value)), kinds);

  // The probability of slip of two of the fault's surfaces, cohesion uniform 0 to 2 MPa, the
  // SHmax azimuth normal 0 sd 10 (among the folded inputs), 400 samples.
  await page.selectOption("[data-plot-kind]", "slipprob");
  await formField("zone").selectOption("Step 3");
  const surfaces = await page.locator("[data-plot-form] [data-plot-surface]").evaluateAll((es) => es.map((e) => e.value));
  assert.deepEqual(surfaces.sort(), ["Footwall", "Hangingwall", "Synthetic fault"]);
  await page.locator('[data-plot-surface="Footwall"]').check();
  await page.locator('[data-plot-surface="Synthetic fault"]').check();
  await formField("cohesion").selectOption("uniform");
  assert.equal(await formField("cohesion-2").isDisabled(), false);
  await setField("cohesion-2", 2);
  await page.locator("[data-plot-more] > summary").click();
  await formField("azimuth").selectOption("normal");
  await setField("azimuth-2", 10);
  await setField("samples", 400);
  const slip = await pictureOfForm("slipprob");
  assert.equal(slip.options, '--zone "Step 3" --surfaces "Footwall,Synthetic fault" --friction "normal 30 3" --cohesion "uniform 0 2" --azimuth "normal 0 10" --samples 400');
  assert.match(slip.svg, /Synthetic fault Step 3/);
  assert.doesNotMatch(slip.svg, /Hangingwall Step 3/);
  // The distribution of dPc of the same inputs: the form keeps them.
  await page.selectOption("[data-plot-kind]", "dpc-cdf");
  await formField("zone").selectOption("Step 3");
  await page.locator('[data-plot-surface="Hangingwall"]').check();
  await formField("friction").selectOption("fixed");
  assert.equal(await formField("friction-2").isDisabled(), true);
  const dpc = await pictureOfForm("dpc-cdf");
  assert.equal(dpc.options, '--zone "Step 3" --surfaces Hangingwall --friction 30');
  assert.match(dpc.svg, /P10/);
  await page.locator("[data-plot-more] > summary").click();

  // Mohr circles of a node with the pore pressure Pp it holds (Biot 0.8): the effective circles'
  // legend gives the node's Pp of the data file.
  await page.selectOption("[data-plot-kind]", "mohr");
  await formField("zone").selectOption("Step 1");
  await setField("node", 854);
  await setField("pore-pressure", "Pp");
  await setField("biot", 0.8);
  const mohr = await pictureOfForm("mohr");
  assert.equal(mohr.options, '--zone "Step 1" --node 854 --friction 30 --pore-pressure Pp --biot 0.8');
  const pp = step1.get("Pp")[853];
  assert.ok(pp > 1, `the demo's Pp at node 854 is ${pp}`);
  assert.ok(mohr.svg.includes(`Effective circles, P = ${Number(pp.toPrecision(4))} MPa, α = 0.8`), "the effective circles' legend");
  await setField("pore-pressure", "");
  assert.doesNotMatch(await page.locator("[data-plot-options]").inputValue(), /--biot/);

  // A map at an elevation with its colour range typed.
  await page.selectOption("[data-plot-kind]", "map");
  await formField("level").selectOption("--elevation");
  await setField("depth", -1500);
  await formField("var").selectOption("S1");
  await setField("range-low", 20);
  await setField("range-high", 40);
  const map = await pictureOfForm("map");
  assert.equal(map.options, '--zone "Step 1" --elevation -1500 --var S1 --range 20,40');
  assert.match(map.svg, /at elevation/);
  await page.locator("[data-plots]").screenshot({ path: path.join(OUT, "plot-map-form.png") });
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

// The node list's rows as [group, unit] by variable.
async function nodeRows() {
  return page.locator("[data-view-node] tr").evaluateAll((trs) => {
    let group = "";
    const rows = {};
    for (const tr of trs) {
      if (tr.dataset.nodeGroup) group = tr.dataset.nodeGroup;
      else rows[tr.dataset.nodeVar] = [group, tr.querySelector("td.unit").textContent];
    }
    return rows;
  });
}

// The unit written beside the field on the row of a label of the dialog's page shown, as a
// person reads it: the first thing right of the label's field on that row.
async function unitBeside(label) {
  return page.evaluate((text) => {
    const body = [...document.querySelectorAll("[data-page-body]")].find((b) => !b.hidden);
    const l = [...body.querySelectorAll(".label")].find((e) => e.textContent.trim() === text).getBoundingClientRect();
    const mid = (r) => r.top + r.height / 2;
    const onRow = (e) => Math.abs(mid(e.getBoundingClientRect()) - mid(l)) < 10;
    const rightOf = (x) => (e) => e.getBoundingClientRect().left >= x;
    const byLeft = (a, b) => a.getBoundingClientRect().left - b.getBoundingClientRect().left;
    const field = [...body.querySelectorAll("input.field")].filter(onRow).filter(rightOf(l.right)).sort(byLeft)[0].getBoundingClientRect();
    const next = [...body.querySelectorAll("input, select, button, .label, [data-field-unit]")].filter(onRow).filter(rightOf(field.right)).sort(byLeft)[0];
    return next && next.matches("[data-field-unit]") && next.getBoundingClientRect().left - field.right < 12 ? next.textContent : null;
  }, label);
}

// Before: the pictures took the stress scaling factor -1e-6 and the axes 90,0,0,0 whatever the
// dialog's page 1 said, so a Mohr picture read MPa beside a colour bar of kPa, its cohesion
// field said MPa, and a plane's strike was taken against other axes than the results'.
test("the pictures take the stress scaling factor and the model's axes of the dialog's page 1", async () => {
  if (!(await page.locator("[data-dialog]").isVisible())) {
    await page.locator('[data-menu-title="Tools"]').click();
    await page.locator('[data-menu="Tools/Sabrevane"]').click();
  }
  await page.locator('[data-page="1"]').click();
  await page.locator('[data-page="1"][aria-selected="true"]').waitFor();
  const typeField = async (ref, text) => {
    await page.locator(`[data-control="${ref}"]`).fill(text);
    await page.locator(`[data-control="${ref}"]`).press("Enter");
    await page.waitForFunction(() => document.body.dataset.pending === "0" && document.body.dataset.busy === "0");
  };
  // X along N100E, Y along N10E (1.15, 1.17: the trends); kPa.
  const frame = [["1.25", "-1e-3", "-1e-6"], ["1.15", "100", "90"], ["1.17", "10", "0"]];
  try {
    for (const [ref, text] of frame) await typeField(ref, text);
    await page.selectOption("[data-plot-kind]", "mohr");
    await formField("zone").selectOption("Step 1");
    await setField("node", 854);
    await setField("strike", 10);
    await setField("dip", 60);
    const mohr = await pictureOfForm("mohr");
    assert.equal(mohr.options, '--zone "Step 1" --node 854 --friction 30 --strike 10 --dip 60 --scale -0.001 --axes 100,0,10,0');
    assert.equal(await page.locator("[data-plot-form] .plot-field", { hasText: "Cohesion" }).locator(".unit").textContent(), "kPa");
    // S1 of the data file (MPa) in kPa.
    const s1 = Math.round(step1.get("S1")[853] * 1000);
    assert.ok(s1 > 1000 && mohr.svg.includes(`S1 = ${s1} kPa`), `S1 = ${s1} kPa in the picture`);
    assert.match(mohr.svg, /Normal stress σn \(kPa\)/);
  } finally {
    for (const [ref, , text] of frame.reverse()) await typeField(ref, text);
  }
  await page.waitForFunction(() => !document.querySelector("[data-plot-options]").value.includes("--scale"));
  assert.equal(await page.locator("[data-plot-form] .plot-field", { hasText: "Cohesion" }).locator(".unit").textContent(), "MPa");
  await setField("strike", "");
});

// Before: the slip pictures' form started from its own defaults, and the inputs filled in on
// page 8 had to be typed again.
test("the slip pictures take the inputs of the frame Probability of slip of page 8", async () => {
  if (!(await page.locator("[data-dialog]").isVisible())) {
    await page.locator('[data-menu-title="Tools"]').click();
    await page.locator('[data-menu="Tools/Sabrevane"]').click();
  }
  await page.locator('[data-page="8"]').click();
  await page.locator('[data-page="8"][aria-selected="true"]').waitFor();
  const settledPage = () => page.waitForFunction(() => document.body.dataset.pending === "0" && document.body.dataset.busy === "0");
  const typeField = async (ref, text) => {
    await page.locator(`[data-control="${ref}"]`).fill(text);
    await page.locator(`[data-control="${ref}"]`).press("Enter");
    await settledPage();
  };
  const selectItem = async (ref, item) => {
    await page.locator(`[data-control="${ref}"]`).selectOption(String(item));
    await settledPage();
    await page.waitForFunction((r) => !document.querySelector(`[data-control="${r}"]`).disabled, `8.${Number(ref.split(".")[1]) + 2}`);
  };
  // Friction uniform 25 to 35, cohesion normal 1 sd 0.5, the SHmax azimuth normal 0 sd 10, the
  // factor on the deviatoric part (normal 1 sd 0.1), 300 samples, seed 7.
  await selectItem("8.49", 2);
  await typeField("8.50", "25");
  await typeField("8.51", "35");
  await selectItem("8.53", 3);
  await typeField("8.54", "1");
  await typeField("8.55", "0.5");
  await selectItem("8.71", 3);
  await typeField("8.73", "10");
  await selectItem("8.65", 3);
  await typeField("8.67", "0.1");
  await page.waitForFunction(() => !document.querySelector('[data-control="8.69"]').disabled);
  await page.locator('[data-control="8.69"]').selectOption("2");
  await settledPage();
  await typeField("8.91", "300");
  await typeField("8.93", "7");
  await page.selectOption("[data-plot-kind]", "slipprob");
  await formField("zone").selectOption("Step 3");
  for (const name of ["Footwall", "Synthetic fault"]) await page.locator(`[data-plot-surface="${name}"]`).uncheck();
  await page.locator("[data-plot-from-page8]").click();
  const slip = await pictureOfForm("slipprob");
  assert.equal(
    slip.options,
    '--zone "Step 3" --friction "uniform 25 35" --cohesion "normal 1 0.5" --stress-factor "normal 1 0.1" --deviatoric --azimuth "normal 0 10" --samples 300 --seed 7',
  );
  // The dPc distribution has them too.
  await page.selectOption("[data-plot-kind]", "dpc-cdf");
  await formField("zone").selectOption("Step 3");
  assert.match(await page.locator("[data-plot-options]").inputValue(), /--friction "uniform 25 35" --cohesion "normal 1 0.5"/);
});

test("units: model values apart from results, model stresses in Pa, results in the unit of the stress scaling factor, beside the dialog's fields too", async () => {
  await chooseVariable("CFS");
  assert.equal(await page.locator("[data-colorbar-unit]").textContent(), " (MPa)");
  await clickMiddle();
  const expected = {
    X: ["model", ""],
    "X Displacement": ["model", ""],
    "XX Stress": ["model", "Pa"],
    "ZX Stress": ["model", "Pa"],
    "Material ID": ["model", ""],
    CFS: ["results", "MPa"],
    S1: ["results", "MPa"],
    "Normal Stress": ["results", "MPa"],
    TVD: ["results", "m"],
    SHazi: ["results", "°"],
    RSR: ["results", ""],
  };
  const rows = await nodeRows();
  for (const [name, want] of Object.entries(expected)) assert.deepEqual(rows[name], want, `${name} in the node list`);
  if (!(await page.locator("[data-dialog]").isVisible())) {
    await page.locator('[data-menu-title="Tools"]').click();
    await page.locator('[data-menu="Tools/Sabrevane"]').click();
  }
  await page.locator('[data-page="4"]').click();
  await page.locator('[data-page="4"][aria-selected="true"]').waitFor();
  for (const [label, unit] of [["Cohesion", "MPa"], ["Tensile strength", "MPa"], ["Friction angle", "°"], ["Strike", "°"]]) assert.equal(await unitBeside(label), unit, `beside ${label}`);
  // A stress scaling factor of -1e-3 makes results read from the file kPa; the model's
  // stresses stay Pa.
  const scaleTo = async (text) => {
    await page.locator('[data-page="1"]').click();
    await page.locator('[data-page="1"][aria-selected="true"]').waitFor();
    await page.locator('[data-control="1.25"]').fill(text);
    await page.locator('[data-control="1.25"]').press("Enter");
    await page.waitForFunction(() => document.body.dataset.pending === "0" && document.body.dataset.busy === "0");
    await page.locator('[data-page="4"]').click();
    await page.locator('[data-page="4"][aria-selected="true"]').waitFor();
  };
  // S1, read from the data file, takes the factor's unit; CFS, computed here at -1e-6 (the
  // test of a computation's redraw above), keeps MPa.
  await chooseVariable("S1");
  try {
    await scaleTo("-1e-3");
    await page.locator("[data-colorbar-unit]").filter({ hasText: "kPa" }).waitFor();
    assert.equal(await unitBeside("Cohesion"), "kPa");
    const scaled = await nodeRows();
    assert.deepEqual([scaled.S1, scaled.CFS, scaled["XX Stress"]], [["results", "kPa"], ["results", "MPa"], ["model", "Pa"]]);
  } finally {
    await scaleTo("-1e-6");
  }
  await page.locator("[data-colorbar-unit]").filter({ hasText: "MPa" }).waitFor();
  assert.equal(await unitBeside("Cohesion"), "MPa");
  await shot("node-list-units");
});

test("a picked node goes when its zone is hidden, and stays when another zone is hidden", async () => {
  const before = await page.locator("[data-view-node]").getAttribute("data-node");
  const box = await page.locator("[data-view-canvas] canvas").boundingBox();
  await page.mouse.click(box.x + box.width / 2 + 30, box.y + box.height / 2 + 30);
  await page.waitForFunction((b) => document.querySelector("[data-view-node]").dataset.node !== b, before);
  const ring = page.locator("[data-view-pick]");
  assert.ok(await ring.isVisible(), "no ring round the picked node");
  await page.locator('[data-view-zone="Well-1 Step 1"]').uncheck();
  await drawn();
  assert.ok((await page.locator("[data-view-node]").getAttribute("data-node")) && (await ring.isVisible()), "hiding the well dropped the volume's node");
  await page.locator('[data-view-zone="Step 1"]').uncheck();
  await drawn();
  assert.equal(await page.locator("[data-view-node]").getAttribute("data-node"), null);
  assert.equal(await page.locator("[data-node-var]").count(), 0);
  assert.ok(!(await ring.isVisible()), "the ring stays after its zone was hidden");
  for (const name of ["Step 1", "Well-1 Step 1"]) await page.locator(`[data-view-zone="${name}"]`).check();
  await drawn();
});

test("Play shows the steps in turn, each with its own zones, and Stop stays at the step shown", async () => {
  await chooseVariable("Z Displacement");
  const step = () => page.locator("[data-view-step] option:checked").textContent();
  const first = await step();
  await page.locator("[data-view-play]").click();
  assert.equal(await page.locator("[data-view-play]").textContent(), "Stop");
  // One colour range over every step while the steps are played, so that a colour means one
  // displacement in each (the fault's slip grows from step to step). Before: each step had its
  // own range, and the growth went unseen.
  assert.equal(await page.locator("[data-view-range-all]").isChecked(), true);
  const [lo, hi] = rangeOverZones(path.join(work, "demo", "result.dat"), "Z Displacement");
  const [lo1] = range(step1.get("Z Displacement"));
  assert.ok(lo < 2 * lo1, `the steps' Z Displacement ranges differ: ${lo} over all, ${lo1} in Step 1`);
  const bar = async () => [await page.locator("[data-colorbar-min]").textContent(), await page.locator("[data-colorbar-max]").textContent()];
  const seen = [];
  for (let k = 0; k < 3; ++k) {
    const before = seen.length ? seen[seen.length - 1] : first;
    await page.waitForFunction((b) => {
      const s = document.querySelector("[data-view-step]");
      return s.options[s.selectedIndex].text !== b && document.body.dataset.viewReady === "1";
    }, before, { timeout: 5000 });
    const shown = await step();
    seen.push(shown);
    const [min, max] = await bar();
    near(min, lo, `the lowest CFS of every step, shown at ${shown}`);
    near(max, hi, `the highest CFS of every step, shown at ${shown}`);
    // The zone list is the step's: its fault surfaces carry the step's name.
    await page.locator(`[data-view-zone="Footwall ${shown}"]`).waitFor();
  }
  await page.locator("[data-view-play]").click();
  const order = ["Step 1", "Step 2", "Step 3"];
  assert.deepEqual(seen, [1, 2, 3].map((k) => order[(order.indexOf(first) + k) % 3]));
  assert.equal(await page.locator("[data-view-play]").textContent(), "Play");
  const stopped = await step();
  await page.waitForTimeout(1500);
  assert.equal(await step(), stopped, "the steps go on after Stop");
  await page.selectOption("[data-view-step]", { label: "Step 1" });
  await drawn();
  await page.locator("[data-view-range-all]").uncheck();
  await page.waitForFunction(() => document.body.dataset.viewReady === "1");
  // Off again, the bar is Step 1's.
  await page.waitForFunction((m) => Math.abs(Number(document.querySelector("[data-colorbar-min]").textContent) - m) < 1e-3 * Math.abs(m), lo1);
});

// Before: the results' unit followed the stress scaling factor of page 1 as it is now, so S1
// computed at -1e-3 (kPa) read MPa once the factor was set back to -1e-6.
test("a result keeps the unit of the stress scaling factor it was computed with", async () => {
  if (!(await page.locator("[data-dialog]").isVisible())) {
    await page.locator('[data-menu-title="Tools"]').click();
    await page.locator('[data-menu="Tools/Sabrevane"]').click();
  }
  const settledPage = () => page.waitForFunction(() => document.body.dataset.pending === "0" && document.body.dataset.busy === "0");
  const toPage = async (n) => {
    await page.locator(`[data-page="${n}"]`).click();
    await page.locator(`[data-page="${n}"][aria-selected="true"]`).waitFor();
  };
  const scaleTo = async (text) => {
    await toPage(1);
    await page.locator('[data-control="1.25"]').fill(text);
    await page.locator('[data-control="1.25"]').press("Enter");
    await settledPage();
  };
  // The principal stresses of page 2 (its toggle "Magnitude/orientation (S1, ...)").
  const principal = async () => {
    const loads = Number(await page.evaluate(() => document.body.dataset.viewLoads));
    await toPage(2);
    const toggle = page.locator('[data-page-body="2"] .toggle', { hasText: "Magnitude/orientation (S1" }).locator("input");
    if (!(await toggle.isChecked())) await toggle.check();
    await settledPage();
    await page.locator('[data-control="2.12"]').click();
    await settledPage();
    assert.equal(await page.locator("[data-message]").count(), 0, await page.locator("[data-message]").allTextContents().then(String));
    await page.waitForFunction((n) => Number(document.body.dataset.viewLoads) > n && document.body.dataset.viewReady === "1", loads);
  };
  try {
    await scaleTo("-1e-3");
    await principal();
    await scaleTo("-1e-6");
    await chooseVariable("S1");
    assert.equal(await page.locator("[data-colorbar-unit]").textContent(), " (kPa)");
    // The volume's node: its S1 of the data file (MPa) in kPa.
    const { node, values } = await clickMiddle();
    near(values.get("S1"), step1.get("S1")[node - 1] * 1000, `S1 of node ${node} in kPa`);
    const rows = await nodeRows();
    assert.deepEqual([rows.S1, rows.CFS], [["results", "kPa"], ["results", "MPa"]]);
    assert.equal(await page.locator('[data-node-group="results"]').textContent(), "Results");
    // CFS, computed here at -1e-6, keeps MPa.
    await chooseVariable("CFS");
    assert.equal(await page.locator("[data-colorbar-unit]").textContent(), " (MPa)");
    // A map of S1 is drawn in kPa too, one of CFS in MPa.
    await page.selectOption("[data-plot-kind]", "map");
    await formField("level").selectOption("--depth");
    await setField("depth", 1000);
    await setField("range-low", "");
    await formField("var").selectOption("S1");
    // (The data set differs from the file now: the picture is checked by its labels.)
    assert.equal(await page.locator("[data-plot-options]").inputValue(), '--zone "Step 1" --depth 1000 --var S1 --scale -0.001');
    await page.locator("[data-plot-draw]").click();
    await page.waitForFunction(() => document.querySelector("[data-plot-output]").dataset.state === "picture" && !document.querySelector("[data-plot-draw]").disabled);
    const svg = decodeURIComponent((await page.locator("[data-plot-image]").getAttribute("src")).split(",")[1]);
    assert.match(svg, /S1 \(kPa\)/);
    await formField("var").selectOption("CFS");
    assert.equal(await page.locator("[data-plot-options]").inputValue(), '--zone "Step 1" --depth 1000 --var CFS');
  } finally {
    await scaleTo("-1e-6");
    await principal();
  }
  await chooseVariable("S1");
  assert.equal(await page.locator("[data-colorbar-unit]").textContent(), " (MPa)");
  // The node listed again with the values computed anew.
  const node = Number(await page.locator("[data-view-node]").getAttribute("data-node"));
  const expected = step1.get("S1")[node - 1];
  await page
    .waitForFunction((e) => Math.abs(Number(document.querySelector('[data-node-var="S1"] td.number')?.textContent) - e) < 1e-3 * e, expected, { timeout: 10000 })
    .catch(() => {});
  near(await page.locator('[data-node-var="S1"] td.number').textContent(), expected, `S1 of node ${node} in MPa`);
  assert.deepEqual((await nodeRows()).S1, ["results", "MPa"]);
});

async function shot(name) {
  await page.locator("[data-view]").screenshot({ path: path.join(OUT, `${name}.png`) });
}

// ---- What a person sees at 1366 x 768: no false zeros, colours true to the bar, no flicker,
// the dialog beside the view, pictures from a clicked node, sections at any strike.
let small; // a page of 1366 x 768
let smallServer;

async function smallDrawn() {
  await small.waitForFunction(() => document.body.dataset.viewReady === "1");
}

async function smallVariable(name) {
  const value = await small.locator(`[data-view-var] option`, { hasText: new RegExp(`^${name.replace(/[()+]/g, "\\$&")}$`) }).getAttribute("value");
  await small.selectOption("[data-view-var]", value);
  await small.locator("[data-colorbar-var]").filter({ hasText: name }).waitFor();
  await smallDrawn();
}

// The colour of the canvas at a point of the page (CSS pixels), 0..255 each.
async function canvasColour(x, y) {
  return small.evaluate(([px, py]) => {
    const canvas = document.querySelector("[data-view-canvas] canvas");
    const r = canvas.getBoundingClientRect();
    const copy = document.createElement("canvas");
    copy.width = canvas.width;
    copy.height = canvas.height;
    const ctx = copy.getContext("2d");
    ctx.drawImage(canvas, 0, 0);
    const s = canvas.width / r.width;
    return Array.from(ctx.getImageData(Math.round((px - r.left) * s), Math.round((py - r.top) * s), 1, 1).data.slice(0, 3));
  }, [x, y]);
}

// The colour bar's colour at a value, read from the bar as drawn on the screen.
async function barColour(value) {
  const low = Number(await small.locator("[data-colorbar-low]").textContent());
  const high = Number(await small.locator("[data-colorbar-high]").textContent());
  const png = (await small.locator("[data-colorbar-gradient]").screenshot()).toString("base64");
  const t = Math.min(1, Math.max(0, (value - low) / (high - low)));
  return small.evaluate(async ([b64, at]) => {
    const image = new Image();
    image.src = `data:image/png;base64,${b64}`;
    await image.decode();
    const c = document.createElement("canvas");
    c.width = image.width;
    c.height = image.height;
    const ctx = c.getContext("2d");
    ctx.drawImage(image, 0, 0);
    // Inside the border: the ends one pixel in.
    const x = Math.min(image.width - 3, Math.max(2, Math.round(1 + at * (image.width - 3))));
    return Array.from(ctx.getImageData(x, Math.floor(image.height / 2), 1, 1).data.slice(0, 3));
  }, [png, t]);
}

function sameColour(a, b, tolerance, what) {
  assert.ok(a.every((v, k) => Math.abs(v - b[k]) <= tolerance), `${what}: ${a} is not ${b}`);
}

async function smallShot(name) {
  fs.mkdirSync(path.join(OUT, "1366"), { recursive: true });
  await small.screenshot({ path: path.join(OUT, "1366", `${name}.png`) });
}

async function canvasCentre() {
  const box = await small.locator("[data-view-canvas] canvas").boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2, box };
}

test("a surface-only variable leaves the volume grey and out of the colour range", async () => {
  // A server of its own, with the data file as the demo wrote it.
  smallServer = await startGui(["--data", "result.dat"], path.join(work, "demo"));
  const context = await browser.newContext({ viewport: { width: 1366, height: 768 } });
  small = await context.newPage();
  small.on("pageerror", (e) => assert.fail(`page error: ${e.message}`));
  await small.goto(smallServer.url);
  await smallDrawn();
  await smallVariable("Coulomb_FS");
  // Only the fault surface holds Coulomb_FS: the bar spans its values, not the zeros elsewhere.
  const fault = readFirstZone(path.join(work, "demo", "result.dat"), "Synthetic fault Step 1");
  const [lo, hi] = range(fault.get("Coulomb_FS"));
  assert.ok(hi < 0, "the demo's fault has no zero Coulomb_FS");
  near(await small.locator("[data-colorbar-min]").textContent(), lo, "Coulomb_FS minimum");
  near(await small.locator("[data-colorbar-max]").textContent(), hi, "Coulomb_FS maximum");
  await small.locator("[data-colorbar-grey]").filter({ hasText: "zones without Coulomb_FS" }).waitFor();
  // The volume's face in the middle of the view is the no-value grey.
  const { x, y } = await canvasCentre();
  sameColour(await canvasColour(x, y), [0x9a, 0x9a, 0x9a], 2, "the volume's colour");
  // Its node lists Coulomb_FS as no value.
  await small.mouse.click(x, y);
  await small.locator('[data-node-var="Coulomb_FS"] td.number').filter({ hasText: "–" }).waitFor();
  await smallShot("coulomb-fs-volume-grey");
});

test("colours are those of the colour bar: a face of known value, unlit", async () => {
  await smallVariable("Material ID");
  const { x, y } = await canvasCentre();
  const before = await small.locator("[data-view-node]").getAttribute("data-node");
  await small.mouse.click(x, y + 30);
  await small.waitForFunction((b) => document.querySelector("[data-view-node]").dataset.node !== b, before);
  await small.locator('[data-node-var="Material ID"] .loc').filter({ hasText: "element" }).waitFor();
  const value = Number(await small.locator('[data-node-var="Material ID"] td.number').textContent());
  assert.ok(Number.isFinite(value), "the clicked element has a material");
  sameColour(await canvasColour(x, y + 30), await barColour(value), 6, `the face of material ${value}`);
});

test("the colour inside a picked node's ring is the colour bar's colour for the node's value", async () => {
  // TVD is a node value that changes smoothly down the front face.
  await smallVariable("TVD");
  const tvd = readFirstZone(path.join(work, "demo", "result.dat")).get("TVD");
  const { x, y } = await canvasCentre();
  for (const [dx, dy] of [[-60, 40], [30, -50]]) {
    const before = await small.locator("[data-view-node]").getAttribute("data-node");
    await small.mouse.click(x + dx, y + dy);
    await small.waitForFunction((b) => {
      const n = document.querySelector("[data-view-node]").dataset.node;
      return n && n !== b;
    }, before);
    const node = Number(await small.locator("[data-view-node]").getAttribute("data-node"));
    near(await small.locator('[data-node-var="TVD"] td.number').textContent(), tvd[node - 1], `TVD of node ${node}`);
    const ring = await small.locator("[data-view-pick]").boundingBox();
    const at = [ring.x + ring.width / 2, ring.y + ring.height / 2];
    sameColour(await canvasColour(...at), await barColour(tvd[node - 1]), 6, `the colour at node ${node} (TVD ${tvd[node - 1]})`);
  }
});

test("Face on looks straight at the clip plane: a level section of the model is its plan, a rectangle of 3000 by 2000", async () => {
  await smallVariable("Material ID");
  await small.check("[data-view-section]");
  await small.selectOption("[data-view-clip]", "z");
  await small.waitForFunction(() => document.body.dataset.sectionReady === "1");
  await small.locator("[data-view-face-plane]").click();
  const { width, height, px } = await canvasPixels();
  let left = width, right = -1, top = height, bottom = -1, count = 0;
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      const i = (y * width + x) * 4;
      if (Math.abs(px[i] - 0xf4) + Math.abs(px[i + 1] - 0xf5) + Math.abs(px[i + 2] - 0xf7) <= 12) continue;
      ++count;
      left = Math.min(left, x);
      right = Math.max(right, x);
      top = Math.min(top, y);
      bottom = Math.max(bottom, y);
    }
  const w = right - left + 1;
  const h = bottom - top + 1;
  assert.ok(w > 200, `the section is ${w} pixels wide`);
  assert.ok(Math.abs(w / h - 1.5) < 0.03, `the section is ${w} x ${h} pixels`);
  assert.ok(count / (w * h) > 0.98, `the section fills ${count / (w * h)} of its box`);
  // North is up on the screen, seen from below (the part above kept) and from above (flipped).
  // Before: from below, north was down.
  const north = async () =>
    small.evaluate(() => {
      const line = document.querySelector('[data-view-triad] line[stroke="#111"]');
      return [Number(line.getAttribute("x2")), Number(line.getAttribute("y2"))];
    });
  for (const flip of [false, true]) {
    await small.locator("[data-view-clip-flip]").setChecked(flip);
    await small.waitForFunction(() => document.body.dataset.sectionReady === "1");
    await small.locator("[data-view-face-plane]").click();
    const [x, y] = await north();
    assert.ok(y < -30 && Math.abs(x) < 3, `north points to (${x}, ${y}) on the screen${flip ? ", flipped" : ""}`);
  }
  await small.locator("[data-view-clip-flip]").setChecked(false);
  await small.selectOption("[data-view-clip]", "");
  await small.locator("[data-view-reset]").click();
});

// Every pixel of the canvas (device pixels, RGBA).
async function canvasPixels() {
  return small.evaluate(() => {
    const canvas = document.querySelector("[data-view-canvas] canvas");
    const copy = document.createElement("canvas");
    copy.width = canvas.width;
    copy.height = canvas.height;
    const ctx = copy.getContext("2d");
    ctx.drawImage(canvas, 0, 0);
    return { width: copy.width, height: copy.height, px: Array.from(ctx.getImageData(0, 0, copy.width, copy.height).data) };
  });
}

async function showZones(names, shown) {
  for (const name of names) {
    const box = small.locator(`[data-view-zone="${name}"]`);
    if ((await box.isChecked()) !== shown) {
      await box.setChecked(shown);
      await smallDrawn();
    }
  }
}

test("no speckle where the fault's surfaces lie on the blocks' faces: its pixels have its value's colour", async () => {
  // The footwall's fault surface holds X Slip; the hanging wall's surface (without it) and
  // both blocks' faces lie in the same plane. A clip plane 2 m west of the fault, parallel to
  // it, takes the footwall away and lays the fault open to the camera.
  const fault = readFirstZone(path.join(work, "demo", "result.dat"), "Footwall Step 1");
  const [slip, slipHigh] = range(fault.get("X Slip"));
  assert.ok(slipHigh - slip < 1e-9, "the demo's X Slip of step 1 is one value");
  await smallVariable("X Slip");
  const others = ["Step 1", "Hangingwall Step 1", "Synthetic fault Step 1", "Well-1 Step 1"];
  try {
    await checkFaultColour(slip, others);
  } finally {
    await showZones(others, true);
    await small.selectOption("[data-view-clip]", "");
    await small.check("[data-view-section]");
  }
});

// The share of the open fault's pixels that show the colour of its X Slip, 99 % or more.
async function checkFaultColour(slip, others) {
  await small.uncheck("[data-view-section]");
  await small.selectOption("[data-view-clip]", "plane");
  await small.locator("[data-view-clip-strike]").fill("0");
  await small.locator("[data-view-clip-dip]").fill("60");
  await small.locator("[data-view-clip-dip]").dispatchEvent("change");
  // Signed distance from the fault plane (x = 900 - z / tan 60 at step 1) of the plane's point
  // that the view writes at a slider position.
  const normal = [Math.sin(Math.PI / 3), 0, Math.cos(Math.PI / 3)];
  const offset = async (at) => {
    await small.locator("[data-view-clip-at]").fill(String(at));
    const where = await small.locator("[data-view-clip-where]").textContent();
    const [x, , z] = /through \(([^,]+), ([^,]+), ([^)]+)\)/.exec(where).slice(1).map(Number);
    return normal[0] * (x - 900) + normal[2] * z;
  };
  const [d0, d1] = [await offset(0), await offset(1000)];
  const at = Math.round(((-2 - d0) / (d1 - d0)) * 1000);
  const d = await offset(at);
  assert.ok(d < 0 && d > -5, `the clip plane is ${d} m from the fault`);
  await smallDrawn();
  const whole = await canvasPixels();
  await smallShot("x-slip-on-fault");
  const expected = await barColour(slip);
  // The fault surface alone, unclipped, marks its pixels (those whose neighbours are all on it).
  await showZones(others, false);
  await small.selectOption("[data-view-clip]", "");
  await smallDrawn();
  const alone = await canvasPixels();
  const { width, height } = alone;
  assert.equal(width, whole.width, "the canvas changed its size");
  const background = (i) => Math.abs(alone.px[i] - 0xf4) + Math.abs(alone.px[i + 1] - 0xf5) + Math.abs(alone.px[i + 2] - 0xf7) <= 12;
  let onFault = 0;
  let right = 0;
  for (let y = 1; y < height - 1; ++y)
    for (let x = 1; x < width - 1; ++x) {
      let inside = true;
      for (let dy = -1; dy <= 1 && inside; ++dy) for (let dx = -1; dx <= 1 && inside; ++dx) inside = !background(((y + dy) * width + x + dx) * 4);
      if (!inside) continue;
      const i = (y * width + x) * 4;
      ++onFault;
      if ([0, 1, 2].every((k) => Math.abs(whole.px[i + k] - expected[k]) <= 6)) ++right;
    }
  assert.ok(onFault > 2000, `the fault covers only ${onFault} pixels`);
  assert.ok(right / onFault >= 0.99, `${((100 * right) / onFault).toFixed(1)} % of the fault's pixels show X Slip ${slip}'s colour ${expected}`);
}

test("a section along strike 15 cuts the volume at a point inside the model, with SHmax glyphs", async () => {
  await smallVariable("Material ID");
  await small.check("[data-view-section]");
  await small.selectOption("[data-view-clip]", "plane");
  await small.locator("[data-view-clip-strike]").fill("15");
  await small.locator("[data-view-clip-dip]").fill("90");
  await small.locator("[data-view-clip-dip]").dispatchEvent("change");
  await small.locator("[data-view-clip-at]").fill("500");
  await small.waitForFunction(() => document.body.dataset.sectionReady === "1");
  assert.ok(Number(await small.evaluate(() => document.body.dataset.sectionTriangles)) > 100, "the section has few triangles");
  const where = await small.locator("[data-view-clip-where]").textContent();
  const [px, py] = /through \(([^,]+), ([^,]+),/.exec(where).slice(1).map(Number);
  assert.ok(px > 0 && px < 3000 && py > 0 && py < 2000, `the plane's point ${where} is outside the model`);
  // Seen face on, the glyphs are dark bars on the section, in front of it.
  await small.locator("[data-view-face-plane]").click();
  const dark = async () => {
    const { px: p } = await canvasPixels();
    let n = 0;
    for (let i = 0; i < p.length; i += 4) if (p[i] < 50 && p[i + 1] < 50 && p[i + 2] < 50) ++n;
    return n;
  };
  const without = await dark();
  await small.check("[data-view-glyphs]");
  await small.waitForFunction(() => document.body.dataset.sectionReady === "1" && Number(document.body.dataset.sectionGlyphs) > 0);
  const glyphs = Number(await small.evaluate(() => document.body.dataset.sectionGlyphs));
  const shown = (await dark()) - without;
  assert.ok(shown > 20 * glyphs, `${glyphs} glyphs darken only ${shown} pixels of the section`);
  await smallShot("section-along-strike");
  await small.locator("[data-view-reset]").click();
  await small.selectOption("[data-view-clip]", "");
});

test("a section along strike 15 shows the fault's trace, where the plane meets the fault surface", async () => {
  // Z Displacement jumps across the fault (the hanging wall slipped down): the section shows
  // the two colours meeting at the trace.
  await smallVariable("Z Displacement");
  await small.check("[data-view-section]");
  await small.selectOption("[data-view-clip]", "plane");
  await small.locator("[data-view-clip-strike]").fill("15");
  await small.locator("[data-view-clip-dip]").fill("90");
  await small.locator("[data-view-clip-dip]").dispatchEvent("change");
  await small.locator("[data-view-clip-at]").fill("500");
  await small.waitForFunction(() => document.body.dataset.sectionReady === "1");
  const where = await small.locator("[data-view-clip-where]").textContent();
  const [px, py] = /through \(([^,]+), ([^,]+), ([^)]+)\)/.exec(where).slice(1).map(Number);
  // The vertical plane along N15E through (px, py) is x = px + tan 15 (y - py); the fault plane
  // is x = 900 - z / tan 60 (model X east). Their line, as a function of y, runs over the fault
  // surface's extent in Y and Z (read from the data file): its ends are the trace's ends.
  const t15 = Math.tan((15 * Math.PI) / 180);
  const t60 = Math.tan(Math.PI / 3);
  const at = (y) => {
    const x = px + t15 * (y - py);
    return [x, y, -t60 * (x - 900)];
  };
  const traces = JSON.parse(await small.evaluate(() => document.body.dataset.sectionTraces));
  for (const name of ["Footwall Step 1", "Hangingwall Step 1"]) {
    const surface = readFirstZone(path.join(work, "demo", "result.dat"), name);
    const [ylo, yhi] = range(surface.get("Y"));
    const [zlo, zhi] = range(surface.get("Z"));
    // z falls as y grows: the top end at the larger of ylo and where z = zhi, the bottom end
    // at the smaller of yhi and where z = zlo.
    const yOfZ = (z) => py + (900 - z / t60 - px) / t15;
    const top = at(Math.max(ylo, yOfZ(zhi)));
    const bottom = at(Math.min(yhi, yOfZ(zlo)));
    assert.ok(bottom[1] - top[1] > 100, `the test's plane barely meets ${name}`);
    const trace = traces.find((t) => t.zone === name);
    assert.ok(trace && trace.segments >= 10, `the section shows no trace of ${name}: ${JSON.stringify(traces)}`);
    for (const [shown, expected, end] of [[trace.top, top, "top"], [trace.bottom, bottom, "bottom"]]) {
      const off = Math.hypot(...shown.map((v, k) => v - expected[k]));
      assert.ok(off < 1, `${name}'s trace has its ${end} at ${shown}, the planes meet the surface's edge at ${expected.map((v) => v.toFixed(1))}`);
    }
    // One unbroken line: its segments add up to the distance between its ends.
    near(trace.length, Math.hypot(...top.map((v, k) => v - bottom[k])), `${name}'s trace length`);
  }
  await smallShot("section-fault-trace");
  await small.selectOption("[data-view-clip]", "");
});

// Before: the zone table ran out of its panel at 1366 pixels: the types cut ("FEBRIC"), the
// nodes, elements, strand and time out of sight.
test("at 1366 x 768 the data set panel shows every zone's name, type and size within its width", async () => {
  const body = small.locator("[data-dataset] .panel-body");
  const { scroll, width } = await body.evaluate((e) => ({ scroll: e.scrollWidth, width: e.clientWidth }));
  assert.ok(scroll <= width, `the panel's content is ${scroll} pixels wide in ${width}`);
  const text = fs.readFileSync(path.join(work, "demo", "result.dat"), "utf8");
  for (const m of text.matchAll(/\nZONE T="([^"]*)", ZONETYPE=(\w+), NODES=(\d+), ELEMENTS=(\d+)/g)) {
    const [, name, type, nodes, elements] = m;
    const row = small.locator("[data-dataset] [data-zone]", { has: small.locator(".zone-name", { hasText: new RegExp(`^${name}$`) }) });
    const facts = await row.locator("[data-zone-facts]").textContent();
    assert.ok(facts.startsWith(`${type}, ${Number(nodes).toLocaleString("en")} nodes, ${Number(elements).toLocaleString("en")} elements`), `${name}: ${facts}`);
  }
  // The variables' two columns: each number has its room left of its name, clear of the column
  // before (it ran into it: "Displacement16.").
  const gaps = await small.locator("[data-dataset] ol.variables li").evaluateAll((lis) => {
    const boxes = lis.map((li) => li.getBoundingClientRect());
    const columns = [...new Set(boxes.map((b) => Math.round(b.left)))].sort((a, b) => a - b);
    return columns.slice(1).map((left, i) => left - Math.max(...boxes.filter((b) => Math.round(b.left) === columns[i]).map((b) => b.right)));
  });
  assert.ok(gaps.length > 0 && gaps.every((g) => g >= 24), `room for the numbers between the columns: ${gaps}`);
});

test("at 1366 x 768 the view and the dialog's Calculate are in sight together", async () => {
  await small.locator('[data-menu-title="Tools"]').click();
  await small.locator('[data-menu="Tools/Sabrevane"]').click();
  await small.locator("[data-dialog]").waitFor();
  const dialog = await small.locator("[data-dialog]").boundingBox();
  assert.ok(dialog.x >= 0 && dialog.y >= 0 && dialog.x + dialog.width <= 1366 && dialog.y + dialog.height <= 768, `the dialog at ${JSON.stringify(dialog)}`);
  // The page-1 Calculate button is on top where it is drawn, and so is the view above the dialog.
  const onTop = (selector) =>
    small.evaluate((s) => {
      const e = document.querySelector(s);
      const r = e.getBoundingClientRect();
      return r.width > 0 && document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2) === e;
    }, selector);
  assert.ok(await onTop('[data-control="1.21"]'), "the Calculate button is covered");
  const { box } = await canvasCentre();
  const visible = Math.min(box.y + box.height, dialog.y) - box.y;
  assert.ok(visible > 0.4 * box.height, `only ${visible} of ${box.height} pixels of the view are above the dialog`);
  const point = await small.evaluate(([x, y]) => document.elementFromPoint(x, y)?.tagName, [box.x + box.width / 2, box.y + visible / 2]);
  assert.equal(point, "CANVAS");
  await smallShot("dialog-beside-view");
  // Folded, the dialog is its title bar, short, off the pictures' panel. Before: the bar kept
  // the unzoomed dialog's width, 1309 pixels, over the bottom of the pictures.
  await small.locator("[data-dialog-fold]").click();
  const folded = await small.locator("[data-dialog]").boundingBox();
  const pictures = await small.locator("[data-plots]").boundingBox();
  assert.ok(folded.height < 40, `the folded dialog is ${folded.height} pixels high`);
  assert.ok(folded.x + folded.width <= pictures.x, `the folded dialog reaches ${folded.x + folded.width}, the pictures start at ${pictures.x}`);
  await small.locator("[data-dialog-fold]").click();
});

test("a clicked node fills the Mohr form; the picture is minihost plot's with those options", async () => {
  await small.locator("[data-dialog-fold]").click();
  await smallVariable("CFS");
  const { x, y } = await canvasCentre();
  // On a loaded machine a click can come while the view is busy: click again until a node is
  // picked.
  for (let attempt = 0; ; ++attempt) {
    await small.mouse.click(x, y - 20);
    try {
      await small.waitForFunction(() => document.querySelector("[data-view-node]").dataset.node, null, { timeout: 5000 });
      break;
    } catch (e) {
      if (attempt === 4) throw e;
    }
  }
  const node = await small.locator("[data-view-node]").getAttribute("data-node");
  await small.locator('[data-plot-field="node"]').and(small.locator(`[value="${node}"]`)).or(small.locator('[data-plot-field="node"]')).first().waitFor();
  await small.waitForFunction((n) => document.querySelector('[data-plot-form] [data-plot-field="node"]').value === n, node);
  assert.equal(await small.locator("[data-plot-kind]").inputValue(), "mohr");
  assert.equal(await small.locator('[data-plot-form] [data-plot-field="zone"]').inputValue(), "Step 1");
  await small.locator('[data-plot-form] [data-plot-field="friction"]').fill("35");
  await small.locator('[data-plot-form] [data-plot-field="friction"]').dispatchEvent("change");
  const options = await small.locator("[data-plot-options]").inputValue();
  assert.equal(options, `--zone "Step 1" --node ${node} --friction 35`);
  await small.locator("[data-plot-draw]").click();
  const image = small.locator("[data-plot-image]");
  await image.waitFor();
  const svg = decodeURIComponent((await image.getAttribute("src")).split(",")[1]);
  const out = path.join(work, "mohr-click.svg");
  const r = spawnSync(MINIHOST, ["plot", "mohr", "--data", path.join(work, "demo", "result.dat"), "--out", out, "--zone", "Step 1", "--node", node, "--friction", "35"], { encoding: "utf8" });
  assert.equal(r.status, 0, r.stderr);
  assert.equal(svg, fs.readFileSync(out, "utf8"), "the page's picture differs from minihost plot's");
  await small.waitForFunction(() => document.querySelector("[data-plot-image]").naturalWidth > 100);
  await smallShot("mohr-from-clicked-node");
  const inPanel = await image.boundingBox();
  await small.locator("[data-plot-large]").click();
  // Shown large, the whole picture is in sight and larger than in the panel.
  const large = await image.boundingBox();
  const output = await small.locator("[data-plot-output]").boundingBox();
  assert.ok(large.width > 1.5 * inPanel.width, `shown large the picture is ${large.width} pixels wide, in the panel ${inPanel.width}`);
  assert.ok(large.y >= output.y && large.y + large.height <= output.y + output.height + 1 && large.y + large.height <= 768, `the large picture at ${JSON.stringify(large)} leaves its panel ${JSON.stringify(output)}`);
  await smallShot("mohr-large");
  await small.locator("[data-plot-large]").click();
  await small.context().close();
  smallServer.child.kill("SIGTERM");
});
