/*
 * Builds depth profiles of node-located variables and lays them out as a plot. The points come
 * either from the nodes of a zone sorted by depth, or from where a vertical line cuts element
 * faces, with values interpolated inside the cut triangles. Both routes check the variables
 * through the same helper and fill a ProfileData with one series per variable. The scene builder
 * needs just that ProfileData and labels: it finds the axis ranges, merges coinciding series, then
 * adds frame, lines and legend. Functions that can fail return false and leave a message in
 * *error.
 */
#include "minihost/plot/profile.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "kernels/no_value.h"
#include "kernels/numerics.h"
#include "minihost/plot/layout.h"

namespace minihost::plot {
namespace {

// The node-located fields of the named variables in the zone; fails when none are named, one
// is missing or one is cell-centred.
bool NodeFields(const DataSet& data, int zone, const std::vector<std::string>& vars,
                std::vector<Field>* fields, std::string* error) {
  if (vars.empty()) {
    *error = "no variables given for the profile";
    return false;
  }
  // Slot v belongs to vars[v]; the callers index both lists with the same v.
  fields->assign(vars.size(), Field{});
  for (size_t v = 0; v < vars.size(); ++v) {
    if (!FindHeldField(data, zone, vars[v], &(*fields)[v], error)) return false;
    if ((*fields)[v].cellCentred) {
      *error = "variable '" + vars[v] + "' is cell-centred; a profile draws node-located values";
      return false;
    }
  }
  return true;
}

// Sorts the nodes by depth once and reads each variable in that order. It fills the depth label
// and the series; out->where is left to the caller.
bool Collect(const DataSet& data, int zone, const std::vector<int64_t>& nodes,
             const std::vector<std::string>& vars, const GeoFrame& frame, ProfileData* out,
             std::string* error) {
  std::vector<Field> fields;
  if (!NodeFields(data, zone, vars, &fields, error)) return false;
  std::vector<double> depth;
  if (!NodeDepths(data, zone, frame, &depth, &out->depthLabel, error)) return false;
  std::vector<int64_t> order = nodes;
  // The stable sort keeps nodes of equal depth in their incoming order: depths 5, 2, 5 for nodes
  // 0, 1, 2 give the order 1, 0, 2.
  std::stable_sort(order.begin(), order.end(),
                   [&](int64_t a, int64_t b) { return depth[a] < depth[b]; });
  // Cleared after the checks above, so a failure leaves the earlier series in place.
  out->series.clear();
  for (size_t v = 0; v < vars.size(); ++v) {
    ProfileSeries s;
    s.name = data.varNames[data.FindVar(vars[v])];
    for (int64_t n : order) {
      const double d = depth[n], value = (*fields[v].values)[n];
      // A node is dropped for this variable alone, so series may differ in length, while depth and
      // values within one series stay paired.
      if (IsMarkerOrInvalid(d) || IsMarkerOrInvalid(value)) continue;
      s.depth.push_back(d);
      s.values.push_back(value);
    }
    out->series.push_back(std::move(s));
  }
  return true;
}

}  // namespace

// The zone index must be valid, as it is used directly to size the node list.
bool ProfileOfZone(const DataSet& data, int zone, const std::vector<std::string>& vars,
                   const GeoFrame& frame, ProfileData* out, std::string* error) {
  std::vector<int64_t> nodes(static_cast<size_t>(data.zones[zone].NumNodes()));
  std::iota(nodes.begin(), nodes.end(), int64_t{0});
  out->where = "zone '" + data.zones[zone].name + "'";
  return Collect(data, zone, nodes, vars, frame, out, error);
}

namespace {

// Corners run around each face, so the triangles 0-1-2 and 0-2-3 of a row together cover it.
// Corner k + 4 lies across from corner k.
constexpr int kBrickFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                   {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
// Each row leaves out one of the four corners. The winding is not uniform, which the triangle test
// below tolerates.
constexpr int kTetFaces[4][3] = {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {0, 2, 3}};

// A crossing of the vertical line with a triangle: its nodes and barycentric weights.
struct Crossing {
  // w[k] belongs to node[k]. The weights sum to 1 up to rounding, and one may be as low as -1e-12.
  int64_t node[3];
  double w[3];
};

}  // namespace

// Collects the crossings once from geometry alone, then interpolates depth and each variable at
// them, so all series start from the same set of points.
bool ProfileAtXY(const DataSet& data, int zone, double x, double y,
                 const std::vector<std::string>& vars, const GeoFrame& frame, ProfileData* out,
                 std::string* error) {
  const Zone& z = data.zones[zone];
  const bool brick = z.type == ZoneType_FEBrick, tet = z.type == ZoneType_FETetra;
  const bool poly = z.type == ZoneType_FEPolyhedron;
  if ((!brick && !tet && !poly) || !z.conn) {
    *error = "zone '" + z.name + "' is not a volume zone (bricks, tetrahedra or polyhedra)";
    return false;
  }
  std::vector<Field> fields;
  if (!NodeFields(data, zone, vars, &fields, error)) return false;
  std::vector<double> north, east, down, depth;
  if (!GeoPositions(data, zone, frame, &north, &east, &down, error)) return false;
  if (!NodeDepths(data, zone, frame, &depth, &out->depthLabel, error)) return false;
  // The requested X, Y is turned by the frame's rotation into north and east, because the tests
  // below compare it with the nodes' north and east positions.
  const double m[3] = {x, y, 0};
  double g[3];
  Mat_Mult_Vec(frame.rot, m, g);
  const double pn = g[0], pe = g[1];
  const int64_t nodes = z.NumNodes();

  std::vector<Crossing> crossings;
  // Tests the point against the triangle seen from above. With a, b, c at (east, north) = (0, 0),
  // (4, 0), (0, 4) and the point at (1, 1), area is 16, wa = 8 / 16 = 0.5, wb = 4 / 16 = 0.25 and
  // wc = 0.25.
  auto triangle = [&](int64_t a, int64_t b, int64_t c) {
    if (a < 0 || b < 0 || c < 0 || a >= nodes || b >= nodes || c >= nodes) return;
    const double ea = east[a], na = north[a], eb = east[b], nb = north[b];
    const double ec = east[c], nc = north[c];
    if (pe < std::min({ea, eb, ec}) || pe > std::max({ea, eb, ec}) || pn < std::min({na, nb, nc}) ||
        pn > std::max({na, nb, nc}))
      return;
    // Twice the signed area. Its sign cancels in the divisions below, so the winding of the
    // triangle does not matter.
    const double area = (eb - ea) * (nc - na) - (nb - na) * (ec - ea);
    if (!(std::fabs(area) > 0)) return;  // a vertical face: the line runs along it or misses
    const double wa = ((eb - pe) * (nc - pn) - (nb - pn) * (ec - pe)) / area;
    const double wb = ((ec - pe) * (na - pn) - (nc - pn) * (ea - pe)) / area;
    const double wc = 1 - wa - wb;
    // The small negative limit keeps a point on an edge from being lost to rounding in both
    // triangles that share the edge. It may then be found twice, which the merging below allows
    // for.
    const double eps = -1e-12;
    if (wa < eps || wb < eps || wc < eps) return;
    crossings.push_back({{a, b, c}, {wa, wb, wc}});
  };
  if (brick || tet) {
    const std::vector<int64_t>& cn = z.conn->nodes;
    const size_t per = static_cast<size_t>(z.conn->nodesPerElem);
    // Stops before a trailing incomplete element; the test on per prevents an endless loop when it
    // is 0.
    for (size_t e = 0; per > 0 && e + per <= cn.size(); e += per) {
      const int64_t* c = &cn[e];
      // Elements whose horizontal extent misses the line are passed over quickly.
      double e0 = INFINITY, e1 = -INFINITY, n0 = INFINITY, n1 = -INFINITY;
      bool ok = true;
      for (size_t k = 0; k < per && ok; ++k) {
        ok = c[k] >= 0 && c[k] < nodes;
        if (!ok) break;
        e0 = std::min(e0, east[c[k]]), e1 = std::max(e1, east[c[k]]);
        n0 = std::min(n0, north[c[k]]), n1 = std::max(n1, north[c[k]]);
      }
      // One node index out of range drops the whole element, not just the faces that use it.
      if (!ok || pe < e0 || pe > e1 || pn < n0 || pn > n1) continue;
      if (brick) {
        for (const auto& f : kBrickFaces) {
          triangle(c[f[0]], c[f[1]], c[f[2]]);
          triangle(c[f[0]], c[f[2]], c[f[3]]);
        }
      } else {
        for (const auto& f : kTetFaces) triangle(c[f[0]], c[f[1]], c[f[2]]);
      }
    }
  } else {
    const Connectivity& cn = *z.conn;
    // The offsets hold one entry more than there are faces: face f uses the nodes from offset f up
    // to, but not including, offset f + 1.
    const size_t faces = cn.faceNodeOffsets.empty() ? 0 : cn.faceNodeOffsets.size() - 1;
    for (size_t f = 0; f < faces; ++f) {
      const int64_t b = cn.faceNodeOffsets[f], en = cn.faceNodeOffsets[f + 1];
      // A fan from the face's first node: five nodes p0 to p4 give p0-p1-p2, p0-p2-p3 and
      // p0-p3-p4. Fewer than three nodes give no triangle.
      for (int64_t k = b + 1; k + 1 < en; ++k)
        triangle(cn.faceNodes[b], cn.faceNodes[k], cn.faceNodes[k + 1]);
    }
  }
  if (crossings.empty()) {
    *error = "the vertical line at X = " + ValueLabel(x) + ", Y = " + ValueLabel(y) +
             " misses zone '" + z.name + "'";
    return false;
  }
  // Interpolates a node array at a crossing. A node of weight 0 is skipped, so a missing value
  // there does no harm; at a contributing node it makes the whole result kNoValue.
  auto at = [](const Crossing& c, const auto& v) {
    double sum = 0;
    for (int k = 0; k < 3; ++k) {
      if (c.w[k] == 0) continue;
      const double value = v[c.node[k]];
      if (IsMarkerOrInvalid(value)) return kNoValue;
      sum += c.w[k] * value;
    }
    return sum;
  };
  out->where = "vertical line at X = " + ValueLabel(x) + ", Y = " + ValueLabel(y) + ", zone '" +
               z.name + "'";
  out->series.clear();
  for (size_t v = 0; v < vars.size(); ++v) {
    // (depth, value) pairs in depth order; the same point found on several triangles or on
    // both elements of a face is kept once.
    std::vector<std::pair<double, double>> points;
    for (const Crossing& c : crossings) {
      const double d = at(c, depth), value = at(c, *fields[v].values);
      if (!IsMarkerOrInvalid(d) && !IsMarkerOrInvalid(value)) points.push_back({d, value});
    }
    // Pairs sort by depth and then by value, which brings duplicates together; the loop below
    // compares a point just with the last one kept.
    std::sort(points.begin(), points.end());
    ProfileSeries s;
    s.name = data.varNames[data.FindVar(vars[v])];
    for (const auto& p : points) {
      // At depth 2000 and value 30 the tolerance is 2e-6. Points at one depth with different
      // values are both kept, so a jump across a face stays visible.
      if (!s.depth.empty()) {
        const double tol = 1e-9 * std::max({1.0, std::fabs(p.first), std::fabs(p.second)});
        if (std::fabs(p.first - s.depth.back()) <= tol &&
            std::fabs(p.second - s.values.back()) <= tol)
          continue;
      }
      s.depth.push_back(p.first);
      s.values.push_back(p.second);
    }
    out->series.push_back(std::move(s));
  }
  return true;
}

namespace {
const Colour kSeriesColours[] = {
    {0.12, 0.47, 0.71, 1}, {1.00, 0.50, 0.05, 1}, {0.17, 0.63, 0.17, 1}, {0.84, 0.15, 0.16, 1},
    {0.58, 0.40, 0.74, 1}, {0.55, 0.34, 0.29, 1}, {0.89, 0.47, 0.76, 1}, {0.50, 0.50, 0.50, 1},
    {0.74, 0.74, 0.13, 1}, {0.09, 0.75, 0.81, 1}};
}  // namespace

Scene ProfileScene(const ProfileData& p, const ProfileLabels& labels, int width, int height) {
  Scene scene;
  scene.width = width;
  scene.height = height;
  // Value ranges of the two axes (top: axis 0, bottom: axis 1) and the depth range.
  double v[2][2] = {{INFINITY, -INFINITY}, {INFINITY, -INFINITY}};
  double d0 = INFINITY, d1 = -INFINITY;
  bool second = false;
  // An axis number other than 1 counts as axis 0, here and when the line is drawn.
  for (const ProfileSeries& s : p.series) {
    const int a = s.axis == 1 ? 1 : 0;
    second = second || a == 1;
    for (size_t i = 0; i < s.values.size(); ++i) {
      v[a][0] = std::min(v[a][0], s.values[i]), v[a][1] = std::max(v[a][1], s.values[i]);
      d0 = std::min(d0, s.depth[i]), d1 = std::max(d1, s.depth[i]);
    }
  }
  if (!(d0 <= d1)) d0 = 0, d1 = 1;
  for (auto& r : v) {
    // An axis without values gets 0 to 1. Of the positive ranges, 20 to 100 is widened to start at
    // 0, since 20 is below half of 100, while 60 to 100 is not.
    if (!(r[0] <= r[1])) r[0] = 0, r[1] = 1;
    // Values from 0 when they are all of one sign and not far from it, as stresses are.
    if (r[0] > 0 && r[0] < 0.5 * r[1]) r[0] = 0;
    NiceRange(&r[0], &r[1], 8);
  }
  const double v0 = v[0][0], v1 = v[0][1];
  // Depth 0 is kept on the axis even when the shallowest point lies deeper; negative depths extend
  // it upwards.
  d0 = std::min(d0, 0.0);
  NiceRange(&d0, &d1, 8);

  PlotFrame f;
  f.left = 92;
  f.right = width - 30;
  f.top = 110;
  // The larger margin leaves room for the second axis: ticks, their labels and a title 28 below
  // the frame.
  f.bottom = height - (second ? 72 : 30);
  f.x0 = v0, f.x1 = v1, f.y0 = d0, f.y1 = d1;
  f.yDown = true;
  AddFrame(&scene, f, labels.valueTitle, p.depthLabel, true);
  // The second quantity on an axis of its own below the plot; its lines are dashed.
  PlotFrame g = f;
  // Same rectangle and depth range as f, so equal depths line up between the two axes.
  g.x0 = v[1][0], g.x1 = v[1][1];
  if (second) {
    const Stroke ink{{0.15, 0.15, 0.15, 1}, 1.0, {}};
    const LinearMap X = g.X();
    const double step = NiceStep(g.x0, g.x1, 8);
    for (double t : NiceTicks(g.x0, g.x1, 8)) {
      scene.Line({X(t), g.bottom}, {X(t), g.bottom + 5}, ink);
      scene.Text({X(t), g.bottom + 8}, TickLabel(t, step), 12, HAlign::Centre, VAlign::Top);
    }
    scene.Text({(g.left + g.right) / 2, g.bottom + 28}, labels.secondTitle + " (dashed)", 14,
               HAlign::Centre, VAlign::Top);
  }

  // Series with the same points (S2 and SHmax where the vertical is principal, say) are drawn
  // once and named together in the legend.
  const double tol =
      1e-9 * std::max({1.0, std::fabs(v0), std::fabs(v1), std::fabs(d0), std::fabs(d1)});
  // Empty series do not match each other, so each gets its own legend entry marked as having no
  // values.
  auto same = [&](const ProfileSeries& a, const ProfileSeries& b) {
    if (a.axis != b.axis || a.values.size() != b.values.size() || a.values.empty()) return false;
    for (size_t i = 0; i < a.values.size(); ++i)
      if (std::fabs(a.values[i] - b.values[i]) > tol || std::fabs(a.depth[i] - b.depth[i]) > tol)
        return false;
    return true;
  };
  std::vector<LegendEntry> legend;
  std::vector<bool> drawn(p.series.size(), false);
  // Line widths depend on the number of lines, so a first pass counts them before anything is
  // drawn: three lines get widths 3.6, 2.8 and 2.0.
  std::vector<size_t> first;  // the first series of each line
  for (size_t k = 0; k < p.series.size(); ++k) {
    if (drawn[k]) continue;
    first.push_back(k);
    for (size_t j = k + 1; j < p.series.size(); ++j)
      if (!drawn[j] && same(p.series[k], p.series[j])) drawn[j] = true;
  }
  // The flags are reset so that the second pass repeats the same grouping, which keeps line below
  // first.size().
  std::fill(drawn.begin(), drawn.end(), false);
  int line = 0;
  for (size_t k = 0; k < p.series.size(); ++k) {
    if (drawn[k]) continue;
    const ProfileSeries& s = p.series[k];
    std::string names = s.name;
    for (size_t j = k + 1; j < p.series.size(); ++j) {
      if (!drawn[j] && same(s, p.series[j])) {
        drawn[j] = true;
        names += " = " + p.series[j].name;
      }
    }
    const Colour colour = kSeriesColours[line % 10];
    // Earlier lines are wider, so that where a line runs along a later one for a stretch
    // (both zero away from a fault, say) it still shows.
    const double width = 2.0 + 0.8 * double(first.size() - 1 - line);
    // Colours repeat after ten lines, so the eleventh has the colour of the first but is dashed,
    // like lines of the second axis.
    const Stroke stroke{
        colour, width,
        line >= 10 || s.axis == 1 ? std::vector<double>{6, 3} : std::vector<double>{}};
    ++line;
    const PlotFrame& axis = s.axis == 1 ? g : f;
    PathShape path;
    for (size_t i = 0; i < s.values.size(); ++i)
      path.points.push_back(axis.At(s.values[i], s.depth[i]));
    path.stroke = stroke;
    scene.Add(path);
    // Dots mark the single points while there are few enough to tell apart.
    if (s.values.size() <= 80) {
      for (const Point& q : path.points) {
        ArcShape dot;
        dot.centre = q;
        dot.radius = 2.6;
        dot.fill = colour;
        scene.Add(dot);
      }
    }
    legend.push_back(
        {s.values.empty() ? names + " (no values)" : names, {colour, 2.5, stroke.dash}, false, {}});
  }
  // Placed upwards from the bottom by 18 per entry, so it must follow the loop: three entries
  // start 82 above the frame's bottom.
  AddLegend(&scene, f.left + 12, f.bottom - 14 - 7 * 2 - 18.0 * legend.size(), legend);
  scene.Text({f.left, 28}, labels.title, 16, HAlign::Left, VAlign::Baseline, 0, true);
  scene.Text({f.left, 50}, "Profile along " + p.where, 12);
  return scene;
}

}  // namespace minihost::plot
