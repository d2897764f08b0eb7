// The Monte Carlo of slip: the generator against its published known answers, the sampling of
// uncertain inputs, and the estimates against closed forms (uniform friction, normal pore
// pressure), the deterministic dPc at zero spread, the geometry changes against a tensor
// rotated by hand, and the same bits for any thread count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kernels/no_value.h"
#include "kernels/numerics.h"
#include "kernels/pore_pressure_kernels.h"
#include "kernels/slip_probability_kernels.h"
#include "kernels/stress_kernels.h"

#if __has_include(<Random123/philox.h>)
#include <Random123/philox.h>
#define SABRE_HAVE_RANDOM123 1
#endif

namespace {

constexpr double kDeg = kPi / 180.0;

// The known-answer vectors published with Philox 4x32-10.
TEST(Philox, KnownAnswers) {
  struct Case {
    PhiloxCounter ctr;
    PhiloxKey key;
    PhiloxCounter expected;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, {0, 0}, {0x6627e8d5, 0xe169c58d, 0xbc57ac4c, 0x9b00dbd8}},
      {{0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff},
       {0xffffffff, 0xffffffff},
       {0x408f276d, 0x41c83b0e, 0xa20bc7c6, 0x6d5451fd}},
      {{0x243f6a88, 0x85a308d3, 0x13198a2e, 0x03707344},
       {0xa4093822, 0x299f31d0},
       {0xd16cfe09, 0x94fdcceb, 0x5001e420, 0x24126ea1}},
  };
  for (const Case& c : cases) EXPECT_EQ(philox4x32_10(c.ctr, c.key), c.expected);
}

#ifdef SABRE_HAVE_RANDOM123
// The library's own Philox on counters and keys that walk through many bit patterns.
TEST(Philox, SameAsRandom123) {
  r123::Philox4x32_R<10> reference;
  uint32_t x = 12345;
  for (int i = 0; i < 1000; ++i) {
    PhiloxCounter c;
    PhiloxKey k;
    for (uint32_t& w : c) w = x = x * 1664525u + 1013904223u;
    for (uint32_t& w : k) w = x = x * 1664525u + 1013904223u;
    const r123::Philox4x32_R<10>::ctr_type rc = {{c[0], c[1], c[2], c[3]}};
    const r123::Philox4x32_R<10>::key_type rk = {{k[0], k[1]}};
    const auto r = reference(rc, rk);
    const PhiloxCounter got = philox4x32_10(c, k);
    for (int j = 0; j < 4; ++j) ASSERT_EQ(got[j], r[j]) << "case " << i;
  }
}
#endif

TEST(NormalDistribution, QuantileAgainstTabulatedValues) {
  struct Case {
    double p, x;
  };
  const Case cases[] = {{0.5, 0.0},
                        {0.975, 1.959963984540054},
                        {0.9, 1.2815515655446004},
                        {0.001, -3.090232306167813},
                        {1e-10, -6.361340902404056}};
  for (const Case& c : cases)
    EXPECT_NEAR(normal_quantile(c.p), c.x, 1.2e-9 * std::fabs(c.x) + 1e-15);
  EXPECT_NEAR(normal_cdf(1.959963984540054), 0.975, 1e-15);
  EXPECT_EQ(normal_quantile(0.0), -INFINITY);
  EXPECT_EQ(normal_quantile(1.0), INFINITY);
}

TEST(UncertainInput, ParseAndFormat) {
  struct Case {
    const char* text;
    Spread kind;
    double a, b;
    const char* formatted;
  };
  const Case cases[] = {{"30", Spread::Fixed, 30, 0, "30"},
                        {" Uniform 25  35 ", Spread::Uniform, 25, 35, "uniform 25 35"},
                        {"normal 0.6 0.05", Spread::Normal, 0.6, 0.05, "normal 0.6 0.05"}};
  for (const Case& c : cases) {
    UncertainInput in;
    std::string why;
    ASSERT_TRUE(parse_uncertain_input(c.text, in, &why)) << c.text << ": " << why;
    EXPECT_EQ(in.kind, c.kind);
    EXPECT_EQ(in.a, c.a);
    EXPECT_EQ(in.b, c.b);
    EXPECT_EQ(format_uncertain_input(in), c.formatted);
  }
  struct Bad {
    const char* text;
    const char* why;
  };
  const Bad bad[] = {{"", "no value"},
                     {"abc", "'abc' is not a number"},
                     {"gamma 1 2", "'gamma' is neither uniform nor normal"},
                     {"normal 30", "normal takes two numbers (mean and standard deviation)"},
                     {"uniform 1 2 3", "uniform takes two numbers (lower and upper bound)"},
                     {"normal 30 x", "'x' is not a number"},
                     {"nan", "'nan' is not a number"}};
  for (const Bad& b : bad) {
    UncertainInput in;
    std::string why;
    EXPECT_FALSE(parse_uncertain_input(b.text, in, &why)) << b.text;
    EXPECT_EQ(why, b.why) << b.text;
  }
}

