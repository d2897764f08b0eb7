// Layout pieces shared by the pictures: tick positions, number labels, linear axes, colour maps
// and colour bars, a framed plot with ticks and axis titles. Pure: they add shapes to a Scene.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "minihost/plot/scene.h"

namespace minihost::plot {

// Ticks at 1, 2 or 5 times a power of ten covering [lo, hi] with at most about `target`
// intervals; the ticks lie inside [lo, hi] (within a rounding tolerance).
std::vector<double> NiceTicks(double lo, double hi, int target);
// The tick step NiceTicks would use.
double NiceStep(double lo, double hi, int target);
// Widens [lo, hi] outward to multiples of the nice step (an empty range grows around its
// value).
void NiceRange(double* lo, double* hi, int target);

// A number as a tick label for ticks `step` apart: as many decimals as the step needs, no
// exponent between 1e-4 and 1e6, a plain minus sign ("−", U+2212).
std::string TickLabel(double value, double step);
// A value in a caption: four significant digits.
std::string ValueLabel(double value);

// Maps [d0, d1] onto the page interval [p0, p1] (p1 < p0 for an upward page axis).
struct LinearMap {
  double d0 = 0, d1 = 1, p0 = 0, p1 = 1;
  double operator()(double d) const { return p0 + (d - d0) * (p1 - p0) / (d1 - d0); }
  double Scale() const { return (p1 - p0) / (d1 - d0); }
};

// Colour maps on t in [0, 1]: a perceptually uniform sequential map (dark blue-violet to
// yellow) and a diverging map (blue, white at 0.5, red).
Colour Sequential(double t);
Colour Diverging(double t);
// Drawn where a value is the no-value marker or not a number.
constexpr Colour kNoValueGrey{0.75, 0.75, 0.75, 1};

// A colour scale for values from min to max. A diverging scale is centred on 0: its range is
// made symmetric, [-m, m] with m the larger magnitude.
struct ColourScale {
  double min = 0, max = 1;
  bool diverging = false;
  // The range of the values themselves; NaN when none.
  double dataMin = NAN, dataMax = NAN;
  Colour operator()(double v) const;
};
// The scale of a set of values: the range of the finite values that are not the no-value
// markers -999 and -9999 (a flat range is widened a little so that it can be drawn), or
// `range` (two values, either order) when given; `any` tells whether one value counted.
// Asked to diverge, the scale diverges only when its range has values on both sides of 0.
ColourScale ScaleOf(const std::vector<double>& values, bool diverging, bool* any = nullptr,
                    const double* range = nullptr);
// Whether a result variable is a change between steps (D_... names), drawn diverging.
bool IsDifferenceVariable(const std::string& name);
// -999, -9999 or not finite.
bool IsMarkerOrInvalid(double v);

// The number step of the labels of a scale's ends: one decimal finer than its ticks and at
// least four significant digits of the larger end.
double EndLabelStep(const ColourScale& scale);
// A vertical colour bar in the page rectangle (x, y, w, h): the scale from min (bottom) to
// max (top) with ticks on its right, the values of its ends above and below it (EndLabelStep;
// "≥" and "≤" where values lie beyond the scale) and a title rotated along it.
void AddColourBar(Scene* scene, const ColourScale& scale, double x, double y, double w, double h,
                  const std::string& title);
// "values LO to HI UNIT" of the values a scale was made from, in the bar's number format.
std::string RangeCaption(const ColourScale& scale, const std::string& unit);

// A rectangular plot area with its data ranges: frame, ticks with labels, grid lines and
// axis titles. yDown puts y0 at the top (depth axes).
struct PlotFrame {
  double left = 0, top = 0, right = 0, bottom = 0;  // page rectangle of the plot area
  double x0 = 0, x1 = 1, y0 = 0, y1 = 1;            // data ranges
  bool yDown = false;
  LinearMap X() const { return {x0, x1, left, right}; }
  LinearMap Y() const {
    return yDown ? LinearMap{y0, y1, top, bottom} : LinearMap{y0, y1, bottom, top};
  }
  Point At(double x, double y) const { return {X()(x), Y()(y)}; }
};
// Draws the frame with ticks on the bottom (or top, for xOnTop) and left axes and grid lines.
void AddFrame(Scene* scene, const PlotFrame& f, const std::string& xTitle,
              const std::string& yTitle, bool xOnTop = false);

// Cuts the segment (x0, y0)-(x1, y1) to the rectangle [xmin, xmax] x [ymin, ymax]; false
// when nothing of it lies inside.
bool ClipSegment(double* x0, double* y0, double* x1, double* y1, double xmin, double xmax,
                 double ymin, double ymax);

// A legend: one row per entry with a line sample (or a round marker) and its text, in a
// white box whose top left corner is at (x, y).
struct LegendEntry {
  std::string text;
  Stroke stroke;
  bool marker = false;
  Colour markerFill;
};
void AddLegend(Scene* scene, double x, double y, const std::vector<LegendEntry>& entries);

// Rough width of a text in pixels (0.62 em per character of the labels used here).
double TextWidth(const std::string& text, double size);

}  // namespace minihost::plot
