/*
 * Samples slip tendency, and dilation tendency on request, over a grid of plane poles in a unit
 * circle, then lays the results out as one or two nets with text. ComputeStereonet comes first and
 * turns stress and options into plain numbers; StereonetScene works from those numbers and the
 * labels alone. The conversion functions join the two halves: the grid goes from point to pole to
 * plane, and drawing goes from pole back to point. Angles are in degrees, x points east and y
 * north, and drawing subtracts y because the picture's y grows downwards.
 */
#include "minihost/plot/stereonet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kernels/stress_kernels.h"
#include "minihost/plot/layout.h"

namespace minihost::plot {

// A vertical pole (plunge 90) lands on the centre and a horizontal one on the rim: sqrt(2) *
// sin(45 degrees) = 1. A plunge of 30 gives sqrt(2) * sin(30 degrees) = 0.707. Trend runs
// clockwise from north, hence sine for x and cosine for y.
void EqualArea(double trend, double plunge, double* x, double* y) {
  const double r = std::sqrt(2.0) * std::sin((90.0 - plunge) * kDegToRad / 2);
  *x = r * std::sin(trend * kDegToRad);
  *y = r * std::cos(trend * kDegToRad);
}

// The inverse of EqualArea for points of the unit circle. The trend comes back in 0 to 360, and
// the centre, where it is undefined, gets trend 0 and plunge 90.
bool FromEqualArea(double x, double y, double* trend, double* plunge) {
  const double r = std::sqrt(x * x + y * y);
  // The negated test also refuses a NaN radius; on false both outputs stay unwritten.
  if (!(r <= 1.0)) return false;
  *plunge = 90.0 - 2.0 * std::asin(std::min(r / std::sqrt(2.0), 1.0)) * kRadToDeg;
  // With x before y the angle is measured clockwise from north; atan2 gives -180 to 180, so the
  // western half needs the turn added below.
  double t = r > 0 ? std::atan2(x, y) * kRadToDeg : 0.0;
  if (t < 0) t += 360.0;
  *trend = t;
  return true;
}

// Expects a trend from 0 to 360, as FromEqualArea gives it: a pole at 300/30 gives fmod(390, 360)
// = 30 for the strike and 60 for the dip.
void PlaneOfPole(double trend, double plunge, double* strike, double* dip) {
  // The pole points away from the dip direction: dip direction = trend + 180, and the strike
  // is 90 degrees anticlockwise of the dip direction.
  *strike = std::fmod(trend + 90.0, 360.0);
  *dip = 90.0 - plunge;
}

// Undoes PlaneOfPole: strike 30 and dip 60 give back the pole 300/30. A dip of 120 first gives
// plunge -30, which becomes 30 with the trend turned by 180.
void PoleOfPlane(double strike, double dip, double* trend, double* plunge) {
  double t = std::fmod(strike - 90.0, 360.0);
  // fmod keeps the sign of its argument, so strikes below 90 arrive here negative, such as -60 for
  // strike 30.
  if (t < 0) t += 360.0;
  *trend = t;
  *plunge = 90.0 - dip;
  // A plane dipping more than 90 degrees has its downward pole on the other side.
  if (*plunge < 0) {
    *plunge = -*plunge;
    *trend = std::fmod(*trend + 180.0, 360.0);
  }
}

// Evaluates the same stress for every grid cell inside or near the circle, treating the cell's
// position as the pole of a plane, and once more for the plane the options may name. Both go
// through slip_dilation_tendency with the same friction and cohesion, so the marked plane and the
// colours are comparable.
StereonetData ComputeStereonet(const double c[6], const StereonetOptions& o) {
  StereonetData d;
  StressAttributes a;
  stress_attributes(c, o.scale, o.frame.rot, o.frame.rot_t, a);
  d.S[0] = a.S1, d.S[1] = a.S2, d.S[2] = a.S3;
  d.trend[0] = a.S1tr, d.trend[1] = a.S2tr, d.trend[2] = a.S3tr;
  d.plunge[0] = a.S1pl, d.plunge[1] = a.S2pl, d.plunge[2] = a.S3pl;

  // Fewer than three cells a side are raised to three, which also keeps the division by n below
  // away from zero.
  const int n = std::max(o.cells, 3);
  // The friction angle becomes a coefficient once for all cells: 30 degrees gives about 0.577.
  const double mu = std::tan(kPi * o.friction / 180.0);
  d.slip.cells = n;
  // Cells that the loop skips keep this NaN, which AddNet turns into a fully transparent pixel.
  d.slip.values.assign(static_cast<size_t>(n) * n, NAN);
  d.hasDilation = o.dilation;
  if (o.dilation) {
    d.dilation.cells = n;
    d.dilation.values.assign(static_cast<size_t>(n) * n, NAN);
  }
  bool found = false;
  for (int r = 0; r < n; ++r) {
    for (int col = 0; col < n; ++col) {
      double trend, plunge;
      double x = d.slip.CellX(col), y = d.slip.CellY(r);
      const double radius = std::sqrt(x * x + y * y);
      // Cells that the rim cuts take the value on the rim, so that the drawn net is filled to
      // its edge; they stay out of the maximum.
      const bool rim = radius > 1.0;
      if (rim) {
        // The margin shrinks as the grid gets finer: with n = 100, cells up to radius 1.03 are
        // pulled onto the rim and those beyond stay NaN.
        if (radius > 1.0 + 1.5 * 2.0 / n) continue;
        x /= radius, y /= radius;
      }
      FromEqualArea(x, y, &trend, &plunge);
      double strike, dip;
      PlaneOfPole(trend, plunge, &strike, &dip);
      PlaneFrame frame;
      plane_frame(strike, dip, o.frame.rot, frame);
      const Tendencies t = slip_dilation_tendency(c, o.scale, frame, mu, o.cohesion);
      // Both grids are stored row by row with the same index, so a cell means the same pole in
      // each.
      const size_t at = static_cast<size_t>(r) * n + col;
      d.slip.values[at] = t.ST;
      if (o.dilation) d.dilation.values[at] = t.DT;
      // Markers must be kept out here, or one could win as a number. The strict comparison keeps
      // the first of equal maxima in row order.
      if (!rim && !IsMarkerOrInvalid(t.ST) && (!found || t.ST > d.slipMax.value)) {
        found = true;
        d.slipMax = {t.ST, trend, plunge, strike, dip};
      }
    }
  }
  // Without a usable cell the NaN tells the drawing code to leave out the cross and to write the
  // text for no maximum.
  if (!found) d.slipMax.value = NAN;
  // The named plane is evaluated at its exact strike and dip rather than read from the nearest
  // cell, so its value can exceed the grid's maximum.
  if (o.plane) {
    PlaneFrame frame;
    plane_frame(o.strike, o.dip, o.frame.rot, frame);
    const Tendencies t = slip_dilation_tendency(c, o.scale, frame, mu, o.cohesion);
    d.plane = true;
    d.planePole.value = t.ST;
    d.planePole.strike = o.strike;
    d.planePole.dip = o.dip;
    PoleOfPlane(o.strike, o.dip, &d.planePole.poleTrend, &d.planePole.polePlunge);
    d.planeDT = t.DT;
  }
  return d;
}

namespace {

// Rounds before wrapping, so that a three-digit azimuth of 359.6 becomes 360 and then "000", not
// "360". Two-digit angles, the dips and plunges, are padded but not wrapped.
std::string Orientation(double a, int digits) {
  char buf[16];
  int v = static_cast<int>(std::lround(a));
  if (digits == 3) v = ((v % 360) + 360) % 360;
  std::snprintf(buf, sizeof buf, digits == 3 ? "%03d" : "%02d", v);
  return buf;
}

// One net in the circle of centre c and radius R with its colour bar to the right.
void AddNet(Scene* scene, const StereonetData& d, const NetGrid& grid, bool diverging,
            const std::string& barTitle, const std::string& caption, Point c, double R,
            bool markMaximum) {
  // The colour scale is built from this net's own values and is shared by the image and the bar,
  // so two nets can have different ranges.
  const ColourScale scale = ScaleOf(grid.values, diverging);
  ImageShape img;
  img.x = c.x - R;
  img.y = c.y - R;
  img.w = img.h = 2 * R;
  img.columns = img.rows = grid.cells;
  img.pixels.reserve(grid.values.size());
  for (double v : grid.values) img.pixels.push_back(std::isnan(v) ? Colour{1, 1, 1, 0} : scale(v));
  img.clipToCircle = true;
  img.clipCentre = c;
  img.clipRadius = R;
  scene->Add(std::move(img));

  const Stroke ink{{0.1, 0.1, 0.1, 1}, 1.4, {}};
  ArcShape rim;
  rim.centre = c;
  rim.radius = R;
  rim.stroke = ink;
  scene->Add(rim);
  // Azimuth ticks every 10 degrees, longer every 90, and the north mark.
  for (int az = 0; az < 360; az += 10) {
    // Sine and cosine swap their usual places because azimuth starts at north and runs clockwise:
    // azimuth 90 gives the tick at c.x + R.
    const double s = std::sin(az * kDegToRad), co = std::cos(az * kDegToRad);
    const double len = az % 90 == 0 ? 10 : 5;
    scene->Line({c.x + R * s, c.y - R * co}, {c.x + (R + len) * s, c.y - (R + len) * co},
                {{0.1, 0.1, 0.1, 1}, 1.0, {}});
  }
  scene->Text({c.x, c.y - R - 13}, "N", 15, HAlign::Centre, VAlign::Bottom, 0, true);
  scene->Line({c.x - 6, c.y}, {c.x + 6, c.y}, {{0.1, 0.1, 0.1, 1}, 1.0, {}});
  scene->Line({c.x, c.y - 6}, {c.x, c.y + 6}, {{0.1, 0.1, 0.1, 1}, 1.0, {}});

  // Principal stress axes.
  for (int i = 0; i < 3; ++i) {
    double x, y;
    // The unit-circle position is scaled by R and y is subtracted, so an axis with trend 0 and
    // plunge 0 sits at the top of the rim.
    EqualArea(d.trend[i], d.plunge[i], &x, &y);
    const Point p{c.x + R * x, c.y - R * y};
    ArcShape m;
    m.centre = p;
    m.radius = 6;
    m.fill = {1, 1, 1, 1};
    m.stroke = {{0, 0, 0, 1}, 1.6, {}};
    scene->Add(m);
    // Labels lean towards the centre so that they stay inside the net.
    const double lx = x > 0.3 ? -9 : 9;
    scene->Text({p.x + lx, p.y - 8}, "S" + std::to_string(i + 1), 13,
                x > 0.3 ? HAlign::Right : HAlign::Left, VAlign::Bottom, 0, true);
  }
  // The cross belongs to the slip net; the caller turns it off for the dilation net, whose colours
  // have a different maximum.
  if (markMaximum && std::isfinite(d.slipMax.value)) {
    double x, y;
    EqualArea(d.slipMax.poleTrend, d.slipMax.polePlunge, &x, &y);
    const Point p{c.x + R * x, c.y - R * y};
    const Stroke cross{{0, 0, 0, 1}, 2.0, {}};
    scene->Line({p.x - 6, p.y - 6}, {p.x + 6, p.y + 6}, cross);
    scene->Line({p.x - 6, p.y + 6}, {p.x + 6, p.y - 6}, cross);
  }
  if (d.plane) {
    double x, y;
    EqualArea(d.planePole.poleTrend, d.planePole.polePlunge, &x, &y);
    const Point p{c.x + R * x, c.y - R * y};
    PathShape diamond;
    diamond.points = {{p.x, p.y - 8}, {p.x + 8, p.y}, {p.x, p.y + 8}, {p.x - 8, p.y}};
    diamond.closed = true;
    diamond.fill = {0.95, 0.55, 0.05, 1};
    diamond.stroke = {{0, 0, 0, 1}, 1.4, {}};
    scene->Add(std::move(diamond));
  }
  // The bar spans 1.6 R, from 0.8 R above the centre to 0.8 R below, and so stays level with the
  // net.
  AddColourBar(scene, scale, c.x + R + 34, c.y - R * 0.8, 18, R * 1.6, barTitle);
  scene->Text({c.x, c.y + R + 22}, caption, 12, HAlign::Centre, VAlign::Top);
}

}  // namespace

// Expects data from ComputeStereonet. The size of the nets follows from the picture, while margins
// and text sizes are fixed.
Scene StereonetScene(const StereonetData& d, const StereonetLabels& labels, int width, int height) {
  Scene scene;
  scene.width = width;
  scene.height = height;
  const int nets = d.hasDilation ? 2 : 1;
  const double top = 74, bottom = 100;
  const double panel = double(width) / nets;
  // The 170 leaves room beside the net for the colour bar and its labels. At 1000 by 700 with two
  // nets, a panel is 500 wide and R = min(165, 263) = 165. The floor of 20 keeps the radius
  // positive in a tiny picture.
  const double R = std::max(20.0, std::min((panel - 170) / 2, (height - top - bottom) / 2));
  const double cy = top + 16 + R;
  // The blank belongs to the unit, so that values without a unit get no trailing blank.
  const std::string u = labels.unit.empty() ? "" : " " + labels.unit;
  char phi[64];
  // Symbols are written as UTF-8 bytes. A hex escape swallows any hex digits after it, so text
  // that starts with 0-9 or a-f must be split off into its own literal.
  std::snprintf(phi, sizeof phi, "%g\xC2\xB0", labels.friction);
  const std::string maxText = std::isfinite(d.slipMax.value)
                                  ? "\xC3\x97 max ST " + ValueLabel(d.slipMax.value) + ": plane " +
                                        Orientation(d.slipMax.strike, 3) + "/" +
                                        Orientation(d.slipMax.dip, 2) + " (pole " +
                                        Orientation(d.slipMax.poleTrend, 3) + "/" +
                                        Orientation(d.slipMax.polePlunge, 2) + ")"
                                  : "no plane with a compressive normal stress";
  // The net sits 50 left of its panel's middle to balance the colour bar on its right.
  AddNet(&scene, d, d.slip, false, "Slip tendency ST", maxText,
         {panel / 2 - 50 + (panel - 2 * R - 170) * 0, cy}, R, true);
  if (d.hasDilation)
    AddNet(&scene, d, d.dilation, false, "Dilation tendency DT",
           "DT = (S1 \xE2\x88\x92 \xCF\x83n) / (S1 \xE2\x88\x92 S3)", {panel * 1.5 - 50, cy}, R,
           false);
  scene.Text({24, 28}, labels.title, 16, HAlign::Left, VAlign::Baseline, 0, true);
  scene.Text({24, 50},
             "Poles to planes, lower hemisphere, equal area. ST = (\xCF\x84 \xE2\x88\x92 c) / "
             "(\xCE\xBC\xCF\x83n), \xCE\xBC = tan \xCF\x86, \xCF\x86 = " +
                 std::string(phi) + ", c = " + ValueLabel(labels.cohesion) + u,
             12);
  std::string axes;
  for (int i = 0; i < 3; ++i) {
    axes += (i ? "   S" : "S") + std::to_string(i + 1) + " = " + ValueLabel(d.S[i]) + u + " (" +
            Orientation(d.trend[i], 3) + "/" + Orientation(d.plunge[i], 2) + ")";
  }
  scene.Text({24, height - 18.0}, axes + "   [trend/plunge]", 12);
  // This line goes 20 above the axes line, inside the bottom margin. A slip tendency that is a
  // marker is shown as a dash instead of a number.
  if (d.plane) {
    const std::string st =
        IsMarkerOrInvalid(d.planePole.value) ? "\xE2\x80\x93" : ValueLabel(d.planePole.value);
    scene.Text({24, height - 38.0},
               "\xE2\x97\x86 plane " + Orientation(d.planePole.strike, 3) + "/" +
                   Orientation(d.planePole.dip, 2) + " (pole " +
                   Orientation(d.planePole.poleTrend, 3) + "/" +
                   Orientation(d.planePole.polePlunge, 2) + "): ST = " + st +
                   ", DT = " + ValueLabel(d.planeDT),
               12);
  }
  return scene;
}

}  // namespace minihost::plot
