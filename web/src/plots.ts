// The pictures of minihost plot in the page: Mohr circles (with the effective ones of a pore
// pressure), stereonets, depth profiles, maps and the probability of slip and distribution of
// dPc of the surfaces, drawn as SVG by the same code that writes them from the command line.
// Each kind has a small form filled with the current choices (a node clicked in the 3D view
// fills the Mohr and stereonet forms; inputs seldom changed are folded); the form writes the
// options line, which can also be edited by hand, with the stress scaling factor and the axes
// of the dialog's page 1. The picture can be zoomed, shown large and saved as SVG or PNG.
import { VOLUME_TYPES, type HostState } from "./api";
import { clear, el } from "./dom";
import type { Panel } from "./panels";
import { alteredOf, currentAxes, currentStressScale, DEFAULT_AXES, DEFAULT_SCALE, quantitiesOf, scaledStressUnit, scaleOf, type Quantity } from "./units";
import { plotSvg } from "./view_api";
import type { PickedNode } from "./view3d";

// What the forms choose from: the zones and variables of the data set.
interface Choices {
  zones: string[];
  volumes: string[]; // volume zones (the steps); all zones where there is none
  lines: string[]; // polyline zones
  surfaces: string[]; // surface zones (triangles or quadrilaterals)
  variables: string[];
}

// One input of a form: its cell in the form and the words it adds to the options line.
interface FormField {
  readonly option: string; // the command-line option, e.g. "--node"
  readonly element: HTMLElement;
  words(form: Map<string, FormField>): string[];
  update?(choices: Choices, form: Map<string, FormField>): void;
  // Takes a value (a spread: its kind and two numbers), as the inputs of page 8 give it.
  fill?(value: string | boolean | Spread): void;
  more?: boolean; // shown under "More inputs", folded at first
}

interface Spread {
  kind: string; // "fixed", "uniform" or "normal"
  a: string;
  b: string;
}

// A number as the dialog shows it ("  30.000"), written short ("30"); "" for none.
function shortNumber(text: string): string {
  const v = Number(text.trim());
  return text.trim() && Number.isFinite(v) ? String(v) : "";
}

function more(f: FormField): FormField {
  return { ...f, more: true };
}

// A stress unit follows the stress scaling factor; other units are fixed.
const STRESS = "stress";
const unitMarks: { mark: HTMLElement; unit: string }[] = [];
function unitMark(unit: string | undefined): HTMLElement | string {
  if (!unit) return "";
  const mark = el("span", { class: "unit" }, unit === STRESS ? scaledStressUnit(currentStressScale()) : unit);
  if (unit === STRESS) unitMarks.push({ mark, unit });
  return mark;
}

function cell(label: string, input: HTMLElement, unit?: string, wide = false): HTMLElement {
  return el("label", { class: wide ? "plot-field wide" : "plot-field" }, label, input, unitMark(unit));
}

function numberInput(option: string, value: string, placeholder = ""): HTMLInputElement {
  const input = el("input", { class: "field", type: "number", step: "any", "data-plot-field": option.slice(2), placeholder });
  input.value = value;
  return input;
}

// A number ("" or blank leaves the option out; the placeholder is the picture's default).
function numberField(option: string, label: string, value: string, unit?: string, placeholder = ""): FormField {
  const input = numberInput(option, value, placeholder);
  return {
    option,
    element: cell(label, input, unit),
    words: () => (input.value.trim() ? [option, input.value.trim()] : []),
    fill: (v) => {
      const n = shortNumber(String(v));
      input.value = n === placeholder ? "" : n;
    },
  };
}

function textField(option: string, label: string, value: string, placeholder = "", list?: HTMLDataListElement): FormField {
  const input = el("input", { class: "field", type: "text", spellcheck: "false", "data-plot-field": option.slice(2), placeholder });
  input.value = value;
  if (list) input.setAttribute("list", list.id);
  const element = cell(label, input);
  if (list) element.append(list);
  return {
    option,
    element,
    words: () => (input.value.trim() ? [option, quote(input.value.trim())] : []),
  };
}

