/*
 * Cuts a zone with a plane by testing on which side each element corner lies and interpolating
 * along the edges whose ends differ. Surface zones yield segments and volume zones yield
 * triangles, with bricks first split into tetrahedra so that one cutting routine serves both.
 * Positions, values and SHmax directions collect in local vectors and reach the output at the very
 * end, so a failure adds nothing to it. A zone that cannot be cut skips both loops and still
 * succeeds, with empty arrays.
 */
#include "minihost/view/section.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "kernels/no_value.h"

namespace minihost::view {
namespace {

// A brick's corners 0..7 split into six tetrahedra around its diagonal 0-6.
constexpr int kBrickTets[6][4] = {{0, 5, 1, 6}, {0, 1, 2, 6}, {0, 2, 3, 6},
                                  {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}};
// The order of these edges fixes the order of the cut points, and the quadrilateral split in
// SectionArrays depends on it.
constexpr int kTetEdges[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};

// Null unless the zone has the variable at its nodes with a value for every node. The cutting
// loops rely on this: once a node index is checked against NumNodes, coordinates and directions
// are read without another size test.
const FieldStore* NodalField(const DataSet& data, const Zone& z, const char* name) {
  const int32_t v = data.FindVar(name);
  if (v < 0 || static_cast<size_t>(v) >= z.vars.size()) return nullptr;
  const FieldStore* f = z.vars[static_cast<size_t>(v)].data.get();
  return f && f->location == ValueLocation_Nodal &&
                 f->values.size() >= static_cast<size_t>(z.NumNodes())
             ? f
             : nullptr;
}

// One crossing of a tetrahedron edge with the plane: its position, the field's value and the
// interpolated SHmax vector, which is zero when no glyphs are wanted.
struct CutPoint {
  double p[3];
  double value;
  double sh[3];
};

}  // namespace

bool SectionArrays(const DataSet& data, int32_t zone, int32_t var, const SectionPlane& plane,
                   bool glyphs, BinaryArrays* out, std::string* error) {
  // The zone index must be valid; unlike the variable, it is not checked here.
  const Zone& z = data.zones[static_cast<size_t>(zone)];
  const double* n = plane.normal;
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // The negated comparison catches a NaN normal as well as a zero one, and the second test catches
  // an infinite one. The length serves no other purpose, because it cancels out of the fractions
  // below.
  if (!(length > 0) || !std::isfinite(length)) {
    *error = "the section plane has no direction";
    return false;
  }
  const FieldStore* field = nullptr;
  if (var >= 0) {
    if (static_cast<size_t>(var) >= z.vars.size() || !z.vars[static_cast<size_t>(var)].data) {
      *error = "no variable " + std::to_string(var + 1) + " in zone '" + z.name + "'";
      return false;
    }
    // A variable that exists but is not held by the zone leaves the field null: the section is
    // still cut, with NaN values.
    if (z.HoldsVar(static_cast<size_t>(var))) field = z.vars[static_cast<size_t>(var)].data.get();
  }
  const bool nodal = field && field->location == ValueLocation_Nodal;
  const FieldStore* xyz[3] = {NodalField(data, z, "X"), NodalField(data, z, "Y"),
                              NodalField(data, z, "Z")};
  const FieldStore* sh[3] = {NodalField(data, z, "SHx"), NodalField(data, z, "SHy"),
                             NodalField(data, z, "SHz")};
  // Glyphs need all three components at the nodes; otherwise they are dropped without an error.
  const bool withGlyphs = glyphs && sh[0] && sh[1] && sh[2];
  std::vector<float> positions, values, glyphAt, glyphDirection;
  // The limits start reversed, so lo <= hi at the end proves that at least one real value was
  // seen.
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  const bool surface = z.type == ZoneType_FETriangle || z.type == ZoneType_FEQuad;
  const int corners = z.type == ZoneType_FEBrick      ? 8
                      : z.type == ZoneType_FETetra    ? 4
                      : z.type == ZoneType_FEQuad     ? 4
                      : z.type == ZoneType_FETriangle ? 3
                                                      : 0;
  // The size tests let the loops read the corner nodes of every element without further checks.
  const bool drawable = corners > 0 && xyz[0] && xyz[1] && xyz[2] && z.conn &&
                        z.conn->nodesPerElem == corners &&
                        z.conn->nodes.size() >= static_cast<size_t>(z.NumElems()) * corners;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Cell-centred fields are indexed by element and nodal ones by node; a missing field or an index
  // past its end gives NaN.
  auto valueAt = [&](int64_t node, int64_t elem) {
    if (!field) return nan;
    const size_t i = static_cast<size_t>(nodal ? node : elem);
    return i < field->values.size() ? field->values[i] : nan;
  };
  // The value at a fraction f of the way from node a to node b of element e.
  auto between = [&](int64_t a, int64_t b, int64_t e, double f) {
    // Nodal values 10 and 20 at f = 0.25 give 12.5. Blending a marker would yield an
    // ordinary-looking number, so it is passed on whole. A cell-centred value is the same along
    // the entire edge.
    const double va = valueAt(a, e), vb = valueAt(b, e);
    // A marker at either end is no value in between.
    return !nodal ? va : IsNoResult(va) ? va : IsNoResult(vb) ? vb : va + f * (vb - va);
  };
  auto widen = [&](double v) {
    if (!IsNoResult(v) && std::isfinite(v)) {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  };
  std::vector<float> segments, segmentValues;
  // The signed distance is scaled by the normal's length, which matters neither for the sign nor
  // for the ratio f.
  auto distanceOf = [&](int64_t node) {
    double d = 0;
    for (int k = 0; k < 3; ++k)
      d += (xyz[k]->values[static_cast<size_t>(node)] - plane.point[k]) * n[k];
    return d;
  };
  // A surface's trace: each face's edges that cross the plane give the ends of a segment (two
  // pairs where a warped quadrilateral is crossed four times).
  for (int64_t e = 0; drawable && surface && e < z.NumElems(); ++e) {
    const int64_t* nodes = z.conn->nodes.data() + e * corners;
    bool inside = true;
    for (int c = 0; c < corners; ++c) inside = inside && nodes[c] >= 0 && nodes[c] < z.NumNodes();
    // An element that names a node outside the zone is left out, and the rest of the zone is still
    // cut.
    if (!inside) continue;
    double distance[4];
    for (int c = 0; c < corners; ++c) distance[c] = distanceOf(nodes[c]);
    // Sign changes round a face come in pairs: each pair is a segment.
    for (int c = 0; c < corners; ++c) {
      const int a = c, b = (c + 1) % corners;
      // A corner exactly on the plane counts as above. As the sides differ past this line, the
      // divisor below cannot be zero: distances 3 and -1 give f = 3 / 4 = 0.75.
      if ((distance[a] >= 0) == (distance[b] >= 0)) continue;
      const double f = distance[a] / (distance[a] - distance[b]);
      for (int k = 0; k < 3; ++k) {
        const double pa = xyz[k]->values[static_cast<size_t>(nodes[a])];
        const double pb = xyz[k]->values[static_cast<size_t>(nodes[b])];
        segments.push_back(static_cast<float>(pa + f * (pb - pa)));
      }
      const double v = between(nodes[a], nodes[b], e, f);
      segmentValues.push_back(static_cast<float>(v));
      widen(v);
    }
  }
  for (int64_t e = 0; drawable && !surface && e < z.NumElems(); ++e) {
    const int64_t* nodes = z.conn->nodes.data() + e * corners;
    bool inside = true;
    for (int c = 0; c < corners; ++c) inside = inside && nodes[c] >= 0 && nodes[c] < z.NumNodes();
    if (!inside) continue;
    double distance[8];
    bool above = false, below = false;
    for (int c = 0; c < corners; ++c) {
      distance[c] = distanceOf(nodes[c]);
      (distance[c] >= 0 ? above : below) = true;
    }
    // An element that touches the plane from above has no corner below and is skipped, while its
    // neighbour below is cut along the shared face. A plane at z = 1 between bricks 0..1 and 1..2
    // is therefore drawn once.
    if (!above || !below) continue;
    double centre[3] = {0, 0, 0}, direction[3] = {0, 0, 0};
    int cutPoints = 0;
    const int tets = corners == 8 ? 6 : 1;
    for (int t = 0; t < tets; ++t) {
      const int* corner = corners == 8 ? kBrickTets[t] : kBrickTets[0];
      int c4[4];
      // A tetrahedron uses its own corners 0 to 3; a brick takes them from the table.
      for (int k = 0; k < 4; ++k) c4[k] = corners == 8 ? corner[k] : k;
      // Four places are enough: one corner against three crosses three edges, and two against two
      // crosses four.
      std::array<CutPoint, 4> cut;
      int count = 0;
      for (const auto& edge : kTetEdges) {
        const int a = c4[edge[0]], b = c4[edge[1]];
        if ((distance[a] >= 0) == (distance[b] >= 0)) continue;
        const double f = distance[a] / (distance[a] - distance[b]);
        const size_t na = static_cast<size_t>(nodes[a]), nb = static_cast<size_t>(nodes[b]);
        CutPoint& p = cut[static_cast<size_t>(count++)];
        for (int k = 0; k < 3; ++k) {
          p.p[k] = xyz[k]->values[na] + f * (xyz[k]->values[nb] - xyz[k]->values[na]);
          p.sh[k] =
              withGlyphs ? sh[k]->values[na] + f * (sh[k]->values[nb] - sh[k]->values[na]) : 0;
        }
        p.value = between(nodes[a], nodes[b], e, f);
      }
      // Skips tetrahedra of a cut brick that lie entirely on one side of the plane.
      if (count < 3) continue;
      // Four cut points come in the order of the edges 01 02 13 23 (or its mirror): 0 1 3 2
      // goes round the quadrilateral.
      const int order[2][3] = {{0, 1, 3}, {0, 3, 2}};
      const int triangles = count == 4 ? 2 : 1;
      for (int tri = 0; tri < triangles; ++tri) {
        for (int k = 0; k < 3; ++k) {
          // Triangles do not share vertices. Their winding does not follow the plane's normal
          // either: corner 0 alone above or alone below gives the same order.
          const CutPoint& p = cut[static_cast<size_t>(count == 4 ? order[tri][k] : k)];
          for (int a = 0; a < 3; ++a) positions.push_back(static_cast<float>(p.p[a]));
          values.push_back(static_cast<float>(p.value));
          widen(p.value);
        }
      }
      // Sums run over all tetrahedra of the element, so a brick gets one glyph. Points on edges
      // shared by several tetrahedra count more than once, which makes the centre a weighted mean.
      for (int k = 0; k < count; ++k) {
        for (int a = 0; a < 3; ++a) {
          centre[a] += cut[static_cast<size_t>(k)].p[a];
          direction[a] += cut[static_cast<size_t>(k)].sh[a];
        }
        ++cutPoints;
      }
    }
    const double d = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                               direction[2] * direction[2]);
    // The direction sum is normalised, so it needs no division by the count. Directions that
    // cancel out or hold NaN fail d > 0 and give no glyph.
    if (withGlyphs && cutPoints > 0 && d > 0) {
      for (int a = 0; a < 3; ++a) {
        glyphAt.push_back(static_cast<float>(centre[a] / cutPoints));
        glyphDirection.push_back(static_cast<float>(direction[a] / d));
      }
    }
  }
  // All seven arrays are added whatever the zone type, and those that do not apply stay empty, so
  // a reader can rely on the names being there.
  out->AddFloats("positions", positions);
  out->AddFloats("values", values);
  out->AddFloats("range", lo <= hi
                              ? std::vector<float>{static_cast<float>(lo), static_cast<float>(hi)}
                              : std::vector<float>{});
  out->AddFloats("glyphPositions", glyphAt);
  out->AddFloats("glyphDirections", glyphDirection);
  out->AddFloats("segments", segments);
  out->AddFloats("segmentValues", segmentValues);
  return true;
}

}  // namespace minihost::view
