// The pictures of the Monte Carlo of slip: the curve of a fault triangle of known orientation
// against the closed form of a uniform friction angle, its percentiles, the labels that name
// the inputs, the options and the errors that name what is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "minihost/plot/plot.h"
#include "minihost/plot/slip_curves.h"
#include "tests/support/model_builder.h"

using namespace minihost;
using namespace minihost::plot;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180;
// Listed in the same order as kNames, because Model() pairs the two arrays by index. Compression
// is negative here, so the tests pass -1e-6 to get compression-positive MPa.
const double kStress[6] = {-10e6, -20e6, -30e6, -5e6, -4e6, -3e6};  // Pa, tension positive
const char* const kNames[6] = {"XX Stress", "YY Stress", "ZZ Stress",
                               "XY Stress", "YZ Stress", "ZX Stress"};
constexpr double kPore = 2;  // MPa

// One brick "Step 1" and a triangle "Fault Step 1" striking 45 and dipping 60 degrees (model
// X east, Y north, Z up), uniform stress and pore pressure.
DataSet Model() {
  // The order of the steps matters: variables are declared before the zones are appended, and the
  // fields are filled last through one-based zone numbers, 1 for the brick and 2 for the triangle.
  DataSet d;
  std::vector<std::string> vars = StandardModelVariables();
  vars.push_back("Pp");
  DeclareVariables(d, vars);
  const BrickGrid g = MakeBrickGrid(1, 1, 1, 0, 0, 0, 1);
  AppendZone(d, "Step 1", ZoneType_FEBrick, g.numNodes, 8, g.conn, 1, 1);
  // The name is the surface name, a space and the name of the zone it belongs to; the lookups for
  // "Fault" and "Roof" on "Step 1" rely on this pattern.
  AppendZone(d, "Fault Step 1", ZoneType_FETriangle, 3, 3, {0, 1, 2}, 2, 1);
  const double s = 45 * kDeg, dp = 60 * kDeg;
  // The corners are the origin, a unit vector along strike and a unit vector down dip, about
  // (0.35, -0.35, -0.87), so the two edges from the origin span the plane.
  const double pts[3][3] = {
      {0, 0, 0},
      {std::sin(s), std::cos(s), 0},
      {std::cos(s) * std::cos(dp), -std::sin(s) * std::cos(dp), -std::sin(dp)}};
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < 3; ++k) FieldValues(d, 2, std::string(1, "XYZ"[c]))[k] = pts[k][c];
  // Both zones get the same constant tensor and pore pressure, so the expected result does not
  // depend on which nodes are read.
  for (int z = 1; z <= 2; ++z) {
    for (int c = 0; c < 6; ++c)
      for (double& v : FieldValues(d, z, kNames[c])) v = kStress[c];
    for (double& v : FieldValues(d, z, "Pp")) v = kPore;
  }
  return d;
}

// Only the friction angle is spread, which leaves a probability that can be written down exactly.
// With 20000 samples the standard error is at most about 0.0035, reached at a probability of 0.5.
SlipModel UniformFriction() {
  SlipModel m = DefaultSlipModel();
  m.inputs[kInFriction] = {Spread::Uniform, 25, 45};
  m.samples = 20000;
  return m;
}

// sn 14.3876, tau 8.5114 MPa on the plane (numpy, from the tensor and the plane's normal).
TEST(SlipCurves, FaultTriangleAgainstTheClosedForm) {
  const DataSet d = Model();
  SlipCurves c;
  std::string error;
  // The surface list is empty, yet the fault triangle is expected in the result. The factor -1e-6
  // applies to the stresses; the pore pressure is already in MPa.
  ASSERT_TRUE(ComputeSlipCurves(d, "Step 1", {}, UniformFriction(), "Pp", MakeGeoFrame(90, 0, 0, 0),
                                -1e-6, &c, &error))
      << error;
  ASSERT_EQ(c.surfaces.size(), 1u);
  EXPECT_EQ(c.surfaces[0].name, "Fault Step 1");
  EXPECT_EQ(c.surfaces[0].elements, 1);
  const double sn = 14.387627564304212, tau = 8.511359491508347;
  // Slip occurs when the drawn friction angle is below the angle the stresses mobilise, so the
  // probability is that angle's position between 25 and 45 degrees. At dP = 0, atan(8.511 /
  // 12.388) is about 34.5 degrees, giving about 0.47. Once the effective normal stress is zero or
  // less, 90 degrees clamps to 1.
  const auto closed = [&](double dP) {
    const double denominator = sn - kPore - dP;
    const double phi = denominator <= 0 ? 90 : std::atan(tau / denominator) / kDeg;
    return std::clamp((phi - 25) / 20, 0.0, 1.0);
  };
  // Without this check an empty grid would let the loop pass with nothing compared.
  ASSERT_GT(c.grid.size(), 100u);
  for (size_t g = 0; g < c.grid.size(); ++g) {
    const double p = closed(c.grid[g]);
    // Binomial standard error of the sampled fraction. It vanishes where p is 0 or 1, hence the
    // 1e-12 floor below, which demands a practically exact match there.
    const double se = std::sqrt(p * (1 - p) / c.samples);
    EXPECT_NEAR(c.surfaces[0].mean[g], p, std::max(4 * se, 1e-12)) << "dP " << c.grid[g];
    // One element: the spread over the elements is the curve itself.
    EXPECT_EQ(c.surfaces[0].low[g], c.surfaces[0].mean[g]);
  }
  // The median where the closed form is 0.5: tan(35 degrees) = tau / (sn - P - dP).
  EXPECT_NEAR(c.surfaces[0].percentile[1], sn - kPore - tau / std::tan(35 * kDeg), 0.05);
}

