// The add-on's dialog drawn from the toolkit model: a window with its title, a tab per page and
// every control at its place and size (dialog units scaled to pixels). Elements are kept from
// one state to the next, so that a field being typed into keeps its focus and its text.
import type { ControlState, DialogState, PageEvent } from "./api";
import { clear, el } from "./dom";
import { currentStressScale, scaledStressUnit } from "./units";

// Pixels per dialog unit.
export const SCALE = 0.14;
const TAB_BAR = 28; // height of the tab strip in pixels
const TITLE_BAR = 30;

const px = (units: number): string => `${Math.round(units * SCALE)}px`;

// The units of the add-on's fields, written beside the field on the row of the label that names
// it (after the second number of an uncertain input): strengths and pressures in the scaled
// stress unit (what the stress scaling factor makes of pascal), angles in degrees.
const FIELD_UNITS: [RegExp, string | null][] = [
  [/^(Cohesion|Tensile strength|Tension cut off|Overpressure|Pp shift|Pressure increases)$/, null], // null: the scaled stress unit
  [/^(Friction angle|Strike|Dip|Rake|Azimuth change|Strike change|Dip change)$/, "°"],
  [/^Water density$/, "kg/m³"],
  [/^Gravity$/, "m/s²"],
];

// The width of a text in the page's font, in pixels at the dialog's own size.
const measure = document.createElement("canvas").getContext("2d");
function textWidth(text: string): number {
  if (!measure) return text.length * 8;
  measure.font = '12px "DejaVu Sans", "Segoe UI", Arial, sans-serif';
  return measure.measureText(text).width;
}

// The text a field with its unit inside must still have room for (three decimals).
const FIELD_TEXT = "100.000";

// Sends an event; resolves with its id once the host queued it.
type Send = (event: PageEvent) => Promise<number>;

interface Drawn {
  control: ControlState;
  root: HTMLElement; // the element placed on the page
  input?: HTMLInputElement | HTMLSelectElement | HTMLButtonElement;
  caption?: HTMLElement;
  dirty: boolean; // a text field typed into and not yet committed
  // The id of the last event that changed this control from the page (Infinity until the host
  // queued it): until the host has carried it out, its state does not overwrite the control.
  awaiting: number;
}

export class DialogView {
  readonly element: HTMLElement;
  private readonly titleText: HTMLElement;
  private readonly tabs: HTMLElement;
  private readonly body: HTMLElement;
  private pages = new Map<number, HTMLElement>();
  private tabButtons = new Map<number, HTMLButtonElement>();
  private drawn = new Map<string, Drawn>();
  private shape = ""; // pages and controls drawn; a new shape is drawn afresh
  private done = 0; // the id of the last event the host carried out
  // The unit of each field that has one (null: the scaled stress unit) and where it is written.
  private unitTitles = new Map<string, { text: string | null; kind: "beside" | "inside" | "label" }>();

  constructor(private readonly send: Send) {
    this.titleText = el("span", { class: "title-text" });
    const close = el("button", { class: "window-close", "data-dialog-close": "", title: "Close" }, "×");
    close.addEventListener("click", () => void this.send({ event: "close" }));
    this.tabs = el("div", { class: "tabs", role: "tablist" });
    this.body = el("div", { class: "tab-body" });
    this.element = el(
      "section",
      { class: "dialog-window", "data-dialog": "", role: "dialog" },
      el("div", { class: "title-bar" }, this.titleText, close),
      this.tabs,
      this.body,
    );
  }

  update(dialog: DialogState | null, done: number): void {
    this.done = done;
    this.element.hidden = !dialog || !dialog.up;
    if (!dialog || !dialog.up) return;
    this.titleText.textContent = dialog.title;
    const shape = JSON.stringify(
      dialog.pages.map((p) => [p.text, p.controls.map((c) => [c.kind, c.x, c.y, c.width, c.height])]),
    );
    if (shape !== this.shape) this.build(dialog, shape);
    this.showUnits();
    for (const page of dialog.pages) {
      const current = page.number === dialog.currentPage;
      this.pages.get(page.number)!.hidden = !current;
      const tab = this.tabButtons.get(page.number)!;
      tab.setAttribute("aria-selected", String(current));
      tab.classList.toggle("current", current);
      tab.textContent = page.text;
      for (const c of page.controls) this.refresh(this.drawn.get(`${c.page}.${c.number}`)!, c);
    }
  }

