// The 3D view: the zones of one step (volume boundaries, surfaces, polylines) coloured by a
// variable, with a colour bar, orbit/pan/zoom, zones hidden or shown, a clip plane along X, Y
// or Z, and the values at a clicked node. Geometry and values come as binary arrays and are
// read again when the host says that the data changed (its revision).
import * as THREE from "three";
import { OrbitControls } from "three/examples/jsm/controls/OrbitControls.js";
import type { HostState, ZoneInfo } from "./api";
import { ColourScale, formatValue, isDifference } from "./colormap";
import { clear, el } from "./dom";
import type { Panel } from "./panels";
import { nodeValues, zoneGeometry, zoneValues, type ZoneGeometry, type ZoneValues } from "./view_api";

interface Step {
  key: string;
  label: string;
  zones: ZoneInfo[];
}

interface Drawn {
  zone: number;
  geometry: ZoneGeometry;
  values: ZoneValues | null;
  object: THREE.Mesh | THREE.LineSegments;
}

// Zones grouped into steps by their solution time; zones of time 0 belong to every step.
function stepsOf(zones: ZoneInfo[]): Step[] {
  const times = [...new Set(zones.map((z) => z.time))].sort((a, b) => a - b);
  const moving = times.filter((t) => t !== 0);
  if (moving.length === 0) return [{ key: "all", label: "All zones", zones }];
  return moving.map((t) => {
    const inStep = zones.filter((z) => z.time === t || z.time === 0);
    const volume = inStep.find((z) => z.type === "FEBRICK" || z.type === "FETETRAHEDRON" || z.type === "FEPOLYHEDRON");
    return { key: String(t), label: volume ? volume.name : `Time ${t}`, zones: inStep };
  });
}

export class ViewPanel implements Panel {
  readonly title = "3D view";
  readonly element: HTMLElement;
  private readonly stepSelect = el("select", { class: "list", "data-view-step": "", "aria-label": "Step" });
  private readonly varSelect = el("select", { class: "list", "data-view-var": "", "aria-label": "Variable" });
  private readonly clipAxis = el("select", { class: "list", "data-view-clip": "", "aria-label": "Clip plane" });
  private readonly clipAt = el("input", { type: "range", min: "0", max: "1000", value: "500", "data-view-clip-at": "", "aria-label": "Clip position" });
  private readonly clipFlip = el("input", { type: "checkbox", "data-view-clip-flip": "" });
  private readonly zoneList = el("div", { class: "view-zones", "data-view-zones": "" });
  private readonly stage = el("div", { class: "view-stage", "data-view-canvas": "" });
  private readonly status = el("div", { class: "view-status", "data-view-status": "" });
  private readonly barTitle = el("div", { class: "bar-title", "data-colorbar-var": "" });
  private readonly barGradient = el("div", { class: "bar-gradient" });
  private readonly barLow = el("span", { "data-colorbar-low": "" });
  private readonly barHigh = el("span", { "data-colorbar-high": "" });
  private readonly barRange = el("div", { class: "bar-range" });
  private readonly nodeBox = el("div", { class: "view-node", "data-view-node": "" });

  private readonly renderer: THREE.WebGLRenderer | null = null;
  private readonly scene = new THREE.Scene();
  private readonly camera = new THREE.PerspectiveCamera(35, 1, 1, 1e7);
  private readonly controls: OrbitControls | null = null;
  private readonly clipPlane = new THREE.Plane(new THREE.Vector3(0, 1, 0), 0);
  private readonly marker = new THREE.Mesh(new THREE.SphereGeometry(1, 12, 8), new THREE.MeshBasicMaterial({ color: 0xff2d20 }));
  private readonly box = new THREE.Box3();

  private steps: Step[] = [];
  private variables: string[] = [];
  private zonesKey = "";
  private revision = -1;
  private hidden = new Set<number>(); // strands (or zone numbers for strand 0) the user hid
  private drawn = new Map<number, Drawn>();
  private geometries = new Map<number, Promise<ZoneGeometry>>();
  private loading = 0; // generation of the last load; older answers are dropped
  private fitted = false;
  private moved = false; // the user turned, moved or zoomed the camera since the last fit
  private loads = 0; // pictures drawn (tests and scripts wait on it)
  private picked: { zone: number; node: number; elem: number } | null = null;

