#include "kernels/stress_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "kernels/numerics.h"
#include "kernels/surface_kernels.h"

namespace {

struct Frame {
  double rot[3][3];
  double rot_t[3][3];
};

// Geo frame from the trend/plunge of the model X and Y axes.
Frame MakeFrame(double xt, double xp, double yt, double yp) {
  Frame f;
  double a[6] = {xt, xp, yt, yp, 0, 0};
  adjust_sys(a, f.rot);
  Mat_Transpose(f.rot, f.rot_t);
  return f;
}

// X north, Y east, Z down, exactly.
Frame Identity() {
  Frame f = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  return f;
}

// Model components of a tensor given in geo components: S = rot_t * G * rot, by hand.
void ToModel(const double G[3][3], const Frame& f, double c[6]) {
  double S[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) s += f.rot[k][i] * G[k][l] * f.rot[l][j];
      S[i][j] = s;
    }
  stress_components_from_tensor(S, c);
}

// ---- stress attributes ----------------------------------------------------------------------

TEST(StressAttributes, WorkedTensorDefaultAxes) {
  const Frame f = MakeFrame(90, 0, 0, 0);
  const double c[6] = {-10e6, -20e6, -30e6, -5e6, 0, 0};
  StressAttributes a;
  stress_attributes(c, -1e-6, f.rot, f.rot_t, a);
  const double r2 = 5 * std::sqrt(2.0);  // horizontal Mohr radius
  const double tol = 1e-9;
  EXPECT_NEAR(a.S1, 30, tol);
  EXPECT_NEAR(a.S2, 15 + r2, tol);
  EXPECT_NEAR(a.S3, 15 - r2, tol);
  EXPECT_NEAR(a.S1tr, 0, tol);
  EXPECT_NEAR(a.S1pl, 90, tol);
  EXPECT_NEAR(a.S2tr, 22.5, tol);
  EXPECT_NEAR(a.S2pl, 0, tol);
  EXPECT_NEAR(a.S3tr, 112.5, tol);
  EXPECT_NEAR(a.S3pl, 0, tol);
  const double R = 2 * r2 / (15 + r2);
  EXPECT_NEAR(a.R, R, tol);
  EXPECT_NEAR(a.R, 0.6407545, 1e-7);
  EXPECT_NEAR(a.RSR, R, tol);  // SV is the largest: regime 0
  EXPECT_NEAR(a.mean, 20, tol);
  EXPECT_NEAR(a.S1mS3, 15 + r2, tol);
  EXPECT_NEAR(a.SHmax, 15 + r2, tol);
  EXPECT_NEAR(a.Shmin, 15 - r2, tol);
  EXPECT_NEAR(a.SV, 30, tol);
  EXPECT_NEAR(a.SHazi, 22.5, tol);
  EXPECT_NEAR(a.SHx, std::sin(22.5 * kDegToRad), tol);  // east
  EXPECT_NEAR(a.SHy, std::cos(22.5 * kDegToRad), tol);  // north
  EXPECT_NEAR(a.SHz, 0, tol);
  EXPECT_NEAR(a.SHmaxMinusShmin, 2 * r2, tol);
  EXPECT_NEAR(a.SHmaxOverShmin, (15 + r2) / (15 - r2), tol);
  EXPECT_NEAR(a.SHmaxOverSV, (15 + r2) / 30, tol);
  EXPECT_NEAR(a.ShminOverSV, (15 - r2) / 30, tol);
  EXPECT_NEAR(a.HalfSumOverSV, 0.5, tol);  // half the sum, not the difference
}

// Uniaxial compression along model X, which points at trend 30 in a Z-down frame: the geo
// tensor must be rot * S * rot_t (the transposed product would give 150).
TEST(StressAttributes, RotatedModelFrameGivesGeoAzimuth) {
  const Frame f = MakeFrame(30, 0, 120, 0);
  const double c[6] = {-10e6, 0, 0, 0, 0, 0};
  StressAttributes a;
  stress_attributes(c, -1e-6, f.rot, f.rot_t, a);
  EXPECT_NEAR(a.SHazi, 30, 1e-9);
  EXPECT_NEAR(a.SHmax, 10, 1e-9);
  EXPECT_NEAR(a.S1, 10, 1e-9);
  EXPECT_NEAR(a.S1tr, 30, 1e-9);
  EXPECT_NEAR(a.S1pl, 0, 1e-9);
  EXPECT_NEAR(a.SHx, 1, 1e-12);  // SHmax along model X
  EXPECT_NEAR(a.SHy, 0, 1e-12);
  EXPECT_NEAR(a.SHz, 0, 1e-12);
}

