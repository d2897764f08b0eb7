// `minihost gui` end to end: the real page in headless Chromium, driven as a person would
// through the data-* hooks, against the minihost of this build.
//
//   node --test tests/web/gui_page.test.mjs     (MINIHOST, OUT_DIR and WEB_MODULES from ctest)
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import http from "node:http";
import { createRequire } from "node:module";

const require = createRequire(path.join(process.env.WEB_MODULES, "x.js"));
const { chromium } = require("playwright-core");

const MINIHOST = process.env.MINIHOST;
const OUT = process.env.OUT_DIR;
fs.mkdirSync(OUT, { recursive: true });
const work = fs.mkdtempSync(path.join(os.tmpdir(), "sabrevane-page-"));
const timings = [];

let browser;
const servers = [];

// Starts `minihost gui` in `cwd`; resolves with its address once the first line is out. Each
// further address (a token opens one tab) comes from a line on its standard input.
function startGui(args, cwd) {
  const child = spawn(MINIHOST, ["gui", ...args], { cwd, stdio: ["pipe", "pipe", "pipe"] });
  const server = { child, out: "", err: "", exit: null, addresses: [], waiting: [] };
  servers.push(server);
  child.stderr.on("data", (d) => (server.err += d));
  server.exited = new Promise((resolve) => child.on("exit", (code, signal) => resolve((server.exit = { code, signal }))));
  let seen = 0;
  return new Promise((resolve, reject) => {
    child.stdout.on("data", (d) => {
      server.out += d;
      const lines = server.out.split("\n").slice(0, -1);
      for (; seen < lines.length; ++seen) {
        const m = /^Sabrevane dialog: (http:\/\/127\.0\.0\.1:(\d+)\/\?token=([0-9a-f]+))$/.exec(lines[seen]);
        if (!m) continue;
        if (!server.url) {
          server.url = m[1];
          server.port = Number(m[2]);
          server.token = m[3];
          resolve(server);
        } else if (server.waiting.length) {
          server.waiting.shift()(m[1]);
        } else {
          server.addresses.push(m[1]);
        }
      }
    });
    child.on("exit", () => reject(new Error(`minihost gui ended: ${server.err}`)));
  });
}

// Another address of a running server, as a user asks for one (Enter in its terminal).
function newAddress(server) {
  const got = server.addresses.length ? Promise.resolve(server.addresses.shift()) : new Promise((r) => server.waiting.push(r));
  server.child.stdin.write("\n");
  return got;
}

async function stopGui(server) {
  server.child.kill("SIGTERM");
  return server.exited;
}

function run(args, cwd) {
  const r = spawnSync(MINIHOST, args, { cwd, encoding: "utf8" });
  assert.equal(r.status, 0, `minihost ${args.join(" ")}: ${r.stderr}`);
  return r;
}

// A raw request with headers a browser would not let a page choose.
function rawGet(port, pathAndQuery, headers = {}, method = "GET") {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: "127.0.0.1", port, path: pathAndQuery, headers, method }, (res) => {
      let body = "";
      res.on("data", (d) => (body += d));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body }));
    });
    req.on("error", reject);
    req.end();
  });
}

async function openPage(server, address = server.url) {
  const context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
  const page = await context.newPage();
  page.on("pageerror", (e) => assert.fail(`page error: ${e.message}`));
  await page.goto(address);
  await page.locator('[data-menu-title="File"]').waitFor();
  return page;
}

const ctl = (page, ref) => page.locator(`[data-control="${ref}"]:visible`);

// Waits until the host has carried out every event the page sent so far.
async function settled(page) {
  await page.waitForFunction(() => document.body.dataset.pending === "0" && document.body.dataset.busy === "0");
}

async function menu(page, entry) {
  const [menuName] = entry.split("/");
  await page.locator(`[data-menu-title="${menuName}"]`).click();
  await page.locator(`[data-menu="${entry}"]`).click();
}

async function showDialog(page) {
  await menu(page, "Tools/Sabrevane");
  await page.locator('[data-page="1"]').waitFor();
}

async function toPage(page, n) {
  await page.locator(`[data-page="${n}"]`).click();
  await page.locator(`[data-page="${n}"][aria-selected="true"]`).waitFor();
}

// Types into a field and commits with Enter; resolves once the field shows the host's text.
async function type(page, ref, text) {
  const field = ctl(page, ref);
  await field.fill(text);
  await field.press("Enter");
  await settled(page);
}

// Waits until a control shows the given text (the host's redraw may follow the settled state by a
// frame), then checks it, so a slow machine fails with the text it shows, not with a race.
async function expectValue(page, ref, text) {
  await page
    .waitForFunction(([r, t]) => document.querySelector(`[data-control="${r}"]`)?.value === t, [ref, text], {
      timeout: 10000,
    })
    .catch(() => {});
  assert.equal(await ctl(page, ref).inputValue(), text);
}

async function toggleOn(page, ref) {
  const box = ctl(page, ref);
  await box.check();
  await page.waitForFunction((r) => document.querySelector(`[data-control="${r}"]`).checked, ref);
}