  constructor() {
    const toolbar = el(
      "div",
      { class: "view-toolbar" },
      el("label", {}, "Step ", this.stepSelect),
      el("label", {}, "Variable ", this.varSelect),
      el("label", {}, "Clip ", this.clipAxis),
      this.clipAt,
      el("label", { title: "Keep the other side" }, this.clipFlip, " flip"),
      el("button", { class: "button small", type: "button", "data-view-reset": "" }, "Reset view"),
    );
    for (const [value, text] of [["", "none"], ["x", "X"], ["y", "Y"], ["z", "Z"]]) this.clipAxis.append(el("option", { value }, text));
    const bar = el("div", { class: "colour-bar", "data-colorbar": "" }, this.barTitle, this.barGradient, el("div", { class: "bar-ends" }, this.barLow, this.barHigh), this.barRange);
    const side = el("div", { class: "view-side" }, el("h3", {}, "Zones"), this.zoneList, bar, this.nodeBox);
    this.element = el(
      "section",
      { class: "panel view-panel", "data-view": "" },
      el("h2", {}, this.title),
      toolbar,
      el("div", { class: "view-body" }, this.stage, side),
      this.status,
    );
    try {
      this.renderer = new THREE.WebGLRenderer({ antialias: true, preserveDrawingBuffer: true });
    } catch {
      this.status.textContent = "This browser cannot draw 3D (no WebGL).";
      return;
    }
    this.renderer.setPixelRatio(window.devicePixelRatio);
    this.renderer.setClearColor(0xf4f5f7);
    this.renderer.localClippingEnabled = true;
    this.stage.append(this.renderer.domElement);
    this.camera.up.set(0, 0, 1);
    this.scene.add(new THREE.AmbientLight(0xffffff, 1.1));
    const sun = new THREE.DirectionalLight(0xffffff, 1.6);
    sun.position.set(0.4, -0.6, 1);
    this.camera.add(sun);
    this.scene.add(this.camera);
    this.marker.visible = false;
    this.scene.add(this.marker);
    this.controls = new OrbitControls(this.camera, this.renderer.domElement);
    this.controls.addEventListener("change", () => this.render());
    this.controls.addEventListener("start", () => (this.moved = true));
    new ResizeObserver(() => this.resize()).observe(this.stage);

    this.stepSelect.addEventListener("change", () => void this.load());
    this.varSelect.addEventListener("change", () => void this.load());
    this.clipAxis.addEventListener("change", () => this.applyClip());
    this.clipAt.addEventListener("input", () => this.applyClip());
    this.clipFlip.addEventListener("change", () => this.applyClip());
    toolbar.querySelector("[data-view-reset]")!.addEventListener("click", () => this.fit());
    this.pickOnClick(this.renderer.domElement);
  }

  update(state: HostState): void {
    const data = state.dataSet;
    const key = JSON.stringify([data.zones, data.variables]);
    const revision = data.revision ?? 0;
    if (key === this.zonesKey && revision === this.revision) return;
    const zonesChanged = key !== this.zonesKey;
    this.zonesKey = key;
    this.revision = revision;
    this.geometries.clear();
    if (zonesChanged) {
      this.steps = stepsOf(data.zones);
      this.variables = data.variables;
      const step = this.stepSelect.value;
      const variable = this.varSelect.value;
      clear(this.stepSelect);
      for (const s of this.steps) this.stepSelect.append(el("option", { value: s.key }, s.label));
      if (this.steps.some((s) => s.key === step)) this.stepSelect.value = step;
      clear(this.varSelect);
      data.variables.forEach((v, i) => this.varSelect.append(el("option", { value: String(i + 1) }, v)));
      const preferred = ["CFS", "S1", "ST"].map((n) => data.variables.indexOf(n)).find((i) => i >= 0);
      if (data.variables.includes(variable)) this.varSelect.value = String(data.variables.indexOf(variable) + 1);
      else if (preferred !== undefined) this.varSelect.value = String(preferred + 1);
      else if (data.variables.length > 3) this.varSelect.value = "4";
      this.fitted = false;
    }
    void this.load();
  }

  private currentStep(): Step | undefined {
    return this.steps.find((s) => s.key === this.stepSelect.value) ?? this.steps[0];
  }

