/*
 * Turns the surface of one zone into named arrays of 32-bit elements and packs them into one byte
 * string. GeometryArrays sends the shape, and ValueArrays sends one variable in the same vertex or
 * element order, so both need the same surface for the values to fit the shape. Both report
 * failure before they add anything, so no half set is left behind. BinaryArrays collects the
 * arrays in body_ and counts them, and Bytes puts the header in front.
 */
#include "minihost/view/view_data.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "kernels/no_value.h"

namespace minihost::view {
namespace {

// Writes the lowest byte first by shifting, so the result does not depend on the host's byte
// order: 258 becomes the bytes 2, 1, 0, 0.
void PutUint(std::string* out, uint32_t v) {
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16),
                              static_cast<unsigned char>(v >> 24)};
  out->append(reinterpret_cast<const char*>(b), 4);
}

// The index of a coordinate variable: by name, else the data set's variable `fallback`.
int32_t CoordinateVar(const DataSet& data, const char* name, int32_t fallback) {
  const int32_t v = data.FindVar(name);
  if (v >= 0) return v;
  // With too few variables this is -1, which GeometryArrays reports as a missing coordinate.
  return fallback < static_cast<int32_t>(data.varNames.size()) ? fallback : -1;
}

}  // namespace

void BinaryArrays::Add(const std::string& name, ArrayType type, const void* data, size_t count) {
  PutUint(&body_, static_cast<uint32_t>(name.size()));
  body_ += name;
  // Zero bytes fill the name up to a multiple of four: "kind" gets none, "positions" (9
  // characters) gets 3. The other parts are multiples of four bytes, so the elements start at one
  // too.
  body_.append((4 - name.size() % 4) % 4, '\0');
  PutUint(&body_, static_cast<uint32_t>(type));
  PutUint(&body_, static_cast<uint32_t>(count));
  // Both element types are four bytes; the host's byte order is little-endian on every
  // platform minihost is built for, checked here once.
  static_assert(sizeof(float) == 4 && sizeof(uint32_t) == 4, "32-bit elements");
  const uint32_t probe = 1;
  unsigned char first;
  std::memcpy(&first, &probe, 1);
  if (first == 1) {
    body_.append(static_cast<const char*>(data), count * 4);
  } else {
    const uint32_t* words = static_cast<const uint32_t*>(data);
    for (size_t i = 0; i < count; ++i) PutUint(&body_, words[i]);
  }
  ++count_;
}

void BinaryArrays::AddFloats(const std::string& name, const std::vector<float>& values) {
  Add(name, ArrayType::Float32, values.data(), values.size());
}

void BinaryArrays::AddUints(const std::string& name, const std::vector<uint32_t>& values) {
  Add(name, ArrayType::Uint32, values.data(), values.size());
}

std::string BinaryArrays::Bytes() const {
  std::string out = "SBV1";
  PutUint(&out, count_);
  return out + body_;
}

bool GeometryArrays(const DataSet& data, int32_t zone, const ZoneSurface& surface,
                    BinaryArrays* out, std::string* error) {
  const int32_t axes[3] = {CoordinateVar(data, "X", 0), CoordinateVar(data, "Y", 1),
                           CoordinateVar(data, "Z", 2)};
  const Zone& z = data.zones[static_cast<size_t>(zone)];
  std::vector<float> positions(surface.vertexNodes.size() * 3);
  for (int a = 0; a < 3; ++a) {
    const FieldStore* f = axes[a] >= 0 && static_cast<size_t>(axes[a]) < z.vars.size()
                              ? z.vars[static_cast<size_t>(axes[a])].data.get()
                              : nullptr;
    // A vertex may use any node of the zone, so a field shorter than the node count is refused
    // before it is indexed.
    if (!f || f->location != ValueLocation_Nodal ||
        f->values.size() < static_cast<size_t>(z.NumNodes())) {
      *error = std::string("zone '") + z.name + "' has no nodal " + "XYZ"[a] + " coordinate";
      return false;
    }
    // Coordinates are interleaved by vertex: Y of vertex 2 goes to positions[2 * 3 + 1], entry 7.
    for (size_t v = 0; v < surface.vertexNodes.size(); ++v)
      positions[v * 3 + static_cast<size_t>(a)] =
          static_cast<float>(f->values[surface.vertexNodes[v]]);
  }
  out->AddUints("kind", {static_cast<uint32_t>(surface.kind)});
  out->AddFloats("positions", positions);
  out->AddUints("nodes", surface.vertexNodes);
  out->AddUints("triangles", surface.triangles);
  out->AddUints("triangleElems", surface.triangleElems);
  out->AddUints("lines", surface.lines);
  out->AddUints("lineElems", surface.lineElems);
  return true;
}

bool ValueArrays(const DataSet& data, int32_t zone, int32_t var, const ZoneSurface& surface,
                 BinaryArrays* out, std::string* error) {
  const Zone& z = data.zones[static_cast<size_t>(zone)];
  if (var < 0 || static_cast<size_t>(var) >= z.vars.size() ||
      !z.vars[static_cast<size_t>(var)].data) {
    *error = "no variable " + std::to_string(var + 1) + " in zone '" + z.name + "'";
    return false;
  }
  const FieldStore& f = *z.vars[static_cast<size_t>(var)].data;
  const bool nodal = f.location == ValueLocation_Nodal;
  // A zone that does not hold the variable sends no values (NaN) and no range; a value the
  // field does not hold (a short shared field) counts as no value too.
  const bool held = z.HoldsVar(static_cast<size_t>(var));
  auto at = [&](size_t i) {
    return held && i < f.values.size() ? static_cast<float>(f.values[i])
                                       : std::numeric_limits<float>::quiet_NaN();
  };
  std::vector<float> values;
  if (nodal) {
    values.reserve(surface.vertexNodes.size());
    for (uint32_t n : surface.vertexNodes) values.push_back(at(n));
  } else {
    // One value per triangle, then one per line, each from the element it came from; two triangles
    // of one element repeat its value.
    values.reserve(surface.triangleElems.size() + surface.lineElems.size());
    for (uint32_t e : surface.triangleElems) values.push_back(at(e));
    for (uint32_t e : surface.lineElems) values.push_back(at(e));
  }
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  // The range covers the whole zone, not just the surface, so it does not change with the surface
  // passed in.
  const size_t size =
      held ? std::min(f.values.size(), static_cast<size_t>(z.FieldSize(f.location))) : 0;
  for (size_t i = 0; i < size; ++i) {
    const double v = f.values[i];
    if (IsNoResult(v) || std::isinf(v)) continue;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  out->AddUints("location", {nodal ? 1u : 0u});
  out->AddUints("held", {held ? 1u : 0u});
  out->AddFloats("values", values);
  // When no value passed the loop, lo is still infinity and hi minus infinity, and the array is
  // sent empty. A constant field of 5 gives 5 and 5.
  out->AddFloats("range", lo <= hi
                              ? std::vector<float>{static_cast<float>(lo), static_cast<float>(hi)}
                              : std::vector<float>{});
  return true;
}

}  // namespace minihost::view