function checkField(option: string, label: string, on: boolean): FormField {
  const input = el("input", { type: "checkbox", "data-plot-field": option.slice(2) });
  input.checked = on;
  return {
    option,
    element: el("label", { class: "plot-field check" }, input, label),
    words: () => (input.checked ? [option] : []),
    fill: (v) => (input.checked = v === true),
  };
}

// A choice among the zones, polylines or variables of the data set.
function selectField(option: string, label: string, from: "zone" | "polyline" | "variable", value: string, keepDefault = false): FormField {
  const input = el("select", { class: "list", "data-plot-field": option.slice(2) });
  input.value = value;
  return {
    option,
    element: cell(label, input),
    words: () => (input.value.trim() ? [option, quote(input.value.trim())] : []),
    update: (choices) => {
      // A default that the data set lacks may stay the choice, so that the picture says so.
      const variables = keepDefault && !choices.variables.includes(value) ? [value, ...choices.variables] : choices.variables;
      const list = from === "zone" ? choices.volumes : from === "polyline" ? ["", ...choices.lines] : variables;
      const was = input.value || value;
      clear(input);
      for (const c of list) input.append(el("option", { value: c }, c || "(none: at X, Y)"));
      if (list.includes(was)) input.value = was;
    },
  };
}

// An uncertain input of the slip pictures: fixed (a value), uniform (lower and upper bound) or
// normal (mean and standard deviation), written as minihost plot takes it ("normal 30 3").
function spreadField(option: string, label: string, kind: "fixed" | "uniform" | "normal", a: string, b: string, unit?: string, placeholder = ""): FormField {
  const spread = el("select", { class: "list", "data-plot-field": option.slice(2), "aria-label": `${label}: how it is drawn` });
  for (const [value, text] of [["fixed", "Fixed"], ["uniform", "Uniform"], ["normal", "Normal"]]) spread.append(el("option", { value }, text));
  spread.value = kind;
  const first = numberInput(option, a, placeholder);
  const second = numberInput(option, b);
  first.dataset.plotField = `${option.slice(2)}-1`;
  second.dataset.plotField = `${option.slice(2)}-2`;
  const show = () => {
    const fixed = spread.value === "fixed";
    second.disabled = fixed;
    first.title = fixed ? "value" : spread.value === "uniform" ? "lower bound" : "mean";
    second.title = fixed ? "" : spread.value === "uniform" ? "upper bound" : "standard deviation";
    first.setAttribute("aria-label", `${label}: ${first.title}`);
    second.setAttribute("aria-label", second.title ? `${label}: ${second.title}` : `${label}: unused while fixed`);
  };
  spread.addEventListener("change", () => {
    if (spread.value !== "fixed" && !first.value) first.value = placeholder;
    show();
  });
  show();
  const numbers = el("span", { class: "spread" }, spread, first, second);
  return {
    option,
    element: cell(label, numbers, unit, true),
    words: () => {
      const x = first.value.trim();
      const y = second.value.trim();
      if (spread.value === "fixed") return x ? [option, x] : [];
      return [option, quote(`${spread.value} ${x} ${y}`.trim())];
    },
    fill: (v) => {
      if (typeof v !== "object") return;
      spread.value = v.kind;
      const a = shortNumber(v.a);
      first.value = v.kind === "fixed" && a === placeholder ? "" : a;
      second.value = v.kind === "fixed" ? "" : shortNumber(v.b);
      show();
    },
  };
}

