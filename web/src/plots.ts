// The pictures of minihost plot in the page: Mohr circles, stereonets, depth profiles and maps,
// drawn as SVG by the same code that writes them from the command line.
import type { HostState } from "./api";
import { clear, el } from "./dom";
import type { Panel } from "./panels";
import { plotSvg } from "./view_api";

// Options of each kind, as on minihost plot's command line after the kind's name.
const EXAMPLES: Record<string, (zone: string) => string> = {
  mohr: (zone) => `--zone "${zone}" --node 1 --friction 30`,
  stereonet: (zone) => `--zone "${zone}" --node 1 --friction 30 --dilation`,
  profile: (zone) => `--zone "${zone}" --x 0 --y 0`,
  map: (zone) => `--zone "${zone}" --depth 1000 --var SHmax`,
};

export class PlotPanel implements Panel {
  readonly title = "Pictures";
  readonly element: HTMLElement;
  private readonly kind = el("select", { class: "list", "data-plot-kind": "", "aria-label": "Picture" });
  private readonly options = el("input", { class: "field plot-options", "data-plot-options": "", "aria-label": "Options", spellcheck: "false" });
  private readonly draw = el("button", { class: "button small", type: "button", "data-plot-draw": "" }, "Draw");
  private readonly output = el("div", { class: "plot-output", "data-plot-output": "" });
  private firstZone = "";
  private edited = false;

  constructor() {
    for (const k of Object.keys(EXAMPLES)) this.kind.append(el("option", { value: k }, k));
    this.element = el(
      "section",
      { class: "panel plot-panel", "data-plots": "" },
      el("h2", {}, this.title),
      el("div", { class: "view-toolbar" }, this.kind, this.options, this.draw),
      this.output,
    );
    this.kind.addEventListener("change", () => {
      this.edited = false;
      this.example();
    });
    this.options.addEventListener("input", () => (this.edited = true));
    this.options.addEventListener("keydown", (e) => {
      if (e.key === "Enter") void this.show();
    });
    this.draw.addEventListener("click", () => void this.show());
  }

  update(state: HostState): void {
    const first = state.dataSet.zones[0]?.name ?? "";
    if (first === this.firstZone) return;
    this.firstZone = first;
    if (!this.edited) this.example();
  }

  private example(): void {
    this.options.value = EXAMPLES[this.kind.value](this.firstZone || "Step 1");
  }

  private async show(): Promise<void> {
    this.draw.disabled = true;
    this.output.dataset.state = "busy";
    try {
      const svg = await plotSvg(this.kind.value, this.options.value);
      clear(this.output);
      const image = el("img", { class: "plot-image", "data-plot-image": "", alt: `${this.kind.value} picture` });
      image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
      this.output.append(image);
      this.output.dataset.state = "picture";
    } catch (e) {
      clear(this.output);
      this.output.append(el("p", { class: "plot-error", "data-plot-error": "" }, e instanceof Error ? e.message : String(e)));
      this.output.dataset.state = "error";
    } finally {
      this.draw.disabled = false;
    }
  }
}
