// The units of the values the page shows. The server says what each variable measures: the
// add-ons' results by their catalogue (stresses are the model's stress times the stress scaling
// factor), the model's stress components, or other values of the model. Model stresses are in
// pascal, results in the unit the scaling factor makes of pascal (MPa for the usual -1e-6).
import type { DataSetInfo, DialogState } from "./api";

export type Quantity = "stress" | "length" | "angle" | "ratio" | "unit vector" | "model stress" | "model";

export const DEFAULT_SCALE = -1e-6; // the add-ons' initial stress scaling factor
export const DEFAULT_AXES = [90, 0, 0, 0]; // the add-ons' initial axes: X east, Y north
let stressScale = DEFAULT_SCALE;
let modelAxes = DEFAULT_AXES;

// The unit that |scale| times pascal is in: MPa for 1e-6, kPa for 1e-3, Pa for 1; another
// factor as the number of pascal in one unit ("1e+5 Pa" for 1e-5).
export function scaledStressUnit(scale: number): string {
  const a = Math.abs(scale);
  const named: [number, string][] = [[1e-9, "GPa"], [1e-6, "MPa"], [1e-3, "kPa"], [1, "Pa"]];
  for (const [s, name] of named) if (Math.abs(a - s) <= s * 1e-9) return name;
  if (!(a > 0) || !Number.isFinite(a)) return "scaled stress unit";
  return `${Number((1 / a).toPrecision(6)).toExponential()} Pa`;
}

// The stress scaling factor and the model's axes as the dialog's page 1 shows them (the fields
// beside their labels); the add-ons' initial values while there is no dialog.
export function readModelFrame(dialog: DialogState | null): void {
  const page = dialog?.pages.find((p) => p.number === 1);
  if (!page) return;
  // The text fields on a label's row right of it, from left to right.
  const fieldsOf = (text: string): number[] => {
    const label = page.controls.find((c) => c.kind === "label" && c.text.trim() === text);
    if (!label) return [];
    const fields = page.controls.filter((c) => c.kind === "textfield" && c.x > label.x && Math.abs(c.y - label.y) < 150);
    fields.sort((a, b) => a.x - b.x);
    return fields.map((f) => Number(f.text));
  };
  const [value] = fieldsOf("Stress scaling factor");
  if (value !== undefined && Number.isFinite(value) && value !== 0) stressScale = value;
  // Trend and plunge of the model's X and Y axes.
  const axes = [...fieldsOf("X axes").slice(0, 2), ...fieldsOf("Y axes").slice(0, 2)];
  if (axes.length === 4 && axes.every(Number.isFinite)) modelAxes = axes;
}

// Trend and plunge of the model's X and of its Y axis, as the dialog's page 1 shows them.
export function currentAxes(): number[] {
  return modelAxes;
}

export function currentStressScale(): number {
  return stressScale;
}

// The stress scaling factor of the dialog at each data revision the page has seen: a result
// the add-on computed here keeps the unit of the factor it was computed with, also when the
// factor is changed afterwards.
const scaleAtRevision = new Map<number, number>();
export function noteRevision(revision: number): void {
  if (!scaleAtRevision.has(revision)) scaleAtRevision.set(revision, stressScale);
}

// The stress scaling factor of a variable's values: the one in force at the first revision the
// page saw from the one at which the add-on altered it (0: read from a file, or altered before
// this page was opened: the dialog's factor).
export function scaleOf(altered: number | undefined): number {
  if (!altered) return stressScale;
  let at = Infinity;
  for (const r of scaleAtRevision.keys()) if (r >= altered && r < at) at = r;
  return scaleAtRevision.get(at) ?? stressScale;
}

// The unit label of a quantity ("" for ratios, unit vectors and values of the model whose unit
// the data file does not say); stresses in the unit of the stress scaling factor given.
export function unitOf(quantity: Quantity | undefined, scale = stressScale): string {
  switch (quantity) {
    case "stress":
      return scaledStressUnit(scale);
    case "model stress":
      return "Pa";
    case "length":
      return "m";
    case "angle":
      return "°";
    default:
      return "";
  }
}

// Whether the values are the model's (read from the data file) rather than the add-ons' results.
export function isModelValue(quantity: Quantity | undefined): boolean {
  return quantity === undefined || quantity === "model" || quantity === "model stress";
}

// What each variable measures, by name ("model" where the server does not say).
export function quantitiesOf(data: DataSetInfo): Map<string, Quantity> {
  return new Map(data.variables.map((v, i) => [v, data.quantities?.[i] ?? "model"]));
}

// The revision at which the add-on last altered each variable, by name (0: as read).
export function alteredOf(data: DataSetInfo): Map<string, number> {
  return new Map(data.variables.map((v, i) => [v, data.altered?.[i] ?? 0]));
}