TEST(SlipCurves, PicturesNameTheInputs) {
  const DataSet d = Model();
  SlipModel m = UniformFriction();
  // For a normal spread the two numbers are mean and standard deviation, while for a uniform one
  // they are the bounds, as the expected label texts show.
  m.inputs[kInPShift] = {Spread::Normal, 0, 1.5};
  SlipCurves c;
  std::string error;
  ASSERT_TRUE(ComputeSlipCurves(d, "Step 1", {"Fault"}, m, "Pp", MakeGeoFrame(90, 0, 0, 0), -1e-6,
                                &c, &error))
      << error;
  SlipCurveLabels labels;
  labels.title = "T";
  labels.unit = "MPa";
  labels.inputs = SlipInputLines(m, "Pp", "MPa");
  EXPECT_EQ(labels.inputs[0], "friction angle: uniform 25 to 45°; cohesion: 0 MPa");
  EXPECT_EQ(labels.inputs[1],
            "pore pressure: Pp × 1 + normal, mean 0, sd 1.5 MPa; Biot coefficient 1; tensile "
            "strength 0 MPa");
  for (const Scene& scene :
       {SlipCurveScene(c, labels, 960, 680), DpcDistributionScene(c, labels, 960, 680)}) {
    std::vector<std::string> texts;
    for (const Shape& s : scene.shapes)
      if (s.kind == Shape::Kind::Text) texts.push_back(s.text.text);
    // Each input line must appear whole as one text shape in both pictures; a line wrapped or
    // split over several shapes would not be found.
    for (const std::string& line : labels.inputs)
      EXPECT_NE(std::find(texts.begin(), texts.end(), line), texts.end()) << line;
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Fault Step 1 (1 elements)"), texts.end());
  }
}

TEST(SlipCurves, OptionsAndErrors) {
  const DataSet d = Model();
  struct Case {
    PlotKind kind;
    std::vector<std::string> args;
    std::string error;
  };
  // Each case must fail while the arguments are parsed, before any data is involved. The cases
  // cover a malformed spread, numbers out of range and options that belong to another kind of
  // plot.
  const Case cases[] = {
      {PlotKind::SlipProbability,
       {"--zone", "Step 1", "--friction", "gamma 1 2"},
       "--friction: 'gamma' is neither uniform nor normal"},
      {PlotKind::DpcDistribution,
       {"--zone", "Step 1", "--samples", "0"},
       "--samples expects a whole number from 1 to 1000000, not '0'"},
      {PlotKind::SlipProbability,
       {"--zone", "Step 1", "--node", "3"},
       "--node does not apply to plot slipprob"},
      {PlotKind::SlipProbability,
       {"--zone", "Step 1", "--biot", "1.5"},
       "The Biot coefficient must lie within (0, 1]."},
      {PlotKind::Mohr,
       {"--zone", "Step 1", "--node", "1", "--samples", "10"},
       "--samples does not apply to plot mohr"},
  };
  for (const Case& c : cases) {
    // A fresh request and error string per case keep one case's state or message from satisfying
    // the next.
    PlotRequest r;
    std::string error;
    EXPECT_FALSE(ParsePlotArgs(c.kind, c.args, &r, nullptr, nullptr, &error));
    EXPECT_EQ(error, c.error);
  }
  PlotRequest r;
  std::string error;
  ASSERT_TRUE(ParsePlotArgs(
      PlotKind::SlipProbability,
      {"--zone", "Step 1", "--friction", "normal 31 2", "--cohesion", "uniform 0 1", "--tension",
       "0.5", "--deviatoric", "--independent", "--seed", "9", "--surfaces", "Fault"},
      &r, nullptr, nullptr, &error))
      << error;
  EXPECT_EQ(r.slip.inputs[kInFriction].kind, Spread::Normal);
  // For a uniform spread b is the upper bound, here the 1 of "uniform 0 1".
  EXPECT_EQ(r.slip.inputs[kInCohesion].b, 1);
  EXPECT_EQ(r.slip.tension, 0.5);
  EXPECT_TRUE(r.slip.deviatoric && r.slip.independentNodes);
  EXPECT_EQ(r.slip.seed, 9u);
  EXPECT_EQ(r.surfaces, std::vector<std::string>{"Fault"});

  // What is missing is named.
  Scene scene;
  // The parsed request is reused from here on, with one field changed at a time so that each
  // failure has a single cause.
  r.surfaces = {"Roof"};
  EXPECT_FALSE(BuildPlotScene(r, d, &scene, &error));
  // rfind with position 0 tests for a prefix, so the message may go on after the quoted part.
  EXPECT_EQ(error.rfind("no zone of surface 'Roof' on 'Step 1': no zone named 'Roof Step 1'", 0),
            0u)
      << error;
  // Clearing the unknown surface lets the build get as far as the pore pressure variable.
  r.surfaces = {};
  r.poreVar = "Pore";
  EXPECT_FALSE(BuildPlotScene(r, d, &scene, &error));
  EXPECT_EQ(error, "variable 'Pore' is not in the data (has it been computed?)");
  r.poreVar = "Pp";
  r.zone = "Step 1";
  EXPECT_TRUE(BuildPlotScene(r, d, &scene, &error)) << error;
}

}  // namespace
