/*
 * Estimates by random sampling how likely a rise of pore pressure is to bring a plane to slip, and
 * the percentiles of the critical rise. Input texts are parsed and checked, SlipSampler turns each
 * input into draws through its inverse distribution, sample_node applies the draws to one stress
 * state, and summarise_samples reduces the results. The sampler checks nothing itself, so
 * check_slip_model has to pass first. After construction its sampling methods only read it and
 * write to the caller's SampleScratch, so threads may share a sampler but not a scratch. A sample
 * without a critical change travels as minus infinity until the summary.
 */
#include "kernels/slip_probability_kernels.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <sstream>
#include <thread>

#include "kernels/no_value.h"
#include "kernels/numerics.h"
#include "kernels/pore_pressure_kernels.h"
#include "kernels/stress_kernels.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

double Radians(double deg) {
  return kPi * deg / 180.0;
}

}  // namespace

// ---- Normal distribution -----------------------------------------------------------------------

double normal_cdf(double x) {
  // Going through erfc keeps the lower tail accurate: at x = -10 the form 0.5 * (1 + erf) would
  // cancel to 0.
  return 0.5 * std::erfc(-x * 0.70710678118654752440);
}

// Acklam's rational approximations: relative error below 1.2e-9, far below the resolution of
// any sample count, and without the cost of a step on the exact CDF.
double normal_quantile(double p) {
  // The negated test also sends a not-a-number p here.
  if (!(p > 0.0)) return -kInf;
  if (!(p < 1.0)) return kInf;
  static const double a[6] = {-3.969683028665376e+01, 2.209460984245205e+02,
                              -2.759285104469687e+02, 1.383577518672690e+02,
                              -3.066479806614716e+01, 2.506628277459239e+00};
  static const double b[5] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                              6.680131188771972e+01, -1.328068155288572e+01};
  static const double c[6] = {-7.784894002430293e-03, -3.223964580411365e-01,
                              -2.400758277161838e+00, -2.549732539343734e+00,
                              4.374664141464968e+00,  2.938163982698783e+00};
  static const double d[4] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                              3.754408661907416e+00};
  constexpr double kLow = 0.02425;
  double x;
  if (p < kLow || p > 1.0 - kLow) {
    // Both tails use the smaller tail probability: p = 0.01 and p = 0.99 give the same q = 3.035
    // and the same x = -2.326.
    const double q = std::sqrt(-2.0 * std::log(p < kLow ? p : 1.0 - p));
    x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
    // The middle range is excluded in this branch, so p > kLow means the upper tail, where
    // symmetry flips the sign: 0.99 gives +2.326.
    if (p > kLow) x = -x;
  } else {
    // The central formula is odd in q, so p = 0.5 gives exactly 0 and a normal input its mean.
    const double q = p - 0.5, r = q * q;
    x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
        (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1.0);
  }
  return x;
}

// ---- Uncertain inputs --------------------------------------------------------------------------

bool parse_uncertain_input(const std::string& text, UncertainInput& out, std::string* error) {
  std::istringstream words(text);
  std::vector<std::string> w;
  for (std::string s; words >> s;) w.push_back(s);
  const auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (w.empty()) return fail("no value");
  // The whole word must be consumed, so "30x" fails, and the finite test refuses "inf", "nan" and
  // overflowing numbers such as 1e999.
  const auto number = [](const std::string& s, double& v) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return end != s.c_str() && *end == '\0' && std::isfinite(v);
  };
  std::string kind = w[0];
  for (char& ch : kind) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  UncertainInput in;
  // A single word has to be the number itself; "uniform" alone is therefore reported as not a
  // number.
  if (w.size() == 1) {
    if (!number(w[0], in.a)) return fail("'" + w[0] + "' is not a number");
    in.kind = Spread::Fixed;
  } else {
    if (kind == "uniform")
      in.kind = Spread::Uniform;
    else if (kind == "normal")
      in.kind = Spread::Normal;
    else
      return fail("'" + w[0] + "' is neither uniform nor normal");
    if (w.size() != 3)
      return fail(
          kind + " takes two numbers (" +
          (in.kind == Spread::Uniform ? "lower and upper bound" : "mean and standard deviation") +
          ")");
    if (!number(w[1], in.a)) return fail("'" + w[1] + "' is not a number");
    if (!number(w[2], in.b)) return fail("'" + w[2] + "' is not a number");
  }
  // Written only on success: after a failure the caller's value is unchanged.
  out = in;
  return true;
}

