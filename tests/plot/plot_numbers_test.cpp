// The numbers behind the pictures, against hand-worked values: Mohr circles, envelope and
// plane point, the stereonet's projection and its slip-tendency maximum, profiles and map
// sections of fields known in closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "minihost/datafile.h"
#include "minihost/plot/layout.h"
#include "minihost/plot/mohr.h"
#include "minihost/plot/plot_data.h"
#include "minihost/plot/profile.h"
#include "minihost/plot/section_map.h"
#include "minihost/plot/stereonet.h"
#include "tests/plot/plot_models.h"

using namespace minihost::plot;

namespace {

constexpr double kPi = 3.141592653589793;

// Pascal, tension positive, model axes X east, Y north, Z up: with the scale -1e-6 the
// compressive stresses in MPa are N-N 20, E-E 10, N-E 5, down 30.
const double kWorked[6] = {-10e6, -20e6, -30e6, -5e6, 0, 0};

TEST(MohrNumbers, CirclesOfTheWorkedTensor) {
  const MohrData m = ComputeMohr(kWorked, MohrOptions());
  // Horizontal eigenvalues 15 +- sqrt(25 + 25).
  const double s2 = 15 + std::sqrt(50.0), s3 = 15 - std::sqrt(50.0);
  EXPECT_NEAR(m.S1, 30, 1e-12);
  EXPECT_NEAR(m.S2, s2, 1e-12);
  EXPECT_NEAR(m.S3, s3, 1e-12);
  const double centres[3] = {(30 + s3) / 2, (30 + s2) / 2, 15};
  const double radii[3] = {(30 - s3) / 2, (30 - s2) / 2, std::sqrt(50.0)};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(m.circles[k].centre, centres[k], 1e-12) << k;
    EXPECT_NEAR(m.circles[k].radius, radii[k], 1e-12) << k;
  }
}

TEST(MohrNumbers, EnvelopeSlopeInterceptAndCutOff) {
  struct Case {
    double friction, cohesion, tension, start;
  };
  const double mu30 = 1 / std::sqrt(3.0);
  const Case cases[] = {
      {30, 0, 0, 0},              // through the origin
      {30, 2, 1, -1},             // the cut-off at -T comes before tau = 0
      {30, 0.5, 5, -0.5 / mu30},  // the envelope reaches tau = 0 before -T
      {0, 3, 2, -2},              // no friction: a horizontal line from -T
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.friction + c.cohesion + c.tension);
    MohrOptions o;
    o.friction = c.friction;
    o.cohesion = c.cohesion;
    o.tension = c.tension;
    const MohrData m = ComputeMohr(kWorked, o);
    EXPECT_NEAR(m.mu, std::tan(c.friction * kPi / 180), 1e-15);
    EXPECT_EQ(m.cohesion, c.cohesion);
    EXPECT_NEAR(m.envelopeStart, c.start, 1e-12);
  }
}

TEST(MohrNumbers, PlanePointAgainstTheTractionOnItsNormal) {
  // Geo tensor G (north, east, down) = [[20, 5, 0], [5, 10, 0], [0, 0, 30]].
  struct Case {
    double strike, dip, sn, tau;
  };
  const Case cases[] = {
      {90, 90, 20, 5},                // normal north: t = (20, 5, 0)
      {0, 45, 20, std::sqrt(112.5)},  // normal (0, -1, 1)/sqrt 2: t = (-5, -10, 30)/sqrt 2
      {0, 0, 30, 0},                  // horizontal plane: the vertical principal stress
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.strike) + "/" + std::to_string(c.dip));
    MohrOptions o;
    o.plane = true;
    o.strike = c.strike;
    o.dip = c.dip;
    const MohrData m = ComputeMohr(kWorked, o);
    EXPECT_NEAR(m.sn, c.sn, 1e-9);
    EXPECT_NEAR(m.tau, c.tau, 1e-9);
    // The point lies on or inside the big circle and outside the two small ones.
    auto inside = [&](const MohrCircle& k) {
      return std::hypot(m.sn - k.centre, m.tau) - k.radius;
    };
    EXPECT_LE(inside(m.circles[0]), 1e-9);
    EXPECT_GE(inside(m.circles[1]), -1e-9);
    EXPECT_GE(inside(m.circles[2]), -1e-9);
    EXPECT_NEAR(m.ST, c.tau / (c.sn * std::tan(kPi / 6)), 1e-9);
  }
}