  private build(dialog: DialogState, shape: string): void {
    this.shape = shape;
    clear(this.tabs);
    clear(this.body);
    this.pages.clear();
    this.tabButtons.clear();
    this.drawn.clear();
    this.unitTitles.clear();
    const tab = dialog.tab ?? { x: 0, y: 0, width: dialog.width, height: dialog.height };
    this.element.style.width = px(dialog.width);
    this.element.style.height = `${Math.round(dialog.height * SCALE) + TITLE_BAR + 8}px`;
    this.tabs.style.left = px(tab.x);
    this.tabs.style.top = `${Math.round(tab.y * SCALE) + TITLE_BAR - TAB_BAR + 8}px`;
    this.body.style.left = px(tab.x);
    this.body.style.top = `${Math.round(tab.y * SCALE) + TITLE_BAR + 8}px`;
    this.body.style.width = px(tab.width);
    this.body.style.height = `${Math.round(tab.height * SCALE)}px`;
    for (const page of dialog.pages) {
      const button = el("button", { class: "tab", role: "tab", "data-page": String(page.number) });
      button.addEventListener("click", () => {
        if (!button.classList.contains("current")) void this.send({ event: "page", page: page.number });
      });
      this.tabs.append(button);
      this.tabButtons.set(page.number, button);
      const body = el("div", { class: "page", role: "tabpanel", "data-page-body": String(page.number) });
      for (const c of page.controls) {
        const d = this.make(c);
        place(d.root, c);
        body.append(d.root);
        this.drawn.set(`${c.page}.${c.number}`, d);
      }
      for (const mark of this.unitMarks(page.controls)) body.append(mark);
      this.body.append(body);
      this.pages.set(page.number, body);
    }
  }

  // A unit for each field whose label names a quantity of FIELD_UNITS: the last text field on
  // the label's row before the next label. It is written beside the field; where it would run
  // into another control or over the edge of the field's frame (a page packed close to its
  // fields), inside the field at its right end if the field has room for its text and the unit,
  // else after the label in brackets if there is room before the next control; the field's
  // tooltip says it in any case.
  private unitMarks(controls: ControlState[]): HTMLElement[] {
    const marks: HTMLElement[] = [];
    const units = (pixels: number) => pixels / SCALE;
    // On a label's row: a label level with it, another control across the label's middle.
    const onRow = (c: ControlState, label: ControlState) => {
      if (c.kind === "label") return Math.abs(c.y - label.y) < 75;
      const middle = label.y + 57;
      return c.y <= middle && middle <= c.y + Math.max(c.height, 145);
    };
    // Whether the span left..right of the row of `at` is clear of the controls but `except`, and
    // within the frame that holds `at`.
    const clear = (left: number, right: number, at: ControlState, except: ControlState[]) => {
      const frame = controls.find(
        (c) => c.kind === "frame" && c.x <= at.x && at.x + at.width <= c.x + c.width && c.y <= at.y && at.y + Math.max(at.height, 1) <= c.y + c.height,
      );
      if (frame && right > frame.x + frame.width - units(4)) return false;
      const top = at.y;
      const bottom = at.y + Math.max(at.height, 120);
      return !controls.some((c) => !except.includes(c) && c.kind !== "frame" && c.x < right && left < c.x + c.width && c.y < bottom && top < c.y + Math.max(c.height, 120));
    };
    for (const label of controls) {
      if (label.kind !== "label") continue;
      const unit = FIELD_UNITS.find(([pattern]) => pattern.test(label.text.trim()));
      if (!unit) continue;
      const row = controls.filter((c) => c.x > label.x && onRow(c, label)).sort((a, b) => a.x - b.x);
      const next = row.findIndex((c) => c.kind === "label" || c.kind === "toggle" || c.kind === "button");
      const field = (next < 0 ? row : row.slice(0, next)).filter((c) => c.kind === "textfield").pop();
      if (!field) continue;
      const ref = `${field.page}.${field.number}`;
      const stress = unit[1] === null;
      const text = unit[1] ?? scaledStressUnit(currentStressScale());
      const width = units(textWidth(stress ? "MPa" : text) + 1);
      this.unitTitles.set(ref, { text: unit[1], kind: "beside" });
      let mark: HTMLElement;
      const besideLeft = field.x + field.width + units(2);
      const labelRight = label.x + units(textWidth(label.text.trim()) + 4);
      if (clear(besideLeft, besideLeft + width, field, [field])) {
        mark = el("span", { class: "field-unit", "data-field-unit": ref }, text);
        mark.style.left = px(besideLeft);
        mark.style.top = px(field.y);
      } else if (units(textWidth(FIELD_TEXT) + 14) + width <= field.width) {
        mark = el("span", { class: "field-unit inside", "data-field-unit": ref }, text);
        mark.style.left = px(field.x + field.width);
        mark.style.top = px(field.y);
        mark.style.height = px(field.height);
        this.unitTitles.set(ref, { text: unit[1], kind: "inside" });
      } else if (clear(labelRight, labelRight + width + units(textWidth("()")), label, [label])) {
        mark = el("span", { class: "field-unit after-label", "data-field-unit": ref });
        mark.style.left = px(labelRight);
        mark.style.top = px(label.y);
        this.unitTitles.set(ref, { text: unit[1], kind: "label" });
      } else {
        continue;
      }
      marks.push(mark);
    }
    return marks;
  }