// The attributes depend on the physical stress only: a geo tensor expressed in a general
// model frame (tilted axes) gives what it gives in the geo frame itself.
TEST(StressAttributes, InvariantUnderModelFrame) {
  const double G[3][3] = {{42, 3, -4}, {3, 25, 2.5}, {-4, 2.5, 31}};
  double cGeo[6];
  stress_components_from_tensor(G, cGeo);
  const Frame id = Identity();
  StressAttributes ref;
  stress_attributes(cGeo, 1.0, id.rot, id.rot_t, ref);
  const Frame frames[] = {MakeFrame(30, 20, 150, 10), MakeFrame(200, -35, 300, 5),
                          MakeFrame(90, 0, 0, 0)};
  for (const Frame& f : frames) {
    double c[6];
    ToModel(G, f, c);
    StressAttributes a;
    stress_attributes(c, 1.0, f.rot, f.rot_t, a);
    const double tol = 1e-9;
    EXPECT_NEAR(a.S1, ref.S1, tol);
    EXPECT_NEAR(a.S3, ref.S3, tol);
    EXPECT_NEAR(a.S1tr, ref.S1tr, tol);
    EXPECT_NEAR(a.S1pl, ref.S1pl, tol);
    EXPECT_NEAR(a.S2tr, ref.S2tr, tol);
    EXPECT_NEAR(a.S3pl, ref.S3pl, tol);
    EXPECT_NEAR(a.SHmax, ref.SHmax, tol);
    EXPECT_NEAR(a.Shmin, ref.Shmin, tol);
    EXPECT_NEAR(a.SV, 31, tol);
    EXPECT_NEAR(a.SHazi, ref.SHazi, tol);
    // The direction vector is the same geo direction seen from the model axes.
    const double dirModel[3] = {a.SHx, a.SHy, a.SHz};
    double dirGeo[3];
    Mat_Mult_Vec(f.rot, dirModel, dirGeo);
    EXPECT_NEAR(dirGeo[0], ref.SHx, 1e-12);
    EXPECT_NEAR(dirGeo[1], ref.SHy, 1e-12);
    EXPECT_NEAR(dirGeo[2], 0, 1e-12);
  }
}

// Regime index from (SHmax, Shmin, SV), geo frame, compression positive. Hand values of R and
// RSR = (n + 0.5) + (-1)^n (R - 0.5).
TEST(StressAttributes, RegimesAndTheirBoundaries) {
  struct Case {
    const char* what;
    double north, east, down;
    double R, RSR;
  };
  const Case cases[] = {
      {"normal faulting", 25, 10, 30, 0.75, 0.75},
      {"strike-slip", 30, 10, 25, 0.75, 1.25},
      {"thrust", 30, 25, 10, 0.75, 2.75},
      {"SV equal to SHmax", 30, 10, 30, 1.0, 1.0},  // n = 1
      {"SV equal to Shmin", 30, 10, 10, 0.0, 2.0},  // second test wins: n = 2
      {"isotropic", 5, 5, 5, 1.0, 3.0},             // n = 2, R = 1
  };
  const Frame f = Identity();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const double c[6] = {k.north, k.east, k.down, 0, 0, 0};
    StressAttributes a;
    stress_attributes(c, 1.0, f.rot, f.rot_t, a);
    EXPECT_DOUBLE_EQ(a.R, k.R);
    EXPECT_DOUBLE_EQ(a.RSR, k.RSR);
    EXPECT_EQ(a.SV, k.down);
  }
  const double iso[6] = {5, 5, 5, 0, 0, 0};
  StressAttributes a;
  stress_attributes(iso, 1.0, f.rot, f.rot_t, a);
  EXPECT_EQ(a.SHazi, 0);
  EXPECT_EQ(a.SHmax, 5);
  EXPECT_EQ(a.Shmin, 5);
}

TEST(StressAttributes, RatiosWithZeroOrNanDenominators) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    double north, east, down;
    double r[4];  // SHmax/Shmin, SHmax/SV, Shmin/SV, half sum / SV
  };
  const Case cases[] = {
      {"Shmin zero", 10, 0, 5, {kNoValue, 2, 0, 1}},
      {"SV zero", 10, 5, 0, {2, kNoValue, kNoValue, kNoValue}},
      // Not a number in ZZ reaches every element of the rotated tensor.
      {"ZZ not a number", 10, 5, nan, {kNoValue, kNoValue, kNoValue, kNoValue}},
  };
  const Frame f = Identity();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const double c[6] = {k.north, k.east, k.down, 0, 0, 0};
    StressAttributes a;
    stress_attributes(c, 1.0, f.rot, f.rot_t, a);
    EXPECT_EQ(a.SHmaxOverShmin, k.r[0]);
    EXPECT_EQ(a.SHmaxOverSV, k.r[1]);
    EXPECT_EQ(a.ShminOverSV, k.r[2]);
    EXPECT_EQ(a.HalfSumOverSV, k.r[3]);
  }
}

