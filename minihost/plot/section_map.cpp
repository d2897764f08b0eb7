/*
 * Cuts a volume zone at one horizontal level and draws the result as a map. ComputeSection finds
 * where element edges cross the level, turns the crossings of an element into a convex polygon
 * with Hull, and paints the polygons as triangle fans through Rasteriser into a SectionRaster.
 * MapScene needs such a filled raster and turns it into an image with frame, direction ticks,
 * north arrow and colour bar. Directions travel as the cosine and sine of the doubled angle until
 * Azimuth converts them back. Cells that no polygon covers stay NAN, while missing data carries
 * kNoValue.
 */
#include "minihost/plot/section_map.h"

#include <algorithm>
#include <cmath>

#include "kernels/no_value.h"
#include "kernels/numerics.h"
#include "minihost/plot/layout.h"

namespace minihost::plot {
namespace {

// A point of the cut: position and the values carried there (the variable, and cos 2a,
// sin 2a of SHazi).
struct CutPoint {
  double e, n;
  double v[3];
};

// Pairs of local corner numbers: the ring 0 to 3, the ring 4 to 7, then the four edges that join
// the rings.
constexpr int kBrickEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                    {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
constexpr int kTetEdges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};

// Twice the signed area of the triangle o, a, b, positive when it runs counter-clockwise with east
// to the right and north up: (0,0), (1,0), (0,1) gives 1. Hull relies on the sign, Rasteriser on
// the ratio of two such areas.
double Cross(const CutPoint& o, const CutPoint& a, const CutPoint& b) {
  return (a.e - o.e) * (b.n - o.n) - (a.n - o.n) * (b.e - o.e);
}

// Convex hull (counter-clockwise) of the points, in place; returns its size.
size_t Hull(std::vector<CutPoint>& p, std::vector<CutPoint>& hull) {
  // The two passes below need the points ordered by east, then north. This reorders the caller's
  // vector.
  std::sort(p.begin(), p.end(), [](const CutPoint& a, const CutPoint& b) {
    return a.e < b.e || (a.e == b.e && a.n < b.n);
  });
  hull.clear();
  if (p.size() < 3) return 0;
  // The first pass builds the lower chain from west to east, the second the upper chain back from
  // east to west.
  for (int pass = 0; pass < 2; ++pass) {
    const size_t start = hull.size();
    for (size_t k = 0; k < p.size(); ++k) {
      const CutPoint& q = pass == 0 ? p[k] : p[p.size() - 1 - k];
      // Popping at zero as well as at right turns removes repeated and collinear points, which
      // arise because neighbouring edges share nodes. The bound start + 2 keeps the second pass
      // from eating into the first chain.
      while (hull.size() >= start + 2 && Cross(hull[hull.size() - 2], hull.back(), q) <= 0)
        hull.pop_back();
      hull.push_back(q);
    }
    // The last point of one chain is the first of the other, so it is dropped to appear once.
    hull.pop_back();
  }
  // Points that all lie on one line leave two entries here, which counts as no polygon.
  return hull.size() >= 3 ? hull.size() : 0;
}

// Paints triangles into a raster that it does not own. The raster's extent, rows, columns and
// value arrays must be set before the first Triangle call, and cos2 and sin2 too when layers is
// above 1.
class Rasteriser {
 public:
  Rasteriser(SectionRaster* s, int layers) : s_(s), layers_(layers) {}
  void Triangle(const CutPoint& a, const CutPoint& b, const CutPoint& c) {
    const double area = Cross(a, b, c);
    // Written as a negation so that a NaN area is rejected along with a zero one; the weights
    // below divide by it.
    if (!(std::fabs(area) > 0)) return;
    const double cw = (s_->east1 - s_->east0) / s_->columns;
    const double ch = (s_->north1 - s_->north0) / s_->rows;
    const double emin = std::min({a.e, b.e, c.e}), emax = std::max({a.e, b.e, c.e});
    const double nmin = std::min({a.n, b.n, c.n}), nmax = std::max({a.n, b.n, c.n});
    // The cell range is a generous bounding box, clamped to the raster; the weight test decides in
    // the end. With emin 3.2 cell widths east of east0, floor(3.2 - 0.5) starts at column 2. Rows
    // count down from north1, so the largest north gives the first row.
    const int c0 = std::max(0, int(std::floor((emin - s_->east0) / cw - 0.5)));
    const int c1 = std::min(s_->columns - 1, int(std::ceil((emax - s_->east0) / cw - 0.5)));
    const int r0 = std::max(0, int(std::floor((s_->north1 - nmax) / ch - 0.5)));
    const int r1 = std::min(s_->rows - 1, int(std::ceil((s_->north1 - nmin) / ch - 0.5)));
    // The slightly negative limit lets a cell centre on an edge shared by two triangles pass
    // despite rounding, instead of leaving a gap.
    const double eps = -1e-9;
    for (int r = r0; r <= r1; ++r) {
      const double pn = s_->CellNorth(r);
      for (int col = c0; col <= c1; ++col) {
        const CutPoint p{s_->CellEast(col), pn, {0, 0, 0}};
        // Barycentric weights. Dividing by the signed area makes them positive inside the triangle
        // for either orientation.
        const double wa = Cross(b, c, p) / area, wb = Cross(c, a, p) / area;
        const double wc = 1 - wa - wb;
        if (wa < eps || wb < eps || wc < eps) continue;
        const size_t at = size_t(r) * s_->columns + col;
        // A cell hit by several triangles keeps the value of the last one painted.
        s_->values[at] = wa * a.v[0] + wb * b.v[0] + wc * c.v[0];
        if (layers_ > 1) {
          s_->cos2[at] = wa * a.v[1] + wb * b.v[1] + wc * c.v[1];
          s_->sin2[at] = wa * a.v[2] + wb * b.v[2] + wc * c.v[2];
        }
      }
    }
  }