SlipModel FixedModel(double frictionDeg, double cohesion, double alpha, int64_t samples,
                     std::vector<double> dP) {
  SlipModel m;
  m.inputs[kInFriction] = {Spread::Fixed, frictionDeg, 0};
  m.inputs[kInCohesion] = {Spread::Fixed, cohesion, 0};
  m.inputs[kInPFactor] = {Spread::Fixed, 1, 0};
  m.inputs[kInPShift] = {Spread::Fixed, 0, 0};
  m.inputs[kInStressFactor] = {Spread::Fixed, 1, 0};
  m.alpha = alpha;
  m.tension = 0;
  m.samples = samples;
  m.seed = 20240601;
  m.pressureIncreases = std::move(dP);
  return m;
}

TEST(SlipModel, Checks) {
  struct Case {
    int slot;
    UncertainInput in;
    const char* why;
  };
  const Case cases[] = {
      {kInFriction,
       {Spread::Uniform, 20, 95},
       "The friction angle: the range 20 to 95 must lie within (0, 90)."},
      // The bounds of an open range are refused, and named as such.
      {kInFriction,
       {Spread::Fixed, 90, 0},
       "The friction angle: the value 90 must lie within (0, 90)."},
      {kInFriction,
       {Spread::Fixed, 0, 0},
       "The friction angle: the value 0 must lie within (0, 90)."},
      {kInFriction,
       {Spread::Uniform, 35, 25},
       "The friction angle: the lower bound 35 lies above the upper bound 25."},
      {kInCohesion,
       {Spread::Normal, 1, -0.5},
       "The cohesion: the standard deviation -0.5 is negative."},
      {kInPFactor,
       {Spread::Fixed, -1, 0},
       "The pore-pressure factor: the value -1 must lie within [0, inf)."},
      {kInStressFactor,
       {Spread::Normal, -1, 0.1},
       "The stress factor: the mean -1 must lie within [0, inf)."},
  };
  for (const Case& c : cases) {
    SlipModel m = FixedModel(30, 0, 1, 100, {1});
    m.inputs[c.slot] = c.in;
    EXPECT_EQ(check_slip_model(m), c.why);
  }
  SlipModel m = FixedModel(30, 0, 1, 100, {1});
  EXPECT_EQ(check_slip_model(m), "");
  m.alpha = 0;
  EXPECT_EQ(check_slip_model(m), "The Biot coefficient must lie within (0, 1].");
  m = FixedModel(30, 0, 1, 0, {1});
  EXPECT_EQ(check_slip_model(m), "The number of samples must lie within 1 to 1000000.");
  m = FixedModel(30, 0, 1, 10, {});
  EXPECT_EQ(check_slip_model(m), "Give 1 to 8 pressure increases.");
  // 1 and 1.0000001 both print as 1: the second would overwrite the first's variables.
  m = FixedModel(30, 0, 1, 10, {2, 1, 1.0000001});
  EXPECT_EQ(check_slip_model(m),
            "Two pressure increases give the same variable Pslip_1: give each once.");
  m = FixedModel(30, 0, 1, 10, {1, 1.5});
  EXPECT_EQ(check_slip_model(m), "");
}

// A node with given sn and tau on its plane; the principal stresses and axes matter only where
// the geometry varies.
NodeStress PlaneNode(double sn, double tau, double P) {
  NodeStress s{};
  s.sn = sn;
  s.tau = tau;
  s.P = P;
  s.principal[0] = s.principal[1] = s.principal[2] = sn;
  for (int i = 0; i < 3; ++i) s.axes[i][i] = 1;
  return s;
}

SlipEstimate EstimatePlane(const SlipModel& m, const NodeStress& s) {
  const SlipSampler sampler(m);
  SampleScratch scratch;
  SlipEstimate plane{}, opt{};
  sampler.estimate(s, {0, 7}, {true, false}, scratch, &plane, &opt);
  return plane;
}