// Normal faulting, SV 50, SHmax 40 (north), Shmin 30 MPa, hydrostatic 19.62 MPa at 2000 m, the
// 60-degree fault striking north: the effective circles lie alpha P to the left, and the
// arrow of the critical pore-pressure change ends on the envelope at the plane's shear stress.
TEST(MohrNumbers, EffectiveCirclesAndCriticalPressureChangeOfThePlane) {
  const double c[6] = {-30e6, -40e6, -50e6, 0, 0, 0};
  for (double biot : {1.0, 0.8}) {
    SCOPED_TRACE(biot);
    MohrOptions o;
    o.plane = true;
    o.strike = 0;
    o.dip = 60;
    o.effective = true;
    o.porePressure = 19.62;
    o.biot = biot;
    const MohrData m = ComputeMohr(c, o);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(m.effectiveCircles[k].centre, m.circles[k].centre - biot * 19.62, 1e-12);
      EXPECT_EQ(m.effectiveCircles[k].radius, m.circles[k].radius);
    }
    EXPECT_NEAR(m.snEff, 35 - biot * 19.62, 1e-9);
    EXPECT_NEAR(m.dPc, (35 - biot * 19.62 - 15) / biot, 1e-9);
    EXPECT_NEAR(m.dPcOpt, (40 - biot * 19.62 - 20) / biot, 1e-9);
    const Scene scene = MohrScene(m, MohrLabels{"t", "MPa", 0, 60, 30, {}}, 900, 560);
    int labels = 0;
    for (const Shape& s : scene.shapes)
      if (s.kind == Shape::Kind::Text && s.text.text.rfind("\xCE\x94Pc = ", 0) == 0) ++labels;
    EXPECT_EQ(labels, 1) << "the arrow's label";
  }
  // Without a pore pressure nothing of it is drawn.
  MohrOptions total;
  total.plane = true;
  EXPECT_FALSE(ComputeMohr(c, total).effective);
}

TEST(StereonetNumbers, EqualAreaProjectionAndPlaneOfPole) {
  struct Case {
    double trend, plunge, x, y;
  };
  const Case cases[] = {{0, 90, 0, 0},
                        {90, 0, 1, 0},
                        {180, 0, 0, -1},
                        {270, 0, -1, 0},
                        {45, 30, std::sqrt(2.0) * std::sin(kPi / 6) * std::sqrt(0.5),
                         std::sqrt(2.0) * std::sin(kPi / 6) * std::sqrt(0.5)}};
  for (const Case& c : cases) {
    double x, y, t, p;
    EqualArea(c.trend, c.plunge, &x, &y);
    EXPECT_NEAR(x, c.x, 1e-12);
    EXPECT_NEAR(y, c.y, 1e-12);
    ASSERT_TRUE(FromEqualArea(x, y, &t, &p));
    EXPECT_NEAR(p, c.plunge, 1e-9);
    if (c.plunge < 90) {
      EXPECT_NEAR(t, c.trend, 1e-9);
    }
  }
  double t, p;
  EXPECT_FALSE(FromEqualArea(0.8, 0.8, &t, &p));
  // The pole 270/30 belongs to the plane dipping 60 degrees east, striking north.
  double strike, dip;
  PlaneOfPole(270, 30, &strike, &dip);
  EXPECT_NEAR(strike, 0, 1e-12);
  EXPECT_NEAR(dip, 60, 1e-12);
}