TEST(StressAttributes, DegenerateSpreadGivesROfOne) {
  const Frame f = Identity();
  const double c[6] = {7, 7, 7, 0, 0, 0};
  StressAttributes a;
  stress_attributes(c, 1.0, f.rot, f.rot_t, a);
  EXPECT_EQ(a.R, 1.0);
  EXPECT_EQ(a.S1mS3, 0.0);
}

TEST(StressAttributes, PairMatchesSingles) {
  const Frame f = MakeFrame(30, 20, 150, 10);
  const double c0[6] = {-10e6, -20e6, -30e6, -5e6, 1e6, 2e6};
  const double c1[6] = {4, 4, 4, 0, 0, 0};  // converges at once, the other does not
  StressAttributes p0, p1, s0, s1;
  stress_attributes_pair(c0, c1, -1e-6, f.rot, f.rot_t, p0, p1);
  stress_attributes(c0, -1e-6, f.rot, f.rot_t, s0);
  stress_attributes(c1, -1e-6, f.rot, f.rot_t, s1);
  EXPECT_EQ(std::memcmp(&p0, &s0, sizeof p0), 0);
  EXPECT_EQ(std::memcmp(&p1, &s1, sizeof p1), 0);
}

// ---- plane frame and plane stress -----------------------------------------------------------

TEST(PlaneFrame, HorizontalPlaneDefaultAxes) {
  // Normal down (model -Z), strike north (model Y), down-dip east (model X), for either sign
  // of the scale.
  const Frame f = MakeFrame(90, 0, 0, 0);
  const double c[6] = {1, 2, 3, 4, 5, 6};  // XX, YY, ZZ, XY, YZ, ZX
  PlaneFrame pf;
  plane_frame(0, 0, f.rot, pf);
  for (double s : {-2.0, 2.0}) {
    SCOPED_TRACE(s);
    const PlaneStress p = plane_stress(c, s, pf);
    EXPECT_NEAR(p.sn, s * 3, 1e-12);
    EXPECT_NEAR(p.ts, -s * 5, 1e-12);
    EXPECT_NEAR(p.td, -s * 6, 1e-12);
  }
}

TEST(PlaneFrame, VerticalPlaneStrikingNorth) {
  // In a geo-aligned model frame M is the fault frame itself: north, down, west.
  const Frame f = Identity();
  PlaneFrame pf;
  plane_frame(0, 90, f.rot, pf);
  const double cols[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(pf.M[i][j], cols[j][i], 1e-15) << i << "," << j;
      EXPECT_EQ(pf.Mt[j][i], pf.M[i][j]);
    }
}
// The plane stress, CFS, ST and DT depend on the physical stress and plane only, not on how
// the model axes lie: the same geo tensor in a tilted model frame, same strike and dip.
TEST(PlaneFrame, InvariantWhenModelAxesRotate) {
  const double G[3][3] = {{40, 6, -3}, {6, 22, 4}, {-3, 4, 30}};
  double cGeo[6];
  stress_components_from_tensor(G, cGeo);
  const Frame id = Identity();
  const double strike = 35, dip = 60;
  const CfsParams k = cfs_params(30, 40, 2, 1);
  PlaneFrame pref;
  plane_frame(strike, dip, id.rot, pref);
  const PlaneStress pr = plane_stress(cGeo, -1, pref);
  const Tendencies tr = slip_dilation_tendency(cGeo, -1, pref, k.mu, 2);
  for (const Frame& f : {MakeFrame(30, 20, 150, 10), MakeFrame(250, -40, 10, 5)}) {
    double c[6];
    ToModel(G, f, c);
    PlaneFrame pf;
    plane_frame(strike, dip, f.rot, pf);
    const PlaneStress p = plane_stress(c, -1, pf);
    EXPECT_NEAR(p.sn, pr.sn, 1e-10);
    EXPECT_NEAR(p.ts, pr.ts, 1e-10);
    EXPECT_NEAR(p.td, pr.td, 1e-10);
    EXPECT_NEAR(coulomb_failure_stress(p, k), coulomb_failure_stress(pr, k), 1e-10);
    const Tendencies t = slip_dilation_tendency(c, -1, pf, k.mu, 2);
    EXPECT_NEAR(t.ST, tr.ST, 1e-10);
    EXPECT_NEAR(t.STrake, tr.STrake, 1e-9);
    EXPECT_NEAR(t.DT, tr.DT, 1e-10);
  }
  // Hand check of the reference: normal stress = n . G n with n the plane normal (geo).
  double n[3];
  dir_vec(strike + 90, dip - 90, n);  // upward normal of a plane dipping toward strike + 90
  double Gn[3];
  Mat_Mult_Vec(G, n, Gn);
  EXPECT_NEAR(pr.sn, -dot_product(n, Gn), 1e-10);
}