// Friction uniform in [25, 40] degrees only: at dP the plane slips where
// tan(phi) <= (tau - c) / (sn - alpha (P + dP)), so the probability is the fraction of the
// range below that angle.
TEST(SlipProbability, UniformFrictionMatchesClosedForm) {
  const double sn = 50, tau = 20, P = 20, c = 0, alpha = 1;
  const std::vector<double> dP = {-5, 0, 2, 5, 8, 30};
  SlipModel m = FixedModel(30, c, alpha, 10000, dP);
  m.inputs[kInFriction] = {Spread::Uniform, 25, 40};
  const SlipEstimate e = EstimatePlane(m, PlaneNode(sn, tau, P));
  const auto closed = [&](double d) {
    const double phiStar = std::atan((tau - c) / (sn - alpha * (P + d))) / kDeg;
    return std::min(1.0, std::max(0.0, (phiStar - 25) / 15));
  };
  for (size_t j = 0; j < dP.size(); ++j) {
    const double p = closed(dP[j]);
    const double se = probability_standard_error(p, m.samples);
    EXPECT_NEAR(e.probability[j], p, std::max(4 * se, 1e-12)) << "dP " << dP[j];
    if (j > 0) {
      EXPECT_GE(e.probability[j], e.probability[j - 1]);
    }
  }
  // At 0 and 5: 0.5794 and 0.9107 (atan(20/30) = 33.69 and atan(20/25) = 38.66 degrees).
  EXPECT_NEAR(closed(0), 0.5794, 1e-4);
  EXPECT_NEAR(closed(5), 0.9107, 1e-4);
  // Each percentile of dPc lies where the closed form reaches its level.
  for (int k = 0; k < kNumPercentiles; ++k)
    EXPECT_NEAR(closed(e.percentile[k]), kPercentileLevels[k],
                4 * probability_standard_error(kPercentileLevels[k], m.samples));
}

// Pore pressure P + s with s normal (mean 0, sd 3) only: the plane slips at dP where
// s >= (sn - (tau - c) / mu) / alpha - P - dP, so the probability is 1 - Phi(that / sd).
TEST(SlipProbability, NormalPorePressureMatchesClosedForm) {
  const double sn = 60, tau = 18, P = 20, c = 1, alpha = 0.8, phi = 30, sd = 3;
  const std::vector<double> dP = {10, 12, 15, 18, 20, 22, 25};
  SlipModel m = FixedModel(phi, c, alpha, 10000, dP);
  m.inputs[kInPShift] = {Spread::Normal, 0, sd};
  const SlipEstimate e = EstimatePlane(m, PlaneNode(sn, tau, P));
  const double mu = std::tan(phi * kDeg);
  for (size_t j = 0; j < dP.size(); ++j) {
    const double sStar = (sn - (tau - c) / mu) / alpha - P - dP[j];
    const double p = 0.5 * std::erfc(sStar / sd / std::sqrt(2.0));
    EXPECT_NEAR(e.probability[j], p, std::max(4 * probability_standard_error(p, m.samples), 1e-12))
        << "dP " << dP[j];
  }
  // The median of dPc is the deterministic value: (60 - 0.8 * 20 - 17 / tan 30) / 0.8.
  const double median = (sn - alpha * P - (tau - c) / mu) / alpha;
  EXPECT_NEAR(median, 18.1939, 1e-4);
  EXPECT_NEAR(e.percentile[1], median, 4 * 1.2533 * sd / std::sqrt(10000.0));
}

