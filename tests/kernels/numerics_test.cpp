#include "kernels/numerics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/addon.h"
#include "common/geo_frame.h"
#include "common/globals.h"
#include "minihost/host_state.h"

namespace {

using Mat = std::vector<std::vector<double>>;

// ---- eigen33 property checker ---------------------------------------------------------------

struct EigenCase {
  std::string name;
  double a[3][3];
  double expected[3];  // known spectrum, descending
};

// Residual, orthonormality, ordering, untouched diagonal, cleared upper triangle, spectrum.
void CheckDecomposition(const EigenCase& c) {
  SCOPED_TRACE(c.name);
  double a[3][3], d[3], v[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i][j] = c.a[i][j];
  int nrot = -1;
  eigen33(a, d, v, nrot);
  double norm = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) norm = std::max(norm, std::fabs(c.a[i][j]));
  const double tol = 1e-13 * (norm > 0 ? norm : 1.0);

  EXPECT_GE(d[0], d[1]);
  EXPECT_GE(d[1], d[2]);
  for (int j = 0; j < 3; ++j) {
    EXPECT_NEAR(d[j], c.expected[j], tol) << "eigenvalue " << j;
    for (int i = 0; i < 3; ++i) {
      double av = 0.0;
      for (int k = 0; k < 3; ++k) av += c.a[i][k] * v[k][j];
      EXPECT_NEAR(av, d[j] * v[i][j], tol) << "residual row " << i << " column " << j;
    }
  }
  for (int p = 0; p < 3; ++p) {
    for (int q = 0; q < 3; ++q) {
      double vtv = 0.0;
      for (int k = 0; k < 3; ++k) vtv += v[k][p] * v[k][q];
      EXPECT_NEAR(vtv, p == q ? 1.0 : 0.0, 1e-14) << "orthonormality " << p << "," << q;
    }
  }
  for (int p = 0; p < 3; ++p) EXPECT_EQ(a[p][p], c.a[p][p]);
  EXPECT_EQ(a[0][1], 0.0);
  EXPECT_EQ(a[0][2], 0.0);
  EXPECT_EQ(a[1][2], 0.0);
}