async function press(page, ref) {
  const button = ctl(page, ref);
  await page.waitForFunction((r) => !document.querySelector(`[data-control="${r}"]`).disabled, ref);
  await button.click();
}

async function select(page, ref, item) {
  const list = ctl(page, ref);
  await page.waitForFunction((r) => !document.querySelector(`[data-control="${r}"]`).disabled, ref);
  await list.selectOption(String(item));
}

// Answers the open chooser with a file of the folder shown (a double click on it).
async function choose(page, name) {
  await page.locator("[data-chooser]").waitFor({ state: "visible" });
  await page.locator(`[data-file="${name}"]`).dblclick();
  await page.locator("[data-chooser]").waitFor({ state: "hidden" });
}

async function noMessage(page) {
  await settled(page);
  assert.equal(await page.locator("[data-message]").count(), 0, await page.locator("[data-message]").allTextContents().then(String));
}

async function messageText(page) {
  const box = page.locator("[data-message]");
  await box.waitFor({ state: "visible" });
  return (await box.textContent()).trim();
}

async function ok(page) {
  await page.locator("[data-message-ok]").click();
}

async function shot(page, name) {
  await page.screenshot({ path: path.join(OUT, `${name}.png`) });
}

before(async () => {
  browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, args: ["--no-sandbox"] });
  run(["demo", path.join(work, "demo")], work);
});

after(async () => {
  if (browser) await browser.close();
  for (const s of servers) if (s.exit === null) s.child.kill("SIGKILL");
  fs.writeFileSync(path.join(OUT, "timings.txt"), timings.join("\n") + "\n");
  if (!process.env.KEEP_WORK) fs.rmSync(work, { recursive: true, force: true });
});