TEST(StereonetNumbers, SlipTendencyPeaksWhereTheMohrCircleTouchesTheEnvelope) {
  // Normal faulting: SV = 60 (S1), SHmax = 40 north (S2), Shmin = 20 east (S3). The big circle
  // (centre 40, radius 20) touches the envelope of friction 30 degrees through the origin, at
  // 2 theta = 90 + 30 from S1: planes striking north and dipping 60 degrees have ST = 1.
  const double c[6] = {-20e6, -40e6, -60e6, 0, 0, 0};
  MohrOptions mo;
  const MohrData m = ComputeMohr(c, mo);
  const MohrCircle& big = m.circles[0];
  EXPECT_NEAR(m.mu * big.centre / std::sqrt(1 + m.mu * m.mu), big.radius, 1e-12);

  StereonetOptions o;
  o.dilation = true;
  o.plane = true;  // the optimal plane itself: pole 270/30
  o.strike = 0;
  o.dip = 60;
  const StereonetData d = ComputeStereonet(c, o);
  EXPECT_NEAR(d.planePole.value, 1.0, 1e-12);
  EXPECT_NEAR(d.planePole.poleTrend, 270, 1e-12);
  EXPECT_NEAR(d.planePole.polePlunge, 30, 1e-12);
  // sigma_n = 40 + 20 cos 120 = 30 on it: DT = (60 - 30) / (60 - 20).
  EXPECT_NEAR(d.planeDT, 0.75, 1e-12);
  EXPECT_NEAR(d.plunge[0], 90, 1e-9);
  EXPECT_NEAR(d.plunge[2], 0, 1e-9);
  EXPECT_NEAR(std::fmod(d.trend[2], 180), 90, 1e-9);
  EXPECT_NEAR(d.slipMax.value, 1.0, 2e-3);
  EXPECT_NEAR(d.slipMax.polePlunge, 30, 1.5);
  EXPECT_NEAR(d.slipMax.dip, 60, 1.5);
  EXPECT_NEAR(std::fmod(d.slipMax.poleTrend, 180.0), 90, 2.0) << d.slipMax.poleTrend;
  // No cell exceeds the envelope, and dilation tendency spans 0 (pole at S1) to 1 (at S3).
  double dtMin = 2, dtMax = -1;
  for (size_t i = 0; i < d.slip.values.size(); ++i) {
    if (std::isnan(d.slip.values[i])) continue;
    EXPECT_LE(d.slip.values[i], 1 + 1e-9);
    dtMin = std::min(dtMin, d.dilation.values[i]);
    dtMax = std::max(dtMax, d.dilation.values[i]);
  }
  EXPECT_NEAR(dtMin, 0, 1e-3);
  EXPECT_NEAR(dtMax, 1, 1e-3);
  // The cells far outside the net hold no value.
  EXPECT_TRUE(std::isnan(d.slip.values[0]));
}

// A block of 3 x 2 x 4 bricks of 100 m with fields linear in the position.
minihost::DataSet LinearBlock(double skew) {
  minihost::DataSet d;
  auto stress = [](double, double, double z, double s[6]) {
    const double depth = -z;
    s[0] = -2e4 * depth, s[1] = -3e4 * depth, s[2] = -4e4 * depth;
    s[3] = s[4] = s[5] = 0;
  };
  plottest::AddBrickZone(
      &d, "Step 1", 3, 2, 4, 100, skew, stress,
      {{"Linear", [](double x, double y, double z) { return 2 * x + 3 * y - 5 * z + 7; }},
       {"SHazi", [](double, double, double) { return 30.0; }},
       {"Flip", [](double x, double, double) { return std::fmod(x, 200) < 1 ? 1.0 : 179.0; }}});
  return d;
}

TEST(ProfileNumbers, PolylineValuesAreTheDataValuesInDepthOrder) {
  minihost::DataSet d = LinearBlock(0);
  // Nodes out of depth order, one value with the no-value marker.
  plottest::AddLineZone(&d, "Well Step 1", {{50, 50, -300}, {50, 50, -10}, {60, 50, -150}},
                        {{"TVD", {310, 20, 160}}, {"S1", {12.5, -999, 6.25}}});
  std::string error;
  int zone = -1;
  ASSERT_TRUE(FindZone(d, "Well Step 1", &zone, &error)) << error;
  ProfileData p;
  ASSERT_TRUE(ProfileOfZone(d, zone, {"s1", "X"}, MakeGeoFrame(90, 0, 0, 0), &p, &error)) << error;
  EXPECT_EQ(p.depthLabel, "TVD (m)");
  ASSERT_EQ(p.series.size(), 2u);
  EXPECT_EQ(p.series[0].name, "S1");
  EXPECT_EQ(p.series[0].depth, (std::vector<double>{160, 310}));
  EXPECT_EQ(p.series[0].values, (std::vector<double>{6.25, 12.5}));
  EXPECT_EQ(p.series[1].values, (std::vector<double>{50, 60, 50}));
  EXPECT_FALSE(ProfileOfZone(d, zone, {"SHmax"}, MakeGeoFrame(90, 0, 0, 0), &p, &error));
  EXPECT_EQ(error, "variable 'SHmax' is not in the data (has it been computed?)");
}

