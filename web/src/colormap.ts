// Colour maps of the 3D view: viridis (perceptually uniform) for values, a blue-white-red map
// centred on 0 for differences (variables whose names start with "D_"), grey for no value.

import type { NoValueRule } from "./api";

type Stop = [number, number, number];

const VIRIDIS: Stop[] = [
  [0x44, 0x01, 0x54], [0x48, 0x28, 0x78], [0x3e, 0x49, 0x89], [0x31, 0x68, 0x8e], [0x26, 0x82, 0x8e],
  [0x1f, 0x9e, 0x89], [0x35, 0xb7, 0x79], [0x6e, 0xce, 0x58], [0xfd, 0xe7, 0x25],
];
const DIVERGING: Stop[] = [
  [0x21, 0x66, 0xac], [0x67, 0xa9, 0xcf], [0xd1, 0xe5, 0xf0], [0xf7, 0xf7, 0xf7], [0xfd, 0xdb, 0xc7],
  [0xef, 0x8a, 0x62], [0xb2, 0x18, 0x2b],
];
export const NO_VALUE_COLOUR: Stop = [0x9a, 0x9a, 0x9a];

// Writes the no-value grey (0..1) to out[at..at+2].
export function noValueRgb(out: number[], at: number): void {
  out[at] = NO_VALUE_COLOUR[0] / 255;
  out[at + 1] = NO_VALUE_COLOUR[1] / 255;
  out[at + 2] = NO_VALUE_COLOUR[2] / 255;
}

// The server's no-value rule (its markers and their tolerance), set from the data set's state.
// Each marker's tolerance is worked out once here, as isNoValue runs for every vertex. The
// values come as 32-bit floats, so the tolerance is at least the float spacing at the marker.
let markers: number[] = [];
let tolerances: number[] = [];

export function setNoValueRule(r: NoValueRule | undefined): void {
  if (!r) return;
  markers = r.markers;
  tolerances = r.markers.map((m) => Math.max(r.tolerance, Math.abs(m) * 2 ** -23));
}

// Whether a value is no result: NaN, or within the tolerance of a marker.
export function isNoValue(v: number): boolean {
  if (Number.isNaN(v)) return true;
  for (let i = 0; i < markers.length; ++i) if (Math.abs(v - markers[i]) <= tolerances[i]) return true;
  return false;
}

// How the colour bar's ends are chosen: the data's range, symmetric about 0, or typed.
export interface RangeChoice {
  mode: "auto" | "symmetric" | "typed";
  low?: number;
  high?: number;
}

export function isDifference(variable: string): boolean {
  return variable.startsWith("D_");
}

export class ColourScale {
  readonly low: number;
  readonly high: number;
  private readonly stops: Stop[];

  // The data's range; a difference (or the symmetric choice) gets a range symmetric about 0,
  // a typed range its ends.
  constructor(
    readonly min: number,
    readonly max: number,
    readonly diverging: boolean,
    choice: RangeChoice = { mode: "auto" },
  ) {
    const symmetric = diverging || choice.mode === "symmetric";
    this.stops = symmetric ? DIVERGING : VIRIDIS;
    const typed = choice.mode === "typed" && Number.isFinite(choice.low) && Number.isFinite(choice.high) && choice.high! > choice.low!;
    if (typed) {
      this.low = choice.low!;
      this.high = choice.high!;
    } else if (symmetric) {
      const m = Math.max(Math.abs(min), Math.abs(max)) || 1;
      this.low = -m;
      this.high = m;
    } else {
      this.low = min;
      this.high = max > min ? max : min + 1;
    }
  }

  // Red, green and blue in 0..1 of a value.
  rgb(v: number, out: number[], at: number): void {
    if (isNoValue(v)) {
      noValueRgb(out, at);
      return;
    }
    const t = Math.min(1, Math.max(0, (v - this.low) / (this.high - this.low)));
    this.at(t, out, at);
  }

  at(t: number, out: number[], at: number): void {
    const x = t * (this.stops.length - 1);
    const i = Math.min(this.stops.length - 2, Math.floor(x));
    const f = x - i;
    const a = this.stops[i];
    const b = this.stops[i + 1];
    for (let k = 0; k < 3; ++k) out[at + k] = (a[k] + (b[k] - a[k]) * f) / 255;
  }

  // The map as a CSS gradient from low (left) to high.
  gradient(): string {
    const parts = this.stops.map((s, i) => `rgb(${s.join(",")}) ${((100 * i) / (this.stops.length - 1)).toFixed(1)}%`);
    return `linear-gradient(to right, ${parts.join(", ")})`;
  }
}

// A value as the colour bar and the node list show it.
export function formatValue(v: number | null): string {
  if (v === null) return "–";
  if (v === 0) return "0";
  const a = Math.abs(v);
  if (a >= 1e6 || a < 1e-3) return v.toExponential(4);
  return Number(v.toPrecision(6)).toString();
}
