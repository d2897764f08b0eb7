// The pictures of minihost plot in the page: Mohr circles, stereonets, depth profiles and maps,
// drawn as SVG by the same code that writes them from the command line. Each kind has a small
// form filled with the current choices (a node clicked in the 3D view fills the Mohr and
// stereonet forms); the form writes the options line, which can also be edited by hand. The
// picture can be zoomed, shown large and saved as SVG or PNG.
import type { HostState } from "./api";
import { clear, el } from "./dom";
import type { Panel } from "./panels";
import { plotSvg } from "./view_api";
import type { PickedNode } from "./view3d";

type FieldKind = "zone" | "polyline" | "variable" | "number" | "check" | "text";
interface Field {
  option: string; // the command-line option, e.g. "--node"
  label: string;
  kind: FieldKind;
  value: string; // the starting value ("" leaves the option out)
  unit?: string;
}

// The options of each kind, as on minihost plot's command line after the kind's name.
const FORMS: Record<string, Field[]> = {
  mohr: [
    { option: "--zone", label: "Zone", kind: "zone", value: "" },
    { option: "--node", label: "Node", kind: "number", value: "1" },
    { option: "--friction", label: "Friction", kind: "number", value: "30", unit: "°" },
    { option: "--cohesion", label: "Cohesion", kind: "number", value: "", unit: "MPa" },
    { option: "--strike", label: "Plane strike", kind: "number", value: "", unit: "°" },
    { option: "--dip", label: "Plane dip", kind: "number", value: "", unit: "°" },
  ],
  stereonet: [
    { option: "--zone", label: "Zone", kind: "zone", value: "" },
    { option: "--node", label: "Node", kind: "number", value: "1" },
    { option: "--friction", label: "Friction", kind: "number", value: "30", unit: "°" },
    { option: "--cohesion", label: "Cohesion", kind: "number", value: "", unit: "MPa" },
    { option: "--dilation", label: "Dilation tendency", kind: "check", value: "1" },
  ],
  profile: [
    { option: "--zone", label: "Zone", kind: "zone", value: "" },
    { option: "--polyline", label: "Polyline", kind: "polyline", value: "" },
    { option: "--x", label: "X", kind: "number", value: "0", unit: "m" },
    { option: "--y", label: "Y", kind: "number", value: "0", unit: "m" },
    { option: "--vars", label: "Variables", kind: "text", value: "" },
  ],
  map: [
    { option: "--zone", label: "Zone", kind: "zone", value: "" },
    { option: "--depth", label: "Depth", kind: "number", value: "1000", unit: "m" },
    { option: "--var", label: "Variable", kind: "variable", value: "SHmax" },
  ],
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
  private readonly inputs = new Map<string, Map<string, HTMLInputElement | HTMLSelectElement>>();
  private zones: string[] = [];
  private volumes: string[] = [];
  private lines: string[] = [];
  private variables: string[] = [];
  private drawnKey = "";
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
    for (const [kind, fields] of Object.entries(FORMS)) {
      const inputs = new Map<string, HTMLInputElement | HTMLSelectElement>();
      for (const f of fields) {
        const input =
          f.kind === "zone" || f.kind === "polyline" || f.kind === "variable"
            ? el("select", { class: "list", "data-plot-field": f.option.slice(2) })
            : el("input", { class: "field", type: f.kind === "check" ? "checkbox" : f.kind === "number" ? "number" : "text", step: "any", "data-plot-field": f.option.slice(2) });
        if (input instanceof HTMLInputElement && f.kind === "check") input.checked = f.value === "1";
        else input.value = f.value;
        input.addEventListener("change", () => this.writeOptions());
        inputs.set(f.option, input);
      }
      this.inputs.set(kind, inputs);
    }
    this.kind.addEventListener("change", () => {
      this.showForm();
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
    const data = state.dataSet;
    const key = JSON.stringify([data.zones.map((z) => [z.name, z.type]), data.variables]);
    if (key === this.drawnKey) return;
    this.drawnKey = key;
    this.zones = data.zones.map((z) => z.name);
    this.volumes = data.zones.filter((z) => ["FEBRICK", "FETETRAHEDRON", "FEPOLYHEDRON"].includes(z.type)).map((z) => z.name);
    this.lines = data.zones.filter((z) => z.type === "FELINESEG").map((z) => z.name);
    this.variables = data.variables;
    for (const inputs of this.inputs.values()) {
      for (const [option, input] of inputs) {
        if (!(input instanceof HTMLSelectElement)) continue;
        const field = Object.values(FORMS).flat().find((f) => f.option === option && input.dataset.plotField === option.slice(2))!;
        const choices = field.kind === "zone" ? (this.volumes.length ? this.volumes : this.zones) : field.kind === "polyline" ? ["", ...this.lines] : this.variables;
        const was = input.value || field.value;
        clear(input);
        for (const c of choices) input.append(el("option", { value: c }, c || "(none: at X, Y)"));
        if (choices.includes(was)) input.value = was;
      }
    }
    this.writeOptions();
  }

  // A node clicked in the 3D view: the Mohr and stereonet forms take its volume zone and node.
  pick(node: PickedNode): void {
    for (const kind of ["mohr", "stereonet"]) {
      const inputs = this.inputs.get(kind)!;
      const zone = inputs.get("--zone") as HTMLSelectElement;
      if (!Array.from(zone.options).some((o) => o.value === node.zoneName)) zone.append(el("option", { value: node.zoneName }, node.zoneName));
      zone.value = node.zoneName;
      inputs.get("--node")!.value = String(node.node);
    }
    if (this.kind.value !== "mohr" && this.kind.value !== "stereonet") {
      this.kind.value = "mohr";
      this.showForm();
    }
    this.writeOptions();
  }

  private showForm(): void {
    clear(this.form);
    const fields = FORMS[this.kind.value];
    const inputs = this.inputs.get(this.kind.value)!;
    for (const f of fields) this.form.append(el("label", { class: "plot-field" }, f.label, inputs.get(f.option)!, f.unit ? el("span", { class: "unit" }, f.unit) : ""));
  }

  // The options line from the form.
  private writeOptions(): void {
    const words: string[] = [];
    const inputs = this.inputs.get(this.kind.value)!;
    const polyline = (inputs.get("--polyline") as HTMLSelectElement | undefined)?.value;
    for (const f of FORMS[this.kind.value]) {
      const input = inputs.get(f.option)!;
      if (input instanceof HTMLInputElement && input.type === "checkbox") {
        if (input.checked) words.push(f.option);
        continue;
      }
      const value = input.value.trim();
      if (!value) continue;
      if (polyline && (f.option === "--x" || f.option === "--y")) continue;
      words.push(f.option, quote(value));
    }
    // A plane needs both its strike and its dip.
    const strike = words.indexOf("--strike");
    const dip = words.indexOf("--dip");
    if ((strike < 0) !== (dip < 0)) for (const at of [strike, dip].filter((i) => i >= 0).sort((a, b) => b - a)) words.splice(at, 2);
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
      // The SVG drawn at twice its size onto a canvas.
      const image = new Image();
      image.src = URL.createObjectURL(blob);
      await image.decode();
      const canvas = document.createElement("canvas");
      canvas.width = image.naturalWidth * 2;
      canvas.height = image.naturalHeight * 2;
      const ctx = canvas.getContext("2d")!;
      ctx.fillStyle = "#fff";
      ctx.fillRect(0, 0, canvas.width, canvas.height);
      ctx.drawImage(image, 0, 0, canvas.width, canvas.height);
      URL.revokeObjectURL(image.src);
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
