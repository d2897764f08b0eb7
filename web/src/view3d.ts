// The 3D view: the zones of one step (volume boundaries, surfaces, polylines) coloured by a
// variable, with a colour bar and its range choice, orbit/pan/zoom, an axis triad and a north
// arrow, zones hidden or shown, a clip plane along X, Y, Z or at any strike and dip with the
// section coloured by the field and SHmax glyphs on it, the steps played in turn and the
// values at a clicked node. Geometry and values come as binary arrays and are read again when
// the host says that the data changed (its revision). Colours are unlit, so a face shows its
// value's colour of the colour bar; surfaces and lines are drawn over the volume faces they
// lie on.
import * as THREE from "three";
import { OrbitControls } from "three/examples/jsm/controls/OrbitControls.js";
import { LineMaterial } from "three/examples/jsm/lines/LineMaterial.js";
import { LineSegments2 } from "three/examples/jsm/lines/LineSegments2.js";
import { LineSegmentsGeometry } from "three/examples/jsm/lines/LineSegmentsGeometry.js";
import { VOLUME_TYPES, type HostState, type ZoneInfo } from "./api";
import { ColourScale, formatValue, isDifference, isNoValue, noValueRgb, setNoValueRule, type RangeChoice } from "./colormap";
import { clear, el } from "./dom";
import type { Panel } from "./panels";
import { alteredOf, currentStressScale, isModelValue, quantitiesOf, scaleOf, unitOf, type Quantity } from "./units";
import { nodeValues, zoneGeometry, zoneSection, zoneValues, type NodeValues, type Section, type ZoneGeometry, type ZoneValues } from "./view_api";

// A node picked in the view, as the pictures' forms take it: the volume zone and its node.
export interface PickedNode {
  zoneName: string;
  node: number;
}

const LINE_WIDTH = 5; // pixels of a polyline
const CASING_WIDTH = 3; // pixels of the dark edge round a polyline, both sides together
const TRACE_WIDTH = 3; // pixels of a surface's trace on a section

// Where faces lie on one another (the fault's surface zones on the blocks' faces and on each
// other) the depth test alone shows a speckle of both. Each rank pushes a face back by
// DEPTH_STEP times its depth slope and 4 * DEPTH_STEP depth steps: surfaces that hold the
// variable are drawn over surfaces that do not, and both over the volume's boundary faces.
// One step was enough in the measurements (the fault's surface on the blocks' faces kept its
// colour at 99.9 % of its pixels, against 43 % without the ranks). Lines are pulled forward by
// LINE_PULL depth steps alone, not by their depth slope: a line seen nearly end on (a well from
// above) has a steep slope and would show through the faces in front of it.
const DEPTH_STEP = 1;
const LINE_PULL = 16;
function depthRank(kind: number, held: boolean): number {
  return kind === 0 ? 2 : held ? 0 : 1;
}

interface Step {
  key: string;
  label: string;
  zones: ZoneInfo[];
}

interface Drawn {
  zone: number;
  geometry: ZoneGeometry;
  values: ZoneValues | null;
  object: THREE.Mesh | LineSegments2;
}

// The highest and the lowest end of a trace's segments (x, y, z) and its length.
function traceEnds(segments: Float32Array): { top: number[]; bottom: number[]; length: number } {
  let top = 0;
  let bottom = 0;
  let length = 0;
  for (let i = 0; i < segments.length; i += 3) {
    if (segments[i + 2] > segments[top + 2]) top = i;
    if (segments[i + 2] < segments[bottom + 2]) bottom = i;
  }
  for (let i = 0; i + 6 <= segments.length; i += 6) length += Math.hypot(segments[i + 3] - segments[i], segments[i + 4] - segments[i + 1], segments[i + 5] - segments[i + 2]);
  return { top: Array.from(segments.slice(top, top + 3)), bottom: Array.from(segments.slice(bottom, bottom + 3)), length };
}

// Zones grouped into steps by their solution time; zones of time 0 belong to every step.
function stepsOf(zones: ZoneInfo[]): Step[] {
  const times = [...new Set(zones.map((z) => z.time))].sort((a, b) => a - b);
  const moving = times.filter((t) => t !== 0);
  if (moving.length === 0) return [{ key: "all", label: "All zones", zones }];
  return moving.map((t) => {
    const inStep = zones.filter((z) => z.time === t || z.time === 0);
    const volume = inStep.find((z) => VOLUME_TYPES.includes(z.type));
    return { key: String(t), label: volume ? volume.name : `Time ${t}`, zones: inStep };
  });
}

