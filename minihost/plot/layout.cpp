/*
 * Supplies the parts the pictures have in common: it fills a scene with shapes, picks round tick
 * steps, writes numbers, maps values to colours, and draws legends, colour bars and axis frames.
 * NiceStep is the root of the axis work: ticks, rounded ranges and label decimals take their
 * spacing from it, so one axis has to use the same target throughout. ScaleOf turns a set of
 * values into a ColourScale, which AddColourBar draws and RangeCaption puts in words. Scene keeps
 * its shapes in the order they were added, so backgrounds go in first.
 */
#include "minihost/plot/layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "kernels/no_value.h"
#include "kernels/stress_kernels.h"

namespace minihost::plot {

namespace {

// Appends a shape of the given kind with `value` in its member of that kind.
template <typename T>
void Append(std::vector<Shape>* shapes, Shape::Kind kind, T Shape::*member, T value) {
  // Nothing checks that kind and member belong together, so each Add overload has to pass the
  // matching pair. The other members keep their defaults.
  Shape s;
  s.kind = kind;
  s.*member = std::move(value);
  shapes->push_back(std::move(s));
}

}  // namespace

void Scene::Add(PathShape p) {
  Append(&shapes, Shape::Kind::Path, &Shape::path, std::move(p));
}
void Scene::Add(ArcShape a) {
  Append(&shapes, Shape::Kind::Arc, &Shape::arc, std::move(a));
}
void Scene::Add(RingShape r) {
  Append(&shapes, Shape::Kind::Ring, &Shape::ring, std::move(r));
}
void Scene::Add(TextShape t) {
  Append(&shapes, Shape::Kind::Text, &Shape::text, std::move(t));
}
void Scene::Add(ImageShape i) {
  Append(&shapes, Shape::Kind::Image, &Shape::image, std::move(i));
}
void Scene::Line(Point a, Point b, const Stroke& s) {
  PathShape p;
  p.points = {a, b};
  p.stroke = s;
  Add(std::move(p));
}
void Scene::Text(Point at, const std::string& text, double size, HAlign h, VAlign v,
                 double angleDeg, bool bold) {
  TextShape t;
  t.at = at;
  t.text = text;
  t.size = size;
  t.h = h;
  t.v = v;
  t.angleDeg = angleDeg;
  t.bold = bold;
  Add(std::move(t));
}

// Rounds the raw step up to 1, 2, 5 or 10 times a power of ten, so the range holds no more than
// about target steps. For 0 to 37 and target 5 the raw step 7.4 splits into f = 7.4 and p = 1,
// which gives 10.
double NiceStep(double lo, double hi, int target) {
  double span = std::fabs(hi - lo);
  // Equal ends would send 0 to log10, so the size of lo, but at least 1, stands in for the span:
  // 40 to 40 with target 5 gives a raw step of 8 and a step of 10.
  if (!(span > 0) || !std::isfinite(span)) span = std::max(std::fabs(lo), 1.0);
  const double raw = span / std::max(target, 1);
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  const double f = raw / p;
  const double m = f <= 1.0 ? 1.0 : f <= 2.0 ? 2.0 : f <= 5.0 ? 5.0 : 10.0;
  return m * p;
}

// Multiplies a whole number k by the step instead of adding steps up, so rounding errors do not
// accumulate along the axis. For 0.3 to 2.1 and target 5 the step is 0.5 and the ticks are 0.5, 1,
// 1.5 and 2.
std::vector<double> NiceTicks(double lo, double hi, int target) {
  if (lo > hi) std::swap(lo, hi);
  const double step = NiceStep(lo, hi, target);
  const double eps = step * 1e-9;
  std::vector<double> ticks;
  // The small eps keeps a tick that falls exactly on an end of the range when rounding puts it
  // just outside.
  for (double k = std::ceil((lo - eps) / step); k * step <= hi + eps; k += 1.0) {
    double t = k * step;
    if (std::fabs(t) < eps) t = 0.0;  // no "-0"
    ticks.push_back(t);
    // Beyond 2^53 adding 1 may leave a double unchanged and the loop would not end, so the list
    // stops at 1001 ticks.
    if (ticks.size() > 1000) break;
  }
  return ticks;
}

// Widens the range outwards to whole steps: 3 to 47 with target 5 has step 10 and becomes 0 to 50.
// Both pointers are read and written, and swapped ends are put in order first.
void NiceRange(double* lo, double* hi, int target) {
  if (*lo > *hi) std::swap(*lo, *hi);
  if (*hi - *lo <= 1e-12 * std::max(std::fabs(*lo), 1.0)) {
    // A range without width is opened by 5 per cent of its value on both sides, so 100 becomes 95
    // to 105 before it is rounded outwards.
    const double pad = std::max(std::fabs(*lo) * 0.05, 1e-9);
    *lo -= pad;
    *hi += pad;
  }
  // The 1e-9 below keeps an end that is already a multiple of the step: 0.3 / 0.1 comes out just
  // under 3, and a bare floor would move the end down to 0.2.
  const double step = NiceStep(*lo, *hi, target);
  *lo = std::floor(*lo / step + 1e-9) * step;
  *hi = std::ceil(*hi / step - 1e-9) * step;
}

namespace {
// Swaps the ASCII hyphen for U+2212 in the two places where printf can put a minus, the front of
// the number and its exponent. The sign takes three bytes in UTF-8, so the result is longer in
// bytes than in characters.
std::string WithUnicodeMinus(std::string s) {
  if (!s.empty() && s[0] == '-') s = "\xE2\x88\x92" + s.substr(1);
  const size_t e = s.find("e-");
  if (e != std::string::npos) s = s.substr(0, e + 1) + "\xE2\x88\x92" + s.substr(e + 2);
  return s;
}
}  // namespace

// The decimals follow the step and not the value, so the labels of one axis line up: with step
// 0.25 the value 0.5 reads 0.50. Very large and very small values switch to three significant
// digits.
std::string TickLabel(double value, double step) {
  char buf[64];
  const double a = std::fabs(value);
  if (a != 0 && (a >= 1e6 || a < 1e-4)) {
    std::snprintf(buf, sizeof buf, "%.3g", value);
  } else {
    // As many decimals as it takes to write the step exactly.
    int decimals = 0;
    // A step that is zero, negative or not finite leaves the label without decimals.
    if (step > 0 && std::isfinite(step)) {
      double scaled = step;
      // The tolerance is relative because a small step is itself close to 0. Step 0.001 differs
      // from its rounded value by 0.001, far above 1e-9, so the loop goes on to 1 and yields 3
      // decimals.
      while (decimals < 10 && std::fabs(scaled - std::round(scaled)) > 1e-6 * scaled) {
        scaled *= 10;
        ++decimals;
      }
    }
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  }
  return WithUnicodeMinus(buf);
}

// Writes a single value to about four significant digits, without regard to any tick step. Values
// from 1000 to below 1e6 are printed whole, since %.4g would turn 12346 into 1.235e+04.
std::string ValueLabel(double value) {
  char buf[64];
  if (value == 0) value = 0.0;  // no signed zero in a label
  const double a = std::fabs(value);
  if (a != 0 && (a >= 1e6 || a < 1e-3))
    std::snprintf(buf, sizeof buf, "%.3e", value);
  else if (a >= 1000)
    std::snprintf(buf, sizeof buf, "%.0f", value);
  else
    std::snprintf(buf, sizeof buf, "%.4g", value);
  return WithUnicodeMinus(buf);
}

Colour Sequential(double t) {
  // Polynomial fit of a perceptually uniform blue-violet to yellow map.
  t = std::clamp(std::isfinite(t) ? t : 0.0, 0.0, 1.0);
  // Row i holds the red, green and blue coefficients of t to the power i.
  static const double c[7][3] = {{0.2777273272234177, 0.005407344544966578, 0.3340998053353061},
                                 {0.1050930431085774, 1.404613529898575, 1.384590162594685},
                                 {-0.3308618287255563, 0.214847559468213, 0.09509516302823659},
                                 {-4.634230498983486, -5.799100973351585, -19.33244095627987},
                                 {6.228269936347081, 14.17993336680509, 56.69055260068105},
                                 {4.776384997670288, -13.74514537774601, -65.35303263337234},
                                 {-5.435455855934631, 4.645852612178535, 26.3124352495832}};
  double rgb[3];
  for (int k = 0; k < 3; ++k) {
    double v = c[6][k];
    // Horner's scheme from the highest power down; at t = 0 just row 0 is left. The fit can stray
    // slightly outside 0 to 1, hence the clamp that follows.
    for (int i = 5; i >= 0; --i) v = c[i][k] + t * v;
    rgb[k] = std::clamp(v, 0.0, 1.0);
  }
  return {rgb[0], rgb[1], rgb[2], 1};
}

// The middle stop lies at t = 0.5, which is also where a t that is not finite ends up.
Colour Diverging(double t) {
  t = std::clamp(std::isfinite(t) ? t : 0.5, 0.0, 1.0);
  // Blue through white to red, piecewise linear in five stops.
  static const double stops[5][3] = {{0.020, 0.188, 0.380},
                                     {0.400, 0.655, 0.812},
                                     {0.969, 0.969, 0.969},
                                     {0.957, 0.647, 0.510},
                                     {0.404, 0.000, 0.122}};
  const double s = t * 4;
  // At t = 1 s is 4, and without the limit of 3 the next stop would be read past the end of the
  // table; with it f is 1 and the last stop comes out. At t = 0.6 s is 2.4, so i is 2 and f 0.4.
  const int i = std::min(3, int(s));
  const double f = s - i;
  Colour c;
  c.r = stops[i][0] + f * (stops[i + 1][0] - stops[i][0]);
  c.g = stops[i][1] + f * (stops[i + 1][1] - stops[i][1]);
  c.b = stops[i][2] + f * (stops[i + 1][2] - stops[i][2]);
  return c;
}

// Colouring, range finding and the labels of the Mohr picture share this test, so a value left out
// of the range is also drawn as having none.
bool IsMarkerOrInvalid(double v) {
  return IsNoResult(v) || std::isinf(v);
}

// Values beyond the range take the end colours, because both maps clamp t. With min 10 and max 30
// the value 15 gives t = 0.25.
Colour ColourScale::operator()(double v) const {
  if (IsMarkerOrInvalid(v)) return kNoValueGrey;
  const double t = max > min ? (v - min) / (max - min) : 0.5;
  return diverging ? Diverging(t) : Sequential(t);
}

// Keeps two ranges apart: dataMin and dataMax are what the values span, min and max what the
// colours span. A given range replaces just the second pair, which lets the colour bar show that
// data were cut off.
ColourScale ScaleOf(const std::vector<double>& values, bool diverging, bool* any,
                    const double* range) {
  // Starting from the crossed infinities, lo <= hi becomes true once one usable value has been
  // met; the tests below rely on that.
  double lo = INFINITY, hi = -INFINITY;
  for (double v : values) {
    if (IsMarkerOrInvalid(v)) continue;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  if (any) *any = lo <= hi;
  ColourScale s;
  if (lo <= hi) s.dataMin = lo, s.dataMax = hi;
  if (range) {
    lo = std::min(range[0], range[1]);
    hi = std::max(range[0], range[1]);
  } else if (!(lo <= hi)) {
    lo = 0, hi = 1;
  }
  // Centred on 0 only when the scale has values on both sides of it; a change of one sign is
  // drawn on the sequential map over its own range.
  s.diverging = diverging && lo < 0 && hi > 0;
  // A range taken from the data is made symmetric: -2 to 5 becomes -5 to 5, which puts 0 on the
  // pale middle stop.
  if (s.diverging && !range) {
    const double m = std::max(std::fabs(lo), std::fabs(hi));
    lo = -m;
    hi = m;
  }
  // A constant field still needs max above min, for the bar's axis and its ticks: 40 opens to
  // 39.96 to 40.04, and 0 to plus and minus 0.001.
  if (hi - lo <= 1e-12 * std::max(std::fabs(lo), 1e-300)) {
    const double pad = std::fabs(lo) > 0 ? std::fabs(lo) * 1e-3 : 1e-3;
    lo -= pad;
    hi += pad;
  }
  s.min = lo;
  s.max = hi;
  return s;
}

bool IsDifferenceVariable(const std::string& name) {
  return name.size() > 2 && (name[0] == 'D' || name[0] == 'd') && name[1] == '_';
}

// Estimates the width as 0.62 of the font size for each character, as no font is measured here.
// Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so 30 with a degree sign
// at size 12 is 3 characters and 22.3 wide.
double TextWidth(const std::string& text, double size) {
  // Count code points, not bytes.
  int n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return 0.62 * size * n;
}

// Shortens the segment in place and returns true, or returns false and leaves the four coordinates
// alone when it misses the box. From x = 0 to 10 with a box from 2 to 6, t0 becomes 0.2 and t1
// 0.6.
bool ClipSegment(double* x0, double* y0, double* x1, double* y1, double xmin, double xmax,
                 double ymin, double ymax) {
  // Liang-Barsky: the parameter interval of the segment inside each pair of edges.
  const double dx = *x1 - *x0, dy = *y1 - *y0;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {*x0 - xmin, xmax - *x0, *y0 - ymin, ymax - *y0};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this edge: it is either wholly outside it or not limited by it,
    // and dividing by p would fail.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    // A negative p means the line enters across this edge, so the latest entry counts; a positive
    // p means it leaves, so the earliest exit counts.
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  // The new start waits in ax and ay because the new end is still computed from the old start.
  const double ax = *x0 + t0 * dx, ay = *y0 + t0 * dy;
  *x1 = *x0 + t1 * dx;
  *y1 = *y0 + t1 * dy;
  *x0 = ax;
  *y0 = ay;
  return true;
}

// The box is 14 high plus 18 for each entry, so 3 entries take 68. MohrScene reserves space with
// the same figures, and changing them here means changing them there.
void AddLegend(Scene* scene, double x, double y, const std::vector<LegendEntry>& entries) {
  if (entries.empty()) return;
  const double row = 18, sample = 26, pad = 7;
  double widest = 0;
  for (const LegendEntry& e : entries) widest = std::max(widest, TextWidth(e.text, 12));
  PathShape box;
  const double w = pad * 3 + sample + widest, h = pad * 2 + row * entries.size();
  box.points = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  box.closed = true;
  box.fill = {1, 1, 1, 0.9};
  box.stroke = {{0.6, 0.6, 0.6, 1}, 0.8, {}};
  scene->Add(std::move(box));
  for (size_t i = 0; i < entries.size(); ++i) {
    const LegendEntry& e = entries[i];
    const double cy = y + pad + row * (i + 0.5);
    if (e.marker) {
      ArcShape m;
      m.centre = {x + pad + sample / 2, cy};
      m.radius = 4.5;
      m.fill = e.markerFill;
      m.stroke = e.stroke;
      scene->Add(std::move(m));
    } else {
      scene->Line({x + pad, cy}, {x + pad + sample, cy}, e.stroke);
    }
    scene->Text({x + pad * 2 + sample, cy}, e.text, 12, HAlign::Left, VAlign::Middle);
  }
}

// Takes a step fine enough for the end labels to show about four digits. For 12.34 to 47.9 the
// tick step is 10, a tenth of it 1, and four digits of 47.9 mean 0.01, so the top reads 47.90.
double EndLabelStep(const ColourScale& scale) {
  const double tick = NiceStep(scale.min, scale.max, 5);
  const double larger = std::max(std::fabs(scale.min), std::fabs(scale.max));
  const double fourDigits = larger > 0 ? std::pow(10.0, std::floor(std::log10(larger)) - 3) : 1;
  return std::min(tick / 10, fourDigits);
}

void AddColourBar(Scene* scene, const ColourScale& scale, double x, double y, double w, double h,
                  const std::string& title) {
  ImageShape img;
  img.x = x, img.y = y, img.w = w, img.h = h;
  img.columns = 1;
  img.rows = 256;
  img.smooth = true;
  for (int r = 0; r < img.rows; ++r) {
    // Row 0 is the top of the bar and gets the high end; the half samples the middle of the row.
    const double t = 1.0 - (r + 0.5) / img.rows;
    img.pixels.push_back(scale(scale.min + t * (scale.max - scale.min)));
  }
  scene->Add(std::move(img));
  PathShape box;
  box.points = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  box.closed = true;
  box.stroke = {{0.2, 0.2, 0.2, 1}, 0.8, {}};
  scene->Add(std::move(box));
  // The map runs from y + h up to y because page coordinates grow downwards while values grow
  // upwards.
  const LinearMap m{scale.min, scale.max, y + h, y};
  const std::vector<double> ticks = NiceTicks(scale.min, scale.max, 5);
  const double step = NiceStep(scale.min, scale.max, 5);
  double widest = 0;
  for (double t : ticks) {
    const double py = m(t);
    scene->Line({x + w, py}, {x + w + 4, py}, {{0.2, 0.2, 0.2, 1}, 0.8, {}});
    const std::string label = TickLabel(t, step);
    widest = std::max(widest, TextWidth(label, 11));
    scene->Text({x + w + 7, py}, label, 11, HAlign::Left, VAlign::Middle);
  }
  // The ends of the bar carry their own values, so that they read against the ticks; a range
  // cut by --range is marked with >= and <=.
  const double fine = EndLabelStep(scale);
  // ScaleOf sets these two just when it met a usable value, so the test relies on their defaults
  // not being finite.
  const bool data = std::isfinite(scale.dataMin) && std::isfinite(scale.dataMax);
  const std::string top =
      (data && scale.dataMax > scale.max ? "\xE2\x89\xA5 " : "") + TickLabel(scale.max, fine);
  const std::string bottom =
      (data && scale.dataMin < scale.min ? "\xE2\x89\xA4 " : "") + TickLabel(scale.min, fine);
  scene->Text({x + w / 2, y - 6}, data ? top : "no values", 10, HAlign::Centre, VAlign::Bottom);
  if (data) scene->Text({x + w / 2, y + h + 6}, bottom, 10, HAlign::Centre, VAlign::Top);
  scene->Text({x + w + 14 + widest, y + h / 2}, title, 12, HAlign::Centre, VAlign::Top, 90);
}

// Describes the data's own range, not the drawn one. The ends are compared as text, so values that
// differ by less than the label step read as all the same.
std::string RangeCaption(const ColourScale& scale, const std::string& unit) {
  if (!std::isfinite(scale.dataMin)) return "no values";
  const double step = EndLabelStep(scale);
  const std::string u = unit.empty() ? "" : " " + unit;
  const std::string lo = TickLabel(scale.dataMin, step), hi = TickLabel(scale.dataMax, step);
  return lo == hi ? "all values " + lo + u : "values " + lo + " to " + hi + u;
}

void AddFrame(Scene* scene, const PlotFrame& f, const std::string& xTitle,
              const std::string& yTitle, bool xOnTop) {
  const Stroke grid{{0.88, 0.88, 0.88, 1}, 0.8, {}};
  const Stroke ink{{0.15, 0.15, 0.15, 1}, 1.0, {}};
  const LinearMap X = f.X(), Y = f.Y();
  const std::vector<double> xt = NiceTicks(f.x0, f.x1, 8), yt = NiceTicks(f.y0, f.y1, 6);
  // The targets 8 and 6 must equal those given to NiceTicks, or the labels would get decimals for
  // another spacing.
  const double xs = NiceStep(f.x0, f.x1, 8), ys = NiceStep(f.y0, f.y1, 6);
  for (double t : xt) scene->Line({X(t), f.top}, {X(t), f.bottom}, grid);
  for (double t : yt) scene->Line({f.left, Y(t)}, {f.right, Y(t)}, grid);
  PathShape box;
  box.points = {{f.left, f.top}, {f.right, f.top}, {f.right, f.bottom}, {f.left, f.bottom}};
  box.closed = true;
  box.stroke = ink;
  scene->Add(std::move(box));
  const double xAxisY = xOnTop ? f.top : f.bottom;
  const double dir = xOnTop ? -1 : 1;
  for (double t : xt) {
    scene->Line({X(t), xAxisY}, {X(t), xAxisY + dir * 5}, ink);
    scene->Text({X(t), xAxisY + dir * 8}, TickLabel(t, xs), 12, HAlign::Centre,
                xOnTop ? VAlign::Bottom : VAlign::Top);
  }
  // The y title is placed left of the widest label, so its position is known once the labels have
  // been written.
  double widest = 0;
  for (double t : yt) {
    scene->Line({f.left, Y(t)}, {f.left - 5, Y(t)}, ink);
    const std::string label = TickLabel(t, ys);
    widest = std::max(widest, TextWidth(label, 12));
    scene->Text({f.left - 8, Y(t)}, label, 12, HAlign::Right, VAlign::Middle);
  }
  const double cx = (f.left + f.right) / 2;
  if (xOnTop)
    scene->Text({cx, f.top - 28}, xTitle, 14, HAlign::Centre, VAlign::Bottom);
  else
    scene->Text({cx, f.bottom + 28}, xTitle, 14, HAlign::Centre, VAlign::Top);
  scene->Text({f.left - 14 - widest, (f.top + f.bottom) / 2}, yTitle, 14, HAlign::Centre,
              VAlign::Bottom, 90);
}

}  // namespace minihost::plot
