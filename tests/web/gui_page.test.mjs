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

// Starts `minihost gui` in `cwd`; resolves with its address once the first line is out.
function startGui(args, cwd) {
  const child = spawn(MINIHOST, ["gui", ...args], { cwd, stdio: ["ignore", "pipe", "pipe"] });
  const server = { child, out: "", err: "", exit: null };
  servers.push(server);
  child.stderr.on("data", (d) => (server.err += d));
  server.exited = new Promise((resolve) => child.on("exit", (code, signal) => resolve((server.exit = { code, signal }))));
  return new Promise((resolve, reject) => {
    child.stdout.on("data", (d) => {
      const first = server.out === "";
      server.out += d;
      if (first || !server.url) {
        const line = server.out.split("\n")[0];
        const m = /^Sabrevane dialog: (http:\/\/127\.0\.0\.1:(\d+)\/\?token=([0-9a-f]+))$/.exec(line);
        if (m && server.out.includes("\n")) {
          server.url = m[1];
          server.port = Number(m[2]);
          server.token = m[3];
          resolve(server);
        }
      }
    });
    child.on("exit", () => reject(new Error(`minihost gui ended: ${server.err}`)));
  });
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
function rawGet(port, pathAndQuery, headers = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: "127.0.0.1", port, path: pathAndQuery, headers }, (res) => {
      let body = "";
      res.on("data", (d) => (body += d));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body }));
    });
    req.on("error", reject);
    req.end();
  });
}

async function openPage(server) {
  const context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
  const page = await context.newPage();
  page.on("pageerror", (e) => assert.fail(`page error: ${e.message}`));
  await page.goto(server.url);
  await page.locator('[data-menu-title="File"]').waitFor();
  return page;
}

const ctl = (page, ref) => page.locator(`[data-control="${ref}"]:visible`);

// Waits until the host has carried out every event sent so far.
async function settled(page) {
  await page.waitForFunction(() => document.body.dataset.busy === "0" && !document.querySelector(".pending"));
  await page.waitForTimeout(0);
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
  await settledValue(page, ref);
}

async function settledValue(page, ref) {
  const done = await page.evaluate(() => Number(document.body.dataset.done));
  await page.waitForFunction((d) => Number(document.body.dataset.done) > d || document.body.dataset.busy === "0", done);
  await settled(page);
  return ctl(page, ref).inputValue();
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

test("the seven pages computed through the page, saved, equal the same macro run", async () => {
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

  // File > Save data as..., a new name typed into the chooser.
  await menu(page, "File/Save data as...");
  await page.locator("[data-chooser]").waitFor();
  await page.locator("[data-chooser-name]").fill("saved.dat");
  await page.locator("[data-chooser-ok]").click();
  await page.locator("[data-chooser]").waitFor({ state: "hidden" });
  await noMessage(page);
  await page.locator("[data-log]", { hasText: "Data set written to saved.dat" }).waitFor();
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

  await page.context().close();
  assert.deepEqual(await stopGui(server), { code: 0, signal: null });
});