  private hideKey(z: ZoneInfo): number {
    return z.strand > 0 ? z.strand : -z.number;
  }

  private drawZoneList(step: Step): void {
    clear(this.zoneList);
    for (const z of step.zones) {
      const box = el("input", { type: "checkbox", "data-view-zone": z.name });
      box.checked = !this.hidden.has(this.hideKey(z));
      box.addEventListener("change", () => {
        if (box.checked) this.hidden.delete(this.hideKey(z));
        else this.hidden.add(this.hideKey(z));
        void this.load();
      });
      this.zoneList.append(el("label", { class: "view-zone" }, box, ` ${z.name}`));
    }
  }

  private geometry(zone: number): Promise<ZoneGeometry> {
    let g = this.geometries.get(zone);
    if (!g) {
      g = zoneGeometry(zone);
      this.geometries.set(zone, g);
      g.catch(() => this.geometries.delete(zone));
    }
    return g;
  }

  // Reads the geometry and values of the zones shown and draws them.
  private async load(): Promise<void> {
    if (!this.renderer) return;
    const generation = ++this.loading;
    const step = this.currentStep();
    if (!step) {
      this.clearScene();
      this.status.textContent = "No data set loaded.";
      this.render();
      return;
    }
    this.drawZoneList(step);
    const variable = Number(this.varSelect.value);
    const shown = step.zones.filter((z) => !this.hidden.has(this.hideKey(z)));
    document.body.dataset.viewReady = "0";
    this.status.textContent = "Reading ...";
    const started = performance.now();
    try {
      const parts = await Promise.all(
        shown.map(async (z) => {
          const [geometry, values] = await Promise.all([this.geometry(z.number), variable > 0 ? zoneValues(z.number, variable) : Promise.resolve(null)]);
          return { zone: z.number, geometry, values };
        }),
      );
      if (generation !== this.loading) return;
      this.clearScene();
      const name = this.variables[variable - 1] ?? "";
      const scale = this.scaleOf(parts.map((p) => p.values), name);
      for (const p of parts) {
        const object = this.objectOf(p.geometry, p.values, scale);
        this.scene.add(object);
        this.drawn.set(p.zone, { ...p, object });
      }
      this.drawBar(name, scale, parts.map((p) => p.values));
      if (!this.fitted) this.fit();
      this.applyClip();
      const seconds = ((performance.now() - started) / 1000).toFixed(2);
      const triangles = parts.reduce((n, p) => n + p.geometry.triangles.length / 3, 0);
      this.status.textContent = `${parts.length} zones, ${triangles.toLocaleString("en")} triangles, read and drawn in ${seconds} s`;
      if (this.picked) void this.showNode(this.picked.zone, this.picked.node, this.picked.elem);
      document.body.dataset.viewReady = "1";
      document.body.dataset.viewSeconds = seconds;
      document.body.dataset.viewLoads = String(++this.loads);
    } catch (e) {
      if (generation !== this.loading) return;
      this.status.textContent = e instanceof Error ? e.message : String(e);
      document.body.dataset.viewReady = "error";
    }
  }

  private scaleOf(values: (ZoneValues | null)[], name: string): ColourScale | null {
    let lo = Infinity;
    let hi = -Infinity;
    for (const v of values) {
      if (!v?.range) continue;
      lo = Math.min(lo, v.range[0]);
      hi = Math.max(hi, v.range[1]);
    }
    return lo <= hi ? new ColourScale(lo, hi, isDifference(name)) : null;
  }