// Hand values on planes of known orientation under tilted principal axes (geo frame,
// compression positive, MPa): sn, tau, the rake of the shear (atan2(-td, ts)), ST and DT for
// friction 30 and cohesion 1, and the Coulomb failure stress in the direction of the shear.
struct TiltedCase {
  const char* what;
  double s1, s2, s3;   // principal stresses
  double axes[3][2];   // trend and plunge of their axes
  double strike, dip;  // the plane
  double sn, tau, rake, st, dt, cfs;
};
const TiltedCase kTiltedCases[] = {
    // sigma_3 normal to the plane: no shear, rake 0.
    {"sigma3 normal",
     30,
     20,
     10,
     {{90, 60}, {0, 0}, {270, 30}},
     0,
     60,
     10,
     0,
     0,
     -0.1732050808,
     1,
     -6.7735026919},
    // The plane dipping the other way carries sigma_1 and sigma_3 at 30 and 60 degrees.
    {"mirror plane",
     30,
     20,
     10,
     {{90, 60}, {0, 0}, {270, 30}},
     180,
     60,
     25,
     8.6602540378,
     -90,
     0.5307179677,
     0.25,
     -6.7735026919},
    {"oblique plane",
     30,
     20,
     10,
     {{90, 60}, {0, 0}, {270, 30}},
     30,
     45,
     13.125,
     6.3430572282,
     -43.6087789750,
     0.7051006923,
     0.84375,
     -2.2346650549},
    {"steep plane",
     50,
     35,
     12,
     {{45, 30}, {135, 0}, {225, 60}},
     120,
     70,
     48.1684342008,
     6.7703528697,
     -66.0472414522,
     0.2074915765,
     0.0481991000,
     -22.0397055826},
    {"shallow plane",
     50,
     35,
     12,
     {{45, 30}, {135, 0}, {225, 60}},
     300,
     25,
     12.6523491475,
     4.4984451395,
     -136.7887972537,
     0.4789217131,
     0.9828329172,
     -3.8063920467},
    {"upward shear",
     50,
     35,
     12,
     {{45, 30}, {135, 0}, {225, 60}},
     10,
     80,
     33.1198552461,
     11.4886148932,
     91.0191333267,
     0.5485173097,
     0.4442143356,
     -8.6331424487},
};

// The geo tensor sum s_k a_k a_k^T of a TiltedCase.
void TiltedTensor(const TiltedCase& k, double G[3][3]) {
  const double s[3] = {k.s1, k.s2, k.s3};
  double a[3][3];
  for (int j = 0; j < 3; ++j) dir_vec(k.axes[j][0], k.axes[j][1], a[j]);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      G[r][c] = s[0] * a[0][r] * a[0][c] + s[1] * a[1][r] * a[1][c] + s[2] * a[2][r] * a[2][c];
}