export class ViewPanel implements Panel {
  readonly title = "3D view";
  readonly element: HTMLElement;
  private readonly stepSelect = el("select", { class: "list", "data-view-step": "", "aria-label": "Step" });
  private readonly play = el("button", { class: "button small", type: "button", "data-view-play": "", title: "Show the steps in turn" }, "Play");
  private readonly varSelect = el("select", { class: "list", "data-view-var": "", "aria-label": "Variable" });
  private readonly rangeMode = el("select", { class: "list", "data-view-range": "", "aria-label": "Colour range" });
  private readonly rangeLow = el("input", { type: "number", class: "field number", step: "any", "data-view-range-low": "", "aria-label": "Lowest value" });
  private readonly rangeHigh = el("input", { type: "number", class: "field number", step: "any", "data-view-range-high": "", "aria-label": "Highest value" });
  // One colour range over every step (Play switches it on), so that a colour means one value in
  // every step.
  private readonly allSteps = el("input", { type: "checkbox", "data-view-range-all": "" });
  private ranges = new Map<string, Promise<[number, number] | null>>(); // zone and variable -> range
  private readonly clipAxis = el("select", { class: "list", "data-view-clip": "", "aria-label": "Clip plane" });
  private readonly clipAt = el("input", { type: "range", min: "0", max: "1000", value: "500", "data-view-clip-at": "", "aria-label": "Clip position" });
  private readonly clipStrike = el("input", { type: "number", class: "field number", value: "0", step: "any", "data-view-clip-strike": "", "aria-label": "Strike" });
  private readonly clipDip = el("input", { type: "number", class: "field number", value: "90", step: "any", "data-view-clip-dip": "", "aria-label": "Dip" });
  private readonly clipWhere = el("span", { class: "clip-where", "data-view-clip-where": "", hidden: "" });
  private readonly clipFlip = el("input", { type: "checkbox", "data-view-clip-flip": "" });
  private readonly sectionBox = el("input", { type: "checkbox", "data-view-section": "" });
  private readonly facePlane = el("button", { class: "button small", type: "button", "data-view-face-plane": "", title: "Look straight at the clip plane (and its section) from the side it cuts away" }, "Face on");
  private readonly glyphBox = el("input", { type: "checkbox", "data-view-glyphs": "" });
  private readonly zoneList = el("div", { class: "view-zones", "data-view-zones": "" });
  private readonly stage = el("div", { class: "view-stage", "data-view-canvas": "" });
  private readonly triad = document.createElementNS("http://www.w3.org/2000/svg", "svg");
  private readonly status = el("div", { class: "view-status", "data-view-status": "" });
  private readonly barTitle = el("div", { class: "bar-title", "data-colorbar-var": "" });
  private readonly barGradient = el("div", { class: "bar-gradient", "data-colorbar-gradient": "" });
  private readonly barLow = el("span", { "data-colorbar-low": "" });
  private readonly barHigh = el("span", { "data-colorbar-high": "" });
  private readonly barRange = el("div", { class: "bar-range" });
  private readonly nodeBox = el("div", { class: "view-node", "data-view-node": "" });

  private readonly renderer: THREE.WebGLRenderer | null = null;
  private readonly scene = new THREE.Scene();
  private readonly camera = new THREE.PerspectiveCamera(35, 1, 1, 1e7);
  private readonly controls: OrbitControls | null = null;
  private readonly clipPlane = new THREE.Plane(new THREE.Vector3(0, 1, 0), 0);
  // The picked node: a ring over the view around the node, so that its colour stays in sight.
  private readonly marker = el("div", { class: "view-pick", "data-view-pick": "", hidden: "" });
  private markerAt: THREE.Vector3 | null = null;
  private readonly box = new THREE.Box3();
  private readonly lineMaterials: LineMaterial[] = [];
  private sectionObjects: THREE.Object3D[] = [];

  private steps: Step[] = [];
  private variables: string[] = [];
  private quantities = new Map<string, Quantity>(); // what each variable measures, by name
  private altered = new Map<string, number>(); // the revision at which each variable was computed here
  private unitKey = ""; // the stress scaling factor and revisions the units were shown for
  private zones: ZoneInfo[] = [];
  private zonesKey = "";
  private revision = -1;
  private hidden = new Set<number>(); // strands (or zone numbers for strand 0) the user hid
  private drawn = new Map<number, Drawn>();
  private geometries = new Map<number, Promise<ZoneGeometry>>();
  private loading = 0; // generation of the last load; older answers are dropped
  private sectioning = 0; // generation of the last section
  private fitted = false;
  private moved = false; // the user turned, moved or zoomed the camera since the last fit
  private loads = 0; // pictures drawn (tests and scripts wait on it)
  private picked: { zone: number; node: number; elem: number } | null = null;
  private scale: ColourScale | null = null;
  private north = new THREE.Vector3(0, 1, 0); // the model's north, horizontal
  private playing: number | null = null;
  private readonly pickListeners: ((node: PickedNode) => void)[] = [];

