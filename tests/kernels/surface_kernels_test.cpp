// Per-element kernels of the surface computations against hand-worked values.
#include "kernels/surface_kernels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Default geo frame: model X east, Y north, Z up.
const double kRot[3][3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}};
const double kS60 = std::sqrt(3.0) / 2;

// A plane striking north and dipping 60 degrees to the east: strike direction model (0, 1, 0),
// down-dip direction model (cos 60, 0, -sin 60).
const double kOrigin[3] = {10, 20, -30};
const double kStrikePt[3] = {10, 21, -30};
const double kDownDipPt[3] = {10.5, 20, -30 - kS60};

TEST(FaultSlip, UniformDisplacementGivesNoSlip) {
  const double zero[3] = {0, 0, 0};
  const ElementSlip s = FaultSlipOnElement(zero, kOrigin, kStrikePt, kDownDipPt, kRot);
  for (double c : s.tangential) EXPECT_EQ(c, 0.0);
  EXPECT_EQ(s.dip, 0.0);
  EXPECT_EQ(s.strike, 0.0);
  EXPECT_EQ(s.rake, 0.0);
}

TEST(FaultSlip, DownDipOnSixtyDegreePlaneIsPureDipSlipWithRakeMinus90) {
  const double len = 2.5;
  // Down-dip movement plus an opening across the plane, which is not slip.
  const double n[3] = {-kS60, 0, -0.5};  // unit normal of the plane
  const double rel[3] = {len * 0.5 + 0.3 * n[0], 0.3 * n[1], -len * kS60 + 0.3 * n[2]};
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    const ElementSlip s = reversed ? FaultSlipOnElement(rel, kOrigin, kDownDipPt, kStrikePt, kRot)
                                   : FaultSlipOnElement(rel, kOrigin, kStrikePt, kDownDipPt, kRot);
    EXPECT_NEAR(s.dip, len, 1e-12);
    EXPECT_NEAR(s.strike, 0, 1e-12);
    EXPECT_NEAR(s.rake, -90, 1e-10);
    EXPECT_NEAR(s.tangential[0], len * 0.5, 1e-12);
    EXPECT_NEAR(s.tangential[1], 0, 1e-12);
    EXPECT_NEAR(s.tangential[2], -len * kS60, 1e-12);
  }
}

// Slip of the moving block relative to the reference block on planes of known orientation,
// with every order of the element's three points: the normal is turned downward (a vertical
// one east, or north) before the strike is formed, so the strike follows the right-hand rule
// and strike slip and rake do not depend on the node order.
TEST(FaultSlip, StrikeSlipAndRakeDoNotDependOnNodeOrder) {
  struct Case {
    const char* what;
    const double* p[3];  // three points of the plane (model axes: X east, Y north, Z up)
    double rel[3];
    double dip, strike, rake;
  };
  const double h = std::sqrt(0.5);
  // Strike north, dip 60 east: strike (0, 1, 0), down dip (0.5, 0, -sin 60).
  const double e[3][3] = {{10, 20, -30}, {10, 21, -30}, {10.5, 20, -30 - kS60}};
  // Vertical, striking north-south (normal east: strike south), and east-west (normal north:
  // strike east).
  const double ns[3][3] = {{5, 0, 0}, {5, 1, 0}, {5, 0, -1}};
  const double ew[3][3] = {{0, 5, 0}, {1, 5, 0}, {0, 5, -1}};
  const Case cases[] = {
      {"normal", {e[0], e[1], e[2]}, {0.5, 0, -kS60}, 1, 0, -90},
      {"reverse", {e[0], e[1], e[2]}, {-0.5, 0, kS60}, -1, 0, 90},
      {"sinistral", {e[0], e[1], e[2]}, {0, 1, 0}, 0, 1, 0},
      {"dextral", {e[0], e[1], e[2]}, {0, -1, 0}, 0, -1, 180},
      {"normal sinistral", {e[0], e[1], e[2]}, {0.5 * h, h, -kS60 * h}, h, h, -45},
      {"reverse dextral", {e[0], e[1], e[2]}, {-0.5 * h, -h, kS60 * h}, -h, -h, 135},
      {"vertical north-south, northward", {ns[0], ns[1], ns[2]}, {0, 1, 0}, 0, -1, 180},
      {"vertical north-south, downward", {ns[0], ns[1], ns[2]}, {0, 0, -1}, 1, 0, -90},
      {"vertical east-west, eastward", {ew[0], ew[1], ew[2]}, {1, 0, 0}, 0, 1, 0},
  };
  const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
  for (const Case& k : cases)
    for (const auto& o : orders) {
      SCOPED_TRACE(std::string(k.what) + " order " + std::to_string(o[0]) + std::to_string(o[1]) +
                   std::to_string(o[2]));
      const ElementSlip s = FaultSlipOnElement(k.rel, k.p[o[0]], k.p[o[1]], k.p[o[2]], kRot);
      EXPECT_NEAR(s.dip, k.dip, 1e-12);
      EXPECT_NEAR(s.strike, k.strike, 1e-12);
      EXPECT_NEAR(s.rake, k.rake, 1e-6);
    }
}