// The text has the form parse_uncertain_input reads, but %g keeps six significant digits:
// 0.1234567 comes back as 0.123457.
std::string format_uncertain_input(const UncertainInput& in) {
  char buf[96];
  switch (in.kind) {
    case Spread::Fixed:
      std::snprintf(buf, sizeof buf, "%g", in.a);
      break;
    case Spread::Uniform:
      std::snprintf(buf, sizeof buf, "uniform %g %g", in.a, in.b);
      break;
    case Spread::Normal:
      std::snprintf(buf, sizeof buf, "normal %g %g", in.a, in.b);
      break;
  }
  return buf;
}

// Prepares the inverse distribution of one input. The limits lo and hi cut off the tails of a
// normal input only; a uniform one is taken to lie within them already, as check_uncertain_input
// requires.
InputSampler::InputSampler(const UncertainInput& in, double lo, double hi) {
  a_ = in.a;
  b_ = in.b;
  // Equal uniform bounds and a zero standard deviation count as fixed, which also keeps the
  // division by b_ below away from zero.
  fixed_ = in.kind == Spread::Fixed || (in.kind == Spread::Uniform && in.a == in.b) ||
           (in.kind == Spread::Normal && in.b == 0.0);
  normal_ = !fixed_ && in.kind == Spread::Normal;
  if (normal_) {
    // Probabilities of the two limits, between which value() spreads u. An infinite limit takes
    // its exact probability.
    cdfLo_ = std::isinf(lo) ? 0.0 : normal_cdf((lo - a_) / b_);
    cdfHi_ = std::isinf(hi) ? 1.0 : normal_cdf((hi - a_) / b_);
    lo_ = lo;
    hi_ = hi;
  }
}

// Maps u in (0, 1) to the input, increasing with u. For mean 1, deviation 1 and lower limit 0,
// cdfLo_ is 0.1587; u = 0.5 then becomes 0.5793, whose quantile 0.20 gives 1.20, above the mean
// because the lower tail is cut off.
double InputSampler::value(double u) const {
  if (fixed_) return a_;
  if (!normal_) return a_ + u * (b_ - a_);
  const double x = a_ + b_ * normal_quantile(cdfLo_ + u * (cdfHi_ - cdfLo_));
  // The quantile is an approximation, so a draw next to a limit could land just outside it without
  // this clamp.
  return std::min(std::max(x, lo_), hi_);
}

// Returns an empty string for a valid input, otherwise the message. For a normal input only the
// mean must lie within the limits, since InputSampler cuts the tails there.
std::string check_uncertain_input(const UncertainInput& in, double lo, double hi,
                                  const std::string& name, bool open) {
  std::ostringstream why;
  why << name << ": ";
  // Written as negated comparisons so that a not-a-number counts as outside.
  const auto outside = [&](double v) { return open ? !(v > lo && v < hi) : !(v >= lo && v <= hi); };
  // The bounds as an interval, as the Biot coefficient's message gives them: "(0, 90)",
  // "[0, inf)".
  std::ostringstream bounds;
  bounds << (open || std::isinf(lo) ? "(" : "[") << lo << ", " << hi
         << (open || std::isinf(hi) ? ")" : "]");
  switch (in.kind) {
    case Spread::Fixed:
      if (!outside(in.a)) return "";
      why << "the value " << in.a << " must lie within " << bounds.str() << ".";
      break;
    case Spread::Uniform:
      if (!(in.a <= in.b))
        why << "the lower bound " << in.a << " lies above the upper bound " << in.b << ".";
      else if (outside(in.a) || outside(in.b))
        why << "the range " << in.a << " to " << in.b << " must lie within " << bounds.str() << ".";
      else
        return "";
      break;
    case Spread::Normal:
      if (!(in.b >= 0.0))
        why << "the standard deviation " << in.b << " is negative.";
      else if (outside(in.a))
        why << "the mean " << in.a << " must lie within " << bounds.str() << ".";
      else
        return "";
      break;
  }
  return why.str();
}

// ---- The model of one run ----------------------------------------------------------------------