// Every input with zero spread (a uniform range of no width, a normal of sd 0): each sample is
// the deterministic dPc, so the percentiles are it bit for bit, and the probability is 0 below
// it and 1 from it on. The same for the most unstable plane.
TEST(SlipProbability, ZeroSpreadIsDeterministicExactly) {
  const double c6[6] = {-40e6, -25e6, -60e6, 5e6, -3e6, 2e6};
  const double rot[3][3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}};
  const double scale = -1e-6, strike = 30, dip = 60, P = 18, alpha = 0.9, phi = 31, c = 2;
  PlaneFrame frame;
  plane_frame(strike, dip, rot, frame);
  const PlaneStress ps = plane_stress(c6, scale, frame);
  NodeStress s{};
  s.sn = ps.sn;
  s.tau = std::sqrt(ps.ts * ps.ts + ps.td * ps.td);
  s.strike = strike;
  s.dip = dip;
  s.P = P;
  node_principal_stress(c6, scale, rot, s);
  const double mu = std::tan(kPi * phi / 180.0);
  const double planeDpc =
      critical_pressure_change(s.sn - alpha * P, s.tau, critical_change_params(mu, c, 0, alpha));
  double principal[3];
  principal_values(c6, scale, principal);
  const double optDpc = optimal_critical_pressure_change(
      principal[0] - alpha * P, principal[2] - alpha * P, c, std::cos(kPi * phi / 180.0),
      std::sin(kPi * phi / 180.0), 0, alpha);
  ASSERT_FALSE(IsNoValue(planeDpc));
  EXPECT_LE(optDpc, planeDpc);

  SlipModel m = FixedModel(phi, c, alpha, 200, {planeDpc - 1e-9, planeDpc, optDpc});
  m.inputs[kInFriction] = {Spread::Normal, phi, 0};
  m.inputs[kInCohesion] = {Spread::Uniform, c, c};
  m.inputs[kInPFactor] = {Spread::Normal, 1, 0};
  m.inputs[kInPShift] = {Spread::Uniform, 0, 0};
  m.inputs[kInStressFactor] = {Spread::Normal, 1, 0};
  m.inputs[kInAzimuth] = {Spread::Normal, 0, 0};
  m.inputs[kInStrike] = {Spread::Uniform, 0, 0};
  m.inputs[kInDip] = {Spread::Normal, 0, 0};
  const SlipSampler sampler(m);
  ASSERT_TRUE(sampler.geometry_fixed());
  SampleScratch scratch;
  SlipEstimate plane{}, opt{};
  sampler.estimate(s, {0, 3}, {true, true}, scratch, &plane, &opt);
  for (int k = 0; k < kNumPercentiles; ++k) {
    EXPECT_EQ(plane.percentile[k], planeDpc);
    EXPECT_EQ(opt.percentile[k], optDpc);
  }
  EXPECT_EQ(plane.probability[0], 0.0);
  EXPECT_EQ(plane.probability[1], 1.0);
  EXPECT_EQ(opt.probability[2], 1.0);
}

// A fixed change of the geometry: the stress rotated by the azimuth change, scaled, and the
// plane turned, computed here by hand on the tensor and compared with the samples' path.
TEST(SlipProbability, FixedGeometryChangesMatchTheChangedTensor) {
  const double c6[6] = {-40e6, -25e6, -60e6, 5e6, -3e6, 2e6};
  const double rot[3][3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}};
  const double scale = -1e-6, strike = 30, dip = 60, P = 18, alpha = 1, phi = 30;
  struct Case {
    double azimuth, strikeChange, dipChange, factor;
    bool deviatoric;
  };
  const Case cases[] = {{0, 10, 0, 1, false},  {0, 0, -15, 1, false}, {20, 0, 0, 1, false},
                        {-35, 5, 5, 1, false}, {0, 0, 0, 1.2, false}, {0, 0, 0, 1.3, true}};
  for (const Case& cs : cases) {
    // The tensor in geo components, rotated by the azimuth change about the vertical
    // (clockwise from above: north turns towards east) and scaled.
    double S[3][3], T[3][3], G[3][3], rot_t[3][3];
    stress_tensor_from_components(c6, scale, S);
    Mat_Transpose(rot, rot_t);
    Mat_Mult_Mat(rot, S, T);
    Mat_Mult_Mat(T, rot_t, G);
    const double a = cs.azimuth * kDeg;
    const double R[3][3] = {
        {std::cos(a), -std::sin(a), 0}, {std::sin(a), std::cos(a), 0}, {0, 0, 1}};
    double Rt[3][3], RG[3][3], G2[3][3];
    Mat_Transpose(R, Rt);
    Mat_Mult_Mat(R, G, RG);
    Mat_Mult_Mat(RG, Rt, G2);
    const double mean = (G2[0][0] + G2[1][1] + G2[2][2]) / 3;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const double iso = i == j ? mean : 0.0;
        G2[i][j] = cs.deviatoric ? iso + cs.factor * (G2[i][j] - iso) : cs.factor * G2[i][j];
      }
    // Plane of the changed strike and dip: pole from the plane frame of the tool.
    const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    PlaneFrame frame;
    plane_frame(strike + cs.strikeChange, dip + cs.dipChange, identity, frame);
    double g6[6];
    stress_components_from_tensor(G2, g6);
    const PlaneStress ps = plane_stress(g6, 1.0, frame);
    const double expected =
        critical_pressure_change(ps.sn - alpha * P, std::sqrt(ps.ts * ps.ts + ps.td * ps.td),
                                 critical_change_params(std::tan(phi * kDeg), 0, 0, alpha));

    SlipModel m = FixedModel(phi, 0, alpha, 4, {0});
    m.inputs[kInAzimuth] = {Spread::Fixed, cs.azimuth, 0};
    m.inputs[kInStrike] = {Spread::Fixed, cs.strikeChange, 0};
    m.inputs[kInDip] = {Spread::Fixed, cs.dipChange, 0};
    m.inputs[kInStressFactor] = {Spread::Fixed, cs.factor, 0};
    m.deviatoric = cs.deviatoric;
    NodeStress s{};
    s.strike = strike;
    s.dip = dip;
    s.P = P;
    node_principal_stress(c6, scale, rot, s);
    const SlipSampler sampler(m);
    EXPECT_FALSE(sampler.geometry_fixed());
    double out[4];
    SampleScratch scratch;
    sampler.sample_node(s, {0, 1}, scratch, out, nullptr);
    EXPECT_NEAR(out[0], expected, 1e-9 * std::fabs(expected))
        << cs.azimuth << " " << cs.strikeChange << " " << cs.dipChange << " " << cs.factor;
  }
}