TEST(FaultSlip, HorizontalPlaneUsesSubstituteNormalAndStaysFinite) {
  const double p1[3] = {0, 0, 0}, p2[3] = {1, 0, 0}, p3[3] = {0, 1, 0};
  const double rel[3] = {1, 0, 0};  // eastward
  const ElementSlip s = FaultSlipOnElement(rel, p1, p2, p3, kRot);
  // Normal model (0, 0, 1), geo (0, 0, -1), turned down (0, 0, 1) -> (1e-10, 1e-10, 1): down
  // dip points south-west, strike north-west; the reversed order gives the same.
  const double h = std::sqrt(0.5);
  for (const ElementSlip& r : {s, FaultSlipOnElement(rel, p1, p3, p2, kRot)}) {
    EXPECT_NEAR(r.dip, -h, 1e-9);
    EXPECT_NEAR(r.strike, h, 1e-9);
    EXPECT_NEAR(r.rake, 45, 1e-6);
  }
}

TEST(FaultSlip, DegenerateElementTakesTheWholeDisplacement) {
  const double p1[3] = {0, 0, 0}, p2[3] = {1, 1, 1}, p3[3] = {2, 2, 2};
  const double rel[3] = {0.1, -0.2, 0.3};
  const ElementSlip s = FaultSlipOnElement(rel, p1, p2, p3, kRot);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.tangential[i], rel[i]);
  EXPECT_TRUE(std::isfinite(s.dip));
  EXPECT_TRUE(std::isfinite(s.strike));
  EXPECT_TRUE(std::isfinite(s.rake));
}

struct TendencyCase {
  const char* label;
  double sigmaN, tau, s1, s3, mu, cohesion, tension;
  double st, dt, cfs;
};

class Tendencies : public testing::TestWithParam<TendencyCase> {};

TEST_P(Tendencies, HandValues) {
  const TendencyCase& c = GetParam();
  const TriangleTendencies r =
      TendenciesOnTriangle(c.sigmaN, c.tau, c.s1, c.s3, c.mu, c.cohesion, c.tension);
  EXPECT_NEAR(r.slipTendency, c.st, 1e-12);
  EXPECT_NEAR(r.dilationTendency, c.dt, 1e-12);
  EXPECT_NEAR(r.coulomb, c.cfs, 1e-12);
}

const double kMu30 = std::tan(3.141592653589793 / 6);

INSTANTIATE_TEST_SUITE_P(
    Cases, Tendencies,
    testing::Values(
        // (8 - 2) / 10 / tan 30; (30 - 10) / (30 - 0); 8 - 10 tan 30 - 2
        TendencyCase{"compressed", 10, 8, 30, 0, kMu30, 2, 0, 0.6 / kMu30, 2.0 / 3, 6 - 10 * kMu30},
        // sigmaN 0: no slip tendency; the failure stress is tau - cohesion.
        TendencyCase{"unloaded", 0, 3, 5, -1, kMu30, 1, 0, -999, 5.0 / 6, 2},
        // Tension beyond the cut-off: no failure stress.
        TendencyCase{"beyond_cutoff", -1, 3, 5, -2, kMu30, 1, 0.5, -999, 6.0 / 7, -999},
        TendencyCase{"within_cutoff", -1, 3, 5, -2, 0.5, 1, 2, -999, 6.0 / 7, 2.5},
        // The thresholds are strict: sigmaN at 1e-20 has a slip tendency, sigmaN at minus the
        // cut-off a failure stress.
        TendencyCase{"at_slip_threshold", 1e-20, 1, 2, -1, 0.5, 1, 0, 0, 2.0 / 3, 0},
        TendencyCase{"at_cutoff", -0.5, 3, 5, -2, 0.5, 1, 0.5, -999, 5.5 / 7, 2.25},
        // Principal values within 1e-12 of their size coincide (1e-11 apart at 20); 1e-10
        // apart they do not.
        TendencyCase{"spread_within_rounding", 20, 0, 20 + 1e-11, 20, 0.5, 0, 0, 0, 1, -10},
        TendencyCase{"spread_beyond_rounding", 20 + 1e-10, 0, 20 + 1e-10, 20, 0.5, 0, 0, 0, 0,
                     -10 - 0.5e-10},
        // A normal stress a rounding error outside [s3, s1] is kept within [0, 1].
        TendencyCase{"clamped_above", 10 - 1e-14, 0, 30, 10, 0.5, 0, 0, 0, 1, -5 + 0.5e-14},
        TendencyCase{"clamped_below", 30 + 1e-14, 0, 30, 10, 0.5, 0, 0, 0, 0, -15 - 0.5e-14},
        // Isotropic: principal values coincide, dilation tendency 1.
        TendencyCase{"isotropic", 7, 0, 7, 7, 0.5, 0, 0, 0, 1.0, -3.5}),
    [](const testing::TestParamInfo<TendencyCase>& info) { return std::string(info.param.label); });

}  // namespace