TEST(ProfileNumbers, VerticalLineThroughLeaningColumnsFollowsTheField) {
  // The columns of nodes lean (X grows with depth), so the vertical line crosses faces away
  // from the nodes; a linear field is interpolated exactly there.
  for (double skew : {0.0, 0.3}) {
    SCOPED_TRACE(skew);
    const minihost::DataSet d = LinearBlock(skew);
    ProfileData p;
    std::string error;
    ASSERT_TRUE(ProfileAtXY(d, 0, 130, 70, {"Linear"}, MakeGeoFrame(90, 0, 0, 0), &p, &error))
        << error;
    EXPECT_EQ(p.depthLabel, "Depth (m)");
    const ProfileSeries& s = p.series[0];
    ASSERT_GE(s.depth.size(), 5u);  // at least the five layers of nodes
    EXPECT_NEAR(s.depth.front(), 0, 1e-9);
    EXPECT_NEAR(s.depth.back(), 400, 1e-9);
    for (size_t i = 0; i < s.depth.size(); ++i) {
      EXPECT_NEAR(s.values[i], 2 * 130 + 3 * 70 + 5 * s.depth[i] + 7, 1e-9) << s.depth[i];
      if (i) {
        EXPECT_GE(s.depth[i], s.depth[i - 1]);
      }
    }
  }
  const minihost::DataSet d = LinearBlock(0);
  ProfileData p;
  std::string error;
  EXPECT_FALSE(ProfileAtXY(d, 0, 5000, 70, {"Linear"}, MakeGeoFrame(90, 0, 0, 0), &p, &error));
  EXPECT_EQ(error, "the vertical line at X = 5000, Y = 70 misses zone 'Step 1'");
}

TEST(MapNumbers, SectionOfALinearFieldAndItsAzimuths) {
  const minihost::DataSet d = LinearBlock(0.25);
  SectionRaster s;
  std::string error;
  ASSERT_TRUE(ComputeSection(d, 0, 250, "Linear", MakeGeoFrame(90, 0, 0, 0), 120, &s, &error))
      << error;
  EXPECT_EQ(s.elementsCut, 3 * 2);  // one layer of bricks
  // The section spans X from 0.25 * 250 to 300 + 0.25 * 250, Y from 0 to 200.
  EXPECT_NEAR(s.east0, 62.5, 1e-9);
  EXPECT_NEAR(s.east1, 362.5, 1e-9);
  EXPECT_NEAR(s.north1 - s.north0, 200, 1e-9);
  int filled = 0;
  for (int r = 0; r < s.rows; ++r) {
    for (int c = 0; c < s.columns; ++c) {
      const double v = s.Value(r, c);
      if (std::isnan(v)) continue;
      ++filled;
      EXPECT_NEAR(v, 2 * s.CellEast(c) + 3 * s.CellNorth(r) + 5 * 250 + 7, 1e-6);
      EXPECT_NEAR(s.Azimuth(r, c), 30, 1e-9);
    }
  }
  EXPECT_GT(filled, s.rows * s.columns * 9 / 10);
  EXPECT_FALSE(ComputeSection(d, 0, 900, "Linear", MakeGeoFrame(90, 0, 0, 0), 120, &s, &error));
  EXPECT_EQ(error, "depth 900 m is outside zone 'Step 1' (depth 0 to 400 m)");
}

TEST(MapNumbers, AzimuthsNearNorthDoNotAverageToEast) {
  // Nodes alternate between 1 and 179 degrees, both nearly north: the ticks between them point
  // north, not east (the mean of the numbers).
  minihost::DataSet d = LinearBlock(0);
  const int flip = d.FindVar("Flip");
  const int azi = d.FindVar("SHazi");
  d.zones[0].vars[azi].data->values = d.zones[0].vars[flip].data->values;
  SectionRaster s;
  std::string error;
  ASSERT_TRUE(ComputeSection(d, 0, 150, "Linear", MakeGeoFrame(90, 0, 0, 0), 60, &s, &error));
  for (int r = 0; r < s.rows; ++r)
    for (int c = 0; c < s.columns; ++c) {
      const double a = s.Azimuth(r, c);
      if (std::isfinite(a)) {
        EXPECT_LT(std::min(a, 180 - a), 1.0 + 1e-9) << a;
      }
    }
}