// The plane values depend only on the compression-positive tensor: tension-positive
// components with a negative scale, compression-positive ones with a positive scale and the
// triangle resolution of the external surfaces all give the hand values, also in model frames
// whose Z axis is tilted (where a mirrored plane frame would show).
TEST(PlaneFrame, PositiveScaleDoesNotMirrorThePlane) {
  const double mu = std::tan(30 * kDegToRad), tol = 1e-8;
  for (const Frame& f :
       {MakeFrame(90, 0, 0, 0), MakeFrame(30, 20, 150, 10), MakeFrame(250, -40, 10, 5)}) {
    for (const TiltedCase& k : kTiltedCases) {
      SCOPED_TRACE(k.what);
      double G[3][3], compression[6];
      TiltedTensor(k, G);
      ToModel(G, f, compression);  // MPa, compression positive
      PlaneFrame pf;
      plane_frame(k.strike, k.dip, f.rot, pf);
      const CfsParams cp = cfs_params(30, k.rake, 1, 0);
      for (double scale : {-1e-6, 1e-6}) {
        SCOPED_TRACE(scale);
        double c[6];  // pascal, tension positive for the negative scale
        for (int i = 0; i < 6; ++i) c[i] = compression[i] / scale;
        const PlaneStress p = plane_stress(c, scale, pf);
        EXPECT_NEAR(p.sn, k.sn, tol);
        EXPECT_NEAR(std::hypot(p.ts, p.td), k.tau, tol);
        EXPECT_NEAR(coulomb_failure_stress(p, cp), k.cfs, tol);
        const Tendencies t = slip_dilation_tendency(c, scale, pf, mu, 1);
        EXPECT_NEAR(t.ST, k.st, tol);
        EXPECT_NEAR(t.DT, k.dt, tol);
        EXPECT_NEAR(t.STrake, k.rake, 1e-7);
      }
      // A triangle of the plane in model coordinates: origin, strike and down-dip points.
      double strikeGeo[3], downDipGeo[3], P[3][3] = {};
      dir_vec(k.strike, 0, strikeGeo);
      dir_vec(k.strike + 90, k.dip, downDipGeo);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          P[i][1] += f.rot_t[i][j] * strikeGeo[j];
          P[i][2] += f.rot_t[i][j] * downDipGeo[j];
        }
      double n[3], tr[3], sn, tau, s1, s3;
      Normal_Shear_Stress_Tri_New(compression, P, 1.0, n, tr, sn, tau);
      ScaledPrincipalRange(compression, 1.0, &s1, &s3);
      const TriangleTendencies tt = TendenciesOnTriangle(sn, tau, s1, s3, mu, 1, 0);
      EXPECT_NEAR(sn, k.sn, tol);
      EXPECT_NEAR(tau, k.tau, tol);
      EXPECT_NEAR(tt.slipTendency, k.st, tol);
      EXPECT_NEAR(tt.dilationTendency, k.dt, tol);
      EXPECT_NEAR(tt.coulomb, k.cfs, tol);
    }
  }
}

// ---- Coulomb failure stress -----------------------------------------------------------------

TEST(Coulomb, TensionCutOffIsStrict) {
  const CfsParams k = cfs_params(30, 0, 2, 5);
  const double mu = std::tan(30 * kDegToRad);
  EXPECT_NEAR(coulomb_failure_stress({-5, 3, 1}, k), 3 + 5 * mu - 2, 1e-12);
  EXPECT_EQ(coulomb_failure_stress({-5.000001, 3, 1}, k), kNoValue);
  const CfsParams t0 = cfs_params(30, 0, 2, 0);
  EXPECT_EQ(coulomb_failure_stress({-1e-300, 3, 1}, t0), kNoValue);
  EXPECT_NEAR(coulomb_failure_stress({0, 3, 1}, t0), 3 - 2, 1e-12);
}

TEST(Coulomb, RakeSelectsTheShearComponent) {
  struct Case {
    double rake, expected;  // sn = 10, ts = 3, td = 4, mu = 0.5, c = 1
  };
  const double mu = 0.5, phi = std::atan(mu) * kRadToDeg;
  const Case cases[] = {{0, 3 - 5 - 1}, {90, -4 - 5 - 1}, {-90, 4 - 5 - 1}, {180, -3 - 5 - 1}};
  for (const Case& c : cases) {
    const CfsParams k = cfs_params(phi, c.rake, 1, 0);
    EXPECT_NEAR(coulomb_failure_stress({10, 3, 4}, k), c.expected, 1e-12) << c.rake;
  }
}

// ---- slip and dilation tendency -------------------------------------------------------------

// Geo-aligned model, horizontal plane, scale -1: sn = -ZZ, ts = -ZX, td = -YZ.
TEST(Tendency, RakeOfTheShearStress) {
  struct Case {
    double zx, yz, rake;
  };
  const Case cases[] = {{-1, 0, 0}, {0, -1, -90}, {0, 1, 90}, {-1, -1, -45}};
  const Frame f = Identity();
  PlaneFrame pf;
  plane_frame(0, 0, f.rot, pf);
  for (const Case& k : cases) {
    const double c[6] = {-5, -5, -10, 0, k.yz, k.zx};
    const Tendencies t = slip_dilation_tendency(c, -1, pf, 0.6, 0);
    EXPECT_NEAR(t.STrake, k.rake, 1e-12) << k.zx << "," << k.yz;
  }
}