// The surfaces of the slip pictures: those of the step chosen ("NAME STEP"); none ticked is
// every surface of the step.
function surfacesField(option: string, label: string): FormField {
  const box = el("span", { class: "plot-surfaces", "data-plot-field": option.slice(2) });
  const names = () => Array.from(box.querySelectorAll<HTMLInputElement>("input:checked"), (i) => i.value);
  return {
    option,
    element: el("div", { class: "plot-field wide surfaces" }, el("span", {}, label, el("span", { class: "hint" }, " (none ticked: every surface of the step)")), box),
    words: () => {
      const all = box.querySelectorAll("input").length;
      const ticked = names();
      return ticked.length && ticked.length < all ? [option, quote(ticked.join(","))] : [];
    },
    update: (choices, form) => {
      const zone = (form.get("--zone")!.element.querySelector("select") as HTMLSelectElement).value;
      const tail = ` ${zone}`;
      const ticked = new Set(names());
      const list = choices.surfaces.filter((s) => s.length > tail.length && s.endsWith(tail)).map((s) => s.slice(0, -tail.length));
      if (Array.from(box.querySelectorAll<HTMLInputElement>("input"), (i) => i.value).join("\n") === list.join("\n")) return;
      clear(box);
      for (const name of list) {
        const input = el("input", { type: "checkbox", value: name, "data-plot-surface": name });
        input.checked = ticked.has(name);
        box.append(el("label", { class: "plot-surface" }, input, ` ${name}`));
      }
      if (!list.length) box.append(el("span", { class: "hint" }, "no surface zone of this step"));
    },
  };
}

// The level of a map: a TVD or depth (metres down) or an elevation (metres up).
function levelField(): FormField {
  const which = el("select", { class: "list level", "data-plot-field": "level", "aria-label": "Level" });
  which.append(el("option", { value: "--depth" }, "depth down (TVD)"), el("option", { value: "--elevation" }, "elevation up"));
  const at = numberInput("--depth", "1000");
  at.dataset.plotField = "depth";
  return {
    option: "--depth",
    element: cell("Level", el("span", { class: "spread" }, which, at), "m", true),
    words: () => (at.value.trim() ? [which.value, at.value.trim()] : []),
  };
}

// The colour scale of a map: both ends, or the values' range.
function rangeField(): FormField {
  const low = numberInput("--range", "", "auto");
  const high = numberInput("--range", "", "auto");
  low.dataset.plotField = "range-low";
  high.dataset.plotField = "range-high";
  low.setAttribute("aria-label", "Lowest value of the colour scale");
  high.setAttribute("aria-label", "Highest value of the colour scale");
  return {
    option: "--range",
    element: cell("Colour range", el("span", { class: "spread" }, low, high), undefined, true),
    words: () => (low.value.trim() && high.value.trim() ? ["--range", `${low.value.trim()},${high.value.trim()}`] : []),
  };
}

// The variables offered for a pore pressure: Pp first where the data set holds it.
const poreList = el("datalist", { id: "plot-pore-variables" });

// The inputs of the slip pictures, as minihost plot takes them (the picture's defaults).
function slipFields(): FormField[] {
  return [
    selectField("--zone", "Zone", "zone", ""),
    surfacesField("--surfaces", "Surfaces"),
    spreadField("--friction", "Friction angle", "normal", "30", "3", "°", "30"),
    spreadField("--cohesion", "Cohesion", "fixed", "", "", STRESS, "0"),
    spreadField("--pore-shift", "Pp shift", "fixed", "", "", STRESS, "0"),
    more(spreadField("--pore-factor", "Pp factor", "fixed", "", "", undefined, "1")),
    more(spreadField("--stress-factor", "Stress factor", "fixed", "", "", undefined, "1")),
    more(checkField("--deviatoric", "Factor on the deviatoric part", false)),
    more(spreadField("--azimuth", "SHmax azimuth change", "fixed", "", "", "°", "0")),
    more(spreadField("--strike-change", "Strike change", "fixed", "", "", "°", "0")),
    more(spreadField("--dip-change", "Dip change", "fixed", "", "", "°", "0")),
    more(numberField("--biot", "Biot coefficient", "", undefined, "1")),
    more(numberField("--tension", "Tensile strength", "", STRESS, "0")),
    more(numberField("--samples", "Samples", "", undefined, "1000")),
    more(numberField("--seed", "Seed", "", undefined, "1")),
    more(selectField("--pore-var", "Pore pressure", "variable", "Pp", true)),
    more(checkField("--independent", "Independent draws per element", false)),
  ];
}

