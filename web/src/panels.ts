// The panels beside the dialog: each draws one part of the host's state. A new view is one more
// Panel added to a list in main.ts (the 3D view and the pictures are in view3d.ts and plots.ts).
import type { HostState } from "./api";
import { clear, el } from "./dom";

export interface Panel {
  readonly title: string;
  readonly element: HTMLElement;
  update(state: HostState): void;
}

// The zones and the variables of the data set.
export class DataSetPanel implements Panel {
  readonly title = "Data set";
  readonly element: HTMLElement;
  private readonly body = el("div", { class: "panel-body" });
  private drawn = "";

  constructor() {
    this.element = el("section", { class: "panel", "data-dataset": "" }, el("h2", {}, this.title), this.body);
  }

  update(state: HostState): void {
    const data = state.dataSet;
    const key = JSON.stringify(data);
    if (key === this.drawn) return;
    this.drawn = key;
    clear(this.body);
    if (data.zones.length === 0) {
      this.body.append(el("p", { class: "empty" }, "No data set loaded (File > Load data...)."));
      return;
    }
    if (data.title) this.body.append(el("p", { class: "data-title" }, data.title));
    // Each zone on two lines, its name above its type, size, strand and solution time, so that
    // nothing is cut off in a narrow panel.
    const head = el("tr", {}, ...["Zone", "Name"].map((h) => el("th", {}, h)));
    const rows = data.zones.map((z) =>
      el(
        "tr",
        { "data-zone": String(z.number) },
        el("td", { class: "number" }, String(z.number)),
        el(
          "td",
          {},
          el("span", { class: "zone-name" }, z.name),
          el(
            "span",
            { class: "zone-facts", "data-zone-facts": "" },
            `${z.type}, ${z.nodes.toLocaleString("en")} nodes, ${z.elements.toLocaleString("en")} elements, strand ${z.strand}, time ${z.time}`,
          ),
        ),
      ),
    );
    this.body.append(el("table", { class: "zones" }, el("thead", {}, head), el("tbody", {}, ...rows)));
    this.body.append(el("h3", {}, `Variables (${data.variables.length})`));
    this.body.append(el("ol", { class: "variables" }, ...data.variables.map((v) => el("li", { "data-variable": v }, v))));
  }
}

// The console of the add-on and the host's messages.
export class LogPanel implements Panel {
  readonly title = "Log";
  readonly element: HTMLElement;
  private readonly lines = el("pre", { class: "log", "data-log": "" });
  private total = -1;

  constructor() {
    this.element = el("section", { class: "panel" }, el("h2", {}, this.title), this.lines);
  }

  update(state: HostState): void {
    if (state.logTotal === this.total) return;
    this.total = state.logTotal;
    const atEnd = this.lines.scrollTop + this.lines.clientHeight >= this.lines.scrollHeight - 4;
    this.lines.textContent = state.log.join("\n");
    if (atEnd) this.lines.scrollTop = this.lines.scrollHeight;
  }
}

// The percent-done status as a bar with its text.
export class StatusBar {
  readonly element: HTMLElement;
  private readonly bar = el("div", { class: "progress-fill" });
  private readonly progress = el(
    "div",
    { class: "progress", role: "progressbar", "data-progress": "", "aria-valuemin": "0", "aria-valuemax": "100", "aria-valuenow": "0" },
    this.bar,
  );
  private readonly text = el("span", { class: "status-text", "data-status": "" });

  constructor() {
    this.element = el("footer", { class: "status-bar" }, this.progress, this.text);
  }

  update(state: HostState, connected: boolean): void {
    const p = state.progress;
    const percent = p.open ? p.percent : 0;
    this.progress.setAttribute("aria-valuenow", String(percent));
    this.progress.classList.toggle("active", p.open);
    this.bar.style.width = `${percent}%`;
    let text = p.open ? `${p.text} ${percent}%` : state.busy ? "Working ..." : "Ready";
    if (!connected) text = "minihost does not answer";
    this.text.textContent = text;
  }
}
