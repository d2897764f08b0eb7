// `minihost gui` in a browser beside other pages: two servers in one browser keep their own
// sessions, and a page served from another port of 127.0.0.1 learns nothing of the model and
// changes nothing, though the user's tab is open in the same browser.
//
//   node --test tests/web/session_page.test.mjs     (MINIHOST and WEB_MODULES from ctest)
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
const work = fs.mkdtempSync(path.join(os.tmpdir(), "sabrevane-session-"));
const demo = path.join(work, "demo");
let browser;
const servers = [];

function startGui(args, cwd) {
  const child = spawn(MINIHOST, ["gui", ...args], { cwd, stdio: ["ignore", "pipe", "pipe"] });
  const server = { child, out: "", err: "" };
  servers.push(server);
  child.stderr.on("data", (d) => (server.err += d));
  server.exited = new Promise((resolve) => child.on("exit", (code, signal) => resolve({ code, signal })));
  return new Promise((resolve, reject) => {
    child.stdout.on("data", (d) => {
      server.out += d;
      const m = /^Sabrevane dialog: (http:\/\/127\.0\.0\.1:(\d+)\/\?token=[0-9a-f]+)\n/.exec(server.out);
      if (m && !server.url) {
        server.url = m[1];
        server.port = Number(m[2]);
        resolve(server);
      }
    });
    child.on("exit", () => reject(new Error(`minihost gui ended: ${server.err}`)));
  });
}

const ctl = (page, ref) => page.locator(`[data-control="${ref}"]:visible`);

async function settled(page) {
  await page.waitForFunction(() => document.body.dataset.pending === "0" && document.body.dataset.busy === "0");
}

async function showDialog(page) {
  await page.locator('[data-menu-title="Tools"]').click();
  await page.locator('[data-menu="Tools/Sabrevane"]').click();
  await page.locator('[data-page="1"]').waitFor();
}

// Types a plot scaling factor and waits until the host's text for it is drawn back.
async function typeScale(page, value) {
  const field = ctl(page, "1.12");
  await field.fill(String(value));
  await field.press("Enter");
  await settled(page);
  await page.waitForFunction((v) => document.querySelector('[data-control="1.12"]')?.value === ` ${v}.000e+00`, value, {
    timeout: 10000,
  });
}

before(async () => {
  browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, args: ["--no-sandbox"] });
  const r = spawnSync(MINIHOST, ["demo", demo, "--size", "3"], { cwd: work, encoding: "utf8" });
  assert.equal(r.status, 0, r.stderr);
});

after(async () => {
  if (browser) await browser.close();
  for (const s of servers) s.child.kill("SIGKILL");
  fs.rmSync(work, { recursive: true, force: true });
});

// Before: both servers set a cookie of one name for 127.0.0.1, so opening the second locked
// the first tab out (its requests went from 200 to 403).
test("two servers in one browser: both tabs keep working, also after a reload", async () => {
  const one = await startGui(["--data", "model.dat"], demo);
  const two = await startGui(["--data", "model.dat"], demo);
  const context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
  const a = await context.newPage();
  const b = await context.newPage();
  for (const page of [a, b]) page.on("pageerror", (e) => assert.fail(`page error: ${e.message}`));
  await a.goto(one.url);
  await showDialog(a);
  await typeScale(a, 3);
  await b.goto(two.url);
  await showDialog(b);
  await typeScale(b, 4);
  await typeScale(a, 5);
  assert.equal(await ctl(b, "1.12").inputValue(), " 4.000e+00");
  // The token left the address bar; a reload keeps the tab's session.
  assert.equal(new URL(a.url()).search, "");
  await a.reload();
  await showDialog(a);
  await typeScale(a, 6);
  assert.equal(await a.locator("[data-message]").count(), 0);
  // The address once used opens nothing in another tab.
  const c = await context.newPage();
  await c.goto(one.url);
  await c.locator("[data-message]", { hasText: "has no session" }).waitFor();
  await context.close();
  for (const s of [one, two]) {
    s.child.kill("SIGTERM");
    assert.deepEqual(await s.exited, { code: 0, signal: null });
  }
});

// Before: the cookie went along with the foreign page's image loads, so a picture of an existing
// zone loaded and one of a missing zone did not, and a form post could write with "replace".
test("a page on another port of 127.0.0.1 learns nothing of the model and changes nothing", async () => {
  const root = path.join(work, "root");
  fs.mkdirSync(root, { recursive: true });
  fs.copyFileSync(path.join(demo, "model.dat"), path.join(root, "model.dat"));
  const server = await startGui(["--data", "model.dat", "--root", root], root);
  const target = `http://127.0.0.1:${server.port}`;
  const mohr = (zone) =>
    `${target}/api/plot?kind=mohr&args=${encodeURIComponent(`--zone "${zone}" --node 1 --strike 0 --dip 60`)}`;
  const probe = `<!DOCTYPE html><meta charset="utf-8"><title>elsewhere</title><script>
    const load = (make) => new Promise((resolve) => { const e = make(); e.onload = () => resolve("load"); e.onerror = () => resolve("error"); document.documentElement.append(e); });
    const image = (src) => load(() => Object.assign(new Image(), { src }));
    const script = (src) => load(() => Object.assign(document.createElement("script"), { src }));
    window.results = (async () => {
      const r = {};
      r.zoneThere = await image(${JSON.stringify(mohr("Step 1"))});
      r.zoneMissing = await image(${JSON.stringify(mohr("No such zone"))});
      r.geometry = await image(${JSON.stringify(`${target}/api/view/geometry?zone=1`)});
      r.state = await script(${JSON.stringify(`${target}/api/state`)});
      const write = JSON.stringify({ event: "write", path: "model.dat", replace: true });
      await fetch(${JSON.stringify(`${target}/api/event`)}, { method: "POST", mode: "no-cors", credentials: "include", body: write }).catch(() => {});
      r.withHeader = await fetch(${JSON.stringify(`${target}/api/state`)}, { headers: { "X-Sabre-Session": "guess" } }).then(() => "read", () => "refused");
      return r;
    })();
  </script>`;
  const foreign = http.createServer((req, res) => {
    res.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
    res.end(probe);
  });
  await new Promise((resolve) => foreign.listen(0, "127.0.0.1", resolve));
  const before = fs.readFileSync(path.join(root, "model.dat"));

  // The user's tab is open and has its session; the foreign page opens in the same browser.
  const context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
  const user = await context.newPage();
  await user.goto(server.url);
  await showDialog(user);
  const elsewhere = await context.newPage();
  await elsewhere.goto(`http://127.0.0.1:${foreign.address().port}/`);
  const results = await elsewhere.evaluate(() => window.results);
  assert.deepEqual(results, { zoneThere: "error", zoneMissing: "error", geometry: "error", state: "error", withHeader: "refused" });
  // Nothing was written; the user's tab still works and its log shows no write.
  await typeScale(user, 3);
  assert.deepEqual(fs.readFileSync(path.join(root, "model.dat")), before);
  assert.doesNotMatch(await user.locator("[data-log]").textContent(), /written/);
  await context.close();
  foreign.close();
  server.child.kill("SIGTERM");
  assert.deepEqual(await server.exited, { code: 0, signal: null });
});