// The options of each kind, as on minihost plot's command line after the kind's name.
const FORMS: Record<string, () => FormField[]> = {
  mohr: () => [
    selectField("--zone", "Zone", "zone", ""),
    numberField("--node", "Node", "1"),
    numberField("--friction", "Friction", "30", "°"),
    numberField("--cohesion", "Cohesion", "", STRESS, "0"),
    numberField("--strike", "Plane strike", "", "°"),
    numberField("--dip", "Plane dip", "", "°"),
    textField("--pore-pressure", "Pore pressure", "", "none, a value or Pp", poreList),
    numberField("--biot", "Biot coefficient", "", undefined, "1"),
    numberField("--tension", "Tensile strength", "", STRESS, "0"),
  ],
  stereonet: () => [
    selectField("--zone", "Zone", "zone", ""),
    numberField("--node", "Node", "1"),
    numberField("--friction", "Friction", "30", "°"),
    numberField("--cohesion", "Cohesion", "", STRESS, "0"),
    numberField("--strike", "Plane strike", "", "°"),
    numberField("--dip", "Plane dip", "", "°"),
    checkField("--dilation", "Dilation tendency", true),
  ],
  profile: () => [
    selectField("--zone", "Zone", "zone", ""),
    selectField("--polyline", "Polyline", "polyline", ""),
    numberField("--x", "X", "0", "m"),
    numberField("--y", "Y", "0", "m"),
    textField("--vars", "Variables", "", "S1,S2,S3,SV,SHmax,Shmin"),
  ],
  map: () => [selectField("--zone", "Zone", "zone", ""), levelField(), selectField("--var", "Variable", "variable", "SHmax"), rangeField()],
  slipprob: slipFields,
  "dpc-cdf": slipFields,
};