const UncertainSlotInfo kUncertainSlots[kNumUncertain] = {
    {0.0, 90.0, "The friction angle", true},        {0.0, kInf, "The cohesion", false},
    {0.0, kInf, "The pore-pressure factor", false}, {-kInf, kInf, "The pore-pressure shift", false},
    {0.0, kInf, "The stress factor", false},        {-kInf, kInf, "The azimuth change", false},
    {-kInf, kInf, "The strike change", false},      {-kInf, kInf, "The dip change", false},
};

// Returns the message of the first rule broken, or an empty string. The sampling code relies on
// these limits, for example on at least one sample and on no more increases than SlipEstimate is
// filled for.
std::string check_slip_model(const SlipModel& m) {
  static_assert(kMaxPressureIncreases == 8, "the message names the count");
  for (int i = 0; i < kNumUncertain; ++i) {
    // The table row and the model's input share the index i, so the rows must stay in the order of
    // the kIn... slots.
    const UncertainSlotInfo& slot = kUncertainSlots[i];
    const std::string why =
        check_uncertain_input(m.inputs[i], slot.lo, slot.hi, slot.name, slot.open);
    if (!why.empty()) return why;
  }
  // Biot's coefficient is a divisor later, so 0 is refused; the negated form refuses a
  // not-a-number too.
  if (!(m.alpha > 0.0 && m.alpha <= 1.0)) return "The Biot coefficient must lie within (0, 1].";
  if (!std::isfinite(m.tension)) return "The tensile strength is not a finite number.";
  if (m.samples < 1 || m.samples > 1000000)
    return "The number of samples must lie within 1 to 1000000.";
  if (m.pressureIncreases.empty() ||
      m.pressureIncreases.size() > static_cast<size_t>(kMaxPressureIncreases))
    return "Give 1 to 8 pressure increases.";
  for (double dp : m.pressureIncreases)
    if (!std::isfinite(dp)) return "A pressure increase is not a finite number.";
  // Each increase names its variables ("Pslip_2"): two that print alike would share them.
  for (size_t i = 0; i < m.pressureIncreases.size(); ++i)
    for (size_t j = 0; j < i; ++j) {
      // Compares the printed names, not the numbers: 2 and 2.0000001 differ but both give
      // "Pslip_2".
      const std::string a = slip_result_name(ResultId::SlipProbability, m.pressureIncreases[j]);
      if (a == slip_result_name(ResultId::SlipProbability, m.pressureIncreases[i]))
        return "Two pressure increases give the same variable " + a + ": give each once.";
    }
  return "";
}

// Fills the principal values and their axes. Column j of out.axes is the unit vector (north, east,
// down) belonging to out.principal[j], the pairing sample_node relies on. The sign of an axis is
// irrelevant there, because its projection enters squared.
void node_principal_stress(const double c[6], double scale, const double rot[3][3],
                           NodeStress& out) {
  double rot_t[3][3];
  Mat_Transpose(rot, rot_t);
  StressAttributes a;
  stress_attributes(c, scale, rot, rot_t, a);
  principal_values(c, scale, out.principal);
  const double trend[3] = {a.S1tr, a.S2tr, a.S3tr}, plunge[3] = {a.S1pl, a.S2pl, a.S3pl};
  for (int j = 0; j < 3; ++j) {
    double v[3];
    dir_vec(trend[j], plunge[j], v);
    for (int i = 0; i < 3; ++i) out.axes[i][j] = v[i];
  }
}

// Fills everything sample_node needs for a surface triangle: its stresses, orientation, pressure
// and principal state.
void surface_element_stress(const double tensor[6], const double points[3][3], double scale,
                            const double rot[3][3], double P, NodeStress& out) {
  double normal[3], traction[3];
  Normal_Shear_Stress_Tri_New(tensor, points, scale, normal, traction, out.sn, out.tau);
  double g[3];
  // The normal comes in model axes; rot turns it to north, east, down, the frame strike and dip
  // are measured in.
  Mat_Mult_Vec(rot, normal, g);
  // A plane has two opposite normals. Taking the one that points down keeps the dip within 0 to 90
  // degrees and leaves sn and tau as they are.
  if (g[2] < 0)
    for (double& v : g) v = -v;
  // Rounding can push the down component just above 1, where acos would return not-a-number.
  out.dip = std::acos(std::min(1.0, g[2])) * 180.0 / kPi;
  // Inverse of the normal built in sample_node: (0, -0.5, 0.866) gives strike 0 and dip 30. The
  // strike lies within -180 to 180, which suffices as only its sine and cosine are used.
  out.strike = std::atan2(g[0], -g[1]) * 180.0 / kPi;
  out.P = P;
  node_principal_stress(tensor, scale, rot, out);
}