TEST(LayoutNumbers, TicksColourScaleAndClipping) {
  struct TickCase {
    double lo, hi;
    int target;
    std::vector<double> ticks;
  };
  const TickCase tickCases[] = {{0, 1, 5, {0, 0.2, 0.4, 0.6, 0.8, 1.0}},
                                {-13, 47, 6, {-10, 0, 10, 20, 30, 40}},
                                {1.962, 1.963, 4, {1.962, 1.9625, 1.963}}};
  for (const TickCase& c : tickCases) {
    const std::vector<double> t = NiceTicks(c.lo, c.hi, c.target);
    ASSERT_EQ(t.size(), c.ticks.size()) << c.lo;
    for (size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(t[i], c.ticks[i], 1e-12);
  }
  const std::string minus = "\xE2\x88\x92";
  EXPECT_EQ(TickLabel(-0.5, 0.25), minus + "0.50");
  EXPECT_EQ(TickLabel(1.9625, 0.0005), "1.9625");
  EXPECT_EQ(TickLabel(40, 10), "40");
  // Markers and non-finite values stay out of the range; a difference scale is symmetric.
  bool any = false;
  const ColourScale s = ScaleOf({-999, 2, 5, -9999, NAN, 3}, false, &any);
  EXPECT_TRUE(any);
  EXPECT_EQ(s.min, 2);
  EXPECT_EQ(s.max, 5);
  const ColourScale dv = ScaleOf({-1, 4}, true);
  EXPECT_EQ(dv.min, -4);
  EXPECT_EQ(dv.max, 4);
  EXPECT_EQ(dv.dataMin, -1);  // the labels show the values' own range
  EXPECT_EQ(dv.dataMax, 4);
  const Colour grey = s(-999);
  EXPECT_EQ(grey.r, kNoValueGrey.r);
  const Colour mid = dv(0);  // white at 0
  EXPECT_GT(mid.r, 0.9);
  EXPECT_GT(mid.b, 0.9);
  double x0 = -1, y0 = -1, x1 = 3, y1 = 3;
  ASSERT_TRUE(ClipSegment(&x0, &y0, &x1, &y1, 0, 2, 0, 2));
  EXPECT_EQ(x0, 0);
  EXPECT_EQ(y1, 2);
  x0 = 3, y0 = 0, x1 = 4, y1 = 1;
  EXPECT_FALSE(ClipSegment(&x0, &y0, &x1, &y1, 0, 2, 0, 2));
}

TEST(MapNumbers, PolyhedraAreCutThroughTheirFaces) {
  // Two tetrahedra as polyhedra: apex (0, 0, 1) above and (0, 0, -1) below the triangle
  // (0, 0, 0), (1, 0, 0), (0, 1, 0). At depth 0.5 (Z = -0.5) the lower one is cut in the
  // triangle (0, 0), (0.5, 0), (0, 0.5).
  minihost::DataSet d;
  std::string error;
  ASSERT_TRUE(
      minihost::ReadDataFile(std::string(SABRE_TEST_DATA) + "/datafile/polyhedron.dat", d, error))
      << error;
  SectionRaster s;
  ASSERT_TRUE(ComputeSection(d, 0, 0.5, "X", MakeGeoFrame(90, 0, 0, 0), 50, &s, &error)) << error;
  EXPECT_EQ(s.elementsCut, 1);
  EXPECT_NEAR(s.east1, 0.5, 1e-12);
  EXPECT_NEAR(s.north1, 0.5, 1e-12);
  int filled = 0;
  for (int r = 0; r < s.rows; ++r)
    for (int c = 0; c < s.columns; ++c) {
      if (std::isnan(s.Value(r, c))) continue;
      ++filled;
      EXPECT_NEAR(s.Value(r, c), s.CellEast(c), 1e-12);
      EXPECT_LE(s.CellEast(c) + s.CellNorth(r), 0.5 + 1e-12);  // inside the triangle
    }
  EXPECT_GT(filled, 50 * 50 / 3);
  // Down the line through (0.2, 0.2): from the upper face (Z = 0.6) to the lower (Z = -0.6).
  ProfileData p;
  ASSERT_TRUE(ProfileAtXY(d, 0, 0.2, 0.2, {"Y"}, MakeGeoFrame(90, 0, 0, 0), &p, &error)) << error;
  const ProfileSeries& line = p.series[0];
  ASSERT_EQ(line.depth.size(), 3u);
  EXPECT_NEAR(line.depth[0], -0.6, 1e-12);
  EXPECT_NEAR(line.depth[1], 0, 1e-12);
  EXPECT_NEAR(line.depth[2], 0.6, 1e-12);
  for (double v : line.values) EXPECT_NEAR(v, 0.2, 1e-12);
}

}  // namespace