TEST(Tendency, SlipAndDilationByHand) {
  const Frame f = Identity();
  PlaneFrame pf;
  plane_frame(0, 0, f.rot, pf);
  // sn = 10, ts = 3, td = 4: tau = 5. Principal stresses of [[20,0,3],[0,5,4],[3,4,10]].
  const double c[6] = {-20, -5, -10, 0, -4, -3};
  const double mu = std::tan(30 * kDegToRad);
  const Tendencies t = slip_dilation_tendency(c, -1, pf, mu, 1);
  EXPECT_NEAR(t.ST, ((5 - 1) / 10.0) / mu, 1e-12);
  double a[3][3] = {{20, 0, 3}, {0, 5, 4}, {3, 4, 10}}, d[3], v[3][3];
  int nrot;
  eigen33(a, d, v, nrot);
  EXPECT_NEAR(t.DT, (d[0] - 10) / (d[0] - d[2]), 1e-12);
  // Cohesion above the shear stress: negative, not clipped.
  EXPECT_LT(slip_dilation_tendency(c, -1, pf, mu, 7).ST, 0);
}

TEST(Tendency, NoNormalStressAndHydrostatic) {
  const Frame f = Identity();
  PlaneFrame pf;
  plane_frame(0, 0, f.rot, pf);
  // sn = 0: ST is the marker, rake and DT still computed.
  const double c0[6] = {-4, -2, 0, 0, 0, -1};
  const Tendencies t0 = slip_dilation_tendency(c0, -1, pf, 0.6, 0);
  EXPECT_EQ(t0.ST, kNoValue);
  EXPECT_NEAR(t0.STrake, 0, 1e-12);
  EXPECT_GT(t0.DT, 0);
  EXPECT_LT(t0.DT, 1);
  // Hydrostatic: DT = 1.
  const double ch[6] = {-7, -7, -7, 0, 0, 0};
  EXPECT_EQ(slip_dilation_tendency(ch, -1, pf, 0.6, 0).DT, 1.0);
}

TEST(Tendency, PairMatchesSingles) {
  const Frame f = MakeFrame(30, 20, 150, 10);
  PlaneFrame pf;
  plane_frame(35, 60, f.rot, pf);
  const double c0[6] = {-10e6, -20e6, -30e6, -5e6, 1e6, 2e6};
  const double c1[6] = {-7e6, -7e6, -7e6, 0, 0, 0};
  Tendencies p0, p1;
  slip_dilation_tendency_pair(c0, c1, -1e-6, pf, 0.6, 1, p0, p1);
  const Tendencies s0 = slip_dilation_tendency(c0, -1e-6, pf, 0.6, 1);
  const Tendencies s1 = slip_dilation_tendency(c1, -1e-6, pf, 0.6, 1);
  EXPECT_EQ(std::memcmp(&p0, &s0, sizeof p0), 0);
  EXPECT_EQ(std::memcmp(&p1, &s1, sizeof p1), 0);
}

// ---- degenerate stress states ---------------------------------------------------------------

// Attributes and tendencies of one node on the planes 0/60 and 123/35.
struct NodeValues {
  StressAttributes a;
  Tendencies t[2];
};
NodeValues Evaluate(const double c[6], double scale, const Frame& f) {
  NodeValues v;
  stress_attributes(c, scale, f.rot, f.rot_t, v.a);
  const double planes[2][2] = {{0, 60}, {123, 35}};
  for (int i = 0; i < 2; ++i) {
    PlaneFrame pf;
    plane_frame(planes[i][0], planes[i][1], f.rot, pf);
    v.t[i] = slip_dilation_tendency(c, scale, pf, 0.6, 0);
  }
  return v;
}

// Isotropic stress with shears far below the rounding size of its 20 MPa: exactly the values
// of the isotropic state (R 1, RSR 3, SHazi 0, DT 1, rake 0), in pascal and in megapascal, in
// the default and in tilted model frames.
TEST(DegenerateStates, NearIsotropicNodesGetTheIsotropicValues) {
  struct Case {
    const char* what;
    double xy, yz, zx;
  };
  const Case cases[] = {{"isotropic", 0, 0, 0},
                        {"XY shear", 1e-9, 0, 0},
                        {"YZ shear", 0, 1e-9, 0},
                        {"ZX shear", 0, 0, 1e-9},
                        {"three shears", 5e-9, -3e-9, 4e-9}};
  for (const Frame& f : {MakeFrame(90, 0, 0, 0), MakeFrame(30, 20, 150, 10)})
    for (double scale : {-1e-6, -1.0})
      for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.what) + " scale " + std::to_string(scale));
        const double c[6] = {-20e6, -20e6, -20e6, k.xy, k.yz, k.zx};
        const NodeValues v = Evaluate(c, scale, f);
        EXPECT_EQ(v.a.R, 1.0);
        EXPECT_EQ(v.a.RSR, 3.0);
        EXPECT_EQ(v.a.SHazi, 0.0);
        for (const Tendencies& t : v.t) {
          EXPECT_EQ(t.DT, 1.0);
          EXPECT_EQ(t.STrake, 0.0);
          EXPECT_NEAR(t.ST, 0.0, 1e-12);
        }
      }
}