// Q diag(l) Qt for a rotation Q from a unit quaternion.
EigenCase Rotated(const std::string& name, const double l[3], std::mt19937_64& rng) {
  std::normal_distribution<double> normal;
  double q[4], len = 0.0;
  for (double& x : q) {
    x = normal(rng);
    len += x * x;
  }
  len = std::sqrt(len);
  for (double& x : q) x /= len;
  const double w = q[0], x = q[1], y = q[2], z = q[3];
  const double Q[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                          {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                          {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
  EigenCase c{name, {}, {l[0], l[1], l[2]}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0.0;
      for (int k = 0; k < 3; ++k) s += Q[i][k] * l[k] * Q[j][k];
      c.a[i][j] = s;
    }
  // The tensor as stored is symmetric: mirror the upper triangle.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < i; ++j) c.a[i][j] = c.a[j][i];
  return c;
}

std::vector<EigenCase> EigenCases() {
  std::vector<EigenCase> cases;
  cases.push_back({"diagonal", {{1, 0, 0}, {0, 3, 0}, {0, 0, 2}}, {3, 2, 1}});
  cases.push_back({"diagonal negative", {{-5, 0, 0}, {0, 0, 0}, {0, 0, 5}}, {5, 0, -5}});
  cases.push_back({"zero", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0, 0, 0}});
  cases.push_back({"planar 2x2 block", {{2, 1, 0}, {1, 2, 0}, {0, 0, 1}}, {3, 1, 1}});
  std::mt19937_64 rng(20261222);
  struct Spectrum {
    const char* group;
    double l[3];
  };
  const Spectrum spectra[] = {
      {"distinct", {30, 22.5, 7.9}},
      {"mixed sign", {4, -1, -7}},
      {"tied upper", {5, 5, 1}},
      {"tied lower", {5, 1, 1}},
      {"isotropic", {2, 2, 2}},
      {"near-planar", {1, 0.5, 1e-14}},
      {"near-tied", {1 + 1e-12, 1, -3}},
      {"huge scale", {3e150, 2e150, -1e150}},
      {"tiny scale", {3e-150, 2e-150, -1e-150}},
  };
  for (const Spectrum& s : spectra)
    for (int k = 0; k < 8; ++k)
      cases.push_back(Rotated(std::string(s.group) + " #" + std::to_string(k), s.l, rng));
  return cases;
}

TEST(Eigen33, PropertiesOverGroups) {
  for (const EigenCase& c : EigenCases()) CheckDecomposition(c);
}

// The paired decomposition does exactly what two single ones do, also when the two need a
// different number of sweeps or one never converges.
TEST(Eigen33, PairMatchesSinglesBitForBit) {
  std::vector<EigenCase> cases = EigenCases();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  cases.push_back({"nan off-diagonal", {{1, nan, 0}, {nan, 2, 0}, {0, 0, 3}}, {}});
  for (size_t i = 0; i < cases.size(); ++i) {
    const EigenCase& x = cases[i];
    const EigenCase& y = cases[(i * 7 + 3) % cases.size()];
    SCOPED_TRACE(x.name + " with " + y.name);
    double a0[3][3], a1[3][3], b0[3][3], b1[3][3];
    std::memcpy(a0, x.a, sizeof a0);
    std::memcpy(b0, x.a, sizeof b0);
    std::memcpy(a1, y.a, sizeof a1);
    std::memcpy(b1, y.a, sizeof b1);
    double d0[3], d1[3], e0[3], e1[3], v0[3][3], v1[3][3], w0[3][3], w1[3][3];
    int n0, n1, m0, m1;
    eigen33_pair(a0, d0, v0, n0, a1, d1, v1, n1);
    eigen33(b0, e0, w0, m0);
    eigen33(b1, e1, w1, m1);
    EXPECT_EQ(n0, m0);
    EXPECT_EQ(n1, m1);
    // memcmp: bit patterns, so that not-a-number results compare too.
    EXPECT_EQ(std::memcmp(d0, e0, sizeof d0), 0);
    EXPECT_EQ(std::memcmp(d1, e1, sizeof d1), 0);
    EXPECT_EQ(std::memcmp(v0, w0, sizeof v0), 0);
    EXPECT_EQ(std::memcmp(v1, w1, sizeof v1), 0);
    EXPECT_EQ(std::memcmp(a0, b0, sizeof a0), 0);
    EXPECT_EQ(std::memcmp(a1, b1, sizeof a1), 0);
  }
}

// ---- eigen33 worked cases -------------------------------------------------------------------

void Decompose(const double in[3][3], double d[3], double v[3][3], int& nrot) {
  double a[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i][j] = in[i][j];
  eigen33(a, d, v, nrot);
}

void ExpectColumns(const double v[3][3], const Mat& columns) {
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(v[i][j], columns[j][i]) << "v[" << i << "][" << j << "]";
}

TEST(Eigen33, DiagonalNeedsNoRotationAndPermutesColumns) {
  const double a[3][3] = {{1, 0, 0}, {0, 3, 0}, {0, 0, 2}};
  double d[3], v[3][3];
  int nrot = -1;
  Decompose(a, d, v, nrot);
  EXPECT_EQ(nrot, 0);
  EXPECT_EQ(d[0], 3);
  EXPECT_EQ(d[1], 2);
  EXPECT_EQ(d[2], 1);
  ExpectColumns(v, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}});
}

TEST(Eigen33, TieGoesToTheLaterIndex) {
  const double a[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
  double d[3], v[3][3];
  int nrot;
  Decompose(a, d, v, nrot);
  EXPECT_EQ(d[0], 1);
  EXPECT_EQ(d[1], 1);
  EXPECT_EQ(d[2], 0);
  ExpectColumns(v, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}});
}

TEST(Eigen33, NanOffDiagonalLeavesDiagonalUnsortedAndIdentity) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double a[3][3] = {{1, nan, 0}, {nan, 2, 0}, {0, 0, 3}};
  double d[3], v[3][3];
  int nrot = -1;
  Decompose(a, d, v, nrot);
  EXPECT_EQ(nrot, 0);
  EXPECT_EQ(d[0], 1);
  EXPECT_EQ(d[1], 2);
  EXPECT_EQ(d[2], 3);
  ExpectColumns(v, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
}