SlipSampler::SlipSampler(const SlipModel& m) : model_(m) {
  for (int i = 0; i < kNumUncertain; ++i) {
    const UncertainSlotInfo& slot = kUncertainSlots[i];
    // For an open range the limits move inward by kOpenMargin, so that the clamp in
    // InputSampler::value stops short of the limit itself.
    const double margin = slot.open ? kOpenMargin : 0.0;
    samplers_[i] = InputSampler(m.inputs[i], slot.lo + margin, slot.hi - margin);
  }
  // The plane's own sn and tau hold while the geometry is fixed at no change.
  const auto unchanged = [&](int slot, double identity) {
    return samplers_[slot].fixed() && samplers_[slot].fixed_value() == identity;
  };
  // Being fixed is not enough: a stress factor fixed at 1.2 needs no random words, yet it changes
  // sn and tau.
  geometryFixed_ = unchanged(kInStressFactor, 1.0) && unchanged(kInAzimuth, 0.0) &&
                   unchanged(kInStrike, 0.0) && unchanged(kInDip, 0.0);
  blockNeeded_[0] = !(samplers_[kInFriction].fixed() && samplers_[kInCohesion].fixed() &&
                      samplers_[kInPFactor].fixed() && samplers_[kInPShift].fixed());
  blockNeeded_[1] = !(samplers_[kInStressFactor].fixed() && samplers_[kInAzimuth].fixed());
  blockNeeded_[2] = !(samplers_[kInStrike].fixed() && samplers_[kInDip].fixed());
  // With shared draws every node sees the same samples, so they are computed once. This must stay
  // last in the constructor, because draw() reads samplers_ and blockNeeded_.
  if (!m.independentNodes) {
    shared_.resize(static_cast<size_t>(std::max<int64_t>(m.samples, 0)));
    for (int64_t i = 0; i < m.samples; ++i) shared_[i] = draw({0, 0}, i);
  }
}

// Random words per sample: block 0 friction, cohesion, P factor, P shift; block 1 the three
// stress factors and the azimuth; block 2 strike and dip. A block is drawn only when one of its
// inputs varies, and an input's word does not depend on which others vary. Counter: sample
// number, node number (low, high word), domain and block; key: the seed.
SampleDraw SlipSampler::draw(NodeKey key, int64_t i) const {
  const SlipModel& m = model_;
  // Dropping the key makes a draw depend on the seed and sample number alone when nodes are not
  // independent.
  if (!m.independentNodes) key = {0, 0};
  const PhiloxKey pk = {static_cast<uint32_t>(m.seed), static_cast<uint32_t>(m.seed >> 32)};
  // Placeholders: a block is skipped only when all its inputs are fixed, and a fixed input ignores
  // u.
  double u[12] = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
  for (int blk = 0; blk < 3; ++blk) {
    if (!blockNeeded_[blk]) continue;
    // The block number fills the low two bits beside the domain: domain 3, block 1 gives 13.
    // Domains therefore stay distinct only below 2^30.
    const PhiloxCounter w = philox4x32_10(
        {static_cast<uint32_t>(i), static_cast<uint32_t>(key.number),
         static_cast<uint32_t>(key.number >> 32), (key.domain << 2) | static_cast<uint32_t>(blk)},
        pk);
    for (int j = 0; j < 4; ++j) u[4 * blk + j] = uniform_open01(w[j]);
  }
  SampleDraw d;
  const InputSampler& friction = samplers_[kInFriction];
  if (friction.fixed()) {
    const double phi = Radians(friction.fixed_value());
    d.mu = std::tan(phi);
    d.cosPhi = std::cos(phi);
    d.sinPhi = std::sin(phi);
  } else {
    // One tangent for the three: phi lies within (0, 90) degrees.
    d.mu = std::tan(Radians(friction.value(u[0])));
    // The positive root holds because the cosine is positive in this range. For 30 degrees mu is
    // 0.5774, cosPhi 1 / sqrt(1.3333) = 0.8660 and sinPhi 0.5.
    d.cosPhi = 1.0 / std::sqrt(1.0 + d.mu * d.mu);
    d.sinPhi = d.mu * d.cosPhi;
  }
  d.cohesion = samplers_[kInCohesion].value(u[1]);
  // Taking the reciprocals here costs one division per draw instead of one per node and sample
  // when the draws are shared.
  d.critical = critical_change_params(d.mu, d.cohesion, m.tension, m.alpha);
  d.pFactor = samplers_[kInPFactor].value(u[2]);
  d.pShift = samplers_[kInPShift].value(u[3]);
  const InputSampler& f = samplers_[kInStressFactor];
  // A deviatoric model uses word 4 for all three factors, so they are equal; otherwise words 4, 5
  // and 6 give independent ones.
  for (int j = 0; j < 3; ++j) d.factor[j] = f.value(u[4 + (m.deviatoric ? 0 : j)]);
  // A rotation of the stress by the azimuth change about the vertical is the opposite rotation
  // of the plane: its strike turns by the strike change less the azimuth change.
  const double turn = Radians(samplers_[kInStrike].value(u[8]) - samplers_[kInAzimuth].value(u[7]));
  const double dip = Radians(samplers_[kInDip].value(u[9]));
  // Stored as sines and cosines so that the node loop can add angles without calling trigonometric
  // functions.
  d.cosTurn = std::cos(turn);
  d.sinTurn = std::sin(turn);
  d.cosDip = std::cos(dip);
  d.sinDip = std::sin(dip);
  return d;
}