// Two equal principal stresses, the third vertical: the horizontal stress is isotropic, SHazi
// is 0 and R follows from the principal values. A shear well above the rounding size is not
// degenerate: XY = 2 kPa on 20 MPa gives principal stresses 20 + 0.002, 20, 20 - 0.002.
TEST(DegenerateStates, EqualPrincipalStressesAndTheEdgeOfTheTolerance) {
  struct Case {
    const char* what;
    double G[3][3];  // geo frame, compression positive, MPa
    double R, SHazi;
  };
  const Case cases[] = {
      {"SV largest", {{10, 0, 0}, {0, 10, 0}, {0, 0, 30}}, 0, 0},
      {"SV smallest", {{30, 0, 0}, {0, 30, 0}, {0, 0, 10}}, 1, 0},
      {"small shear north-east", {{20, 0.002, 0}, {0.002, 20, 0}, {0, 0, 20}}, 0.5, 45},
  };
  for (const Frame& f : {Identity(), MakeFrame(30, 20, 150, 10), MakeFrame(250, -40, 10, 5)})
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      double c[6];
      ToModel(k.G, f, c);
      const NodeValues v = Evaluate(c, 1.0, f);
      EXPECT_NEAR(v.a.R, k.R, 1e-6);
      EXPECT_NEAR(v.a.SHazi, k.SHazi, 1e-6);
      for (const Tendencies& t : v.t) {
        EXPECT_GE(t.DT, 0.0);
        EXPECT_LE(t.DT, 1.0);
      }
    }
}

// Random near-isotropic nodes, perturbed from 1e-17 to 1e-10 of their pressure, in random
// model frames and on random planes: DT always within [0, 1]; nodes whose perturbation lies
// well inside the rounding size get the isotropic values exactly.
TEST(DegenerateStates, RandomNearIsotropicNodesKeepDilationTendencyWithinZeroAndOne) {
  std::mt19937_64 rng(20);
  std::uniform_real_distribution<double> u(-1, 1), angle(0, 360), exponent(-17, -10);
  for (int node = 0; node < 4000; ++node) {
    const double p = -1e6 * (1 + 49 * (0.5 + 0.5 * u(rng)));  // -1 to -50 MPa, in pascal
    const double delta = std::pow(10.0, exponent(rng));
    double c[6];
    for (int i = 0; i < 6; ++i) c[i] = (i < 3 ? p : 0.0) + delta * p * u(rng);
    const Frame f = MakeFrame(angle(rng), 90 * u(rng), angle(rng), 90 * u(rng));
    PlaneFrame pf;
    plane_frame(angle(rng), 45 + 45 * u(rng), f.rot, pf);
    const Tendencies t = slip_dilation_tendency(c, -1e-6, pf, 0.6, 0);
    ASSERT_GE(t.DT, 0.0) << node;
    ASSERT_LE(t.DT, 1.0) << node;
    if (delta < 1e-14) {
      StressAttributes a;
      stress_attributes(c, -1e-6, f.rot, f.rot_t, a);
      ASSERT_EQ(t.DT, 1.0) << node;
      ASSERT_EQ(t.STrake, 0.0) << node;
      ASSERT_EQ(a.R, 1.0) << node;
      ASSERT_EQ(a.RSR, 3.0) << node;
      ASSERT_EQ(a.SHazi, 0.0) << node;
    }
  }
}

// ---- fracture potential ---------------------------------------------------------------------