  private objectOf(g: ZoneGeometry, v: ZoneValues | null, scale: ColourScale | null): THREE.Mesh | THREE.LineSegments {
    const p = g.positions;
    const colour = (value: number | undefined, out: number[], at: number) => {
      if (scale && value !== undefined) scale.rgb(value, out, at);
      else out.splice(at, 3, 0.75, 0.75, 0.75);
    };
    if (g.triangles.length > 0) {
      const t = g.triangles;
      const positions = new Float32Array(t.length * 3);
      const colours: number[] = new Array(t.length * 3);
      for (let i = 0; i < t.length; ++i) {
        const vertex = t[i];
        positions[i * 3] = p[vertex * 3];
        positions[i * 3 + 1] = p[vertex * 3 + 1];
        positions[i * 3 + 2] = p[vertex * 3 + 2];
        colour(v ? (v.nodal ? v.values[vertex] : v.values[Math.floor(i / 3)]) : undefined, colours, i * 3);
      }
      const geometry = new THREE.BufferGeometry();
      geometry.setAttribute("position", new THREE.BufferAttribute(positions, 3));
      geometry.setAttribute("color", new THREE.Float32BufferAttribute(colours, 3));
      geometry.computeBoundingBox();
      geometry.computeBoundingSphere();
      const material = new THREE.MeshLambertMaterial({ vertexColors: true, side: THREE.DoubleSide, flatShading: true, clippingPlanes: [this.clipPlane] });
      const mesh = new THREE.Mesh(geometry, material);
      mesh.userData = { geometry: g };
      return mesh;
    }
    const l = g.lines;
    const positions = new Float32Array(l.length * 3);
    const colours: number[] = new Array(l.length * 3);
    const offset = g.triangles.length / 3;
    for (let i = 0; i < l.length; ++i) {
      const vertex = l[i];
      for (let k = 0; k < 3; ++k) positions[i * 3 + k] = p[vertex * 3 + k];
      colour(v ? (v.nodal ? v.values[vertex] : v.values[offset + Math.floor(i / 2)]) : undefined, colours, i * 3);
    }
    const geometry = new THREE.BufferGeometry();
    geometry.setAttribute("position", new THREE.BufferAttribute(positions, 3));
    geometry.setAttribute("color", new THREE.Float32BufferAttribute(colours, 3));
    geometry.computeBoundingBox();
    geometry.computeBoundingSphere();
    const lines = new THREE.LineSegments(geometry, new THREE.LineBasicMaterial({ vertexColors: true, clippingPlanes: [this.clipPlane] }));
    lines.userData = { geometry: g };
    return lines;
  }

  private drawBar(name: string, scale: ColourScale | null, values: (ZoneValues | null)[]): void {
    this.barTitle.textContent = name;
    const grey = values.some((v) => v && v.values.some((x) => x === -999 || x === -9999));
    if (!scale) {
      this.barGradient.style.background = "#9a9a9a";
      this.barLow.textContent = this.barHigh.textContent = "";
      this.barRange.textContent = "no values";
      return;
    }
    this.barGradient.style.background = scale.gradient();
    this.barLow.textContent = formatValue(scale.low);
    this.barHigh.textContent = formatValue(scale.high);
    clear(this.barRange);
    this.barRange.append(
      `min `,
      el("b", { "data-colorbar-min": "" }, formatValue(scale.min)),
      `  max `,
      el("b", { "data-colorbar-max": "" }, formatValue(scale.max)),
      grey ? el("span", { class: "no-value" }, "  grey: no value") : "",
    );
  }

  private clearScene(): void {
    for (const d of this.drawn.values()) {
      this.scene.remove(d.object);
      d.object.geometry.dispose();
      (d.object.material as THREE.Material).dispose();
    }
    this.drawn.clear();
  }

  private bounds(): THREE.Box3 {
    this.box.makeEmpty();
    for (const d of this.drawn.values()) if (d.object.geometry.boundingBox) this.box.union(d.object.geometry.boundingBox);
    return this.box;
  }

  // Looks at the model from the south-west and above, all of it in sight.
  private fit(): void {
    if (!this.controls) return;
    const b = this.bounds();
    if (b.isEmpty()) return;
    this.fitted = true;
    this.moved = false;
    const centre = b.getCenter(new THREE.Vector3());
    const radius = Math.max(b.getSize(new THREE.Vector3()).length() / 2, 1e-6);
    // The narrower of the two angles of view decides, so that all of the model is in sight.
    const half = THREE.MathUtils.degToRad(this.camera.fov / 2);
    const narrow = Math.min(half, Math.atan(Math.tan(half) * this.camera.aspect));
    const distance = (radius / Math.sin(narrow)) * 1.02;
    const direction = new THREE.Vector3(-0.55, -1, 0.6).normalize();
    this.camera.position.copy(centre).addScaledVector(direction, distance);
    this.camera.near = distance / 100;
    this.camera.far = distance * 10;
    this.camera.updateProjectionMatrix();
    this.marker.scale.setScalar(radius / 70);
    this.controls.target.copy(centre);
    this.controls.update();
    this.render();
  }