test("the eight pages computed through the page, saved, equal the same macro run", async () => {
  const dir = path.join(work, "demo");
  const server = await startGui(["--data", "model.dat"], dir);
  const page = await openPage(server);
  await showDialog(page);

  // Page 1: geo-coordinates, then the true vertical depth from a topography chosen in the chooser.
  for (const t of ["1.9", "1.10", "1.8"]) await toggleOn(page, t);
  await press(page, "1.21");
  await noMessage(page);
  await press(page, "1.11");
  await choose(page, "topography.txt");
  await press(page, "1.6");
  await noMessage(page);
  await shot(page, "page1-general");
  // Page 2: every stress attribute.
  await toPage(page, 2);
  for (let k = 3; k <= 11; ++k) await toggleOn(page, `2.${k}`);
  await press(page, "2.12");
  await noMessage(page);
  await shot(page, "page2-stress");
  // Page 3: fracture potential per material.
  await toPage(page, 3);
  await press(page, "3.7");
  await choose(page, "materials.txt");
  await press(page, "3.9");
  await noMessage(page);
  await shot(page, "page3-fp");
  // Page 4: Coulomb failure stress, its step and cumulative differences (Step 1 to Step 3).
  await toPage(page, 4);
  for (const t of ["4.13", "4.14", "4.12"]) await toggleOn(page, t);
  await select(page, "4.23", 1); // first zone
  await select(page, "4.22", 3); // second zone
  await press(page, "4.19");
  await noMessage(page);
  await shot(page, "page4-cfs");
  // Page 5: slip and dilation tendency.
  await toPage(page, 5);
  for (const t of ["5.10", "5.11", "5.12"]) await toggleOn(page, t);
  await select(page, "5.19", 1);
  await select(page, "5.18", 3);
  await press(page, "5.15");
  await noMessage(page);
  await shot(page, "page5-stdt");
  // Page 6: both internal surfaces, then the slip between them.
  await toPage(page, 6);
  await toggleOn(page, "6.6");
  for (const file of ["footwall.txt", "hangingwall.txt"]) {
    await press(page, "6.4");
    await choose(page, file);
    await press(page, "6.5");
    await noMessage(page);
  }
  const itemOf = async (ref, text) =>
    page.locator(`[data-control="${ref}"] option`, { hasText: text }).getAttribute("value");
  await select(page, "6.9", await itemOf("6.9", "Hangingwall")); // reference block
  await select(page, "6.8", await itemOf("6.8", "Footwall")); // moving block
  await press(page, "6.3");
  await noMessage(page);
  await shot(page, "page6-intsurfaces");
  // Page 7: the external surface and the well path.
  await toPage(page, 7);
  for (const t of ["7.8", "7.9", "7.10"]) await toggleOn(page, t);
  await press(page, "7.4");
  await choose(page, "synthetic_fault.txt");
  await press(page, "7.5");
  await noMessage(page);
  await press(page, "7.6");
  await choose(page, "well.txt");
  await press(page, "7.7");
  await noMessage(page);
  await shot(page, "page7-extsurfaces");
  // Page 8: hydrostatic pore pressure from the TVD of page 1, every result, Step 1 to Step 3.
  await toPage(page, 8);
  for (let k = 34; k <= 41; ++k) await toggleOn(page, `8.${k}`);
  await select(page, "8.43", 1);
  await select(page, "8.45", 3);
  await press(page, "8.46");
  await noMessage(page);
  await shot(page, "page8-pore-pressure");

  // File > Save data as..., a new name typed into the chooser.
  await menu(page, "File/Save data as...");
  await page.locator("[data-chooser]").waitFor();
  await page.locator("[data-chooser-name]").fill("saved.dat");
  await page.locator("[data-chooser-ok]").click();
  await page.locator("[data-chooser]").waitFor({ state: "hidden" });
  await noMessage(page);
  await page.locator("[data-log]", { hasText: "Data set written to saved.dat" }).waitFor();
  // The log says what each button read and computed.
  const log = await page.locator("[data-log]").textContent();
  assert.match(log, /Page 7: Calculate: .* in \d+ zones?.* \(\d+\.\d\d s\)/);
  assert.match(log, /Page 1: Load topography: topography\.txt \(\d+ lines\) \(\d+\.\d\d s\)/);
  assert.match(log, /Page 1: Calculate: TVD in \d+ zones \(/);
  await shot(page, "saved");
  // Saving again over it asks first; "Cancel" leaves the file alone.
  const savedBytes = fs.readFileSync(path.join(dir, "saved.dat"));
  await menu(page, "File/Save data as...");
  await page.locator('[data-file="saved.dat"]').click();
  await page.locator("[data-chooser-ok]").click();
  assert.match(await messageText(page), /'saved\.dat' exists already\. Replace it\?/);
  await page.locator("[data-message-cancel]").click();
  await page.locator("[data-chooser-cancel]").click();
  assert.deepEqual(fs.readFileSync(path.join(dir, "saved.dat")), savedBytes);

  // The same computations as macro commands, with the values the dialog showed.
  const f = (name) => path.join(dir, name);
  const commands = [
    "geo-coordinates, 90, 0, 0, 0, 1, 1, 1",
    `tvd, 90, 0, 0, 0, 1, ${f("topography.txt")}`,
    "stress, 90, 0, 0, 0, -1e-6, 1, 1, 1, 1, 1, 1, 1, 1, 1",
    `fp, -1e-6, 1, ${f("materials.txt")}`,
    "cfs, 90, 0, 0, 0, -1e-6, 45, 45, 0, 30, 10, 0, 1, 1, 1, Step 1, Step 3",
    "sdt, 90, 0, 0, 0, -1e-6, 45, 45, 30, 10, 1, 1, 1, Step 1, Step 3",
    `intsurface, -1e-6, 1, ${f("footwall.txt")}`,
    `intsurface, -1e-6, 1, ${f("hangingwall.txt")}`,
    "intsurfaceslip, -1e-6, 1, Hangingwall, Footwall",
    `extsurface, -1e-6, 1, 1, 1, 1, 30, 10, 0, ${f("synthetic_fault.txt")}`,
    `extpolyline, -1e-6, 1, ${f("well.txt")}`,
    "porepressure, 90, 0, 0, 0, -1e-6, 0, 1000, 9.81, 10, 0, 1e-6, 1, 0, 45, 45, 0, 30, 10, 0, " +
      "1, 1, 1, 1, 1, 1, 1, 1, Step 1, Step 3",
  ];
  const macro = ["#!MC 1410", '$!LOADADDON "SabrevaneCmd"']
    .concat(commands.map((c) => `$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='${c}'`))
    .join("\n");
  fs.writeFileSync(f("same.mcr"), macro + "\n");
  run(["run", "same.mcr", "--data", "model.dat", "--out", "macro.dat"], dir);
  const saved = fs.readFileSync(f("saved.dat"), "utf8").split("\n");
  const expected = fs.readFileSync(f("macro.dat"), "utf8").split("\n");
  const differ = saved.findIndex((line, i) => line !== expected[i]);
  assert.equal(differ, -1, `line ${differ + 1}: page "${saved[differ]}" vs macro "${expected[differ]}"`);
  assert.equal(saved.length, expected.length);
  assert.ok(expected.some((l) => l.includes("D_CFS_C")) && expected.some((l) => l.includes("Hangingwall")));
  assert.ok(expected.some((l) => l.includes('"D_dPc_C"')));

  await page.context().close();
  assert.deepEqual(await stopGui(server), { code: 0, signal: null });
});

// The texts of a page as drawn that run into another control or out of the page: each label's,
// toggle caption's and unit's text box against the boxes of the other controls. A unit written
// inside its field belongs to the field: it must lie within it, in the room the field's text
// leaves free. A unit must not cross the edge of the frame its field lies in.
async function crowdedTexts(page, number) {
  return page.evaluate((n) => {
    const body = document.querySelector(`[data-page-body="${n}"]`);
    const textBox = (e) => {
      const range = document.createRange();
      range.selectNodeContents(e);
      return range.getBoundingClientRect();
    };
    const within = (a, b) => a.left >= b.left - 0.5 && a.right <= b.right + 0.5 && a.top >= b.top - 0.5 && a.bottom <= b.bottom + 0.5;
    const boxes = [];
    const out = [];
    const frames = [...body.children].filter((e) => e.classList.contains("frame")).map((e) => e.getBoundingClientRect());
    for (const e of body.children) {
      if (e.classList.contains("frame")) continue;
      const ref = (e.matches("[data-control]") ? e : e.querySelector("[data-control]"))?.dataset.control ?? e.dataset.control;
      let box = e.getBoundingClientRect();
      if (e.classList.contains("label") || e.matches("[data-field-unit]")) box = textBox(e);
      if (e.classList.contains("toggle")) {
        const text = textBox(e.querySelector("label"));
        box = { left: box.left, top: Math.min(box.top, text.top), right: text.right, bottom: Math.max(box.bottom, text.bottom) };
      }
      if (e.matches("[data-field-unit]")) {
        const field = body.querySelector(`[data-control="${e.dataset.fieldUnit}"]`);
        const f = field.getBoundingClientRect();
        const frame = frames.find((r) => within(f, r));
        if (frame && !within(box, frame)) out.push(`the unit ${e.textContent} of ${e.dataset.fieldUnit} crosses its frame`);
        if (e.classList.contains("inside")) {
          const room = parseFloat(getComputedStyle(field).paddingRight) * (f.width / field.offsetWidth);
          if (!within(box, f) || f.right - box.left > room) out.push(`the unit ${e.textContent} inside ${e.dataset.fieldUnit} runs into its text`);
          continue;
        }
      }
      boxes.push({ ref: ref ?? e.textContent, box });
    }
    const page = body.getBoundingClientRect();
    for (const [i, a] of boxes.entries()) {
      if (a.box.right > page.right || a.box.bottom > page.bottom) out.push(`${a.ref} outside the page`);
      for (const b of boxes.slice(i + 1))
        if (a.box.left < b.box.right && b.box.left < a.box.right && a.box.top < b.box.bottom && b.box.top < a.box.bottom)
          out.push(`${a.ref} meets ${b.ref}`);
    }
    return out;
  }, number);
}

// The unit a person reads for the field of each label of that text on a dialog's page: in the
// field, beside it or after the label ("(MPa)"), or null.
async function unitsOfLabel(page, number, label) {
  return page.evaluate(
    ([n, text]) => {
      const body = document.querySelector(`[data-page-body="${n}"]`);
      return [...body.querySelectorAll(".label")].filter((e) => e.textContent.trim() === text).map((l) => {
        const lb = l.getBoundingClientRect();
        const mid = (r) => r.top + r.height / 2;
        const marks = [...body.querySelectorAll("[data-field-unit]")].filter((m) => Math.abs(mid(m.getBoundingClientRect()) - mid(lb)) < 8 && m.getBoundingClientRect().left > lb.left);
        // The mark of the field nearest right of the label, before the next label.
        const next = [...body.querySelectorAll(".label")].map((e) => e.getBoundingClientRect()).filter((r) => Math.abs(mid(r) - mid(lb)) < 8 && r.left > lb.right).sort((a, b) => a.left - b.left)[0];
        const mine = marks.filter((m) => !next || m.getBoundingClientRect().left < next.left).sort((a, b) => a.getBoundingClientRect().left - b.getBoundingClientRect().left)[0];
        return mine ? mine.textContent.replace(/^\((.*)\)$/, "$1") : null;
      });
    },
    [number, label],
  );
}

// The frame "Probability of slip" of page 8, filled in as a person does after the pore pressure:
// what is unused is inactive until chosen, the results appear among the variables and in the log,
// no text runs into another, and the saved data equal those of the same macro. The picture of
// the dialog is docs/images/dialog-page8-porepressure.png of the manual.
test("page 8: the probability of slip filled in, its results shown, the same as slipprob", async () => {
  const dir = path.join(work, "slip");
  run(["demo", dir], work);
  const server = await startGui(["--data", "model.dat"], dir);
  const page = await openPage(server);
  await showDialog(page);
  await press(page, "1.11");
  await choose(page, "topography.txt");
  await press(page, "1.6");
  await noMessage(page);
  await toPage(page, 8);
  await toggleOn(page, "8.34");
  await press(page, "8.46");
  await noMessage(page);
  assert.deepEqual(await crowdedTexts(page, 8), []);
  // Every number of a quantity has its unit in sight, also where the page is packed close.
  // Before: only the angles of the planes had one.
  const units = [["Water density", "kg/m³"], ["Gravity", "m/s²"], ["Overpressure", "MPa"], ["Strike", "°"], ["Cohesion", "MPa"], ["Tensile strength", "MPa"], ["Friction angle", "°"], ["Pp shift", "MPa"], ["Azimuth change", "°"], ["Strike change", "°"], ["Dip change", "°"], ["Pressure increases", "MPa"]];
  for (const [label, unit] of units) {
    const shown = await unitsOfLabel(page, 8, label);
    assert.ok(shown.length > 0 && shown.every((u) => u === unit), `the units of ${label}: ${shown}`);
  }

  // Friction uniform 25 to 35, cohesion normal 1 sd 0.5 (its second number is inactive while it
  // is fixed), the SHmax azimuth normal 0 sd 10; the plane 15/60; 300 samples at 0.5 and 2.
  assert.equal(await ctl(page, "8.55").isDisabled(), true);
  assert.equal(await ctl(page, "8.69").isDisabled(), true); // the stress factor is a fixed 1
  assert.equal(await ctl(page, "8.53").inputValue(), "1");
  await select(page, "8.53", 3);
  await page.waitForFunction(() => !document.querySelector('[data-control="8.55"]').disabled);
  await type(page, "8.54", "1");
  await type(page, "8.55", "0.5");
  await select(page, "8.49", 2);
  await type(page, "8.50", "25");
  await type(page, "8.51", "35");
  await select(page, "8.71", 3);
  await type(page, "8.73", "10");
  await type(page, "8.83", "15");
  await type(page, "8.85", "60");
  await type(page, "8.91", "300");
  await type(page, "8.95", "0.5  2");
  await expectValue(page, "8.95", "0.5 2");
  await expectValue(page, "8.51", "  35.000");
  assert.equal(await ctl(page, "8.49").locator("option:checked").textContent(), "Uniform");
  await press(page, "8.102");
  await noMessage(page);
  for (const v of ["Pslip_0.5", "Pslip_2", "dPc_P10", "dPc_P50", "dPc_P90", "Pslip_opt_0.5", "Pslip_opt_2", "dPc_opt_P50"])
    await page.locator(`[data-variable="${v}"]`).waitFor();
  await page
    .locator("[data-log]", { hasText: /Page 8: Calculate: Pslip_0\.5, Pslip_2, dPc_P10, dPc_P50, dPc_P90, Pslip_opt_0\.5, .* in 3 zones/ })
    .waitFor();
  assert.equal(await ctl(page, "8.102").textContent(), "Calculate");
  // Without a result switched on there is nothing to calculate.
  for (const t of ["8.99", "8.100", "8.101"]) await ctl(page, t).uncheck();
  await page.waitForFunction(() => document.querySelector('[data-control="8.102"]').disabled);
  assert.equal(await ctl(page, "8.83").isDisabled(), true); // the plane without its results
  for (const t of ["8.99", "8.100", "8.101"]) await toggleOn(page, t);
  await settled(page);
  assert.deepEqual(await crowdedTexts(page, 8), []);
  await page.locator("[data-dialog]").screenshot({ path: path.join(OUT, "dialog-page8-porepressure.png") });

  await menu(page, "File/Save data as...");
  await page.locator("[data-chooser]").waitFor();
  await page.locator("[data-chooser-name]").fill("saved.dat");
  await page.locator("[data-chooser-ok]").click();
  await page.locator("[data-chooser]").waitFor({ state: "hidden" });
  await noMessage(page);
  const f = (name) => path.join(dir, name);
  const commands = [
    `tvd, 90, 0, 0, 0, 1, ${f("topography.txt")}`,
    "porepressure, 90, 0, 0, 0, -1e-6, 0, 1000, 9.81, 10, 0, 1e-6, 1, 0, 45, 45, 0, 30, 10, 0, 1, 0, 0, 0, 0, 0, 0, 0",
    "slipprob, 90, 0, 0, 0, -1e-6, 15, 60, 0, 1, Pp, uniform 25 35, normal 1 0.5, 1, 0, 1, 0, normal 0 10, 0, 0, 0.5 2, 300",
  ];
  const macro = ["#!MC 1410", '$!LOADADDON "SabrevaneCmd"']
    .concat(commands.map((c) => `$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='${c}'`))
    .join("\n");
  fs.writeFileSync(f("same.mcr"), macro + "\n");
  run(["run", "same.mcr", "--data", "model.dat", "--out", "macro.dat"], dir);
  const saved = fs.readFileSync(f("saved.dat"), "utf8").split("\n");
  const expected = fs.readFileSync(f("macro.dat"), "utf8").split("\n");
  const differ = saved.findIndex((line, i) => line !== expected[i]);
  assert.equal(differ, -1, `line ${differ + 1}: page "${saved[differ]}" vs macro "${expected[differ]}"`);
  assert.equal(saved.length, expected.length);
  assert.ok(expected.some((l) => l.includes('"Pslip_0.5"')));
  await page.context().close();
  assert.deepEqual(await stopGui(server), { code: 0, signal: null });
});

test("typed values follow the dialog's rules; one event's round trip and the time to show the dialog", async () => {
  const dir = path.join(work, "demo");
  const server = await startGui(["--data", "model.dat"], dir);
  const context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
  const page = await context.newPage();
  const t0 = Date.now();
  await page.goto(server.url);
  await page.locator('[data-menu-title="Tools"]').waitFor();
  const t1 = Date.now();
  await showDialog(page);
  await ctl(page, "1.15").waitFor();
  const t2 = Date.now();
  timings.push(`page load to menu bar: ${t1 - t0} ms`, `Tools > Sabrevane to the dialog drawn: ${t2 - t1} ms`);

  // An azimuth of 370 is 10; a friction angle of -30 is 30; both kept when the dialog reopens.
  await type(page, "1.15", "370");
  await expectValue(page, "1.15", "  10.000");
  await toPage(page, 3);
  await type(page, "3.6", "-30");
  await expectValue(page, "3.6", "  30.000");
  await page.locator("[data-dialog-close]").click();
  await page.locator("[data-dialog]").waitFor({ state: "hidden" });
  await showDialog(page);
  await toPage(page, 1);
  await expectValue(page, "1.15", "  10.000");
  await toPage(page, 3);
  await expectValue(page, "3.6", "  30.000");

  // Quick clicks: states drawn while the host is still behind never undo what the user did.
  await toPage(page, 2);
  const undone = await page.evaluate(async () => {
    const boxes = [...document.querySelectorAll('[data-page-body="2"] input[type="checkbox"]')];
    const seen = [];
    const observer = new MutationObserver(() => {
      const off = boxes.filter((b) => b.dataset.clicked && !b.checked).map((b) => b.dataset.control);
      if (off.length) seen.push(off.join(" "));
    });
    observer.observe(document.body, { attributes: true, attributeFilter: ["data-done", "data-pending"] });
    for (const b of boxes) {
      b.dataset.clicked = "1";
      b.click();
      await new Promise((r) => setTimeout(r, 2));
    }
    return seen;
  });
  await settled(page);
  assert.deepEqual(undone, []);
  for (let k = 3; k <= 11; ++k) assert.equal(await ctl(page, `2.${k}`).isChecked(), true, `2.${k}`);

  // Round trips: commit a text in the page, time until the host's state is drawn back.
  await toPage(page, 1);
  const times = await page.evaluate(async () => {
    const field = document.querySelector('[data-control="1.12"]');
    const out = [];
    for (let i = 0; i < 30; ++i) {
      const value = String(2 + (i % 5));
      const shown = ` ${value}.000e+00`;
      const start = performance.now();
      field.value = value;
      field.dispatchEvent(new Event("input"));
      field.dispatchEvent(new Event("change"));
      await new Promise((resolve) => {
        const check = () => (field.value === shown ? resolve() : setTimeout(check, 0));
        new MutationObserver(check).observe(document.body, { attributes: true });
        check();
      });
      out.push(performance.now() - start);
    }
    return out;
  });
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  timings.push(`event round trip (type into a field, state drawn back), median of ${times.length}: ${median.toFixed(1)} ms (fastest ${times[0].toFixed(1)}, slowest ${times[times.length - 1].toFixed(1)})`);
  await expectValue(page, "1.12", " 6.000e+00");
  await context.close();
  assert.deepEqual(await stopGui(server), { code: 0, signal: null });
});

test("in a window narrower than the dialog, the dialog is drawn smaller and stays usable", async () => {
  const dir = path.join(work, "demo");
  const server = await startGui(["--data", "model.dat"], dir);
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const page = await context.newPage();
  await page.goto(server.url);
  await showDialog(page);
  const right = async (selector) => (await page.locator(selector).boundingBox()).x + (await page.locator(selector).boundingBox()).width;
  assert.ok((await right("[data-dialog]")) <= 1000, "the dialog's right edge is in the window");
  assert.ok((await right("[data-dialog-close]")) <= 1000, "the close button is in the window");
  // The rightmost field of page 1 still takes typed text.
  await type(page, "1.12", "2");
  await expectValue(page, "1.12", " 2.000e+00");
  await context.close();
  assert.deepEqual(await stopGui(server), { code: 0, signal: null });
});

test("a cancelled choice, a file the reader rejects, a launch without a data set", async () => {
  const dir = path.join(work, "demo");
  fs.writeFileSync(path.join(dir, "bad_topography.txt"), "this is no topography\n1 2\n");
  // The add-on's own words for both, from a scripted session with the same add-on.
  const script = (name, text) => {
    fs.writeFileSync(path.join(dir, name), text);
    return spawnSync(MINIHOST, ["ui", name, ...(text.includes("file") ? ["--data", "model.dat"] : [])], { cwd: dir, encoding: "utf8" }).stderr;
  };
  const badText = /Error: (.*)/.exec(script("bad.ui", "menu Tools Sabrevane\nfile bad_topography.txt\npress 1.11\n"))[1];
  const noDataText = /Error: (.*)/.exec(script("nodata.ui", "menu Tools Sabrevane\n"))[1];

  const server = await startGui(["--data", "model.dat"], dir);
  const page = await openPage(server);
  await showDialog(page);
  await press(page, "1.11");
  await page.locator("[data-chooser]").waitFor();
  await page.locator("[data-chooser-cancel]").click();
  await page.locator("[data-chooser]").waitFor({ state: "hidden" });
  await noMessage(page);
  assert.equal(await ctl(page, "1.6").isDisabled(), true);

  await press(page, "1.11");
  await choose(page, "bad_topography.txt");
  assert.equal(await messageText(page), badText);
  await shot(page, "rejected-file");
  await ok(page);
  await page.locator("[data-message]").waitFor({ state: "hidden" });
  assert.equal(await ctl(page, "1.6").isDisabled(), true);
  // A page closed while the add-on waits for a file answers Cancel: the host is free again.
  await press(page, "1.11");
  await page.locator("[data-chooser]").waitFor();
  await page.context().close();
  const again = await openPage(server, await newAddress(server));
  await again.waitForFunction(() => document.body.dataset.busy === "0");
  assert.equal(await again.locator("[data-chooser]").isVisible(), false);
  await again.locator('[data-control="1.6"]:visible').waitFor();
  assert.equal(await ctl(again, "1.6").isDisabled(), true);
  await again.context().close();
  assert.deepEqual(await stopGui(server), { code: 0, signal: null });

  // No data set: the launch check answers the menu; then File > Load data... and the dialog opens.
  const empty = path.join(work, "empty");
  fs.mkdirSync(empty);
  fs.copyFileSync(path.join(dir, "model.dat"), path.join(empty, "model.dat"));
  const bare = await startGui([], empty);
  const page2 = await openPage(bare);
  await page2.locator("[data-dataset]", { hasText: "No data set loaded" }).waitFor();
  await menu(page2, "Tools/Sabrevane");
  assert.equal(await messageText(page2), noDataText);
  await shot(page2, "no-data-set");
  await ok(page2);
  assert.equal(await page2.locator("[data-dialog]").isVisible(), false);
  await menu(page2, "File/Load data...");
  await choose(page2, "model.dat");
  await page2.locator('[data-dataset] [data-zone="3"]', { hasText: "Step 3" }).waitFor();
  await showDialog(page2);
  await page2.context().close();
  assert.deepEqual(await stopGui(bare), { code: 0, signal: null });
});

test("loading another data set closes the open dialog and says so; opened again, it shows the new zones", async () => {
  const dir = path.join(work, "reload");
  fs.mkdirSync(dir);
  fs.copyFileSync(path.join(work, "demo", "model.dat"), path.join(dir, "model.dat"));
  run(["convert", "model.dat", "step1.vtu", "--zone", "Step 1"], dir);
  run(["convert", "step1.vtu", "one_step.dat"], dir);
  const server = await startGui(["--data", "model.dat"], dir);
  const page = await openPage(server);
  await showDialog(page);
  await toPage(page, 4);
  assert.equal(await ctl(page, "4.23").locator("option").count(), 3);
  await menu(page, "File/Load data...");
  await choose(page, "one_step.dat");
  await page.locator("[data-dialog]").waitFor({ state: "hidden" });
  await page
    .locator("[data-log]", { hasText: "Dialog closed: another data set was loaded. Open it again with Tools > Sabrevane." })
    .waitFor();
  await page.locator('[data-dataset] [data-zone="1"]', { hasText: "Step 1" }).waitFor();
  assert.equal(await page.locator('[data-dataset] [data-zone="2"]').count(), 0);
  await shot(page, "dialog-closed-on-load");
  await showDialog(page);
  await toPage(page, 4);
  assert.deepEqual(await ctl(page, "4.23").locator("option").allTextContents(), ["Step 1"]);
  await noMessage(page);
  // A multi-block file is among the files offered, is read, and the data set is saved as one.
  // Before: the chooser's filter left .vtm files out of sight.
  run(["convert", "model.dat", "blocks.vtm", "--zone", "Step 2"], dir);
  await menu(page, "File/Load data...");
  await choose(page, "blocks.vtm");
  await page.locator('[data-dataset] [data-zone="1"]', { hasText: "Step 2" }).waitFor();
  await noMessage(page);
  await menu(page, "File/Save data as...");
  await page.locator("[data-chooser]").waitFor();
  await page.locator('[data-file="blocks.vtm"]').waitFor();
  await page.locator("[data-chooser-name]").fill("again.vtm");
  await page.locator("[data-chooser-ok]").click();
  await page.locator("[data-chooser]").waitFor({ state: "hidden" });
  await noMessage(page);
  assert.ok(fs.existsSync(path.join(dir, "again.vtm")));
  await page.context().close();
  assert.deepEqual(await stopGui(server), { code: 0, signal: null });
});

test("no token, a wrong token, a foreign host, paths outside the root: refused", async () => {
  const root = path.join(work, "root");
  const outside = path.join(work, "outside");
  fs.mkdirSync(path.join(root, "sub"), { recursive: true });
  fs.mkdirSync(outside, { recursive: true });
  fs.copyFileSync(path.join(work, "demo", "model.dat"), path.join(root, "model.dat"));
  fs.writeFileSync(path.join(outside, "secret.txt"), "1 2 3\n");
  fs.symlinkSync(path.join(outside, "secret.txt"), path.join(root, "link.txt"));
  fs.symlinkSync(outside, path.join(root, "away"));
  const server = await startGui(["--data", path.join(root, "model.dat"), "--root", root], work);
  const { port, token } = server;
  const host = `127.0.0.1:${port}`;

  // The page's own files open without a session; nothing of the model does.
  assert.equal((await rawGet(port, "/")).status, 200);
  assert.equal((await rawGet(port, "/api/state")).status, 403);
  const wrong = token.slice(0, -1) + (token.endsWith("0") ? "1" : "0");
  const start = (t, headers = {}) => rawGet(port, "/api/session", { "X-Sabre-Token": t, ...headers }, "POST");
  assert.equal((await start(wrong)).status, 403);
  assert.equal((await start(token, { Host: `evil.example:${port}` })).status, 403);
  assert.equal((await start(token, { Origin: "http://127.0.0.1:1" })).status, 403);
  const started = await start(token);
  assert.equal(started.status, 200);
  assert.equal(started.headers["set-cookie"], undefined);
  assert.equal((await start(token)).status, 403); // a token starts one session only
  const session = { "X-Sabre-Session": JSON.parse(started.body).session };
  const state = await rawGet(port, "/api/state", { ...session, Host: host, Origin: "http://evil.example" });
  assert.equal(state.status, 200);
  assert.equal(state.headers["access-control-allow-origin"], undefined);
  assert.equal((await rawGet(port, "/api/state", { ...session, Host: `evil.example:${port}` })).status, 403);
  assert.equal((await rawGet(port, "/api/state", { "X-Sabre-Session": "0", Host: host })).status, 403);
  assert.equal((await rawGet(port, "/api/files?folder=..", { ...session, Host: host })).status, 400);

  // In the page: the save chooser and the add-on's chooser refuse what leads out of the root.
  const page = await openPage(server, await newAddress(server));
  for (const [name, reason] of [
    ["../escaped.dat", /leads out of/],
    [path.join(outside, "absolute.dat"), /is an absolute path/],
    ["away/through-link.dat", /leads out of/],
  ]) {
    await menu(page, "File/Save data as...");
    await page.locator("[data-chooser-name]").fill(name);
    await page.locator("[data-chooser-ok]").click();
    assert.match(await messageText(page), reason);
    await ok(page);
    await page.locator("[data-chooser-cancel]").click();
  }
  assert.deepEqual(fs.readdirSync(outside), ["secret.txt"]);
  assert.equal(fs.existsSync(path.join(work, "escaped.dat")), false);

  await showDialog(page);
  await press(page, "1.11");
  await page.locator("[data-chooser]").waitFor();
  await page.locator('[data-file="link.txt"]').dblclick();
  assert.match(await messageText(page), /'link\.txt' leads out of/);
  await ok(page);
  await page.locator("[data-chooser-name]").fill("../outside/secret.txt");
  await page.locator("[data-chooser-ok]").click();
  assert.match(await messageText(page), /leads out of/);
  await ok(page);
  await page.locator('[data-file="sub"]').dblclick();
  await page.locator("[data-chooser-folder]", { hasText: "/sub" }).waitFor();
  await page.locator("[data-chooser-cancel]").click();
  await noMessage(page);
  await page.context().close();
  assert.deepEqual(await stopGui(server), { code: 0, signal: null });
});

test("the progress bar moves during a long computation and the page answers meanwhile", async () => {
  // The demo model at about a million nodes (three steps of 370 386).
  const dir = path.join(work, "large");
  run(["demo", dir, "--size", "56"], work);
  const server = await startGui(["--data", "model.dat"], dir);
  const page = await openPage(server);
  await showDialog(page);
  await toPage(page, 2);
  for (let k = 3; k <= 11; ++k) await toggleOn(page, `2.${k}`);
  // Every value the bar shows, as the page draws it.
  await page.evaluate(() => {
    const bar = document.querySelector("[data-progress]");
    window.seen = [];
    new MutationObserver(() => window.seen.push(Number(bar.getAttribute("aria-valuenow")))).observe(bar, {
      attributes: true,
      attributeFilter: ["aria-valuenow"],
    });
  });
  await press(page, "2.12");
  // While the host computes, the page still opens the chooser and lists the folder (clicked
  // in the page itself, so that the answer is timed against the computation, not the test).
  const stillBusy = await page.evaluate(async () => {
    const until = (test) =>
      new Promise((resolve) => {
        const check = () => (test() ? resolve() : setTimeout(check, 1));
        check();
      });
    await until(() => window.seen.some((v) => v > 0 && v < 100));
    document.querySelector('[data-menu="File/Save data as..."]').click();
    await until(() => document.querySelector('[data-file="model.dat"]'));
    return document.body.dataset.busy;
  });
  await shot(page, "progress");
  await page.locator("[data-chooser-cancel]").click();
  await settled(page);
  await noMessage(page);
  const seen = await page.evaluate(() => window.seen);
  const between = [...new Set(seen.filter((v) => v > 0 && v < 100))];
  assert.ok(between.length >= 3, `the bar showed ${JSON.stringify(seen)}`);
  // The bar rises within each pass over the zones (it starts again for the next one).
  const rises = seen.filter((v, i) => i > 0 && v > seen[i - 1]).length;
  assert.ok(rises >= 2, `the bar did not rise: ${JSON.stringify(seen)}`);
  assert.notEqual(stillBusy, "0", "the computation ended before the chooser answered");
  assert.equal(await page.locator("[data-progress]").getAttribute("aria-valuenow"), "0");
  await page.context().close();
  assert.deepEqual(await stopGui(server), { code: 0, signal: null });
  fs.rmSync(dir, { recursive: true, force: true });
});