 private:
  SectionRaster* s_;
  int layers_;
};

}  // namespace

// Halves the doubled angle and brings it into 0 to 180 degrees. For cos 0 and sin -1 the half
// angle is -45, which becomes 135. Without direction layers the result is NAN.
double SectionRaster::Azimuth(int row, int column) const {
  if (cos2.empty()) return NAN;
  const size_t at = size_t(row) * columns + column;
  const double c = cos2[at], s = sin2[at];
  // Opposing directions cancel: azimuths 0 and 90 double to 0 and 180, whose mean vector is zero
  // and has no direction.
  if (!std::isfinite(c) || !std::isfinite(s) || c * c + s * s < 1e-6) return NAN;
  double a = 0.5 * std::atan2(s, c) * kRadToDeg;
  if (a < 0) a += 180;
  return a;
}

// Returns false with *error set when the zone, a variable or the level does not allow a section.
// The raster in *out is replaced only once at least one element has given a polygon.
bool ComputeSection(const DataSet& data, int zone, double depth, const std::string& var,
                    const GeoFrame& frame, int cells, SectionRaster* out, std::string* error,
                    SectionLevel kind) {
  const Zone& z = data.zones[zone];
  const bool brick = z.type == ZoneType_FEBrick, tet = z.type == ZoneType_FETetra;
  const bool poly = z.type == ZoneType_FEPolyhedron;
  if ((!brick && !tet && !poly) || !z.conn) {
    *error = "zone '" + z.name + "' is not a volume zone (bricks, tetrahedra or polyhedra)";
    return false;
  }
  Field field;
  if (!FindHeldField(data, zone, var, &field, error)) return false;
  Field azi;
  std::string ignored;
  // The direction is optional, so its lookup error is dropped, and a cell-centred SHazi counts as
  // absent because the cut interpolates between nodes.
  const bool hasAzi = FindField(data, zone, "SHazi", &azi, &ignored) && !azi.cellCentred;
  std::vector<double> north, east, down;
  if (!GeoPositions(data, zone, frame, &north, &east, &down, error)) return false;
  // The level the section follows, in `down`: TVD where the zone holds it (depth below the
  // surface), else the depth below Z = 0, or the elevation (up).
  Field tvd;
  bool useTvd = false;
  const char* levelName = "depth";
  if (kind == SectionLevel::Elevation) {
    // Negating the depths lets the code below cut at an elevation unchanged; `depth` then holds a
    // height, positive upwards.
    for (double& d : down) d = -d;
    levelName = "elevation";
  } else if (FindField(data, zone, "TVD", &tvd, &ignored) && !tvd.cellCentred &&
             z.HoldsVar(static_cast<size_t>(data.FindVar("TVD")))) {
    useTvd = true;
    for (size_t i = 0; i < down.size(); ++i) down[i] = (*tvd.values)[i];
    levelName = "TVD";
  }
  out->levelTitle = kind == SectionLevel::Elevation ? "elevation " + ValueLabel(depth) + " m"
                    : useTvd                        ? "TVD " + ValueLabel(depth) + " m"
                             : "depth " + ValueLabel(depth) + " m below Z = 0";
  double dmin = INFINITY, dmax = -INFINITY;
  // NaN levels fall out of both comparisons. With no usable node the limits stay infinite and the
  // next test fails, as it does for a NaN depth.
  for (double d : down) dmin = std::min(dmin, d), dmax = std::max(dmax, d);
  if (!(depth >= dmin && depth <= dmax)) {
    *error = std::string(levelName) + " " + ValueLabel(depth) + " m is outside zone '" + z.name +
             "' (" + levelName + " " + ValueLabel(dmin) + " to " + ValueLabel(dmax) + " m)";
    return false;
  }
  const ValueVector& values = *field.values;
  // The values a cut point carries from node a and b at parameter t, or from element e.
  auto point = [&](int64_t a, int64_t b, double t, int64_t e) {
    CutPoint p;
    p.e = east[a] + t * (east[b] - east[a]);
    p.n = north[a] + t * (north[b] - north[a]);
    if (field.cellCentred) {
      p.v[0] = values[e];
    } else {
      const double va = values[a], vb = values[b];
      // A marker at either end marks the whole edge, since interpolating towards a marker would
      // give a number that looks real.
      p.v[0] = (IsMarkerOrInvalid(va) || IsMarkerOrInvalid(vb)) ? kNoValue : va + t * (vb - va);
    }
    if (hasAzi) {
      // An azimuth of 170 and one of 10 are 20 degrees apart, yet their plain mean is 90. Doubled
      // to 340 and 20, their vectors average to direction 0, which is right.
      const double aa = 2 * (*azi.values)[a] * kDegToRad, ab = 2 * (*azi.values)[b] * kDegToRad;
      p.v[1] = std::cos(aa) + t * (std::cos(ab) - std::cos(aa));
      p.v[2] = std::sin(aa) + t * (std::sin(ab) - std::sin(aa));
    } else {
      p.v[1] = p.v[2] = NAN;
    }
    return p;
  };
  // Adds the points where edge a-b meets the level. Ends exactly on the level are added as they
  // are, and an edge lying in the level adds both. A strict sign change gives an inner point: da =
  // -2 and db = 6 give t = -2 / -8 = 0.25.
  auto cutEdge = [&](int64_t a, int64_t b, int64_t e, std::vector<CutPoint>* pts) {
    const double da = down[a] - depth, db = down[b] - depth;
    if (da == 0) pts->push_back(point(a, b, 0, e));
    if (db == 0) pts->push_back(point(a, b, 1, e));
    if ((da < 0 && db > 0) || (da > 0 && db < 0)) pts->push_back(point(a, b, da / (da - db), e));
  };

  // Polygons of the cut elements, one after another.
  std::vector<CutPoint> polygons;
  // starts[k] is the index of polygon k's first point; the polygon ends where the next one starts,
  // or at the end of `polygons`.
  std::vector<size_t> starts;
  std::vector<CutPoint> pts, hull;
  auto addPolygon = [&]() {
    // A level that only touches an element at a node or along an edge gives no area and is not
    // counted as a cut.
    if (Hull(pts, hull) == 0) return;
    starts.push_back(polygons.size());
    polygons.insert(polygons.end(), hull.begin(), hull.end());
  };
  const int64_t nodes = z.NumNodes();
  auto valid = [&](int64_t n) { return n >= 0 && n < nodes; };
  if (brick || tet) {
    const std::vector<int64_t>& cn = z.conn->nodes;
    const size_t per = static_cast<size_t>(z.conn->nodesPerElem);
    const int edges = brick ? 12 : 6;
    // Here e is an offset into the flat node list and e / per the element number. An incomplete
    // element at the end is not read.
    for (size_t e = 0; per > 0 && e + per <= cn.size(); e += per) {
      const int64_t* c = &cn[e];
      double lo = INFINITY, hi = -INFINITY;
      bool ok = true;
      for (size_t k = 0; k < per; ++k) {
        if (!valid(c[k])) {
          ok = false;
          break;
        }
        lo = std::min(lo, down[c[k]]), hi = std::max(hi, down[c[k]]);
      }
      // Elements with a node number out of range are skipped whole, and those entirely above or
      // below the level need no edge tests.
      if (!ok || lo > depth || hi < depth) continue;
      pts.clear();
      for (int k = 0; k < edges; ++k) {
        const int* ed = brick ? kBrickEdges[k] : kTetEdges[k];
        cutEdge(c[ed[0]], c[ed[1]], static_cast<int64_t>(e / per), &pts);
      }
      addPolygon();
    }
  } else {
    // Polyhedra: the edges of every face belong to the elements on both sides.
    const Connectivity& cn = *z.conn;
    std::vector<std::pair<int64_t, CutPoint>> byElem;
    std::vector<CutPoint> facePts;
    const size_t faces = cn.faceNodeOffsets.empty() ? 0 : cn.faceNodeOffsets.size() - 1;
    for (size_t f = 0; f < faces; ++f) {
      const int64_t b = cn.faceNodeOffsets[f], en = cn.faceNodeOffsets[f + 1];
      facePts.clear();
      for (int64_t k = b; k < en; ++k) {
        // After the face's last node the edge closes back to its first.
        const int64_t p = cn.faceNodes[k], q = cn.faceNodes[k + 1 < en ? k + 1 : b];
        // A face can serve two elements, so 0 is a placeholder; a cell-centred value is filled in
        // below for either side.
        if (valid(p) && valid(q)) cutEdge(p, q, 0, &facePts);
      }
      const int64_t left = f < cn.leftElems.size() ? cn.leftElems[f] : -1;
      const int64_t right = f < cn.rightElems.size() ? cn.rightElems[f] : -1;
      for (int64_t elem : {left, right}) {
        // A negative number means that there is no element on that side of the face.
        if (elem < 0 || (field.cellCentred && elem >= static_cast<int64_t>(values.size())))
          continue;
        for (CutPoint p : facePts) {
          if (field.cellCentred) p.v[0] = values[elem];
          byElem.push_back({elem, p});
        }
      }
    }
    // Sorting by element brings together the points its faces contributed. Two faces sharing an
    // edge deliver the same crossing twice, and Hull removes the repeat.
    std::stable_sort(byElem.begin(), byElem.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < byElem.size();) {
      size_t j = i;
      pts.clear();
      while (j < byElem.size() && byElem[j].first == byElem[i].first)
        pts.push_back(byElem[j++].second);
      addPolygon();
      i = j;
    }
  }
  if (starts.empty()) {
    *error = "no element of zone '" + z.name + "' is cut at " + levelName + " " +
             ValueLabel(depth) + " m";
    return false;
  }

  SectionRaster& s = *out;
  // The title was set before the cut, so it is carried across the reset.
  const std::string levelTitle = s.levelTitle;
  s = SectionRaster();
  s.levelTitle = levelTitle;
  s.elementsCut = static_cast<int64_t>(starts.size());
  s.east0 = s.north0 = INFINITY;
  s.east1 = s.north1 = -INFINITY;
  for (const CutPoint& p : polygons) {
    s.east0 = std::min(s.east0, p.e), s.east1 = std::max(s.east1, p.e);
    s.north0 = std::min(s.north0, p.n), s.north1 = std::max(s.north1, p.n);
  }
  const double w = s.east1 - s.east0, h = s.north1 - s.north0;
  const double side = std::max({w, h, 1e-9});
  cells = std::max(cells, 2);
  // `cells` applies to the longer side: 300 cells on 200 m by 100 m give 300 columns and 150 rows.
  s.columns = std::max(1, int(std::lround(cells * w / side)));
  s.rows = std::max(1, int(std::lround(cells * h / side)));
  // A zero extent is widened to one cell, because the cell size must not be zero when the
  // rasteriser and the map divide by it.
  if (w <= 0) s.east1 = s.east0 + side / cells, s.columns = 1;
  if (h <= 0) s.north1 = s.north0 + side / cells, s.rows = 1;
  s.values.assign(size_t(s.rows) * s.columns, NAN);
  if (hasAzi) {
    s.cos2.assign(s.values.size(), NAN);
    s.sin2.assign(s.values.size(), NAN);
  }
  Rasteriser raster(&s, hasAzi ? 3 : 1);
  for (size_t k = 0; k < starts.size(); ++k) {
    const size_t b = starts[k], e = k + 1 < starts.size() ? starts[k + 1] : polygons.size();
    // An element with a marker at one of its points is drawn with the marker throughout.
    bool marker = false;
    // Mixing the marker with real values inside a triangle would produce false numbers, hence one
    // value for the whole polygon.
    for (size_t i = b; i < e; ++i) marker = marker || IsMarkerOrInvalid(polygons[i].v[0]);
    if (marker)
      for (size_t i = b; i < e; ++i) polygons[i].v[0] = kNoValue;
    // A fan from the first corner covers the polygon because Hull made it convex; n corners give n
    // - 2 triangles.
    for (size_t i = b + 1; i + 1 < e; ++i)
      raster.Triangle(polygons[b], polygons[i], polygons[i + 1]);
  }
  return true;
}

// Lays out the map from the raster alone. Shapes added later are drawn over earlier ones, so the
// image comes first and the ticks and arrow follow.
Scene MapScene(const SectionRaster& s, const MapLabels& labels, int width, int height) {
  Scene scene;
  scene.width = width;
  scene.height = height;
  const ColourScale scale =
      ScaleOf(s.values, labels.diverging, nullptr, labels.fixedRange ? labels.range : nullptr);

  // Plot area with one scale for east and north; the colour bar on the right.
  const double left = 96, right = width - 150.0, top = 86, bottom = height - 66.0;
  const double de = s.east1 - s.east0, dn = s.north1 - s.north0;
  // Pixels per metre, taken from the tighter direction so that the map is not distorted. An area
  // of 654 by 548 pixels and an extent of 1000 m by 1000 m give 0.548, and the map is centred in
  // the spare width.
  const double k = std::min((right - left) / de, (bottom - top) / dn);
  PlotFrame f;
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  f.left = cx - de * k / 2;
  f.right = cx + de * k / 2;
  f.top = cy - dn * k / 2;
  f.bottom = cy + dn * k / 2;
  f.x0 = s.east0, f.x1 = s.east1, f.y0 = s.north0, f.y1 = s.north1;

  ImageShape img;
  img.x = f.left, img.y = f.top, img.w = f.right - f.left, img.h = f.bottom - f.top;
  img.columns = s.columns;
  img.rows = s.rows;
  img.smooth = false;
  img.pixels.reserve(s.values.size());
  // Uncovered cells become transparent, whereas kNoValue cells go through the scale and get its
  // colour for them.
  for (double v : s.values) img.pixels.push_back(std::isnan(v) ? Colour{1, 1, 1, 0} : scale(v));
  scene.Add(std::move(img));
  AddFrame(&scene, f, "East (m)", "North (m)");

  // SHmax ticks on a grid about 36 pixels apart.
  bool ticks = false;
  if (!s.cos2.empty()) {
    const double spacing = 36;
    // Whole ticks are fitted to the width: 548 pixels give 15 columns, about 36.5 pixels apart.
    const int nc = std::max(1, int((f.right - f.left) / spacing));
    const int nr = std::max(1, int((f.bottom - f.top) / spacing));
    // Black on light colours, white on dark ones.
    const Stroke black{{0, 0, 0, 1}, 2.0, {}};
    const Stroke white{{1, 1, 1, 1}, 2.0, {}};
    for (int i = 0; i < nr; ++i) {
      for (int j = 0; j < nc; ++j) {
        const double px = f.left + (j + 0.5) * (f.right - f.left) / nc;
        const double py = f.top + (i + 0.5) * (f.bottom - f.top) / nr;
        // Finds the raster cell under the tick; the minimum guards against rounding past the last
        // column.
        const int col =
            std::min(s.columns - 1, int((px - f.left) / (f.right - f.left) * s.columns));
        const int row = std::min(s.rows - 1, int((py - f.top) / (f.bottom - f.top) * s.rows));
        const double a = s.Azimuth(row, col);
        // None under the north arrow.
        if (!std::isfinite(a) || (px > f.right - 50 && py < f.top + 78)) continue;
        const double half = spacing * 0.38;
        // Azimuth runs clockwise from north and pixel y grows downwards, hence the minus: 0 gives
        // a vertical tick, 90 a horizontal one. The tick extends equally both ways, as the
        // direction has no sense.
        const double dx = std::sin(a * kDegToRad) * half, dy = -std::cos(a * kDegToRad) * half;
        const Colour under = scale(s.Value(row, col));
        const double luminance = 0.2126 * under.r + 0.7152 * under.g + 0.0722 * under.b;
        scene.Line({px - dx, py - dy}, {px + dx, py + dy}, luminance < 0.35 ? white : black);
        ticks = true;
      }
    }
  }
  // North arrow on a white square in the top right corner of the plot area.
  {
    const double ax = f.right - 22, ay = f.top + 12;
    PathShape back;
    back.points = {{ax - 16, ay - 6}, {ax + 16, ay - 6}, {ax + 16, ay + 54}, {ax - 16, ay + 54}};
    back.closed = true;
    back.fill = {1, 1, 1, 0.9};
    back.stroke = {{0.5, 0.5, 0.5, 1}, 0.8, {}};
    scene.Add(back);
    PathShape arrow;
    arrow.points = {{ax, ay}, {ax - 7, ay + 22}, {ax, ay + 17}, {ax + 7, ay + 22}};
    arrow.closed = true;
    arrow.fill = {0, 0, 0, 1};
    arrow.stroke = {{1, 1, 1, 1}, 1.0, {}};
    scene.Add(arrow);
    scene.Text({ax, ay + 36}, "N", 13, HAlign::Centre, VAlign::Top, 0, true);
  }
  AddColourBar(&scene, scale, f.right + 44, f.top + 20, 18, std::max(40.0, f.bottom - f.top - 40),
               labels.barTitle);
  scene.Text({left, 28}, labels.title, 16, HAlign::Left, VAlign::Baseline, 0, true);
  scene.Text({left, 50},
             std::to_string(s.elementsCut) + " elements cut" +
                 (ticks ? "; ticks: SHmax direction (SHazi)" : "; no SHazi in the data") +
                 "; grey: no value; " + RangeCaption(scale, labels.unit),
             12);
  return scene;
}

}  // namespace minihost::plot