TEST(Eigen33, NanOnDiagonalAloneStillConverges) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  double a[3][3] = {{nan, 0, 0}, {0, 2, 1}, {0, 1, 2}};
  double d[3], v[3][3];
  int nrot;
  eigen33(a, d, v, nrot);
  EXPECT_GT(nrot, 0);
  EXPECT_EQ(a[1][2], 0.0);
  EXPECT_TRUE(std::isnan(d[0]));
  EXPECT_NEAR(d[1], 3, 1e-14);
  EXPECT_NEAR(d[2], 1, 1e-14);
}

// An element negligible against both diagonal values is dropped without a rotation only from
// sweep 5 on; in sweep 1 it is rotated away. By hand: t = 1e-20 / (2 - 1), c = 1, s = 1e-20,
// and the diagonal does not move at double precision; the rotation leaves its trace in v.
TEST(Eigen33, NegligibleElementIsRotatedBeforeSweepFive) {
  const double a[3][3] = {{1, 1e-20, 0}, {1e-20, 2, 0}, {0, 0, 3}};
  double d[3], v[3][3];
  int nrot = -1;
  Decompose(a, d, v, nrot);
  EXPECT_EQ(nrot, 1);
  EXPECT_EQ(d[0], 3);
  EXPECT_EQ(d[1], 2);
  EXPECT_EQ(d[2], 1);
  ExpectColumns(v, {{0, 0, 1}, {1e-20, 1, 0}, {1, -1e-20, 0}});
}

// The sweep-by-sweep course of [[0, 1, 0], [1, 0, 1e-3], [0, 1e-3, 10]], worked by hand from
// the orders of magnitude (each decision below has a margin of two or more decades):
//  sweep 1 (tresh 0.022): (0,1) rotated (theta 0, t 1); it leaves a02, a12 near 7e-4, both
//          below the threshold and skipped;
//  sweep 2 (tresh 3e-5):  (0,2) and (1,2) rotated, leaving a01 near 5e-8 and a02 near 4e-12;
//  sweep 3 (tresh 1e-9):  (0,1) rotated; a02 (4e-12) and a12 (1e-19) skipped;
//  sweep 4 (tresh 0):     (0,2) and (1,2) rotated, although a12 is negligible against the
//          diagonal: the negligibility rule does not apply yet;
//  sweep 5:               a01 (3e-32) and a02 (2e-52) are negligible and dropped unrotated;
//  sweep 6:               the sum is 0.
// Six rotations. A threshold over four sweeps or none, or the rule from sweep 4 or not at all
// would each change the count.
TEST(Eigen33, ThresholdSweepsAndNegligibilityRuleByHand) {
  const double a[3][3] = {{0, 1, 0}, {1, 0, 1e-3}, {0, 1e-3, 10}};
  double d[3], v[3][3];
  int nrot = -1;
  Decompose(a, d, v, nrot);
  EXPECT_EQ(nrot, 6);
  EXPECT_GT(d[0], d[1]);
  EXPECT_GT(d[1], d[2]);
  EXPECT_NEAR(d[0] + d[1] + d[2], 10, 1e-14);   // trace
  EXPECT_NEAR(d[0] * d[1] * d[2], -10, 1e-13);  // determinant
}

TEST(Eigen33, PlanarBlockAxisIsTheDiagonalDirection) {
  const double a[3][3] = {{2, 1, 0}, {1, 2, 0}, {0, 0, 1}};
  double d[3], v[3][3];
  int nrot;
  Decompose(a, d, v, nrot);
  EXPECT_NEAR(d[0], 3, 1e-14);
  EXPECT_NEAR(d[1], 1, 1e-14);
  EXPECT_NEAR(d[2], 1, 1e-14);
  const double r = 1 / std::sqrt(2.0);
  EXPECT_NEAR(std::fabs(v[0][0]), r, 1e-14);
  EXPECT_NEAR(v[1][0], v[0][0], 1e-14);
  EXPECT_NEAR(v[2][0], 0, 1e-14);
}

