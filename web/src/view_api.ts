// The views' requests: binary arrays of the 3D view, the values at a node, the plot pictures.
import { readView } from "./api";

// A block of named arrays as minihost sends it: "SBV1", the array count, then per array its
// name (length, bytes padded to 4), type (1 float32, 2 uint32), count and elements, all
// little-endian and four-byte aligned.
export type Arrays = Map<string, Float32Array | Uint32Array>;

export function decodeArrays(buffer: ArrayBuffer): Arrays {
  const view = new DataView(buffer);
  const magic = String.fromCharCode(...new Uint8Array(buffer, 0, Math.min(4, buffer.byteLength)));
  if (magic !== "SBV1") throw new Error("The server sent no array block.");
  const arrays: Arrays = new Map();
  let at = 8;
  const count = view.getUint32(4, true);
  for (let i = 0; i < count; ++i) {
    const length = view.getUint32(at, true);
    const name = new TextDecoder().decode(new Uint8Array(buffer, at + 4, length));
    at += 4 + Math.ceil(length / 4) * 4;
    const type = view.getUint32(at, true);
    const n = view.getUint32(at + 4, true);
    at += 8;
    if (at + n * 4 > buffer.byteLength) throw new Error(`The array ${name} is cut short.`);
    arrays.set(name, type === 1 ? new Float32Array(buffer, at, n) : new Uint32Array(buffer, at, n));
    at += n * 4;
  }
  return arrays;
}

async function arrays(path: string): Promise<Arrays> {
  return decodeArrays(await (await readView(path)).arrayBuffer());
}

export interface ZoneGeometry {
  kind: number; // 0 volume boundary, 1 surface, 2 lines
  positions: Float32Array;
  nodes: Uint32Array; // 0-based node per vertex
  triangles: Uint32Array;
  triangleElems: Uint32Array;
  lines: Uint32Array;
  lineElems: Uint32Array;
}

export interface ZoneValues {
  nodal: boolean;
  held: boolean; // the zone holds the variable (else every value is NaN)
  values: Float32Array; // per vertex (nodal), or per triangle then per segment
  range: [number, number] | null;
}

export async function zoneGeometry(zone: number): Promise<ZoneGeometry> {
  const a = await arrays(`/api/view/geometry?zone=${zone}`);
  const u = (name: string) => (a.get(name) as Uint32Array | undefined) ?? new Uint32Array();
  return {
    kind: u("kind")[0] ?? 1,
    positions: (a.get("positions") as Float32Array | undefined) ?? new Float32Array(),
    nodes: u("nodes"),
    triangles: u("triangles"),
    triangleElems: u("triangleElems"),
    lines: u("lines"),
    lineElems: u("lineElems"),
  };
}

export async function zoneValues(zone: number, variable: number): Promise<ZoneValues> {
  const a = await arrays(`/api/view/values?zone=${zone}&var=${variable}`);
  const range = a.get("range");
  return {
    nodal: (a.get("location") as Uint32Array)[0] === 1,
    held: ((a.get("held") as Uint32Array | undefined)?.[0] ?? 1) === 1,
    values: (a.get("values") as Float32Array | undefined) ?? new Float32Array(),
    range: range && range.length === 2 ? [range[0], range[1]] : null,
  };
}

export interface NodeValues {
  zone: number;
  zoneName: string;
  node: number;
  elem?: number;
  values: { name: string; location: "node" | "cell"; held: boolean; value: number | null }[];
  volume?: { zone: number; zoneName: string; node: number; distance: number }; // the volume's node there
}

export async function nodeValues(zone: number, node: number, elem: number): Promise<NodeValues> {
  return (await (await readView(`/api/view/node?zone=${zone}&node=${node}&elem=${elem}`)).json()) as NodeValues;
}

// The picture as SVG text, drawn by minihost's own plot code.
export async function plotSvg(kind: string, args: string): Promise<string> {
  const query = new URLSearchParams({ kind, args });
  return (await readView(`/api/plot?${query}`)).text();
}

export interface Section {
  positions: Float32Array; // three vertices per triangle
  values: Float32Array; // per vertex
  range: [number, number] | null;
  glyphPositions: Float32Array;
  glyphDirections: Float32Array;
  segments: Float32Array; // a surface's trace: both ends (x, y, z) per segment
  segmentValues: Float32Array; // per end
}

// The cut of a zone by the plane through `point` with `normal` (model coordinates): faces
// for a volume, the trace (segments) for a surface.
export async function zoneSection(zone: number, variable: number, point: number[], normal: number[], glyphs: boolean): Promise<Section> {
  const query = new URLSearchParams({
    zone: String(zone),
    var: String(variable),
    px: String(point[0]),
    py: String(point[1]),
    pz: String(point[2]),
    nx: String(normal[0]),
    ny: String(normal[1]),
    nz: String(normal[2]),
    glyphs: glyphs ? "1" : "0",
  });
  const a = await arrays(`/api/view/section?${query}`);
  const f = (name: string) => (a.get(name) as Float32Array | undefined) ?? new Float32Array();
  const range = f("range");
  return {
    positions: f("positions"),
    values: f("values"),
    range: range.length === 2 ? [range[0], range[1]] : null,
    glyphPositions: f("glyphPositions"),
    glyphDirections: f("glyphDirections"),
    segments: f("segments"),
    segmentValues: f("segmentValues"),
  };
}