// A word quoted for the options line when it holds a blank or a quote.
function quote(word: string): string {
  if (!/[\s"']/.test(word)) return word;
  return word.includes('"') ? `'${word}'` : `"${word}"`;
}

export class PlotPanel implements Panel {
  readonly title = "Pictures";
  readonly element: HTMLElement;
  private readonly kind = el("select", { class: "list", "data-plot-kind": "", "aria-label": "Picture" });
  private readonly form = el("div", { class: "plot-form", "data-plot-form": "" });
  private readonly options = el("input", { class: "field plot-options", "data-plot-options": "", "aria-label": "Options", spellcheck: "false" });
  private readonly draw = el("button", { class: "button small default", type: "button", "data-plot-draw": "" }, "Draw");
  private readonly output = el("div", { class: "plot-output", "data-plot-output": "" });
  private readonly tools = el("div", { class: "plot-tools" });
  private readonly zoomText = el("span", { class: "plot-zoom", "data-plot-zoom": "" }, "100 %");
  private readonly forms = new Map<string, Map<string, FormField>>();
  // The slip pictures take the inputs of the dialog's frame "Probability of slip" (page 8).
  private readonly fromPage8 = el("button", { class: "button small", type: "button", "data-plot-from-page8": "", title: "Take the inputs of the frame Probability of slip of the dialog's page 8" }, "Inputs of page 8");
  private dialog: HostState["dialog"] = null;
  // The inputs that are seldom changed, folded under their summary (open or folded for every kind).
  private readonly moreInputs = el("details", { class: "plot-more", "data-plot-more": "" }, el("summary", {}, "More inputs"));
  private choices: Choices = { zones: [], volumes: [], lines: [], surfaces: [], variables: [] };
  private drawnKey = "";
  private frameKey = "";
  private quantities = new Map<string, Quantity>(); // what each variable measures
  private altered = new Map<string, number>(); // the revision at which each was computed here
  private svg = "";
  private zoom = 1;

  constructor() {
    for (const k of Object.keys(FORMS)) this.kind.append(el("option", { value: k }, k));
    const zoomIn = el("button", { class: "button small", type: "button", "data-plot-zoom-in": "", title: "Zoom in" }, "+");
    const zoomOut = el("button", { class: "button small", type: "button", "data-plot-zoom-out": "", title: "Zoom out" }, "−");
    const zoomFit = el("button", { class: "button small", type: "button", "data-plot-zoom-fit": "", title: "The whole picture in the panel" }, "Fit");
    const large = el("button", { class: "button small", type: "button", "data-plot-large": "", title: "Show the picture over the page" }, "Large");
    const svgLink = el("button", { class: "button small", type: "button", "data-plot-svg": "" }, "Save SVG");
    const pngLink = el("button", { class: "button small", type: "button", "data-plot-png": "" }, "Save PNG");
    zoomIn.addEventListener("click", () => this.setZoom(this.zoom * 1.25));
    zoomOut.addEventListener("click", () => this.setZoom(this.zoom / 1.25));
    zoomFit.addEventListener("click", () => this.fit());
    large.addEventListener("click", () => {
      this.element.classList.toggle("large");
      this.fit();
    });
    svgLink.addEventListener("click", () => this.save("svg"));
    pngLink.addEventListener("click", () => void this.save("png"));
    this.tools.append(zoomOut, this.zoomText, zoomIn, zoomFit, large, svgLink, pngLink);
    this.tools.hidden = true;
    this.element = el(
      "section",
      { class: "panel plot-panel", "data-plots": "" },
      el("h2", {}, this.title),
      el("div", { class: "view-toolbar" }, el("label", {}, "Picture ", this.kind), this.draw),
      this.form,
      el("div", { class: "view-toolbar" }, el("label", { class: "plot-options-label" }, "Options ", this.options)),
      this.tools,
      this.output,
    );
    for (const [kind, make] of Object.entries(FORMS)) {
      const fields = new Map(make().map((f) => [f.option, f]));
      for (const f of fields.values()) {
        f.element.addEventListener("change", () => {
          // The surfaces follow the step chosen.
          for (const g of fields.values()) g.update?.(this.choices, fields);
          this.writeOptions();
        });
      }
      this.forms.set(kind, fields);
    }
    this.kind.addEventListener("change", () => {
      this.showForm();
      this.writeOptions();
    });
    this.fromPage8.addEventListener("click", () => {
      this.takePage8();
      this.writeOptions();
    });
    this.options.addEventListener("keydown", (e) => {
      if (e.key === "Enter") void this.show();
    });
    this.draw.addEventListener("click", () => void this.show());
    this.output.addEventListener(
      "wheel",
      (e) => {
        if (!e.ctrlKey || !this.svg) return;
        e.preventDefault();
        this.setZoom(this.zoom * (e.deltaY < 0 ? 1.15 : 1 / 1.15));
      },
      { passive: false },
    );
    this.showForm();
  }

  update(state: HostState): void {
    // The stress unit and the model's axes of the dialog's page 1: the pictures take them too.
    this.dialog = state.dialog;
    this.fromPage8.disabled = !state.dialog?.pages.some((p) => p.number === 8);
    this.fromPage8.title = this.fromPage8.disabled
      ? "Open the dialog (Tools > Sabrevane) to take the inputs of its page 8"
      : "Take the inputs of the frame Probability of slip of the dialog's page 8";
    const data = state.dataSet;
    this.quantities = quantitiesOf(data);
    this.altered = alteredOf(data);
    const frameKey = JSON.stringify([currentStressScale(), currentAxes(), data.altered ?? []]);
    const frameChanged = frameKey !== this.frameKey;
    if (frameChanged) {
      this.frameKey = frameKey;
      for (const { mark } of unitMarks) mark.textContent = scaledStressUnit(currentStressScale());
    }
    const key = JSON.stringify([data.zones.map((z) => [z.name, z.type]), data.variables]);
    if (key === this.drawnKey) {
      if (frameChanged) this.writeOptions();
      return;
    }
    this.drawnKey = key;
    const zones = data.zones.map((z) => z.name);
    const volumes = data.zones.filter((z) => VOLUME_TYPES.includes(z.type)).map((z) => z.name);
    this.choices = {
      zones,
      volumes: volumes.length ? volumes : zones,
      lines: data.zones.filter((z) => z.type === "FELINESEG").map((z) => z.name),
      surfaces: data.zones.filter((z) => z.type === "FETRIANGLE" || z.type === "FEQUADRILATERAL").map((z) => z.name),
      variables: data.variables,
    };
    clear(poreList);
    const pressures = ["Pp", ...data.variables.filter((v) => v !== "Pp")].filter((v) => data.variables.includes(v));
    for (const v of pressures) poreList.append(el("option", { value: v }));
    for (const fields of this.forms.values()) for (const f of fields.values()) f.update?.(this.choices, fields);
    this.writeOptions();
  }

  // A node clicked in the 3D view: the Mohr and stereonet forms take its volume zone and node.
  pick(node: PickedNode): void {
    for (const kind of ["mohr", "stereonet"]) {
      const fields = this.forms.get(kind)!;
      const zone = fields.get("--zone")!.element.querySelector("select")!;
      if (!Array.from(zone.options).some((o) => o.value === node.zoneName)) zone.append(el("option", { value: node.zoneName }, node.zoneName));
      zone.value = node.zoneName;
      fields.get("--node")!.element.querySelector("input")!.value = String(node.node);
    }
    if (this.kind.value !== "mohr" && this.kind.value !== "stereonet") {
      this.kind.value = "mohr";
      this.showForm();
    }
    this.writeOptions();
  }

  // The inputs of the frame "Probability of slip" of page 8, by its controls: each spread's list
  // and two numbers, the factor's mode, the strength, Biot coefficient, samples, seed and draws.
  private takePage8(): void {
    const page = this.dialog?.pages.find((p) => p.number === 8);
    if (!page) return;
    const control = (n: number) => page.controls.find((c) => c.number === n);
    const text = (n: number) => control(n)?.text ?? "";
    const spreads: [string, number][] = [["--friction", 49], ["--cohesion", 53], ["--pore-factor", 57], ["--pore-shift", 61], ["--stress-factor", 65], ["--azimuth", 71], ["--strike-change", 75], ["--dip-change", 79]];
    for (const kind of ["slipprob", "dpc-cdf"]) {
      const fields = this.forms.get(kind)!;
      for (const [option, list] of spreads) {
        const chosen = control(list);
        const word = (chosen?.items[chosen.selection - 1] ?? "Fixed").toLowerCase();
        fields.get(option)?.fill?.({ kind: word, a: text(list + 1), b: text(list + 2) });
      }
      const mode = control(69);
      fields.get("--deviatoric")?.fill?.(mode?.items[mode.selection - 1] === "Deviatoric part");
      fields.get("--tension")?.fill?.(text(87));
      fields.get("--biot")?.fill?.(text(89));
      fields.get("--samples")?.fill?.(text(91));
      fields.get("--seed")?.fill?.(text(93));
      fields.get("--independent")?.fill?.(control(98)?.value === 1);
    }
  }

  private showForm(): void {
    clear(this.form);
    const fields = [...this.forms.get(this.kind.value)!.values()];
    if (this.kind.value === "slipprob" || this.kind.value === "dpc-cdf") this.form.append(el("div", { class: "plot-field wide from-page" }, this.fromPage8));
    for (const f of fields.filter((f) => !f.more)) this.form.append(f.element);
    const further = fields.filter((f) => f.more);
    if (!further.length) return;
    this.moreInputs.replaceChildren(this.moreInputs.firstElementChild!, el("div", { class: "plot-form" }, ...further.map((f) => f.element)));
    this.form.append(this.moreInputs);
  }

  // The options line from the form, with the stress scaling factor and the axes of the
  // dialog's page 1 where they are not the add-ons' initial ones.
  private writeOptions(): void {
    const fields = this.forms.get(this.kind.value)!;
    const polyline = fields.get("--polyline")?.words(fields).length;
    const parts = new Map<string, string[]>();
    for (const f of fields.values()) {
      // A polyline replaces the vertical line at X, Y.
      if (polyline && (f.option === "--x" || f.option === "--y")) continue;
      parts.set(f.option, f.words(fields));
    }
    // A plane needs both its strike and its dip; a Biot coefficient goes with a pore pressure.
    if (parts.has("--strike") && !parts.get("--strike")!.length !== !parts.get("--dip")!.length) {
      parts.delete("--strike");
      parts.delete("--dip");
    }
    if (parts.has("--pore-pressure") && !parts.get("--pore-pressure")!.length) parts.delete("--biot");
    const pore = parts.get("--pore-var");
    if (pore && pore[1] === "Pp") parts.delete("--pore-var");
    const words = [...parts.values()].flat();
    // A map or profile draws stored results: their stresses are in the unit of the factor they
    // were computed with, where they share one; the other pictures compute from the model's
    // stresses with the factor as it is.
    const select = (option: string) => fields.get(option)?.element.querySelector("select")?.value;
    const text = (option: string) => fields.get(option)?.element.querySelector("input")?.value.trim();
    const stored = this.kind.value === "map" ? [select("--var") ?? ""] : this.kind.value === "profile" ? (text("--vars") || "S1,S2,S3,SV,SHmax,Shmin").split(",").map((v) => v.trim()) : [];
    const scales = new Set(stored.filter((v) => this.quantities.get(v) === "stress").map((v) => scaleOf(this.altered.get(v))));
    const scale = scales.size === 1 ? [...scales][0] : currentStressScale();
    if (scale !== DEFAULT_SCALE) words.push("--scale", String(scale));
    const axes = currentAxes();
    if (axes.some((a, i) => a !== DEFAULT_AXES[i])) words.push("--axes", axes.join(","));
    this.options.value = words.join(" ");
  }

  // The whole picture in sight: as wide as the panel, or less where it would be taller than it.
  private fit(): void {
    const image = this.output.querySelector<HTMLImageElement>("[data-plot-image]");
    const style = getComputedStyle(this.output);
    const width = this.output.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    const height = this.output.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
    if (!image || !image.naturalWidth || width <= 0 || height <= 0) return this.setZoom(1);
    this.setZoom(Math.min(1, (height * image.naturalWidth) / (width * image.naturalHeight)));
  }

  private setZoom(zoom: number): void {
    this.zoom = Math.min(8, Math.max(0.25, zoom));
    this.zoomText.textContent = `${Math.round(this.zoom * 100)} %`;
    const image = this.output.querySelector<HTMLImageElement>("[data-plot-image]");
    if (image) image.style.width = `${this.zoom * 100}%`;
  }

  private fileName(extension: string): string {
    return `${this.kind.value}.${extension}`;
  }

  private async save(format: "svg" | "png"): Promise<void> {
    if (!this.svg) return;
    let blob = new Blob([this.svg], { type: "image/svg+xml" });
    if (format === "png") {
      // The SVG drawn at twice its size onto a canvas. The page's policy lets images come from
      // data: addresses only (not blob:).
      const image = new Image();
      image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(this.svg)}`;
      await image.decode();
      const canvas = document.createElement("canvas");
      canvas.width = image.naturalWidth * 2;
      canvas.height = image.naturalHeight * 2;
      const ctx = canvas.getContext("2d")!;
      ctx.fillStyle = "#fff";
      ctx.fillRect(0, 0, canvas.width, canvas.height);
      ctx.drawImage(image, 0, 0, canvas.width, canvas.height);
      blob = await new Promise<Blob>((resolve, reject) => canvas.toBlob((b) => (b ? resolve(b) : reject(new Error("The PNG could not be made."))), "image/png"));
    }
    const link = el("a", { href: URL.createObjectURL(blob), download: this.fileName(format) });
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  private async show(): Promise<void> {
    this.draw.disabled = true;
    this.output.dataset.state = "busy";
    try {
      const svg = await plotSvg(this.kind.value, this.options.value);
      this.svg = svg;
      clear(this.output);
      const image = el("img", { class: "plot-image", "data-plot-image": "", alt: `${this.kind.value} picture` });
      image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
      this.output.append(image);
      this.setZoom(this.zoom);
      this.tools.hidden = false;
      this.output.dataset.state = "picture";
    } catch (e) {
      this.svg = "";
      this.tools.hidden = true;
      clear(this.output);
      this.output.append(el("p", { class: "plot-error", "data-plot-error": "" }, e instanceof Error ? e.message : String(e)));
      this.output.dataset.state = "error";
    } finally {
      this.draw.disabled = false;
    }
  }
}