// Beyond the tension cut-off (sn' < -T) every sample counts as slipped, and the percentiles
// are the no-value marker.
TEST(SlipProbability, TensionCutOffCountsAsSlipped) {
  SlipModel m = FixedModel(30, 0, 1, 100, {-50, 0});
  m.inputs[kInCohesion] = {Spread::Uniform, 0, 1};
  m.tension = 1;
  const SlipEstimate e = EstimatePlane(m, PlaneNode(5, 2, 10));  // sn' = -5
  EXPECT_EQ(e.probability[0], 1.0);
  EXPECT_EQ(e.probability[1], 1.0);
  for (double v : e.percentile) EXPECT_TRUE(IsNoValue(v));
}

// Percentiles between order statistics as NumPy gives them for 0..9 reversed.
TEST(SlipProbability, PercentilesBetweenOrderStatistics) {
  std::vector<double> v = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
  SlipEstimate e{};
  summarise_samples(v.data(), 10, {2.5, 4}, e);
  EXPECT_DOUBLE_EQ(e.percentile[0], 0.9);
  EXPECT_DOUBLE_EQ(e.percentile[1], 4.5);
  EXPECT_DOUBLE_EQ(e.percentile[2], 8.1);
  EXPECT_EQ(e.probability[0], 0.3);
  EXPECT_EQ(e.probability[1], 0.5);
}

// The percentiles against a full sort, on values with ties, -inf (beyond the tension cut-off),
// outliers far from the rest, all equal values, and sizes 1, 2 and odd counts.
TEST(SlipProbability, PercentilesAgainstSorting) {
  uint32_t x = 99;
  const auto next = [&] { return (x = x * 1664525u + 1013904223u) >> 8; };
  for (int trial = 0; trial < 400; ++trial) {
    const int64_t n = 1 + static_cast<int64_t>(next() % 600);
    std::vector<double> v(n);
    const int kind = trial % 4;
    for (double& d : v) {
      const uint32_t r = next();
      d = kind == 0   ? static_cast<double>(r % 7)                     // ties
          : kind == 1 ? (r % 10 == 0 ? -INFINITY : (r % 1000) * 0.01)  // cut-off samples
          : kind == 2 ? (r % 50 == 0 ? 1e12 : (r % 1000) * 1e-3)  // an outlier stretches the range
                      : 3.25;                                     // one value
    }
    std::vector<double> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    SlipEstimate e{};
    summarise_samples(v.data(), n, {0.5}, e);
    for (int k = 0; k < kNumPercentiles; ++k) {
      const double h = (n - 1) * kPercentileLevels[k];
      const int64_t lo = static_cast<int64_t>(std::floor(h));
      const double f = h - lo;
      const double a = sorted[lo], b = sorted[std::min(lo + 1, n - 1)];
      double expected = f > 0 ? a + f * (b - a) : a;
      if (!std::isfinite(expected)) expected = kNoValue;
      ASSERT_EQ(e.percentile[k], expected) << "trial " << trial << " level " << k;
    }
  }
}