// Labels of values: a negative zero (a tendency of a plane with no normal stress, say) reads
// as 0, not as a signed zero; negative values carry the typographic minus.
TEST(PlotLabels, ValuesReadAsTheyShouldPrint) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{-0.0, "0"},
               {0.0, "0"},
               {-1.5,
                "\xE2\x88\x92"
                "1.5"},
               {26.487, "26.49"},
               {2500.4, "2500"},
               {-2e-4,
                "\xE2\x88\x92"
                "2.000e\xE2\x88\x92"
                "04"}};
  for (const auto& c : cases) EXPECT_EQ(ValueLabel(c.value), c.text) << c.value;
}

namespace {

// A number of a label as the pictures print it (typographic minus, "≥ " or "≤ " in front).
double LabelNumber(std::string text) {
  for (const char* prefix : {"\xE2\x89\xA5 ", "\xE2\x89\xA4 "})
    if (text.rfind(prefix, 0) == 0) text = text.substr(std::strlen(prefix));
  const std::string minus = "\xE2\x88\x92";
  for (size_t at; (at = text.find(minus)) != std::string::npos;) text.replace(at, 3, "-");
  return std::stod(text);
}

// The colour bar of a map: its ends, its ticks as (value read, value at the tick's height) and
// the labels at its ends.
struct Bar {
  double top = 0, bottom = 0, x = 0, w = 0;
  std::vector<std::pair<double, double>> ticks;
  std::string topLabel, bottomLabel;
};
Bar BarOf(const Scene& scene, const ColourScale& scale) {
  Bar b;
  for (const Shape& s : scene.shapes)
    if (s.kind == Shape::Kind::Image && s.image.columns == 1 && s.image.rows == 256)
      b.top = s.image.y, b.bottom = s.image.y + s.image.h, b.x = s.image.x, b.w = s.image.w;
  for (const Shape& s : scene.shapes) {
    if (s.kind != Shape::Kind::Text) continue;
    const TextShape& t = s.text;
    if (std::fabs(t.at.x - (b.x + b.w + 7)) < 1e-9) {
      const double at =
          scale.min + (b.bottom - t.at.y) / (b.bottom - b.top) * (scale.max - scale.min);
      b.ticks.push_back({LabelNumber(t.text), at});
    } else if (std::fabs(t.at.x - (b.x + b.w / 2)) < 1e-9) {
      (t.at.y < b.top ? b.topLabel : b.bottomLabel) = t.text;
    }
  }
  return b;
}

}  // namespace