  constructor() {
    const toolbar = el(
      "div",
      { class: "view-toolbar" },
      el("label", {}, "Step ", this.stepSelect),
      this.play,
      el("label", {}, "Variable ", this.varSelect),
      el("label", {}, "Range ", this.rangeMode),
      this.rangeLow,
      this.rangeHigh,
      el("button", { class: "button small", type: "button", "data-view-reset": "" }, "Reset view"),
    );
    const clipbar = el(
      "div",
      { class: "view-toolbar" },
      el("label", {}, "Clip ", this.clipAxis),
      this.clipAt,
      el("label", { class: "strike-only", title: "Strike of the plane, degrees clockwise from north" }, "strike ", this.clipStrike),
      el("label", { class: "strike-only", title: "Dip of the plane, degrees from horizontal" }, "dip ", this.clipDip),
      el("label", { title: "Keep the other side" }, this.clipFlip, " flip"),
      el("label", { title: "Draw the cut through the volume, coloured by the variable" }, this.sectionBox, " section"),
      el("label", { title: "SHmax directions (SHx, SHy, SHz) on the section" }, this.glyphBox, " SHmax"),
      this.facePlane,
    );
    for (const [value, text] of [["", "none"], ["x", "X"], ["y", "Y"], ["z", "Z"], ["plane", "strike/dip"]]) this.clipAxis.append(el("option", { value }, text));
    for (const [value, text] of [["auto", "automatic"], ["symmetric", "symmetric"], ["typed", "typed"]]) this.rangeMode.append(el("option", { value }, text));
    this.sectionBox.checked = true;
    const bar = el(
      "div",
      { class: "colour-bar", "data-colorbar": "" },
      this.barTitle,
      this.barGradient,
      el("div", { class: "bar-ends" }, this.barLow, this.barHigh),
      this.barRange,
      el("label", { class: "bar-all", title: "One colour range over every step, so that colours compare between steps (Play switches it on)" }, this.allSteps, " one range for all steps"),
    );
    const side = el("div", { class: "view-side" }, el("h3", {}, "Zones"), this.zoneList, bar, this.nodeBox);
    this.triad.setAttribute("class", "view-triad");
    this.triad.setAttribute("viewBox", "-50 -50 100 100");
    this.triad.setAttribute("data-view-triad", "");
    // The plane's position is written over the view, so that the toolbar keeps its height.
    this.stage.append(this.triad, this.clipWhere, this.marker);
    this.element = el(
      "section",
      { class: "panel view-panel", "data-view": "" },
      el("h2", {}, this.title),
      toolbar,
      clipbar,
      el("div", { class: "view-body" }, this.stage, side),
      this.status,
    );
    this.showClipControls();
    try {
      this.renderer = new THREE.WebGLRenderer({ antialias: true, preserveDrawingBuffer: true });
    } catch {
      this.status.textContent = "This browser cannot draw 3D (no WebGL).";
      return;
    }
    // Colours go to the screen as the colour bar gives them, without a colour-space change.
    THREE.ColorManagement.enabled = false;
    this.renderer.outputColorSpace = THREE.LinearSRGBColorSpace;
    this.renderer.setPixelRatio(window.devicePixelRatio);
    this.renderer.setClearColor(0xf4f5f7);
    this.renderer.localClippingEnabled = true;
    this.stage.prepend(this.renderer.domElement);
    this.camera.up.set(0, 0, 1);
    this.scene.add(this.camera);
    this.controls = new OrbitControls(this.camera, this.renderer.domElement);
    this.controls.addEventListener("change", () => this.render());
    this.controls.addEventListener("start", () => (this.moved = true));
    new ResizeObserver(() => this.resize()).observe(this.stage);

    this.stepSelect.addEventListener("change", () => void this.load());
    this.varSelect.addEventListener("change", () => void this.load());
    this.rangeMode.addEventListener("change", () => this.rangeChanged());
    this.rangeLow.addEventListener("change", () => this.rangeChanged());
    this.rangeHigh.addEventListener("change", () => this.rangeChanged());
    this.allSteps.addEventListener("change", () => void this.load());
    this.clipAxis.addEventListener("change", () => this.applyClip());
    this.clipAt.addEventListener("input", () => this.applyClip());
    for (const input of [this.clipStrike, this.clipDip, this.clipFlip, this.sectionBox, this.glyphBox]) input.addEventListener("change", () => this.applyClip());
    this.play.addEventListener("click", () => this.togglePlay());
    this.facePlane.addEventListener("click", () => this.lookAtPlane());
    toolbar.querySelector("[data-view-reset]")!.addEventListener("click", () => this.fit());
    this.pickOnClick(this.renderer.domElement);
  }

  // Called with the volume's node whenever the user clicks a node.
  onPick(listener: (node: PickedNode) => void): void {
    this.pickListeners.push(listener);
  }

