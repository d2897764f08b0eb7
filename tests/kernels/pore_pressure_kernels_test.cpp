#include "kernels/pore_pressure_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "kernels/numerics.h"
#include "kernels/stress_kernels.h"

namespace {

// X north, Y east, Z down, exactly.
const double kIdentity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// Andersonian normal faulting at 2000 m, in MPa, compression positive: S1 = SV = 50 (down),
// S2 = SHmax = 40 (north), S3 = Shmin = 30 (east). Components in model axes = geo axes, scale 1.
const double kNormalFaulting[6] = {40, 30, 50, 0, 0, 0};
// Hydrostatic pore pressure at 2000 m: 1000 kg/m^3 * 9.81 m/s^2 * 2000 m = 19.62 MPa.
constexpr double kHydrostatic2000 = 19.62;

PoreParams Hydrostatic(double biot) {
  PoreParams k;
  k.biot = biot;
  k.pascalToStress = 1e-6;
  return k;
}

struct PlaneValues {
  double sn, tau, cfsEff, dpc;
};

// Effective values on the plane (strike, dip) with friction 30, cohesion c, tension 0, the rake
// along the shear, at pore pressure p and Biot coefficient biot.
PlaneValues OnPlane(const double c6[6], double strike, double dip, double cohesion, double p,
                    double biot, double tension = 0) {
  PlaneFrame frame;
  plane_frame(strike, dip, kIdentity, frame);
  const PlaneStress ps = plane_stress(c6, 1.0, frame);
  const double tau = std::hypot(ps.ts, ps.td);
  const double rake = std::atan2(-ps.td, ps.ts) * 180 / kPi;
  const CfsParams k = cfs_params(30, rake, cohesion, tension);
  const double offset = effective_offset(p, biot, false);
  return {ps.sn, tau, effective_coulomb_failure_stress(ps, k, offset),
          critical_pressure_change(effective_stress(ps.sn, offset), tau,
                                   critical_change_params(k.mu, cohesion, tension, biot))};
}

double OptimalChange(const double c6[6], double cohesion, double p, double biot,
                     double tension = 0) {
  double s[3];
  principal_values(c6, 1.0, s);
  const double offset = effective_offset(p, biot, false);
  const double phi = kPi / 6;
  return optimal_critical_pressure_change(effective_stress(s[0], offset),
                                          effective_stress(s[2], offset), cohesion, std::cos(phi),
                                          std::sin(phi), tension, biot);
}

TEST(PorePressureSource, HandValues) {
  PoreParams k = Hydrostatic(1);
  EXPECT_NEAR(hydrostatic_pore_pressure(2000, k), kHydrostatic2000, 1e-12);
  EXPECT_NEAR(pore_pressure(2000, 0, k), kHydrostatic2000, 1e-12);
  k.overpressure = 3;  // stress unit
  EXPECT_NEAR(hydrostatic_pore_pressure(2000, k), 22.62, 1e-12);
  k.source = PoreSource::Gradient;
  k.gradient = 10;  // MPa/km at 2 km: 20 MPa, plus 3
  EXPECT_NEAR(pore_pressure(2000, 0, k), 23, 1e-12);
  k.source = PoreSource::ModelVariable;
  k.variableScale = 1e-6;  // a variable in Pa; the overpressure is not added to it
  EXPECT_NEAR(pore_pressure(2000, 19.62e6, k), kHydrostatic2000, 1e-12);
}

// The worked values of the manual: a 60 degree normal fault (friction 30: the optimal plane),
// a 45 degree one, alpha 1 and 0.8, overpressure past failure, and the tension cut-off.
TEST(CriticalPressureChange, NormalFaultingHandValues) {
  const double sn60 = 50 * 0.25 + 30 * 0.75;            // 35
  const double tau60 = 10 * std::sin(120 * kPi / 180);  // 8.660..., tau / tan 30 = 15
  struct Case {
    double dip, p, biot, dpc, dpcOpt;
  } cases[] = {
      {60, kHydrostatic2000, 1.0, 35 - 19.62 - 15, 40 - 19.62 - 20},
      {60, kHydrostatic2000, 0.8, (35 - 0.8 * 19.62 - 15) / 0.8, (40 - 0.8 * 19.62 - 20) / 0.8},
      {45, kHydrostatic2000, 1.0, 40 - 19.62 - 10 * std::sqrt(3.0), 40 - 19.62 - 20},
      {60, 25, 1.0, -5, 40 - 25 - 20},  // already beyond failure
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dip " << c.dip << " P " << c.p << " alpha " << c.biot);
    const PlaneValues v = OnPlane(kNormalFaulting, 0, c.dip, 0, c.p, c.biot);
    if (c.dip == 60) {
      EXPECT_NEAR(v.sn, sn60, 1e-12);
      EXPECT_NEAR(v.tau, tau60, 1e-12);
    }
    EXPECT_NEAR(v.dpc, c.dpc, 1e-12);
    EXPECT_NEAR(OptimalChange(kNormalFaulting, 0, c.p, c.biot), c.dpcOpt, 1e-12);
  }
  // P = 40: sn' = 35 - 40 < -0 on the 60 degree plane; the centre 40 - 40 = 0 is not cut off.
  const PlaneValues cut = OnPlane(kNormalFaulting, 0, 60, 0, 40, 1.0);
  EXPECT_EQ(cut.dpc, kNoValue);
  EXPECT_EQ(cut.cfsEff, kNoValue);
  EXPECT_NEAR(OptimalChange(kNormalFaulting, 0, 40, 1.0), -20, 1e-12);
  EXPECT_EQ(OptimalChange(kNormalFaulting, 0, 41, 1.0), kNoValue);
  // With a tensile strength of 6 the plane at sn' = -5 keeps its value: -5 - 15 = -20.
  EXPECT_NEAR(OnPlane(kNormalFaulting, 0, 60, 0, 40, 1.0, 6).dpc, -20, 1e-12);
  // No friction: no line to reach.
  EXPECT_EQ(critical_pressure_change(10, 5, critical_change_params(0, 0, 0, 1)), kNoValue);
  EXPECT_EQ(optimal_critical_pressure_change(50, 30, 0, 1, 0, 0, 1), kNoValue);
}

TEST(EffectiveStress, PrincipalValuesAndKindOfStress) {
  double s[3];
  principal_values(kNormalFaulting, 1.0, s);
  EXPECT_NEAR(s[0], 50, 1e-12);
  EXPECT_NEAR(s[1], 40, 1e-12);
  EXPECT_NEAR(s[2], 30, 1e-12);
  EXPECT_NEAR(effective_stress(s[2], effective_offset(kHydrostatic2000, 0.8, false)), 30 - 15.696,
              1e-12);
  // A stress that is already effective keeps its value.
  EXPECT_EQ(effective_stress(s[2], effective_offset(kHydrostatic2000, 0.8, true)), s[2]);
  // Slip tendency in effective terms, (tau - c) / sn' / mu, and its cut-off.
  const double mu = std::tan(kPi / 6);
  EXPECT_NEAR(effective_slip_tendency(35, 8.660254037844386, mu, 0, kHydrostatic2000), 15.0 / 15.38,
              1e-12);
  EXPECT_EQ(effective_slip_tendency(35, 8.66, mu, 0, 35), kNoValue);
}

// Identities over random states, planes and pressures.
TEST(PorePressureIdentities, RandomStates) {
  std::mt19937 rng(29);
  std::uniform_real_distribution<double> stress(-5, 80), shear(-20, 20), angle(0, 360), dip(0, 90),
      pressure(0, 40), biot(0.1, 1), cohesion(0, 10);
  int compared = 0;
  for (int i = 0; i < 2000; ++i) {
    const double c6[6] = {stress(rng), stress(rng), stress(rng),
                          shear(rng),  shear(rng),  shear(rng)};
    const double p = pressure(rng), a = biot(rng), c = cohesion(rng);
    const double strike = angle(rng), d = dip(rng);
    PlaneFrame frame;
    plane_frame(strike, d, kIdentity, frame);
    const PlaneStress ps = plane_stress(c6, 1.0, frame);
    const double rake = std::atan2(-ps.td, ps.ts) * 180 / kPi;
    const CfsParams k = cfs_params(30, rake, c, 0);
    const double offset = effective_offset(p, a, false);
    const double total = coulomb_failure_stress(ps, k);
    const double eff = effective_coulomb_failure_stress(ps, k, offset);
    const double tau = std::hypot(ps.ts, ps.td);
    const double dpc =
        critical_pressure_change(ps.sn - offset, tau, critical_change_params(k.mu, c, 0, a));
    const double opt = OptimalChange(c6, c, p, a);
    if (IsNoValue(eff)) {
      EXPECT_EQ(dpc, kNoValue);
      continue;
    }
    ++compared;
    const double size = 100;  // the stresses' order of magnitude, for the rounding
    if (!IsNoValue(total)) {
      EXPECT_NEAR(eff - total, k.mu * a * p, 1e-12 * size);
    }
    // Rake along the shear: effective CFS = -mu alpha dPc, so each is 0 where the other is.
    EXPECT_NEAR(eff, -k.mu * a * dpc, 1e-12 * size / a);
    if (!IsNoValue(opt)) {
      EXPECT_LE(opt, dpc + 1e-11 * size / a);
    }
  }
  EXPECT_GT(compared, 1000);
  // Exactly on the line: sn' = (tau - c) / mu gives 0 for both.
  EXPECT_EQ(critical_pressure_change(15, 8, critical_change_params(0.5, 0.5, 0, 1)), 0.0);
}

}  // namespace