// The colour bar of a map says what its colours mean: a tick stands at the height of its value,
// the labels at the ends are the values of the ends, and a change of one sign (D_CFS_C of
// 3.292 to 3.416 MPa at one depth, whose symmetric scale of ±3.416 showed "min 3.292" at the
// -3.4 end) is drawn on its own range. A nearly constant field (RSR of 2/3, whose bar read
// "min 0.6667" beside the tick 0.6660) gets end labels that read against the ticks.
TEST(MapLabels, ColourBarTicksAndEndsAgreeWithTheScale) {
  struct Case {
    const char* name;
    std::function<double(double, double, double)> f;
    bool range;
    // The range asked for (range), else the expected bar ends: the extremes of the raster,
    // whose cells sample the field at their centres, half a cell in from the edges.
    double lo, hi;
    bool diverging;            // expected
    const char *top, *bottom;  // expected end labels; null: checked against the ends only
  };
  const Case cases[] = {
      {"D_CFS_C", [](double x, double, double) { return 3.292 + 0.124 * x / 300; }, false, 3.292,
       3.416, false, nullptr, nullptr},
      {"RSR", [](double, double, double) { return 2.0 / 3.0; }, false, 0.666,
       2.0 / 3.0 + 2.0 / 3000, false, "0.66733", "0.66600"},
      {"D_CFS_S", [](double x, double, double) { return -1 + 5 * x / 300; }, false, -4, 4, true,
       nullptr, nullptr},
      {"D_CFS_S", [](double x, double, double) { return -1 + 5 * x / 300; }, true, 0, 2, false,
       "\xE2\x89\xA5 2.000", "\xE2\x89\xA4 0.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.range ? " with a range" : ""));
    minihost::DataSet d;
    auto stress = [](double, double, double, double s[6]) { std::fill(s, s + 6, -1e6); };
    plottest::AddBrickZone(&d, "Step 1", 3, 2, 2, 100, 0, stress, {{c.name, c.f}});
    SectionRaster s;
    std::string error;
    ASSERT_TRUE(ComputeSection(d, 0, 50, c.name, MakeGeoFrame(90, 0, 0, 0), 60, &s, &error));
    MapLabels labels;
    labels.diverging = IsDifferenceVariable(c.name);
    labels.fixedRange = c.range;
    labels.range[0] = c.lo;
    labels.range[1] = c.hi;
    const Scene scene = MapScene(s, labels, 900, 700);
    const double fixed[2] = {c.lo, c.hi};
    const ColourScale scale =
        ScaleOf(s.values, labels.diverging, nullptr, c.range ? fixed : nullptr);
    EXPECT_EQ(scale.diverging, c.diverging);
    const double cell = c.range ? 1e-9 : 0.6 * std::fabs(c.hi - c.lo) / 60 + 1e-9;
    EXPECT_NEAR(scale.min, c.lo, cell);
    EXPECT_NEAR(scale.max, c.hi, cell);
    const Bar bar = BarOf(scene, scale);
    ASSERT_GE(bar.ticks.size(), 2u);
    const double step = bar.ticks[1].first - bar.ticks[0].first;
    for (const auto& t : bar.ticks) {
      EXPECT_NEAR(t.first, t.second, 1e-6 * std::fabs(step)) << "tick " << t.first;
      EXPECT_GE(t.first, scale.min - 1e-9);
      EXPECT_LE(t.first, scale.max + 1e-9);
    }
    if (c.top) {
      EXPECT_EQ(bar.topLabel, c.top);
      EXPECT_EQ(bar.bottomLabel, c.bottom);
    }
    EXPECT_NEAR(LabelNumber(bar.topLabel), scale.max, std::fabs(step) / 10);
    EXPECT_NEAR(LabelNumber(bar.bottomLabel), scale.min, std::fabs(step) / 10);
  }
}

// The level of a section: the TVD where the zone holds it, else the depth below Z = 0; the
// elevation counts up from Z = 0.
TEST(MapNumbers, SectionsAtTvdDepthAndElevation) {
  minihost::DataSet d = LinearBlock(0);
  SectionRaster below, up, tvd;
  std::string error;
  const GeoFrame frame = MakeGeoFrame(90, 0, 0, 0);
  ASSERT_TRUE(ComputeSection(d, 0, 250, "Linear", frame, 60, &below, &error)) << error;
  EXPECT_EQ(below.levelTitle, "depth 250 m below Z = 0");
  ASSERT_TRUE(ComputeSection(d, 0, -250, "Linear", frame, 60, &up, &error, SectionLevel::Elevation))
      << error;
  EXPECT_EQ(up.levelTitle,
            "elevation \xE2\x88\x92"
            "250 m");
  EXPECT_EQ(up.values, below.values);
  // TVD 40 m more than the depth below Z = 0 (a surface 40 m above it).
  const int var = plottest::AddNodalVar(&d, "TVD");
  const minihost::ValueVector& z = d.zones[0].vars[d.FindVar("Z")].data->values;
  for (size_t i = 0; i < z.size(); ++i) d.zones[0].vars[var].data->values[i] = 40 - z[i];
  ASSERT_TRUE(ComputeSection(d, 0, 290, "Linear", frame, 60, &tvd, &error)) << error;
  EXPECT_EQ(tvd.levelTitle, "TVD 290 m");
  EXPECT_EQ(tvd.values, below.values);
  EXPECT_FALSE(ComputeSection(d, 0, 20, "Linear", frame, 60, &tvd, &error));
  EXPECT_EQ(error, "TVD 20 m is outside zone 'Step 1' (TVD 40 to 440 m)");
}

// Several steps of one node in one Mohr picture: the circles of each, CFS beside ST and DT
// (CFS = tau - mu sn - c at the plane's point), the definitions stated, and a legend that
// lies below the plot area instead of over the envelope.
TEST(MohrNumbers, StepsOverlaidWithCfsAndALegendBelowThePlot) {
  MohrOptions o;
  o.plane = true;
  o.strike = 30;
  o.dip = 60;
  o.cohesion = 1;
  const double later[6] = {-12e6, -20e6, -30e6, -5e6, 0, 0};
  const std::vector<MohrData> steps = {ComputeMohr(kWorked, o), ComputeMohr(later, o)};
  for (const MohrData& m : steps) EXPECT_NEAR(m.CFS, m.tau - m.mu * m.sn - 1, 1e-9);
  MohrLabels labels;
  labels.unit = "MPa";
  labels.steps = {"Step 1", "Step 2"};
  labels.strike = 30;
  labels.dip = 60;
  const Scene scene = MohrScene(steps, labels, 900, 440 + 14 + 18 * MohrLegendRows(steps));
  int circles = 0;
  double frameBottom = 0;
  std::vector<std::string> texts;
  std::vector<double> legendTop;
  for (const Shape& s : scene.shapes) {
    if (s.kind == Shape::Kind::Arc && s.arc.a1 == kPi) ++circles;
    if (s.kind == Shape::Kind::Text) texts.push_back(s.text.text);
    if (s.kind == Shape::Kind::Text && s.text.text == "Normal stress \xCF\x83n (MPa)")
      frameBottom = s.text.at.y;
    if (s.kind == Shape::Kind::Text && s.text.text.rfind("Mohr circles, Step", 0) == 0)
      legendTop.push_back(s.text.at.y);
  }
  EXPECT_EQ(circles, 6);
  ASSERT_EQ(legendTop.size(), 2u);
  for (double y : legendTop) EXPECT_GT(y, frameBottom);  // below the axis title
  auto has = [&](const std::string& part) {
    for (const std::string& t : texts)
      if (t.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("plane 030/60 (Step 2): \xCF\x83n = " + ValueLabel(steps[1].sn) + " MPa"));
  EXPECT_TRUE(has("CFS = " + ValueLabel(steps[0].CFS) + " MPa, ST = " + ValueLabel(steps[0].ST)));
  EXPECT_TRUE(has("ST = (\xCF\x84 \xE2\x88\x92 c) / (\xCE\xBC\xCF\x83n)"));
}

// Lines that coincide (S1 and SV where the vertical is principal) are drawn once and named
// together; the others keep lines of their own.
TEST(ProfileNumbers, CoincidingSeriesShareOneLegendEntry) {
  ProfileData p;
  p.depthLabel = "TVD (m)";
  p.series = {{"S1", {0, 100}, {2, 4}}, {"S2", {0, 100}, {1, 3}}, {"SV", {0, 100}, {2, 4}}};
  const Scene scene = ProfileScene(p, ProfileLabels{}, 640, 820);
  std::vector<std::string> legend;
  int lines = 0;
  for (const Shape& s : scene.shapes) {
    if (s.kind == Shape::Kind::Text && (s.text.text.find('S') == 0)) legend.push_back(s.text.text);
    // The data lines slant (grid lines, ticks and the legend's samples are level or upright).
    if (s.kind == Shape::Kind::Path && s.path.points.size() == 2 &&
        s.path.points[1].y != s.path.points[0].y && s.path.points[1].x != s.path.points[0].x)
      ++lines;
  }
  EXPECT_EQ(legend, (std::vector<std::string>{"S1 = SV", "S2"}));
  EXPECT_EQ(lines, 2);
}