TEST(Eigsrt, SortsDescendingWithColumns) {
  double d[3] = {-1, 4, 2};
  double v[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  eigsrt(d, v);
  EXPECT_EQ(d[0], 4);
  EXPECT_EQ(d[1], 2);
  EXPECT_EQ(d[2], -1);
  ExpectColumns(v, {{2, 5, 8}, {3, 6, 9}, {1, 4, 7}});
}

TEST(Rot33, RotatesTwoElements) {
  double m[3][3] = {{0, 2, 0}, {0, 0, 0}, {0, 5, 0}};
  rot33(m, 0.5, 0.25, 0, 1, 2, 1);
  EXPECT_DOUBLE_EQ(m[0][1], 2 - 0.5 * (5 + 2 * 0.25));
  EXPECT_DOUBLE_EQ(m[2][1], 5 + 0.5 * (2 - 5 * 0.25));
}

// ---- vectors and matrices -------------------------------------------------------------------

TEST(VectorHelpers, ProductsByHand) {
  const double a[3] = {1, 2, 3}, b[3] = {-4, 5, 0.5};
  EXPECT_EQ(dot_product(a, b), -4 + 10 + 1.5);
  double c[3];
  cross_product(a, b, c);
  EXPECT_EQ(c[0], 2 * 0.5 - 3 * 5);
  EXPECT_EQ(c[1], 3 * -4 - 1 * 0.5);
  EXPECT_EQ(c[2], 1 * 5 - 2 * -4);
  const double M[3][3] = {{1, 0, 2}, {0, 3, 0}, {-1, 1, 1}};
  double Mv[3];
  Mat_Mult_Vec(M, a, Mv);
  EXPECT_EQ(Mv[0], 7);
  EXPECT_EQ(Mv[1], 6);
  EXPECT_EQ(Mv[2], 4);
  const double B[3][3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 2}};
  double C[3][3];
  Mat_Mult_Mat(M, B, C);
  const double expected[3][3] = {{0, 1, 4}, {3, 0, 0}, {1, -1, 2}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(C[i][j], expected[i][j]);
}

TEST(StressComponents, PackAndUnpackInSystemOrder) {
  const double c[6] = {1, 2, 3, 4, 5, 6};  // XX, YY, ZZ, XY, YZ, ZX
  double S[3][3];
  stress_tensor_from_components(c, -2.0, S);
  const double expected[3][3] = {{-2, -8, -12}, {-8, -4, -10}, {-12, -10, -6}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(S[i][j], expected[i][j]);
  double back[6];
  stress_components_from_tensor(S, back);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(back[k], -2.0 * c[k]);
  EXPECT_STREQ(kStressComponentNames[kZX], "ZX Stress");
  EXPECT_STREQ(kStressComponentNames[kXY], "XY Stress");
}

// ---- directions ----------------------------------------------------------------------------

TEST(DirVec, UnitVectorsOfTrendAndPlunge) {
  struct Case {
    double trend, plunge, n, e, d;
  };
  const double r = std::sqrt(0.5);
  const Case cases[] = {{0, 0, 1, 0, 0},    {90, 0, 0, 1, 0}, {180, 0, -1, 0, 0}, {0, 90, 0, 0, 1},
                        {0, -90, 0, 0, -1}, {45, 0, r, r, 0}, {270, 45, 0, -r, r}};
  for (const Case& c : cases) {
    double v[3];
    dir_vec(c.trend, c.plunge, v);
    EXPECT_NEAR(v[0], c.n, 1e-15) << c.trend << "/" << c.plunge;
    EXPECT_NEAR(v[1], c.e, 1e-15) << c.trend << "/" << c.plunge;
    EXPECT_NEAR(v[2], c.d, 1e-15) << c.trend << "/" << c.plunge;
  }
}

TEST(AziDip, TrendAndPlungeCases) {
  struct Case {
    double v[3];
    double trend, plunge;
  };
  const Case cases[] = {
      {{0, 0, -1}, 0, -90},
      {{-1, 0, 0}, 180, 0},
      {{0, -1, 0}, 270, 0},
      {{0, 0, 1}, 0, 90},
      {{0, 0, 2}, 0, 90},
      {{1, 1, 0}, 45, 0},
      {{1, 0, 1e-11}, 0, 1e-11 * 57.29577951308232},
      // atan2 gives -1e-16, which in degrees lands within 1e-13 of 360.
      {{1, -1e-16, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    double t, p;
    azi_dip(c.v, t, p);
    EXPECT_NEAR(t, c.trend, 1e-12) << c.v[0] << "," << c.v[1] << "," << c.v[2];
    EXPECT_NEAR(p, c.plunge, 1e-12) << c.v[0] << "," << c.v[1] << "," << c.v[2];
    EXPECT_LT(t, 360.0);
  }
}

// ---- frames ---------------------------------------------------------------------------------

class GeoFrame : public ::testing::Test {
 protected:
  void SetUp() override { ResetParameterSet(); }
  void SetAxes(std::initializer_list<double> a) {
    int i = 0;
    for (double x : a) gl_xyz_dir[i++] = x;
  }
  void ExpectRot(const double expected[3][3], double tol = 1e-15) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(gl_rot[i][j], expected[i][j], tol) << "gl_rot[" << i << "][" << j << "]";
        EXPECT_EQ(gl_rot_t[j][i], gl_rot[i][j]);
      }
  }
  void ExpectAxes(const double expected[6], double tol = 1e-12) {
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(gl_xyz_dir[i], expected[i], tol) << "angle " << i;
  }
};

TEST_F(GeoFrame, DefaultAxes) {
  Adjust_Dlg();
  const double rot[3][3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}};
  ExpectRot(rot);
  const double axes[6] = {90, 0, 0, 0, 0, -90};
  ExpectAxes(axes);
}

TEST_F(GeoFrame, RotationAboutTheVertical) {
  SetAxes({30, 0, 120, 0, 0, 0});
  Adjust_Dlg();
  const double c = std::cos(30 * kDegToRad), s = std::sin(30 * kDegToRad);
  const double rot[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
  ExpectRot(rot);
  const double axes[6] = {30, 0, 120, 0, 0, 90};
  ExpectAxes(axes);
}

TEST_F(GeoFrame, CoincidentAxesTurnYUp) {
  SetAxes({90, 0, 90, 0, 7, 7});
  Adjust_Dlg();
  const double axes[6] = {90, 0, 0, -90, 180, 0};
  ExpectAxes(axes);
  const double rot[3][3] = {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}};
  ExpectRot(rot);
}

TEST_F(GeoFrame, SecondAxisTurnedPerpendicularInTheirPlane) {
  SetAxes({90, 0, 100, 10, 0, 0});
  Adjust_Dlg();
  // Y loses its east component: (cos10 cos100, 0, sin10), pointing south and down.
  const double axes[6] = {90, 0, 180, std::atan(1 / std::cos(10 * kDegToRad)) * kRadToDeg};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(gl_xyz_dir[i], axes[i], 1e-12) << "angle " << i;
  double cols[3][3];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) cols[j][i] = gl_rot[i][j];
  EXPECT_NEAR(dot_product(cols[0], cols[1]), 0, 1e-15);
  double z[3];
  cross_product(cols[0], cols[1], z);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(cols[2][i], z[i], 1e-15);
}