// Many nodes with every input uncertain, estimated on 1, 2 and 8 workers and in reverse node
// order: the same bits.
TEST(SlipProbability, SameBitsForAnyThreadCountAndOrder) {
  SlipModel m = FixedModel(30, 0, 1, 300, {0, 2, 5});
  m.inputs[kInFriction] = {Spread::Normal, 31, 3};
  m.inputs[kInCohesion] = {Spread::Uniform, 0, 2};
  m.inputs[kInPFactor] = {Spread::Normal, 1, 0.1};
  m.inputs[kInPShift] = {Spread::Normal, 0, 1};
  m.inputs[kInStressFactor] = {Spread::Normal, 1, 0.05};
  m.inputs[kInAzimuth] = {Spread::Normal, 0, 10};
  m.inputs[kInStrike] = {Spread::Uniform, -5, 5};
  m.inputs[kInDip] = {Spread::Normal, 0, 5};
  const int64_t n = 500;
  std::vector<NodeStress> nodes(n);
  const double rot[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int64_t k = 0; k < n; ++k) {
    const double c6[6] = {-40e6 - 1e4 * k, -25e6, -60e6 + 3e4 * k, 5e6, -3e6, 2e6 + 1e3 * k};
    nodes[k].strike = 30;
    nodes[k].dip = 60;
    nodes[k].P = 18;
    node_principal_stress(c6, -1e-6, rot, nodes[k]);
  }
  const auto run = [&](const SlipSampler& sampler, int workers, bool reverse) {
    std::vector<SlipEstimate> plane(n), opt(n);
    std::vector<SampleScratch> scratch(workers);
    parallel_chunks(
        n, 16, workers,
        [&](int64_t begin, int64_t end, int w) {
          for (int64_t i = begin; i < end; ++i) {
            const int64_t k = reverse ? n - 1 - i : i;
            sampler.estimate(nodes[k], {0, static_cast<uint64_t>(k) + 1}, {true, true}, scratch[w],
                             &plane[k], &opt[k]);
          }
        },
        nullptr);
    plane.insert(plane.end(), opt.begin(), opt.end());
    return plane;
  };
  for (bool independent : {false, true}) {
    m.independentNodes = independent;
    const SlipSampler sampler(m);
    const std::vector<SlipEstimate> one = run(sampler, 1, false);
    for (int workers : {2, 8})
      for (bool reverse : {false, true}) {
        const std::vector<SlipEstimate> other = run(sampler, workers, reverse);
        EXPECT_EQ(std::memcmp(one.data(), other.data(), one.size() * sizeof(SlipEstimate)), 0)
            << workers << " workers, independent " << independent;
      }
    // Something varies: not every node has the same median.
    EXPECT_NE(one[0].percentile[1], one[n - 1].percentile[1]);
    EXPECT_GT(one[0].percentile[2], one[0].percentile[0]);
  }
}

// The names with a pressure increase: written as "%g" writes it, and found in the catalogue
// by the number in place of the field.
TEST(SlipResultNames, PressureIncreaseInTheName) {
  EXPECT_EQ(slip_result_name(ResultId::SlipProbability, 2), "Pslip_2");
  EXPECT_EQ(slip_result_name(ResultId::SlipProbabilityOptimal, 0.5), "Pslip_opt_0.5");
  EXPECT_EQ(slip_result_name(ResultId::SlipProbabilitySurface, -1.25), "Slip_Prob_-1.25");
  EXPECT_EQ(slip_result_name(ResultId::DpcP50, 2), "dPc_P50");
  struct Case {
    const char* name;
    const ResultVariable* row;
  };
  const Case cases[] = {{"Pslip_2", &Result(ResultId::SlipProbability)},
                        {"Pslip_1e+06", &Result(ResultId::SlipProbability)},
                        {"Pslip_opt_0.5", &Result(ResultId::SlipProbabilityOptimal)},
                        {"Slip_Prob_-3", &Result(ResultId::SlipProbabilitySurface)},
                        {"dPc_opt_P90", &Result(ResultId::DpcOptimalP90)},
                        {"Pslip_", nullptr},
                        {"Pslip_x", nullptr},
                        {"Pslip_2MPa", nullptr}};
  for (const Case& c : cases) EXPECT_EQ(FindResult(c.name), c.row) << c.name;
}

TEST(ParallelChunks, RethrowsTheFirstFailure) {
  EXPECT_THROW(parallel_chunks(
                   100, 10, 4,
                   [](int64_t begin, int64_t, int) {
                     if (begin == 50) throw std::runtime_error("chunk 50");
                   },
                   nullptr),
               std::runtime_error);
}

}  // namespace
