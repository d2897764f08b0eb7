// Colour maps of the 3D view: viridis (perceptually uniform) for values, a blue-white-red map
// centred on 0 for differences (variables whose names start with "D_"), grey for no value.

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

export function isNoValue(v: number): boolean {
  return v === -999 || v === -9999 || Number.isNaN(v);
}

export function isDifference(variable: string): boolean {
  return variable.startsWith("D_");
}

export class ColourScale {
  readonly low: number;
  readonly high: number;
  private readonly stops: Stop[];

  // The data's range; a difference gets a range symmetric about 0.
  constructor(
    readonly min: number,
    readonly max: number,
    readonly diverging: boolean,
  ) {
    this.stops = diverging ? DIVERGING : VIRIDIS;
    if (diverging) {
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
    let c: Stop;
    if (isNoValue(v)) {
      c = NO_VALUE_COLOUR;
      out[at] = c[0] / 255;
      out[at + 1] = c[1] / 255;
      out[at + 2] = c[2] / 255;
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
  if (v === null) return "—";
  if (v === 0) return "0";
  const a = Math.abs(v);
  if (a >= 1e6 || a < 1e-3) return v.toExponential(4);
  return Number(v.toPrecision(6)).toString();
}