  // The plane keeps the part at or beyond the chosen coordinate (or before it, flipped).
  private applyClip(): void {
    const axis = this.clipAxis.value;
    const b = this.bounds();
    if (!axis || b.isEmpty()) {
      this.clipPlane.set(new THREE.Vector3(0, 0, 1), Infinity);
    } else {
      const k = axis === "x" ? 0 : axis === "y" ? 1 : 2;
      const lo = b.min.getComponent(k);
      const hi = b.max.getComponent(k);
      const at = lo + ((hi - lo) * Number(this.clipAt.value)) / 1000;
      const normal = new THREE.Vector3().setComponent(k, this.clipFlip.checked ? -1 : 1);
      this.clipPlane.set(normal, this.clipFlip.checked ? at : -at);
    }
    this.render();
  }

  private resize(): void {
    if (!this.renderer) return;
    const w = this.stage.clientWidth;
    const h = this.stage.clientHeight;
    if (w === 0 || h === 0) return;
    this.renderer.setSize(w, h);
    this.camera.aspect = w / h;
    this.camera.updateProjectionMatrix();
    if (!this.moved) this.fit();
    this.render();
  }

  private render(): void {
    if (this.renderer) this.renderer.render(this.scene, this.camera);
  }

  // A click (not a drag) on a face picks its nearest corner in front of the clip plane.
  private pickOnClick(canvas: HTMLCanvasElement): void {
    let down: { x: number; y: number } | null = null;
    canvas.addEventListener("pointerdown", (e) => (down = { x: e.clientX, y: e.clientY }));
    canvas.addEventListener("pointerup", (e) => {
      if (!down || Math.hypot(e.clientX - down.x, e.clientY - down.y) > 4) return;
      const r = canvas.getBoundingClientRect();
      const ndc = new THREE.Vector2(((e.clientX - r.left) / r.width) * 2 - 1, -((e.clientY - r.top) / r.height) * 2 + 1);
      const ray = new THREE.Raycaster();
      ray.setFromCamera(ndc, this.camera);
      const meshes = [...this.drawn.values()].filter((d) => d.object instanceof THREE.Mesh);
      const hits = ray.intersectObjects(meshes.map((d) => d.object), false).filter((h) => this.clipPlane.distanceToPoint(h.point) >= 0);
      const hit = hits[0];
      if (!hit || hit.faceIndex === undefined || hit.faceIndex === null) return;
      const d = meshes.find((m) => m.object === hit.object)!;
      const g = d.geometry;
      const t = hit.faceIndex;
      let best = 0;
      let bestDistance = Infinity;
      for (let k = 0; k < 3; ++k) {
        const vertex = g.triangles[t * 3 + k];
        const p = new THREE.Vector3(g.positions[vertex * 3], g.positions[vertex * 3 + 1], g.positions[vertex * 3 + 2]);
        const dist = p.distanceTo(hit.point);
        if (dist < bestDistance) {
          bestDistance = dist;
          best = vertex;
        }
      }
      this.marker.position.set(g.positions[best * 3], g.positions[best * 3 + 1], g.positions[best * 3 + 2]);
      this.marker.visible = true;
      this.render();
      void this.showNode(d.zone, g.nodes[best] + 1, g.triangleElems[t] + 1);
    });
  }

  private async showNode(zone: number, node: number, elem: number): Promise<void> {
    this.picked = { zone, node, elem };
    try {
      const n = await nodeValues(zone, node, elem);
      clear(this.nodeBox);
      const rows = n.values.map((v) =>
        el("tr", { "data-node-var": v.name }, el("th", {}, v.name), el("td", { class: "number" }, formatValue(v.value)), el("td", { class: "loc" }, v.location === "cell" ? `element ${elem}` : "")),
      );
      this.nodeBox.append(
        el("h3", { "data-node-title": "" }, `Node ${n.node} of ${n.zoneName}`),
        el("table", { class: "node-values" }, el("tbody", {}, ...rows)),
      );
      this.nodeBox.dataset.node = String(n.node);
      this.nodeBox.dataset.zone = String(n.zone);
    } catch (e) {
      this.nodeBox.textContent = e instanceof Error ? e.message : String(e);
    }
  }
}