void SlipSampler::sample_node(const NodeStress& s, NodeKey key, SampleScratch& scratch,
                              double* planeOut, double* optOut) const {
  const SlipModel& m = model_;
  const int64_t n = m.samples;
  const SampleDraw* draws = shared_.data();
  if (m.independentNodes) {
    scratch.draws.resize(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) scratch.draws[i] = draw(key, i);
    draws = scratch.draws.data();
  }
  const double alpha = m.alpha, tension = m.tension;
  const bool effective = m.stressIsEffective;
  const bool stressUnchanged =
      samplers_[kInStressFactor].fixed() && samplers_[kInStressFactor].fixed_value() == 1.0;
  const double mean = (s.principal[0] + s.principal[1] + s.principal[2]) / 3.0;
  const double cs = std::cos(Radians(s.strike)), ss = std::sin(Radians(s.strike));
  const double cd = std::cos(Radians(s.dip)), sd = std::sin(Radians(s.dip));
  for (int64_t i = 0; i < n; ++i) {
    const SampleDraw& d = draws[i];
    // For a total stress with P = 20, factor 1.1, shift 1 and alpha 0.8 the offset is 0.8 * 23 =
    // 18.4. For an already effective stress it is 0, so factor and shift then have no influence.
    const double offset = effective_offset(d.pFactor * s.P + d.pShift, alpha, effective);
    double sp[3] = {s.principal[0], s.principal[1], s.principal[2]};
    if (!stressUnchanged) {
      if (m.deviatoric) {
        // Scales the distance from the mean and keeps the mean: 60, 40, 20 with factor 1.5 become
        // 70, 40, 10.
        for (double& v : sp) v = mean + d.factor[0] * (v - mean);
      } else {
        for (int j = 0; j < 3; ++j) sp[j] *= d.factor[j];
      }
    }
    if (planeOut) {
      double sn = s.sn, tau = s.tau;
      if (!geometryFixed_) {
        // Strike and dip of the sample's plane by the angle sums; its normal in geo components.
        const double sst = ss * d.cosTurn + cs * d.sinTurn, cst = cs * d.cosTurn - ss * d.sinTurn;
        const double sdp = sd * d.cosDip + cd * d.sinDip, cdp = cd * d.cosDip - sd * d.sinDip;
        // Unit normal for strike s and dip d: (sin s sin d, -cos s sin d, cos d), the convention
        // surface_element_stress inverts.
        const double nv[3] = {sst * sdp, -cst * sdp, cdp};
        sn = 0.0;
        double t2 = 0.0;
        // Works in the principal axes: p is the normal's component on axis j and t the traction's.
        // With stresses 60, 40, 20 and p = 0.6, 0, 0.8 the traction is 36, 0, 16, so sn = 34.4, t2
        // = 1552 and tau = sqrt(1552 - 1183.36) = 19.2.
        for (int j = 0; j < 3; ++j) {
          const double p = s.axes[0][j] * nv[0] + s.axes[1][j] * nv[1] + s.axes[2][j] * nv[2];
          const double t = sp[j] * p;
          sn += t * p;
          t2 += t * t;
        }
        // On a plane square to a principal axis the difference is 0 but may round below it, which
        // would make the root not-a-number.
        tau = std::sqrt(std::max(0.0, t2 - sn * sn));
      }
      // With sn = 34.4, tau = 19.2, offset 10, mu 0.6, no cohesion and alpha 1 this is 24.4 - 32 =
      // -7.6: beyond failure without any increase.
      const double dpc = critical_pressure_change(effective_stress(sn, offset), tau, d.critical);
      // The marker must not be ranked as if it were a pressure. Minus infinity lies below every
      // increase, so such a sample counts as slipping in each probability.
      planeOut[i] = IsNoValue(dpc) ? -kInf : dpc;
    }
    if (optOut) {
      // Independent factors can change the order of the principal stresses, so the extremes are
      // picked anew for each sample.
      const double s1 = std::max(sp[0], std::max(sp[1], sp[2]));
      const double s3 = std::min(sp[0], std::min(sp[1], sp[2]));
      // For effective stresses 60 and 20, 30 degrees and no cohesion: centre 40, radius 20, and 40
      // - 20 / 0.5 = 0, just on the envelope.
      const double dpc = optimal_critical_pressure_change(effective_stress(s1, offset),
                                                          effective_stress(s3, offset), d.cohesion,
                                                          d.cosPhi, d.sinPhi, tension, alpha);
      optOut[i] = IsNoValue(dpc) ? -kInf : dpc;
    }
  }
}