TEST_F(GeoFrame, CommandReducesAnglesModulo360First) {
  const RunContext command = RunContext::Command();
  // 450 becomes 90 and so coincides with Y; -390 becomes -30 (sign kept) in the second run.
  SetAxes({450, 0, 90, 0, 0, 0});
  Adjust_Dlg(command);
  const double axes[6] = {90, 0, 0, -90, 180, 0};
  ExpectAxes(axes);

  SetAxes({-390, 0, -30, 0, 0, 0});
  Adjust_Dlg(command);
  EXPECT_NEAR(gl_xyz_dir[0], 330, 1e-12);
  EXPECT_NEAR(gl_xyz_dir[3], -90, 1e-12);
}

// X and Y axes whose lines lie within 0.01 degrees of each other define no frame; equal pairs
// are left to the coincidence rule.
TEST(AxesParallel, OppositeParallelVerticalAndNearlyParallel) {
  struct Case {
    const char* what;
    double a[6];
    bool parallel;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {"opposite horizontal", {45, 0, 225, 0, 0, 0}, true},
      {"opposite east-west", {90, 0, 270, 0, 0, 0}, true},
      {"opposite, one plunging", {30, 20, 210, -20, 0, 0}, true},
      {"both vertical down, trends differ", {0, 90, 45, 90, 0, 0}, true},
      {"vertical down and up", {0, 90, 0, -90, 0, 0}, true},
      {"0.005 degrees apart", {30, 10, 30.005, 10, 0, 0}, true},
      {"0.005 degrees from opposite", {30, 10, 210.005, -10, 0, 0}, true},
      {"0.02 degrees apart", {30, 0, 30.02, 0, 0, 0}, false},
      {"equal pairs: the coincidence rule", {90, 0, 90, 0, 0, 0}, false},
      {"perpendicular", {90, 0, 0, 0, 0, 0}, false},
      {"not a number", {nan, 0, 0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(axes_parallel(c.a), c.parallel) << c.what;
}

TEST_F(GeoFrame, ParallelAxesKeepTheFrameBuiltLast) {
  minihost::ResetHost();
  SetAxes({30, 0, 120, 0, 0, 0});
  ASSERT_TRUE(Adjust_Dlg());
  double before[3][3];
  std::memcpy(before, gl_rot, sizeof before);
  SetAxes({45, 0, 225, 0, 0, 0});
  EXPECT_FALSE(Adjust_Dlg());
  EXPECT_EQ(minihost::Host().errorMessages,
            std::vector<std::string>{
                "The X axis (trend 45, plunge 0) and the Y axis (trend 225, plunge 0) are parallel "
                "or opposite (within 0.01 degrees) and define no frame. The previous axes are "
                "kept."});
  ExpectRot(before, 0);
  const double axes[6] = {30, 0, 120, 0, 0, 90};
  ExpectAxes(axes);
}

TEST_F(GeoFrame, DialogRefreshesPageOneCommandDoesNot) {
  struct CountingPort : DialogPort {
    bool ChooseInputFile(const char*) override { return false; }
    void Loaded(Work) override {}
    void Running(Work) override {}
    void Finished(Work, bool) override {}
    void GeoFrameRebuilt() override { ++calls; }
    int calls = 0;
  } port;
  Adjust_Dlg(RunContext::Dialog(&port));
  EXPECT_EQ(port.calls, 1);
  Adjust_Dlg(RunContext::Command());
  EXPECT_EQ(port.calls, 1);
}

// ---- sorts ----------------------------------------------------------------------------------

TEST(SortVector, StableAscendingWithIndex) {
  std::vector<double> d = {3.5, -1, 2, -1, 3.5, 0};
  std::vector<int64_t> idx(d.size());
  sort_vector(d.data(), idx.data(), static_cast<int64_t>(d.size()));
  EXPECT_EQ(d, (std::vector<double>{-1, -1, 0, 2, 3.5, 3.5}));
  EXPECT_EQ(idx, (std::vector<int64_t>{1, 3, 5, 2, 0, 4}));

  std::vector<int64_t> ids = {40, 10, 30, 10, 20};
  std::vector<int64_t> idx2(ids.size());
  sort_vector(ids.data(), idx2.data(), static_cast<int64_t>(ids.size()));
  EXPECT_EQ(ids, (std::vector<int64_t>{10, 10, 20, 30, 40}));
  EXPECT_EQ(idx2, (std::vector<int64_t>{1, 3, 4, 2, 0}));

  // The companion arrays follow the sort order.
  std::vector<double> coh = {4.0, 1.0, 3.0, 1.5, 2.0};
  resort_vector(coh.data(), idx2.data(), static_cast<int64_t>(coh.size()));
  EXPECT_EQ(coh, (std::vector<double>{1.0, 1.5, 2.0, 3.0, 4.0}));
  std::vector<int64_t> tag = {0, 1, 2, 3, 4};
  resort_vector(tag.data(), idx2.data(), static_cast<int64_t>(tag.size()));
  EXPECT_EQ(tag, idx2);

  sort_vector(ids.data(), idx2.data(), 0);  // empty input is fine
}

TEST(SortVector, LongDescendingIntegersWithPairsStayStable) {
  // values[i] = (n - 1 - i) / 2: pairs of equal values in descending order. Sorted, value v
  // sits at 2v and 2v + 1 and came from positions n - 2 - 2v and n - 1 - 2v, in that order.
  const int64_t n = 100000;
  std::vector<int64_t> v(n), idx(n);
  for (int64_t i = 0; i < n; ++i) v[i] = (n - 1 - i) / 2;
  sort_vector(v.data(), idx.data(), n);
  for (int64_t k = 0; k < n; ++k) {
    ASSERT_EQ(v[k], k / 2) << k;
    ASSERT_EQ(idx[k], k % 2 == 0 ? n - 2 - k : n - k) << k;
  }
}

}  // namespace
