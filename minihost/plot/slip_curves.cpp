/*
 * Estimates how likely surfaces are to slip as pore pressure rises, and draws the result in two
 * pictures. ComputeSlipCurves has Elements reduce the surface elements to stresses and keys, draws
 * samples of the critical pressure change dPc for them, and counts on a common grid which share of
 * the samples has been reached. Both scenes read the resulting SlipCurves and share layout
 * helpers. The mean curve serves twice: as the probability of slip at a pressure increase and as
 * the cumulative distribution of dPc. SlipInputLines puts the model's uncertain inputs into words.
 */
#include "minihost/plot/slip_curves.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kernels/no_value.h"
#include "kernels/stress_kernels.h"
#include "minihost/plot/layout.h"

namespace minihost::plot {

namespace {

// The ends are included, so there are 240 intervals: a range of 0 to 24 is stepped by 0.1.
constexpr int kGridPoints = 241;

// Both scenes index this with s % 6, so a seventh surface gets the first colour again. The modulus
// must change with the number of entries.
const Colour kSurfaceColours[] = {{0.12, 0.47, 0.71, 1}, {1.00, 0.50, 0.05, 1},
                                  {0.17, 0.63, 0.17, 1}, {0.84, 0.15, 0.16, 1},
                                  {0.58, 0.40, 0.74, 1}, {0.55, 0.34, 0.29, 1}};

// The elements of one surface zone prepared for the samples.
struct SurfaceElements {
  // The two vectors run in parallel: entry e of both belongs to the same element.
  std::vector<::NodeStress> stress;
  std::vector<NodeKey> keys;
};

// The domain of a surface zone for the generator, as the command keys it: 1 + the FNV-1a hash
// of the zone's name modulo 2^30 - 1.
uint32_t Domain(const std::string& name) {
  uint32_t h = 2166136261u;
  // The product wraps modulo 2^32, as the hash needs. The cast keeps bytes above 127 from being
  // sign-extended, which would change the result between platforms.
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  // The remainder is 0 to 2^30 - 2, so the domain lies in 1 to 2^30 - 1 and is not zero.
  return 1 + h % ((1u << 30) - 1);
}

// Averages stress and pore pressure over the corners of an element and hands them, with the
// element's plane, to surface_element_stress. Returns false with *error set if a variable is not
// found or is cell-centred where nodes are needed.
bool Elements(const DataSet& data, int zone, const std::string& poreVar, const GeoFrame& frame,
              double scale, SurfaceElements* out, std::string* error) {
  const Zone& z = data.zones[zone];
  Field comp[6], pore, xyz[3];
  for (int k = 0; k < 6; ++k)
    if (!FindField(data, zone, kStressComponentNames[k], &comp[k], error)) return false;
  if (!FindField(data, zone, poreVar, &pore, error)) return false;
  for (int k = 0; k < 3; ++k)
    if (!FindField(data, zone, std::string(1, "XYZ"[k]), &xyz[k], error)) return false;
  for (const Field* f : {&comp[0], &comp[1], &comp[2], &comp[3], &comp[4], &comp[5], &pore})
    if (f->cellCentred) {
      *error = "the stress components and '" + poreVar + "' must be node-located in zone '" +
               z.name + "'";
      return false;
    }
  const int corners = z.conn->nodesPerElem;
  const uint32_t domain = Domain(z.name);
  for (int64_t e = 0; e < z.NumElems(); ++e) {
    const int64_t* nodes = &z.conn->nodes[e * corners];
    // A quadrilateral whose last node repeats the third is a triangle; averaging over four would
    // count that node twice.
    const int n = (corners == 4 && nodes[3] == nodes[2]) ? 3 : corners;
    double tensor[6] = {0, 0, 0, 0, 0, 0}, p = 0;
    for (int k = 0; k < n; ++k) {
      for (int j = 0; j < 6; ++j) tensor[j] += (*comp[j].values)[nodes[k]];
      p += (*pore.values)[nodes[k]];
    }
    for (double& t : tensor) t /= n;
    // First index the coordinate, second the corner. Three corners fix the plane, so the fourth of
    // a quadrilateral affects the averages but not the orientation.
    double points[3][3];
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 3; ++j) points[j][k] = (*xyz[j].values)[nodes[k]];
    ::NodeStress s;
    surface_element_stress(tensor, points, scale, frame.rot, p / n, s);
    out->stress.push_back(s);
    // The key depends on the zone's name and the element's number, not on the position in the list
    // of surfaces, so choosing other surfaces leaves it unchanged.
    out->keys.push_back({domain, static_cast<uint64_t>(e + 1)});
  }
  return true;
}

// The value at fraction q of sorted values, linear between order statistics.
double Quantile(const std::vector<double>& sorted, double q) {
  // Needs at least one value. Five values and q = 0.1 give h = 0.4, which is 40 % of the way from
  // the first to the second.
  const double h = (static_cast<double>(sorted.size()) - 1) * q;
  const size_t lo = static_cast<size_t>(std::floor(h));
  const double f = h - static_cast<double>(lo);
  // Returning early on an exact hit also keeps an infinite neighbour out of the formula, where 0
  // times infinity would give NaN.
  if (lo + 1 >= sorted.size() || f == 0) return sorted[lo];
  return sorted[lo] + f * (sorted[lo + 1] - sorted[lo]);
}

// Where an ascending curve reaches the level q, by linear interpolation on the grid.
double Crossing(const std::vector<double>& grid, const std::vector<double>& curve, double q) {
  // The first grid point at or above the level ends the search. With 0.4 at 2 and 0.6 at 3, the
  // level 0.5 is reached at 2.5. A curve that starts above the level returns the first grid value,
  // one that does not get there NAN.
  for (size_t i = 0; i < curve.size(); ++i) {
    if (curve[i] >= q) {
      if (i == 0 || curve[i] == curve[i - 1]) return grid[i];
      return grid[i - 1] + (q - curve[i - 1]) * (grid[i] - grid[i - 1]) / (curve[i] - curve[i - 1]);
    }
  }
  return NAN;
}

// Six significant digits without trailing zeros, so 30.0 prints as 30.
std::string Number(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// One input as a reader sees it: "normal, mean 30, sd 3 degrees".
std::string Distribution(const UncertainInput& in, const std::string& unit) {
  // The degree sign follows the number directly; other units are set off by a space.
  const std::string u = unit.empty() ? "" : unit == "°" ? unit : " " + unit;
  switch (in.kind) {
    case Spread::Fixed:
      return Number(in.a) + u;
    case Spread::Uniform:
      return "uniform " + Number(in.a) + " to " + Number(in.b) + u;
    case Spread::Normal:
      return "normal, mean " + Number(in.a) + ", sd " + Number(in.b) + u;
  }
  // Reached only if kind holds a value outside the three cases.
  return "";
}

}  // namespace

// Describes the model in four lines for display. The limits on friction angle and cohesion are
// mentioned for normal spreads only, because a normal distribution has no bounds of its own.
std::vector<std::string> SlipInputLines(const SlipModel& m, const std::string& poreVar,
                                        const std::string& unit) {
  const UncertainInput* in = m.inputs;
  std::vector<std::string> lines;
  lines.push_back("friction angle: " + Distribution(in[kInFriction], "°") +
                  (in[kInFriction].kind == Spread::Normal ? " (within 0 to 90°)" : "") +
                  "; cohesion: " + Distribution(in[kInCohesion], unit) +
                  (in[kInCohesion].kind == Spread::Normal ? " (at least 0)" : ""));
  lines.push_back("pore pressure: " + poreVar + " × " + Distribution(in[kInPFactor], "") + " + " +
                  Distribution(in[kInPShift], unit) + "; Biot coefficient " + Number(m.alpha) +
                  "; tensile strength " + Number(m.tension) + (unit.empty() ? "" : " " + unit));
  lines.push_back(std::string(m.deviatoric ? "deviatoric stress" : "each principal stress") +
                  " × " + Distribution(in[kInStressFactor], "") +
                  "; SHmax azimuth change: " + Distribution(in[kInAzimuth], "°"));
  lines.push_back("strike change: " + Distribution(in[kInStrike], "°") +
                  "; dip change: " + Distribution(in[kInDip], "°") + "; " +
                  std::to_string(m.samples) + " samples, seed " + std::to_string(m.seed) + ", " +
                  (m.independentNodes ? "independent draws per element"
                                      : "one draw per sample for all elements"));
  return lines;
}

// Runs in stages: check the model and the step, choose the zones, prepare the elements, sample
// them, fix one grid for all surfaces, then count. The grid depends on the samples of all
// surfaces, so counting cannot start before sampling is finished. *out is not touched until the
// last check has passed.
bool ComputeSlipCurves(const DataSet& data, const std::string& step,
                       const std::vector<std::string>& names, const SlipModel& model,
                       const std::string& poreVar, const GeoFrame& frame, double scale,
                       SlipCurves* out, std::string* error) {
  const std::string fault = check_slip_model(model);
  if (!fault.empty()) {
    *error = fault;
    return false;
  }
  // The lookup serves to report an unknown step early; the index itself is not needed later.
  int stepZone = 0;
  if (!FindZone(data, step, &stepZone, error)) return false;
  // The surface zones: by name, or every triangle or quadrilateral zone "NAME STEP".
  std::vector<int> zones;
  const std::string tail = " " + step;
  if (names.empty()) {
    for (size_t z = 0; z < data.zones.size(); ++z) {
      const Zone& zz = data.zones[z];
      const bool surface = zz.type == ZoneType_FETriangle || zz.type == ZoneType_FEQuad;
      // The name must be longer than the tail, so that something remains for the surface. For step
      // S1 the zone "Fault S1" matches, but "Fault S10" does not.
      if (surface && zz.name.size() > tail.size() &&
          zz.name.compare(zz.name.size() - tail.size(), tail.size(), tail) == 0)
        zones.push_back(static_cast<int>(z));
    }
    if (zones.empty()) {
      *error = "no surface zone of '" + step + "' (zones named 'SURFACE " + step +
               "' of triangles or quadrilaterals)";
      return false;
    }
  } else {
    for (const std::string& n : names) {
      int z = 0;
      // Named surfaces follow the same "NAME STEP" pattern, but here a missing zone or a wrong
      // type is an error instead of being passed over.
      if (!FindZone(data, n + tail, &z, error)) {
        *error = "no zone of surface '" + n + "' on '" + step + "': " + *error;
        return false;
      }
      const ZoneType_e type = data.zones[z].type;
      if (type != ZoneType_FETriangle && type != ZoneType_FEQuad) {
        *error =
            "zone '" + data.zones[z].name + "' is not a surface of triangles or quadrilaterals";
        return false;
      }
      zones.push_back(z);
    }
  }

  const SlipSampler sampler(model);
  const int64_t n = model.samples;
  // All zones are prepared before sampling begins, so a missing variable in the last one is
  // reported before the long part of the work.
  std::vector<SurfaceElements> elements(zones.size());
  for (size_t s = 0; s < zones.size(); ++s)
    if (!Elements(data, zones[s], poreVar, frame, scale, &elements[s], error)) return false;

  // Each element's samples, sorted: the grid spans the 1st to the 99th percentile of every
  // element's dPc, and the curves count the samples at or below each grid value.
  SampleScratch scratch;
  // Indexed by surface, then kept element, then sample in ascending order. All samples stay in
  // memory: 1000 elements with 10000 samples take about 80 MB.
  std::vector<std::vector<std::vector<double>>> sorted(zones.size());
  double lo = INFINITY, hi = -INFINITY;
  for (size_t s = 0; s < zones.size(); ++s) {
    for (size_t e = 0; e < elements[s].stress.size(); ++e) {
      std::vector<double> v(n);
      sampler.sample_node(elements[s].stress[e], elements[s].keys[e], scratch, v.data(), nullptr);
      // One NaN sample excludes the whole element, as NaN would break the sort and the counting.
      // From here on, positions in sorted[s] need not match those in elements[s].
      if (std::any_of(v.begin(), v.end(), [](double x) { return std::isnan(x); })) continue;
      std::sort(v.begin(), v.end());
      const double a = Quantile(v, 0.01), b = Quantile(v, 0.99);
      // Samples may be infinite, and an infinite percentile must not stretch the grid.
      if (std::isfinite(a)) lo = std::min(lo, a);
      if (std::isfinite(b)) hi = std::max(hi, b);
      sorted[s].push_back(std::move(v));
    }
  }
  // Without a finite percentile the limits are still crossed over, and the grid falls back to 0 to
  // 1.
  if (!(lo <= hi)) lo = 0, hi = 1;
  // Zero is kept in the range, so that the curves show the state without any pressure increase.
  lo = std::min(lo, 0.0);
  NiceRange(&lo, &hi, 8);
  out->grid.resize(kGridPoints);
  for (int g = 0; g < kGridPoints; ++g) out->grid[g] = lo + (hi - lo) * g / (kGridPoints - 1);
  out->samples = n;
  out->surfaces.clear();
  for (size_t s = 0; s < zones.size(); ++s) {
    SurfaceSlipCurve c;
    c.name = data.zones[zones[s]].name;
    c.elements = static_cast<int64_t>(sorted[s].size());
    // A surface without usable elements keeps these zeros, and its curves run flat along the axis.
    c.mean.assign(kGridPoints, 0.0);
    c.low.assign(kGridPoints, 0.0);
    c.high.assign(kGridPoints, 0.0);
    std::vector<double> perElement(sorted[s].size());
    for (int g = 0; g < kGridPoints; ++g) {
      for (size_t e = 0; e < sorted[s].size(); ++e) {
        const std::vector<double>& v = sorted[s][e];
        // Counts the samples at or below the grid value: of -1, 0, 2 and 5, three are reached at
        // 2, giving 0.75. A positive infinite sample is not counted at any grid value but still
        // enters n.
        perElement[e] =
            static_cast<double>(std::upper_bound(v.begin(), v.end(), out->grid[g]) - v.begin()) /
            static_cast<double>(n);
      }
      if (perElement.empty()) continue;
      double sum = 0;
      for (double p : perElement) sum += p;
      // Every element has n samples, so this mean equals the share over all samples pooled. That
      // is why the same curve can be drawn as the distribution of dPc.
      c.mean[g] = sum / static_cast<double>(perElement.size());
      // Sorting loses the link to the elements, which does no harm because the vector is refilled
      // for the next grid value.
      std::sort(perElement.begin(), perElement.end());
      c.low[g] = Quantile(perElement, 0.1);
      c.high[g] = Quantile(perElement, 0.9);
    }
    // Read from the mean curve, so these describe the pooled samples, not the spread between
    // elements, and are as fine as the grid allows.
    for (int k = 0; k < kNumPercentiles; ++k)
      c.percentile[k] = Crossing(out->grid, c.mean, kPercentileLevels[k]);
    out->surfaces.push_back(std::move(c));
  }
  return true;
}

namespace {

// The frame, the captions and the legend shared by both pictures; returns the plot frame.
PlotFrame CommonLayout(Scene* scene, const SlipCurves& c, const SlipCurveLabels& labels,
                       const std::vector<std::string>& subtitle, const std::string& xTitle,
                       const std::string& yTitle, int width, int height) {
  scene->width = width;
  scene->height = height;
  // The plot starts below the captions: two subtitle lines put captionTop at 82, and four input
  // lines then put the top of the frame at 82 + 64 + 16 = 162.
  const double captionTop = 50 + 16 * subtitle.size();
  const double lineHeight = 16;
  PlotFrame f;
  f.left = 80;
  f.right = width - 30;
  f.top = captionTop + lineHeight * labels.inputs.size() + 16;
  f.bottom = height - 62;
  // An empty grid gets a 0 to 1 axis, so the frame has a width to scale by.
  f.x0 = c.grid.empty() ? 0 : c.grid.front();
  f.x1 = c.grid.empty() ? 1 : c.grid.back();
  f.y0 = 0;
  f.y1 = 1;
  AddFrame(scene, f, xTitle + (labels.unit.empty() ? "" : " (" + labels.unit + ")"), yTitle);
  scene->Text({f.left, 26}, labels.title, 16, HAlign::Left, VAlign::Baseline, 0, true);
  for (size_t i = 0; i < subtitle.size(); ++i)
    scene->Text({f.left, 46 + 16.0 * i}, subtitle[i], 12);
  for (size_t i = 0; i < labels.inputs.size(); ++i)
    scene->Text({f.left, captionTop + lineHeight * (i + 0.8)}, labels.inputs[i], 11);
  return f;
}

// Takes its length from x, so y must have at least as many values.
PathShape Curve(const PlotFrame& f, const std::vector<double>& x, const std::vector<double>& y,
                const Stroke& stroke) {
  PathShape p;
  for (size_t i = 0; i < x.size(); ++i) p.points.push_back(f.At(x[i], y[i]));
  p.stroke = stroke;
  return p;
}

std::string SurfaceLegend(const SurfaceSlipCurve& s) {
  return s.name + " (" + std::to_string(s.elements) + " elements)";
}

// Earlier curves are drawn wider, so that one that coincides with a later one still shows.
double CurveWidth(size_t s, size_t count) {
  // Needs s below count, as the subtraction is unsigned. Three curves get the widths 5.4, 3.8 and
  // 2.2.
  return 2.2 + 1.6 * static_cast<double>(count - 1 - s);
}

// The legend in the lower right corner of the plot, where the rising curves leave room; returns
// the top of its box.
double LowerRightLegend(Scene* scene, const PlotFrame& f, const std::vector<LegendEntry>& legend) {
  // AddLegend is given the upper left corner, so the box size has to be known first to anchor it
  // at the lower right. The width follows the longest text, and two entries give a height of 14 +
  // 36 = 50.
  double widest = 0;
  for (const LegendEntry& e : legend) widest = std::max(widest, TextWidth(e.text, 12));
  const double w = 7 * 3 + 26 + widest, h = 7 * 2 + 18.0 * legend.size();
  AddLegend(scene, f.right - 12 - w, f.bottom - 12 - h, legend);
  return f.bottom - 12 - h;
}

}  // namespace

// Draws for a surface the band first, then its mean curve and error bars on top. Band and bars
// differ in meaning: the band shows how elements vary, the bars how far the finite number of
// samples limits the estimate.
Scene SlipCurveScene(const SlipCurves& c, const SlipCurveLabels& labels, int width, int height) {
  Scene scene;
  const PlotFrame f = CommonLayout(
      &scene, c, labels,
      {"Curve: the mean over each surface's elements (the expected fraction of it that slips); "
       "shaded: 10 to 90 % of its elements;",
       "bars: ±2 standard errors of the estimate, √(p(1−p)/N) with N = " +
           std::to_string(c.samples) + " samples"},
      "Pore-pressure increase ΔP", "Probability of slip", width, height);
  std::vector<LegendEntry> legend;
  for (size_t s = 0; s < c.surfaces.size(); ++s) {
    const SurfaceSlipCurve& sc = c.surfaces[s];
    const Colour colour = kSurfaceColours[s % 6];
    Colour band = colour;
    band.a = 0.18;
    PathShape area;
    // The outline follows the upper limit to the right and the lower one back to the left, so that
    // it encloses the band without crossing itself.
    for (size_t i = 0; i < c.grid.size(); ++i) area.points.push_back(f.At(c.grid[i], sc.high[i]));
    for (size_t i = c.grid.size(); i-- > 0;) area.points.push_back(f.At(c.grid[i], sc.low[i]));
    area.closed = true;
    area.fill = band;
    area.stroke.width = 0;
    scene.Add(area);
    scene.Add(Curve(f, c.grid, sc.mean, {colour, CurveWidth(s, c.surfaces.size()), {}}));
    // Error bars of the estimate at every 20th grid value.
    for (size_t i = 10 + 4 * s; i < c.grid.size(); i += 20) {
      // The start index shifts by four grid points per surface, so that the bars of neighbouring
      // surfaces do not lie on top of each other.
      const double p = sc.mean[i];
      // By the formula in the subtitle, p = 0.5 with 1000 samples gives about 0.016, a bar of
      // 0.032 either way.
      const double se = probability_standard_error(p, c.samples);
      // No bar where the error is zero, as the formula gives at a probability of exactly 0 or 1.
      if (se <= 0) continue;
      // The ends are clamped to the axis from 0 to 1, so a bar close to a limit is shorter on that
      // side.
      const Point a = f.At(c.grid[i], std::max(0.0, p - 2 * se));
      const Point b = f.At(c.grid[i], std::min(1.0, p + 2 * se));
      scene.Line(a, b, {colour, 1.5, {}});
      scene.Line({a.x - 3, a.y}, {a.x + 3, a.y}, {colour, 1.5, {}});
      scene.Line({b.x - 3, b.y}, {b.x + 3, b.y}, {colour, 1.5, {}});
    }
    legend.push_back({SurfaceLegend(sc), {colour, 2.4, {}}, false, {}});
  }
  LowerRightLegend(&scene, f, legend);
  return scene;
}

// Draws the mean curves again, this time read as distributions of dPc, with a dot where a curve
// reaches a percentile level and a table of those values.
Scene DpcDistributionScene(const SlipCurves& c, const SlipCurveLabels& labels, int width,
                           int height) {
  Scene scene;
  const PlotFrame f = CommonLayout(
      &scene, c, labels,
      {"Cumulative distribution of the critical pore-pressure change ΔPc over each surface's "
       "samples and elements;",
       "marks at its 10th, 50th and 90th percentile (P10, P50, P90)"},
      "Critical pore-pressure change ΔPc", "Cumulative fraction of samples", width, height);
  // The names in the upper left, the percentiles in the lower right, where a rising
  // distribution leaves room.
  std::vector<LegendEntry> legend, table;
  for (size_t s = 0; s < c.surfaces.size(); ++s) {
    const SurfaceSlipCurve& sc = c.surfaces[s];
    const Colour colour = kSurfaceColours[s % 6];
    scene.Add(Curve(f, c.grid, sc.mean, {colour, CurveWidth(s, c.surfaces.size()), {}}));
    std::string marks;
    for (int k = 0; k < kNumPercentiles; ++k) {
      const double x = sc.percentile[k];
      // A level that the curve does not reach on the grid is NAN and gets neither a dot nor an
      // entry in the table.
      if (!std::isfinite(x)) continue;
      // Crossing interpolates linearly, as the drawn line does, so the dot sits on the curve. If
      // the curve starts above the level, the dot is at the left edge of the plot.
      const Point q = f.At(x, kPercentileLevels[k]);
      ArcShape dot;
      dot.centre = q;
      dot.radius = 4;
      dot.fill = colour;
      scene.Add(dot);
      marks += std::string(marks.empty() ? "" : " / ") + ValueLabel(x);
    }
    legend.push_back({SurfaceLegend(sc), {colour, 2.4, {}}, false, {}});
    table.push_back(
        {sc.name + ": " + (marks.empty() ? "no values" : marks), {colour, 2.4, {}}, true, colour});
  }
  // Dashed guide lines across the plot at the percentile levels, shared by all surfaces.
  for (double q : kPercentileLevels)
    scene.Line(f.At(f.x0, q), f.At(f.x1, q), {{0.4, 0.4, 0.4, 1}, 0.8, {4, 3}});
  AddLegend(&scene, f.left + 12, f.top + 12, legend);
  // The table has to be placed first, because its height, and so the position of the heading above
  // it, depends on the number of surfaces.
  const double tableTop = LowerRightLegend(&scene, f, table);
  scene.Text({f.right - 12, tableTop - 6},
             "P10 / P50 / P90 of ΔPc" + (labels.unit.empty() ? "" : " (" + labels.unit + ")"), 12,
             HAlign::Right);
  return scene;
}

}  // namespace minihost::plot