// Samples one node and summarises the requested targets. The output pointer of a requested target
// must not be null; that of the other is not touched.
void SlipSampler::estimate(const NodeStress& s, NodeKey key, const SlipTargets& targets,
                           SampleScratch& scratch, SlipEstimate* plane,
                           SlipEstimate* optimal) const {
  const size_t n = static_cast<size_t>(model_.samples);
  // Only the size of plane is tested, so the three buffers must grow together. They are kept
  // between calls, which spares an allocation per node.
  if (scratch.plane.size() < n) {
    scratch.plane.resize(n);
    scratch.optimal.resize(n);
    scratch.bucket.resize(n);
  }
  double* planeValues = targets.plane ? scratch.plane.data() : nullptr;
  double* optValues = targets.optimal ? scratch.optimal.data() : nullptr;
  // Both targets come from the same draws. The summaries may then reorder the buffers and share
  // one bucket array, as they run one after the other.
  sample_node(s, key, scratch, planeValues, optValues);
  if (planeValues)
    summarise_samples(planeValues, model_.samples, model_.pressureIncreases, *plane,
                      scratch.bucket.data());
  if (optValues)
    summarise_samples(optValues, model_.samples, model_.pressureIncreases, *optimal,
                      scratch.bucket.data());
}

namespace {

constexpr int kBuckets = 256;

// The order statistics of the given ranks (count of them, each below n, at most
// 2 kNumPercentiles) of n values that hold no
// not-a-number, reordered in place. The -inf values come first; the finite ones are spread
// over kBuckets buckets of equal width between their least and greatest value, and only the
// buckets that hold a wanted rank are ordered, so that the cost is a few passes over the
// values, not a sort. bucket: n entries of working memory.
void OrderStatistics(double* values, int64_t n, const int64_t* ranks, int count, double* out,
                     uint16_t* bucket) {
  int64_t negInf = 0;
  double lo = kInf, hi = -kInf;
  for (int64_t i = 0; i < n; ++i) {
    const double v = values[i];
    if (v == -kInf) {
      ++negInf;
    } else {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  // Needed only for a mixture. If all values are minus infinity, every rank is answered before the
  // buckets are used.
  if (negInf > 0 && negInf < n)
    std::partition(values, values + n, [](double v) { return v == -kInf; });
  double* finite = values + negInf;
  const int64_t m = n - negInf;
  uint32_t hist[kBuckets + 1] = {};
  const double width = hi - lo;
  const double scale = width > 0 && std::isfinite(width) ? kBuckets / width : 0.0;
  const auto index = [&](double v) {
    // The greatest value would fall one past the end: with lo = -5 and hi = 27 the scale is 8, so
    // 3 goes to bucket 64 and 27 to 256, held at 255.
    return static_cast<uint16_t>(std::min(kBuckets - 1, static_cast<int>((v - lo) * scale)));
  };
  if (width > 0) {
    for (int64_t i = 0; i < m; ++i) {
      bucket[i] = index(finite[i]);
      // Counted one place up, so that the running sum leaves in hist[b] the number of values below
      // bucket b, which is also its first rank.
      ++hist[bucket[i] + 1];
    }
    for (int b = 0; b < kBuckets; ++b) hist[b + 1] += hist[b];  // hist[b]: values below b
  }
  // The buckets gathered so far, each at [first, last) of the front of the finite values.
  struct Gathered {
    int bucket;
    int64_t first, last;
  };
  Gathered gathered[2 * kNumPercentiles];
  int numGathered = 0;
  int64_t done = 0;  // the end of the gathered part
  for (int r = 0; r < count; ++r) {
    const int64_t rank = ranks[r];
    if (rank < negInf) {
      out[r] = -kInf;
      continue;
    }
    const int64_t k = rank - negInf;
    if (!(width > 0)) {  // one value only
      out[r] = lo;
      continue;
    }
    // The last b with hist[b] <= k, which steps over empty buckets: for sums 0, 3, 3, 7 and k = 3
    // the first larger entry is at 3, so b = 2.
    const int b = static_cast<int>(std::upper_bound(hist, hist + kBuckets + 1, k) - hist) - 1;
    // Neighbouring ranks often share a bucket; one gathered before is reused.
    int g = 0;
    while (g < numGathered && gathered[g].bucket != b) ++g;
    if (g == numGathered) {
      const int64_t first = done;
      // Starts behind the parts already gathered, which keep their places. Values and bucket
      // numbers are swapped together so that later searches still match.
      for (int64_t i = done; i < m; ++i)
        if (bucket[i] == b) {
          std::swap(finite[i], finite[done]);
          std::swap(bucket[i], bucket[done]);
          ++done;
        }
      gathered[numGathered++] = {b, first, done};
    }
    double* part = finite + gathered[g].first;
    const int64_t pos = k - hist[b];
    // Reorders only within the gathered part, where all bucket numbers are equal, so the bucket
    // array stays valid.
    std::nth_element(part, part + pos, finite + gathered[g].last);
    out[r] = part[pos];
  }
}

}  // namespace

// Turns n samples, n at least 1, into probabilities and percentiles; values is reordered on the
// way.
void summarise_samples(double* values, int64_t n, const std::vector<double>& pressureIncreases,
                       SlipEstimate& out, uint16_t* bucket) {
  const size_t m = pressureIncreases.size();
  int64_t below[kMaxPressureIncreases] = {};
  bool nan = false;
  for (int64_t i = 0; i < n; ++i) {
    nan |= values[i] != values[i];
    // A sample equal to the increase counts as slip: the plane then just reaches the failure line.
    // With 250 of 1000 samples at or below it the probability is 0.25.
    for (size_t j = 0; j < m; ++j) below[j] += values[i] <= pressureIncreases[j];
  }
  for (size_t j = 0; j < static_cast<size_t>(kMaxPressureIncreases); ++j)
    out.probability[j] = j < m ? static_cast<double>(below[j]) / static_cast<double>(n) : 0.0;
  // Must return before OrderStatistics, whose comparisons and bucket numbers need ordered values.
  if (nan) {  // from a stress that is not a number
    for (size_t j = 0; j < m; ++j) out.probability[j] = kNoValue;
    for (double& p : out.percentile) p = kNoValue;
    return;
  }
  // Percentile q: h = (n - 1) q, the order statistics floor(h) and floor(h) + 1 joined by a
  // straight line.
  int64_t ranks[2 * kNumPercentiles];
  double frac[kNumPercentiles];
  int count = 0;
  for (int k = 0; k < kNumPercentiles; ++k) {
    // For n = 1000 and a level of 0.1, h is 99.9: ranks 99 and 100, joined with weight 0.9 on the
    // second.
    const double h = static_cast<double>(n - 1) * kPercentileLevels[k];
    const int64_t lo = static_cast<int64_t>(std::floor(h));
    frac[k] = h - static_cast<double>(lo);
    ranks[count++] = lo;
    // Keeps the upper rank inside the array; for a single sample both ranks are 0.
    ranks[count++] = std::min(lo + 1, n - 1);
  }
  std::vector<uint16_t> own;
  if (bucket == nullptr) {
    own.resize(n);
    bucket = own.data();
  }
  double stat[2 * kNumPercentiles];
  OrderStatistics(values, n, ranks, count, stat, bucket);
  for (int k = 0; k < kNumPercentiles; ++k) {
    const double x0 = stat[2 * k], x1 = stat[2 * k + 1];
    // A zero weight skips the product, which would be not-a-number if the difference were
    // infinite.
    const double x = frac[k] > 0.0 ? x0 + frac[k] * (x1 - x0) : x0;
    // A percentile that touches the minus-infinity samples has no finite change and becomes the
    // marker.
    out.percentile[k] = std::isfinite(x) ? x : kNoValue;
  }
}

double probability_standard_error(double p, int64_t n) {
  // Binomial standard error: p = 0.25 with 1000 samples gives 0.0137. It is 0 at p = 0 and p = 1.
  return std::sqrt(p * (1.0 - p) / static_cast<double>(n));
}

// ---- Result names ------------------------------------------------------------------------------
std::string slip_result_name(ResultId id, double pressureIncrease) {
  std::string name = ResultName(id);
  const size_t at = name.find(kPressureIncreaseField);
  // Names without the field, such as "dPc_P10", do not depend on the increase and are returned
  // unchanged.
  if (at == std::string::npos) return name;
  char text[40];
  std::snprintf(text, sizeof text, "%g", pressureIncrease);
  return name.replace(at, std::strlen(kPressureIncreaseField), text);
}

// ---- The threads -------------------------------------------------------------------------------

int worker_threads(int threads) {
  // hardware_concurrency may return 0 when the count is unknown; one core is assumed then.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  int n = threads;
  if (n <= 0) {
    n = cores;
    // Consulted only when the caller asks for no particular number. Text that is not a positive
    // number leaves the core count in place.
    if (const char* env = std::getenv("SABRE_ADDON_THREADS")) {
      const long v = std::strtol(env, nullptr, 10);
      if (v > 0) n = static_cast<int>(std::min<long>(v, 256));
    }
  }
  // The core count limits explicit requests too: 32 threads asked for on 8 cores give 8.
  return std::max(1, std::min({n, cores, 256}));
}

// Runs work over [0, count) in pieces of at most chunk, which must be positive, and returns when
// all threads have ended. The worker number passed to work lets it pick its own scratch. Progress
// is called only on the calling thread.
void parallel_chunks(int64_t count, int64_t chunk, int workers,
                     const std::function<void(int64_t, int64_t, int)>& work,
                     const std::function<void(int64_t)>& progress) {
  std::atomic<int64_t> next{0}, done{0};
  std::atomic<bool> stop{false};
  std::exception_ptr failure;
  std::mutex failureLock;
  const auto run = [&](int worker, bool caller) {
    try {
      for (;;) {
        if (stop.load(std::memory_order_relaxed)) return;
        // The atomic step gives each piece to exactly one worker: count 10 and chunk 4 yield 0-4,
        // 4-8 and 8-10.
        const int64_t begin = next.fetch_add(chunk);
        if (begin >= count) return;
        const int64_t end = std::min(count, begin + chunk);
        work(begin, end, worker);
        const int64_t d = done.fetch_add(end - begin) + (end - begin);
        if (caller && progress) progress(d);
      }
    } catch (...) {
      // An exception that left a thread function would end the program. The first one is kept, and
      // the others stop before their next piece.
      std::lock_guard<std::mutex> hold(failureLock);
      if (!failure) failure = std::current_exception();
      stop = true;
    }
  };
  std::vector<std::thread> pool;
  // Rounded up, so that no more threads start than there are pieces: 10 items in chunks of 4 need
  // at most 3.
  const int64_t chunks = (count + chunk - 1) / chunk;
  const int n = static_cast<int>(std::max<int64_t>(1, std::min<int64_t>(workers, chunks)));
  for (int w = 1; w < n; ++w) pool.emplace_back(run, w, false);
  run(0, true);
  // The threads use this function's local variables, so they must end before it returns or throws;
  // after that failure can be read without the lock.
  for (std::thread& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
  // Other threads may finish after the caller's last report, so the final total is reported here.
  if (progress) progress(done.load());
}