TEST(FracturePotential, EnvelopeCases) {
  struct Case {
    const char* what;
    double e1, e3, cohesion, phi, tension, expected;
  };
  const Case cases[] = {
      // R = 10, C = 20, D = 0 + sin30 * 20 = 10.
      {"on the envelope", 30, 10, 0, 30, 0, 1.0},
      {"with cohesion", 30, 10, 2, 0, 0, 10 / 2.0},
      {"D zero, C above -T", 6, 4, 0, 0, 0, kNoEnvelope},
      {"D negative, C between -T and 0", -2, -6, 0, 30, 5, kNoEnvelope},
      {"D negative, C below -T", -4, -8, 0, 30, 5, kNoValue},
      {"D negative, T zero", 1, -3, 0, 30, 0, kNoValue},
      // |D| below 1e-20 counts as -1e-20, whatever its sign: never a huge quotient.
      {"D tiny positive, C above -T", 30, 10, 5e-21, 0, 0, kNoEnvelope},
      {"D tiny positive, C below -T", -4, -8, 5e-21, 0, 5, kNoValue},
  };
  for (const Case& k : cases) {
    const double p = k.phi * kDegToRad;
    EXPECT_NEAR(fracture_potential(k.e1, k.e3, k.cohesion, std::cos(p), std::sin(p), k.tension),
                k.expected, 1e-12)
        << k.what;
  }
  // The test is strict: D of exactly 1e-20 is kept (R = 1).
  EXPECT_DOUBLE_EQ(fracture_potential(3, 1, 1e-20, 1, 0, 0), 1e20);
  // From components: principal 30 and 10 after scaling.
  const double c[6] = {-10, -20, -30, 0, 0, 0};
  EXPECT_NEAR(fracture_potential(c, -1, 30, 0, 0), 1.0, 1e-12);
}

// ---- difference rule ------------------------------------------------------------------------

TEST(DifferenceRule, MarkerPropagates) {
  struct Case {
    double v, w, expected;
  };
  const Case cases[] = {
      {5, 2, 3},
      {kNoValue, 2, kNoValue},
      {2, kNoValue, kNoValue},
      {2, -999 + 5e-11, kNoValue},
      {2, -999 + 2e-10, 2 - (-999 + 2e-10)},
      {-999.5, 0, -999.5},
  };
  for (const Case& k : cases)
    EXPECT_EQ(marker_difference(k.v, k.w), k.expected) << k.v << "," << k.w;
}

// ---- stress on a triangle -------------------------------------------------------------------

TEST(TriangleStress, NormalAndShearByHand) {
  const double s[6] = {-1, -2, -10, 0, 4, 3};                   // XX, YY, ZZ, XY, YZ, ZX
  const double up[3][3] = {{0, 1, 0}, {0, 0, 1}, {0, 0, 0}};    // z = 0, normal +z
  const double down[3][3] = {{0, 0, 1}, {0, 1, 0}, {0, 0, 0}};  // same plane, normal -z
  for (const auto* P : {up, down}) {
    double n[3], t[3], sn, tau;
    Normal_Shear_Stress_Tri_New(s, P, -1, n, t, sn, tau);
    EXPECT_NEAR(std::fabs(n[2]), 1, 1e-15);
    EXPECT_NEAR(sn, 10, 1e-12);
    EXPECT_NEAR(tau, 5, 1e-12);
  }
  double n[3], t[3], sn, tau;
  Normal_Shear_Stress_Tri_New(s, up, -1, n, t, sn, tau);
  EXPECT_NEAR(t[0], -3, 1e-12);
  EXPECT_NEAR(t[1], -4, 1e-12);
  EXPECT_NEAR(t[2], 10, 1e-12);
}

TEST(TriangleStress, DegenerateTriangle) {
  const double s[6] = {1, 2, 3, 4, 5, 6};
  const double line[3][3] = {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}};
  double n[3], t[3], sn, tau;
  Normal_Shear_Stress_Tri_New(s, line, -1, n, t, sn, tau);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(n[i], 0.0);
  EXPECT_EQ(sn, 0.0);
  EXPECT_EQ(tau, 0.0);
}

// Under isotropic stress the traction is normal to every plane; rounding can make the
// radicand |t|^2 - sn^2 negative, and the shear stress must then be 0, never not-a-number.
TEST(TriangleStress, ShearClampedWhereRoundingGoesNegative) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(-1, 1);
  const double s[6] = {-3.3, -3.3, -3.3, 0, 0, 0};
  int negative = 0;
  for (int trial = 0; trial < 2000; ++trial) {
    double P[3][3];
    for (auto& row : P)
      for (double& x : row) x = u(rng);
    double n[3], t[3], sn, tau;
    Normal_Shear_Stress_Tri_New(s, P, 1.7, n, t, sn, tau);
    ASSERT_FALSE(std::isnan(tau));
    if (dot_product(t, t) - sn * sn < 0) {
      ++negative;
      EXPECT_EQ(tau, 0.0);
    }
  }
  EXPECT_GT(negative, 0) << "no triangle exercised the clamp";
}

}  // namespace