  update(state: HostState): void {
    const data = state.dataSet;
    setNoValueRule(data.noValue);
    this.quantities = quantitiesOf(data);
    const altered = alteredOf(data);
    const unitKey = JSON.stringify([currentStressScale(), [...altered]]);
    this.altered = altered;
    if (this.unitKey !== unitKey) {
      // A new stress scaling factor, or results computed again: the results' units change.
      this.unitKey = unitKey;
      this.barTitle.replaceChildren(...this.titleOf(this.barTitle.dataset.name ?? ""));
      if (this.picked) void this.showNode(this.picked.zone, this.picked.node, this.picked.elem);
    }
    const key = JSON.stringify([data.zones, data.variables]);
    const revision = data.revision ?? 0;
    if (key === this.zonesKey && revision === this.revision) return;
    const zonesChanged = key !== this.zonesKey;
    this.zonesKey = key;
    this.revision = revision;
    this.geometries.clear();
    this.ranges.clear();
    if (zonesChanged) {
      this.zones = data.zones;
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
        // A node of a zone no longer shown is no longer picked.
        const picked = this.picked && this.zones.find((p) => p.number === this.picked!.zone);
        if (picked && this.hidden.has(this.hideKey(picked))) this.clearPick();
        void this.load();
      });
      this.zoneList.append(el("label", { class: "view-zone" }, box, ` ${z.name}`));
    }
  }

  private clearPick(): void {
    this.picked = null;
    this.markerAt = null;
    this.marker.hidden = true;
    clear(this.nodeBox);
    delete this.nodeBox.dataset.node;
    delete this.nodeBox.dataset.zone;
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

  private rangeChoice(): RangeChoice {
    const mode = this.rangeMode.value as RangeChoice["mode"];
    return { mode, low: this.rangeLow.valueAsNumber, high: this.rangeHigh.valueAsNumber };
  }

  private rangeChanged(): void {
    const typed = this.rangeMode.value === "typed";
    this.rangeLow.hidden = this.rangeHigh.hidden = !typed;
    if (typed && this.scale && Number.isNaN(this.rangeLow.valueAsNumber)) {
      this.rangeLow.value = String(this.scale.low);
      this.rangeHigh.value = String(this.scale.high);
    }
    void this.load();
  }

  // Reads the geometry and values of the zones shown and draws them.
  private async load(): Promise<void> {
    if (!this.renderer) return;
    const generation = ++this.loading;
    const step = this.currentStep();
    this.rangeLow.hidden = this.rangeHigh.hidden = this.rangeMode.value !== "typed";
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
      const northVar = this.variables.indexOf("N Coordinate") + 1;
      const volume = shown.find((z) => VOLUME_TYPES.includes(z.type));
      const [parts, northValues] = await Promise.all([
        Promise.all(
          shown.map(async (z) => {
            const [geometry, values] = await Promise.all([this.geometry(z.number), variable > 0 ? zoneValues(z.number, variable) : Promise.resolve(null)]);
            return { zone: z.number, geometry, values };
          }),
        ),
        volume && northVar > 0 ? zoneValues(volume.number, northVar).catch(() => null) : Promise.resolve(null),
      ]);
      // Over every step: the ranges of the other steps' zones of the strands shown.
      const strands = new Set(shown.filter((z) => z.strand > 0).map((z) => z.strand));
      const others = this.allSteps.checked && variable > 0 ? this.zones.filter((z) => strands.has(z.strand) && !shown.includes(z)) : [];
      const otherRanges = await Promise.all(others.map((z) => this.rangeOf(z.number, variable)));
      if (generation !== this.loading) return;
      this.clearScene();
      const name = this.variables[variable - 1] ?? "";
      const scale = this.scaleOf([...parts.map((p) => p.values?.range ?? null), ...otherRanges], name);
      this.scale = scale;
      for (const p of parts) {
        const object = this.objectOf(p.geometry, p.values, scale);
        this.scene.add(object);
        this.drawn.set(p.zone, { ...p, object });
      }
      const volumePart = parts.find((p) => p.zone === volume?.number);
      if (volumePart && northValues) this.findNorth(volumePart.geometry, northValues);
      this.drawBar(name, scale, parts.map((p) => p.values));
      if (!this.fitted) this.fit();
      this.resize();
      this.applyClip();
      const seconds = ((performance.now() - started) / 1000).toFixed(2);
      const triangles = parts.reduce((n, p) => n + p.geometry.triangles.length / 3, 0);
      this.status.textContent = `${parts.length} zone${parts.length === 1 ? "" : "s"}, ${triangles.toLocaleString("en")} triangles, read and drawn in ${seconds} s`;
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

  // The model's north: the horizontal direction in which the N coordinate grows fastest (a
  // least-squares plane of N over x and y at the volume's boundary vertices).
  private findNorth(g: ZoneGeometry, n: ZoneValues): void {
    if (!n.nodal || !n.held) return;
    let sx = 0, sy = 0, sn = 0, sxx = 0, sxy = 0, syy = 0, sxn = 0, syn = 0, count = 0;
    for (let v = 0; v < n.values.length; ++v) {
      const value = n.values[v];
      if (isNoValue(value)) continue;
      const x = g.positions[v * 3];
      const y = g.positions[v * 3 + 1];
      sx += x; sy += y; sn += value; sxx += x * x; sxy += x * y; syy += y * y; sxn += x * value; syn += y * value;
      ++count;
    }
    if (count < 3) return;
    const cxx = sxx - (sx * sx) / count, cxy = sxy - (sx * sy) / count, cyy = syy - (sy * sy) / count;
    const cxn = sxn - (sx * sn) / count, cyn = syn - (sy * sn) / count;
    const det = cxx * cyy - cxy * cxy;
    if (!(Math.abs(det) > 0)) return;
    const a = (cxn * cyy - cyn * cxy) / det;
    const b = (cyn * cxx - cxn * cxy) / det;
    if (Math.hypot(a, b) > 0) this.north.set(a, b, 0).normalize();
  }

  // The range of a zone's values (without no-value markers), read once per data revision.
  private rangeOf(zone: number, variable: number): Promise<[number, number] | null> {
    const key = `${zone}:${variable}`;
    let r = this.ranges.get(key);
    if (!r) {
      r = zoneValues(zone, variable).then((v) => v.range);
      this.ranges.set(key, r);
      r.catch(() => this.ranges.delete(key));
    }
    return r;
  }

  private scaleOf(ranges: ([number, number] | null)[], name: string): ColourScale | null {
    let lo = Infinity;
    let hi = -Infinity;
    for (const range of ranges) {
      if (!range) continue;
      lo = Math.min(lo, range[0]);
      hi = Math.max(hi, range[1]);
    }
    return lo <= hi ? new ColourScale(lo, hi, isDifference(name), this.rangeChoice()) : null;
  }

  private objectOf(g: ZoneGeometry, v: ZoneValues | null, scale: ColourScale | null): THREE.Mesh | LineSegments2 {
    const p = g.positions;
    // Without a variable a light grey; a value of none, or no colour scale, is no value.
    const colour = (value: number | undefined, out: number[], at: number) => {
      if (scale && value !== undefined) scale.rgb(value, out, at);
      else if (v) noValueRgb(out, at);
      else out[at] = out[at + 1] = out[at + 2] = 0.75;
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
      // Unlit: the face shows its value's colour as the colour bar does. Faces that lie on
      // one another are pushed back by rank, so that one of them is drawn, not a speckle.
      const volume = g.kind === 0;
      const back = depthRank(g.kind, v?.held ?? false) * DEPTH_STEP;
      const material = new THREE.MeshBasicMaterial({
        vertexColors: true,
        side: THREE.DoubleSide,
        clippingPlanes: [this.clipPlane],
        polygonOffset: back > 0,
        polygonOffsetFactor: back,
        polygonOffsetUnits: back * 4,
      });
      const mesh = new THREE.Mesh(geometry, material);
      mesh.renderOrder = volume ? 0 : 1;
      mesh.userData = { geometry: g };
      // Without lighting the shape shows by the volume's edges (where faces meet at an angle).
      if (volume) {
        const edges = new THREE.LineSegments(new THREE.EdgesGeometry(geometry, 30), new THREE.LineBasicMaterial({ color: 0x3a3a3a, clippingPlanes: [this.clipPlane] }));
        edges.raycast = () => {};
        mesh.add(edges);
      }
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
    const lines = this.wideLines(positions, colours, LINE_WIDTH, { geometry: g });
    // A dark edge on both sides, so that a line stands out from faces of its own colour. It is
    // drawn before the lines and leaves the depth alone, so that every line's colour covers it.
    const casing = this.wideLines(positions, new Array(colours.length).fill(0.1), LINE_WIDTH + CASING_WIDTH, {});
    casing.renderOrder = lines.renderOrder - 1;
    casing.raycast = () => {};
    lines.add(casing);
    for (const m of [lines.material, casing.material]) Object.assign(m, { polygonOffset: true, polygonOffsetFactor: 0, polygonOffsetUnits: -LINE_PULL });
    casing.material.depthWrite = false;
    return lines;
  }

  // Segments drawn a few pixels wide (plain WebGL lines are one pixel), over the faces.
  private wideLines(positions: Float32Array, colours: number[], width: number, userData: object): LineSegments2 {
    const geometry = new LineSegmentsGeometry();
    geometry.setPositions(positions);
    geometry.setColors(colours);
    geometry.computeBoundingBox();
    geometry.computeBoundingSphere();
    const material = new LineMaterial({ vertexColors: true, linewidth: width, clippingPlanes: [this.clipPlane] });
    material.resolution.set(this.stage.clientWidth || 1, this.stage.clientHeight || 1);
    this.lineMaterials.push(material);
    const lines = new LineSegments2(geometry, material);
    lines.renderOrder = 2;
    lines.userData = userData;
    return lines;
  }

  // A variable's unit: a result's stresses in the unit of the factor it was computed with.
  private unitOfVariable(name: string): string {
    return unitOf(this.quantities.get(name), scaleOf(this.altered.get(name)));
  }

  // A variable's name with its unit, and whether it is a value of the model or a result.
  private titleOf(name: string): (string | HTMLElement)[] {
    if (!name) return [];
    const quantity = this.quantities.get(name);
    const unit = this.unitOfVariable(name);
    const what = isModelValue(quantity) ? "model" : quantity === "ratio" ? "ratio" : quantity === "unit vector" ? "unit vector" : "";
    const words = [unit, what].filter((w) => w).join(", ");
    const tip = isModelValue(quantity) ? "a value of the model, as the data file holds it" : "a result of the add-ons" + (quantity === "stress" ? ": the model's stress times the stress scaling factor" : "");
    return [name, words ? el("span", { class: "bar-unit", "data-colorbar-unit": "", title: tip }, ` (${words})`) : ""];
  }

  private drawBar(name: string, scale: ColourScale | null, values: (ZoneValues | null)[]): void {
    this.barTitle.dataset.name = name;
    this.barTitle.replaceChildren(...this.titleOf(name));
    const grey = values.some((v) => v && (!v.held || v.values.some((x) => isNoValue(x))));
    const without = values.filter((v) => v && !v.held).length;
    if (!scale) {
      this.barGradient.style.background = "#9a9a9a";
      this.barLow.textContent = this.barHigh.textContent = "";
      this.barRange.textContent = "no values in the zones shown";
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
      grey ? el("span", { class: "no-value", "data-colorbar-grey": "" }, without > 0 ? `  grey: no value (${without} zone${without === 1 ? "" : "s"} without ${name})` : "  grey: no value") : "",
    );
  }

  private clearScene(): void {
    for (const d of this.drawn.values()) {
      this.scene.remove(d.object);
      d.object.traverse((o) => {
        const part = o as THREE.Mesh;
        part.geometry?.dispose();
        (part.material as THREE.Material | undefined)?.dispose();
      });
    }
    this.drawn.clear();
    this.lineMaterials.length = 0;
    this.clearSection();
  }

  private clearSection(): void {
    for (const o of this.sectionObjects) {
      this.scene.remove(o);
      const m = o as THREE.Mesh;
      m.geometry?.dispose();
      (m.material as THREE.Material | undefined)?.dispose();
      // A section's lines no longer follow the view's size.
      const at = this.lineMaterials.indexOf(m.material as LineMaterial);
      if (at >= 0) this.lineMaterials.splice(at, 1);
    }
    this.sectionObjects = [];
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
    this.controls.target.copy(centre);
    this.controls.update();
    this.render();
  }

  // The camera looks along the clip plane's normal at the part it keeps, so that the section
  // is seen face on, all of the model in sight.
  private lookAtPlane(): void {
    const clip = this.clipGeometry();
    if (!clip || !this.controls) return;
    const b = this.bounds();
    const centre = b.getCenter(new THREE.Vector3());
    const onPlane = centre.clone().addScaledVector(clip.normal, -clip.normal.dot(centre.clone().sub(clip.point)));
    const radius = Math.max(b.getSize(new THREE.Vector3()).length() / 2, 1e-6);
    const half = THREE.MathUtils.degToRad(this.camera.fov / 2);
    const narrow = Math.min(half, Math.atan(Math.tan(half) * this.camera.aspect));
    const distance = (radius / Math.sin(narrow)) * 1.02;
    // Up stays the model's Z (the orbit turns about it): a level plane is seen from a hair
    // south of straight above, or north of straight below, so that north is up on the screen
    // (from below, east is then on the left).
    const back = clip.normal.clone().negate();
    if (Math.abs(back.z) > 0.999) back.addScaledVector(this.north, back.z > 0 ? -1e-3 : 1e-3).normalize();
    this.camera.position.copy(onPlane).addScaledVector(back, distance);
    this.camera.near = distance / 100;
    this.camera.far = distance * 10;
    this.camera.updateProjectionMatrix();
    this.controls.target.copy(onPlane);
    this.controls.update();
    this.moved = true;
    this.render();
  }

  private showClipControls(): void {
    this.facePlane.hidden = !this.clipAxis.value;
    const plane = this.clipAxis.value === "plane";
    for (const label of Array.from(this.element.querySelectorAll<HTMLElement>(".strike-only"))) label.hidden = !plane;
  }

  // The clip plane: its unit normal and a point on it in model coordinates, or null.
  private clipGeometry(): { normal: THREE.Vector3; point: THREE.Vector3; text: string } | null {
    const axis = this.clipAxis.value;
    const b = this.bounds();
    if (!axis || b.isEmpty()) return null;
    const fraction = Number(this.clipAt.value) / 1000;
    const flip = this.clipFlip.checked ? -1 : 1;
    if (axis !== "plane") {
      const k = axis === "x" ? 0 : axis === "y" ? 1 : 2;
      const lo = b.min.getComponent(k);
      const hi = b.max.getComponent(k);
      const at = lo + (hi - lo) * fraction;
      const point = b.getCenter(new THREE.Vector3()).setComponent(k, at);
      return { normal: new THREE.Vector3().setComponent(k, flip), point, text: `${axis.toUpperCase()} = ${formatValue(at)}` };
    }
    // Strike clockwise from north, dip down to the right of the strike.
    const strike = THREE.MathUtils.degToRad(this.clipStrike.valueAsNumber || 0);
    const dip = THREE.MathUtils.degToRad(Number.isFinite(this.clipDip.valueAsNumber) ? this.clipDip.valueAsNumber : 90);
    const north = this.north.clone();
    const east = new THREE.Vector3(north.y, -north.x, 0);
    const dipDirection = north.clone().multiplyScalar(Math.cos(strike + Math.PI / 2)).addScaledVector(east, Math.sin(strike + Math.PI / 2));
    const normal = dipDirection.multiplyScalar(Math.sin(dip)).add(new THREE.Vector3(0, 0, Math.cos(dip))).normalize();
    // The slider moves the plane along its normal across the model.
    const centre = b.getCenter(new THREE.Vector3());
    let lo = Infinity;
    let hi = -Infinity;
    for (let c = 0; c < 8; ++c) {
      const corner = new THREE.Vector3(c & 1 ? b.max.x : b.min.x, c & 2 ? b.max.y : b.min.y, c & 4 ? b.max.z : b.min.z);
      const d = corner.sub(centre).dot(normal);
      lo = Math.min(lo, d);
      hi = Math.max(hi, d);
    }
    const point = centre.addScaledVector(normal, lo + (hi - lo) * fraction);
    const xyz = [point.x, point.y, point.z].map((v) => formatValue(Number(v.toPrecision(6)))).join(", ");
    return { normal: normal.multiplyScalar(flip), point, text: `through (${xyz})` };
  }

  // The plane keeps the part at or beyond the chosen position (or before it, flipped); the
  // section shows the cut through the volume zones.
  private applyClip(): void {
    this.showClipControls();
    const clip = this.clipGeometry();
    if (!clip) {
      this.clipPlane.set(new THREE.Vector3(0, 0, 1), Infinity);
      this.clipWhere.textContent = "";
      this.clipWhere.hidden = true;
      this.clearSection();
    } else {
      this.clipPlane.setFromNormalAndCoplanarPoint(clip.normal, clip.point);
      this.clipWhere.textContent = `Clip ${clip.text}`;
      this.clipWhere.hidden = false;
      void this.drawSection(clip.point, clip.normal);
    }
    this.render();
  }

  private async drawSection(point: THREE.Vector3, normal: THREE.Vector3): Promise<void> {
    const generation = ++this.sectioning;
    if (!this.sectionBox.checked) {
      this.clearSection();
      return;
    }
    const variable = Number(this.varSelect.value);
    // Volumes are cut into faces, surfaces (faults) into their traces on the section.
    const cut = [...this.drawn.values()].filter((d) => d.geometry.kind === 0 || d.geometry.kind === 1);
    document.body.dataset.sectionReady = "0";
    try {
      const sections = await Promise.all(cut.map((d) => zoneSection(d.zone, variable, point.toArray(), normal.toArray(), this.glyphBox.checked)));
      if (generation !== this.sectioning) return;
      this.clearSection();
      let glyphs = 0;
      const traces: { zone: string; segments: number; top: number[]; bottom: number[]; length: number }[] = [];
      sections.forEach((s, i) => {
        this.addSection(s);
        glyphs += s.glyphPositions.length / 3;
        if (s.segments.length === 0) return;
        this.addTrace(s.segments);
        traces.push({ zone: this.zones.find((z) => z.number === cut[i].zone)?.name ?? "", segments: s.segments.length / 6, ...traceEnds(s.segments) });
      });
      document.body.dataset.sectionTriangles = String(sections.reduce((n, s) => n + s.positions.length / 9, 0));
      document.body.dataset.sectionGlyphs = String(glyphs);
      // The traces' highest and lowest points and lengths, for scripts and tests.
      document.body.dataset.sectionTraces = JSON.stringify(traces);
      document.body.dataset.sectionReady = "1";
      this.render();
    } catch (e) {
      if (generation !== this.sectioning) return;
      this.status.textContent = e instanceof Error ? e.message : String(e);
      document.body.dataset.sectionReady = "error";
    }
  }

  private addSection(s: Section): void {
    if (s.positions.length === 0) return;
    const colours: number[] = new Array(s.values.length * 3);
    for (let i = 0; i < s.values.length; ++i) {
      if (this.scale) this.scale.rgb(s.values[i], colours, i * 3);
      else noValueRgb(colours, i * 3);
    }
    const geometry = new THREE.BufferGeometry();
    geometry.setAttribute("position", new THREE.BufferAttribute(s.positions, 3));
    geometry.setAttribute("color", new THREE.Float32BufferAttribute(colours, 3));
    const mesh = new THREE.Mesh(geometry, new THREE.MeshBasicMaterial({ vertexColors: true, side: THREE.DoubleSide, polygonOffset: true, polygonOffsetFactor: 1, polygonOffsetUnits: 4 }));
    this.scene.add(mesh);
    this.sectionObjects.push(mesh);
    if (s.glyphPositions.length === 0) return;
    // A bar along SHmax through the centre of each cut element, lifted off the section a
    // little towards the side cut away, from where the section is seen (the kept side is
    // behind it).
    const b = this.bounds();
    const length = (b.getSize(new THREE.Vector3()).length() / Math.cbrt(Math.max(1, s.glyphPositions.length / 3))) * 0.35;
    const lift = this.clipPlane.normal.clone().multiplyScalar(-length * 0.05);
    const positions = new Float32Array(s.glyphPositions.length * 2);
    for (let g = 0; g < s.glyphPositions.length / 3; ++g) {
      for (let k = 0; k < 3; ++k) {
        const c = s.glyphPositions[g * 3 + k] + lift.getComponent(k);
        const d = s.glyphDirections[g * 3 + k] * length * 0.5;
        positions[g * 6 + k] = c - d;
        positions[g * 6 + 3 + k] = c + d;
      }
    }
    const lines = this.wideLines(positions, new Array(positions.length).fill(0.08), 2.5, {});
    (lines.material as LineMaterial).clippingPlanes = [];
    this.scene.add(lines);
    this.sectionObjects.push(lines);
  }

  // A surface's trace on the section: dark segments over the cut faces.
  private addTrace(segments: Float32Array): void {
    const lines = this.wideLines(segments, new Array(segments.length).fill(0.05), TRACE_WIDTH, {});
    const material = lines.material as LineMaterial;
    material.clippingPlanes = [];
    Object.assign(material, { polygonOffset: true, polygonOffsetFactor: 0, polygonOffsetUnits: -LINE_PULL });
    this.scene.add(lines);
    this.sectionObjects.push(lines);
  }

  private togglePlay(): void {
    if (this.playing !== null) {
      window.clearInterval(this.playing);
      this.playing = null;
      this.play.textContent = "Play";
      return;
    }
    this.play.textContent = "Stop";
    if (!this.allSteps.checked) {
      this.allSteps.checked = true;
      void this.load();
    }
    this.playing = window.setInterval(() => {
      if (document.body.dataset.viewReady !== "1" || this.steps.length < 2) return;
      const i = this.steps.findIndex((s) => s.key === this.stepSelect.value);
      this.stepSelect.value = this.steps[(i + 1) % this.steps.length].key;
      void this.load();
    }, 1200);
  }

  private resize(): void {
    if (!this.renderer) return;
    const w = this.stage.clientWidth;
    const h = this.stage.clientHeight;
    if (w === 0 || h === 0) return;
    const size = this.renderer.getSize(new THREE.Vector2());
    for (const m of this.lineMaterials) m.resolution.set(w, h);
    if (size.x === w && size.y === h) return;
    this.renderer.setSize(w, h);
    this.camera.aspect = w / h;
    this.camera.updateProjectionMatrix();
    if (!this.moved) this.fit();
    this.render();
  }

  private render(): void {
    if (!this.renderer) return;
    this.renderer.render(this.scene, this.camera);
    this.drawTriad();
    this.placeMarker();
  }

  // The ring at the picked node's place on the screen; hidden when the node is out of sight
  // of the camera or cut away by the clip plane.
  private placeMarker(): void {
    const at = this.markerAt;
    const ndc = at?.clone().project(this.camera);
    const shown = at && ndc && Math.abs(ndc.x) <= 1 && Math.abs(ndc.y) <= 1 && ndc.z <= 1 && this.clipPlane.distanceToPoint(at) >= -1e-6 * this.bounds().getSize(new THREE.Vector3()).length();
    this.marker.hidden = !shown;
    if (!shown) return;
    this.marker.style.left = `${((ndc.x + 1) / 2) * this.stage.clientWidth}px`;
    this.marker.style.top = `${((1 - ndc.y) / 2) * this.stage.clientHeight}px`;
  }

  // The axes X, Y, Z and north as the camera sees them, in the view's lower left corner.
  private drawTriad(): void {
    const view = this.camera.matrixWorldInverse;
    const arrow = (d: THREE.Vector3, colour: string, label: string) => {
      const v = d.clone().transformDirection(view);
      const x = v.x * 34;
      const y = -v.y * 34;
      return `<line x1="0" y1="0" x2="${x.toFixed(1)}" y2="${y.toFixed(1)}" stroke="${colour}" stroke-width="3" stroke-linecap="round"/>` +
        `<text x="${(x * 1.22).toFixed(1)}" y="${(y * 1.22 + 4).toFixed(1)}" fill="${colour}" text-anchor="middle" font-size="13" font-weight="bold">${label}</text>`;
    };
    this.triad.innerHTML =
      arrow(new THREE.Vector3(1, 0, 0), "#c62828", "X") +
      arrow(new THREE.Vector3(0, 1, 0), "#2e7d32", "Y") +
      arrow(new THREE.Vector3(0, 0, 1), "#1565c0", "Z") +
      arrow(this.north.clone().multiplyScalar(1.25), "#111", "N");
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
      this.markerAt = new THREE.Vector3(g.positions[best * 3], g.positions[best * 3 + 1], g.positions[best * 3 + 2]);
      this.render();
      void this.showNode(d.zone, g.nodes[best] + 1, g.triangleElems[t] + 1, true);
    });
  }

  private async showNode(zone: number, node: number, elem: number, clicked = false): Promise<void> {
    this.picked = { zone, node, elem };
    try {
      const n = await nodeValues(zone, node, elem);
      clear(this.nodeBox);
      const row = (v: NodeValues["values"][number]) =>
        el(
          "tr",
          { "data-node-var": v.name, ...(v.held ? {} : { class: "not-held", title: `${n.zoneName} holds no ${v.name}` }) },
          el("th", {}, v.name, v.location === "cell" ? el("span", { class: "loc" }, ` (element ${elem})`) : ""),
          el("td", { class: "number" }, formatValue(v.value)),
          el("td", { class: "unit" }, this.unitOfVariable(v.name)),
        );
      // The model's values (from the data file, stresses in Pa) apart from the add-ons' results
      // (stresses in the scaled unit).
      const model = n.values.filter((v) => isModelValue(this.quantities.get(v.name)));
      const results = n.values.filter((v) => !isModelValue(this.quantities.get(v.name)));
      // The results' stress unit, where they share one.
      const stressUnits = new Set(results.filter((v) => this.quantities.get(v.name) === "stress").map((v) => this.unitOfVariable(v.name)));
      const resultsTitle = stressUnits.size === 1 ? `Results (stresses in ${[...stressUnits][0]})` : "Results";
      const group = (text: string, key: string) => el("tr", { class: "node-group", "data-node-group": key }, el("th", { colspan: "3" }, text));
      const rows = [
        ...(model.length ? [group("Model values (data file)", "model"), ...model.map(row)] : []),
        ...(results.length ? [group(resultsTitle, "results"), ...results.map(row)] : []),
      ];
      const volume = n.volume && n.volume.zone !== n.zone ? el("p", { class: "node-volume", "data-node-volume": String(n.volume.node) }, `nearest node of ${n.volume.zoneName}: ${n.volume.node} (${formatValue(Number(n.volume.distance.toPrecision(3)))} away)`) : "";
      this.nodeBox.append(
        el("h3", { "data-node-title": "" }, `Node ${n.node} of ${n.zoneName}`),
        volume,
        el("table", { class: "node-values" }, el("tbody", {}, ...rows)),
        el("p", { class: "note" }, "– : no value in this zone"),
      );
      this.nodeBox.dataset.node = String(n.node);
      this.nodeBox.dataset.zone = String(n.zone);
      if (clicked && n.volume) for (const listener of this.pickListeners) listener({ zoneName: n.volume.zoneName, node: n.volume.node });
    } catch (e) {
      this.nodeBox.textContent = e instanceof Error ? e.message : String(e);
    }
  }
}