  // The units as the stress scaling factor makes them: each mark's text, the tooltip of its
  // field, and room in a field for a unit inside it.
  private showUnits(): void {
    const stressUnit = scaledStressUnit(currentStressScale());
    for (const [ref, { text, kind }] of this.unitTitles) {
      const unit = text ?? stressUnit;
      const input = this.drawn.get(ref)?.input;
      if (input) {
        input.title = `in ${unit}`;
        input.style.paddingRight = kind === "inside" ? `${Math.ceil(textWidth(unit)) + 8}px` : "";
      }
    }
    for (const u of this.element.querySelectorAll<HTMLElement>(".field-unit")) {
      const unit = this.unitTitles.get(u.dataset.fieldUnit!)?.text ?? stressUnit;
      u.textContent = u.classList.contains("after-label") ? `(${unit})` : unit;
    }
  }

  private make(c: ControlState): Drawn {
    const ref = `${c.page}.${c.number}`;
    const at = { page: c.page, number: c.number };
    switch (c.kind) {
      case "frame": {
        const caption = el("span", { class: "frame-title" });
        return { control: c, root: el("div", { class: "frame", "data-control": ref }, caption), caption, dirty: false, awaiting: 0 };
      }
      case "label": {
        const root = el("span", { class: "label", "data-control": ref });
        return { control: c, root, caption: root, dirty: false, awaiting: 0 };
      }
      case "button": {
        const input = el("button", { class: "button", "data-control": ref });
        input.addEventListener("click", () => void this.send({ event: "press", ...at }));
        return { control: c, root: input, input, dirty: false, awaiting: 0 };
      }
      case "toggle": {
        const input = el("input", { type: "checkbox", id: `control-${ref}`, "data-control": ref });
        const caption = el("label", { for: `control-${ref}` });
        const d: Drawn = { control: c, root: el("span", { class: "toggle" }, input, caption), input, caption, dirty: false, awaiting: 0 };
        input.addEventListener("change", () => this.changed(d, { event: "toggle", ...at, on: input.checked }));
        return d;
      }
      case "textfield": {
        const input = el("input", { type: "text", class: "field", "data-control": ref, spellcheck: "false" });
        const d: Drawn = { control: c, root: input, input, dirty: false, awaiting: 0 };
        input.addEventListener("input", () => (d.dirty = true));
        // Enter and leaving the field commit the text (the change event fires on both).
        input.addEventListener("change", () => {
          d.dirty = false;
          this.changed(d, { event: "type", ...at, text: input.value });
        });
        input.addEventListener("keydown", (e) => {
          if (e.key === "Escape") {
            d.dirty = false;
            input.value = d.control.text;
          }
        });
        return d;
      }
      case "list": {
        const input = el("select", { class: "list", "data-control": ref });
        // A list one row high is drawn as a drop-down; a taller one shows its rows.
        const rows = Math.floor((c.height * SCALE) / 17);
        input.size = rows < 2 ? 1 : rows;
        const d: Drawn = { control: c, root: input, input, dirty: false, awaiting: 0 };
        input.addEventListener("change", () => {
          const item = Number(input.value);
          if (item > 0) this.changed(d, { event: "select", ...at, item });
        });
        return d;
      }
    }
  }

  // The user changed a control: the event goes to the host, and the control keeps what the user
  // did until the host has carried it out.
  private changed(d: Drawn, event: PageEvent): void {
    d.awaiting = Infinity;
    this.send(event).then(
      (id) => {
        if (d.awaiting !== Infinity) return;
        d.awaiting = id;
        // The host's state for this event may have come before its id did: draw it now, since no
        // further state need follow.
        if (this.done >= id) this.refresh(d, d.control);
      },
      () => (d.awaiting = 0),
    );
  }

  private refresh(d: Drawn, c: ControlState): void {
    d.control = c;
    if (d.caption) d.caption.textContent = c.text;
    d.root.classList.toggle("insensitive", !c.sensitive);
    const input = d.input;
    if (!input) return;
    input.disabled = !c.sensitive;
    if (this.done < d.awaiting) return;
    if (c.kind === "button") {
      input.textContent = c.text;
    } else if (c.kind === "toggle") {
      (input as HTMLInputElement).checked = c.value === 1;
    } else if (c.kind === "textfield") {
      if (!d.dirty) (input as HTMLInputElement).value = c.text;
    } else if (c.kind === "list") {
      const select = input as HTMLSelectElement;
      const texts = Array.from(select.options, (o) => o.text);
      if (texts.join("\n") !== c.items.join("\n") || texts.length !== c.items.length) {
        clear(select);
        c.items.forEach((item, i) => select.append(el("option", { value: String(i + 1) }, item)));
      }
      select.selectedIndex = c.selection - 1;
    }
  }
}

function place(e: HTMLElement, c: ControlState): void {
  e.style.left = px(c.x);
  e.style.top = px(c.y);
  if (c.width > 0) e.style.width = px(c.width);
  if (c.height > 0) e.style.height = px(c.height);
}
