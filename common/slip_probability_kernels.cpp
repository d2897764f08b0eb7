/*
 * Estimates by Monte Carlo sampling how likely slip is on a plane, or on the most unfavourable
 * one, at given pressure increases. Uncertain inputs are parsed from text, checked against their
 * slot's range and turned into samplers that map a uniform number to a value. For one node,
 * SlipSampler fills an array with critical pressure changes, and summarise_samples reduces it to
 * probabilities and percentiles. check_slip_model has to accept a model first, because the later
 * steps divide by the sample count and fill fixed-size arrays without checking. The random numbers
 * depend on seed, node and sample index alone, so sharing nodes among threads does not change
 * them.
 */
#include "common/slip_probability_kernels.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <mutex>
#include <sstream>
#include <thread>

#include "common/no_value.h"
#include "common/numerics.h"
#include "common/pore_pressure_kernels.h"
#include "common/stress_kernels.h"

namespace {

// Marks the open end of an input's range and, negated, a sample whose critical change has no
// value.
constexpr double kInf = std::numeric_limits<double>::infinity();

double Radians(double deg) {
  return kPi * deg / 180.0;
}

}  // namespace

// ---- Normal distribution ------------------------------------------------------------------------

double normal_cdf(double x) {
  // The factor is 1/sqrt(2). Using erfc keeps small lower-tail probabilities accurate, where 1 +
  // erf would cancel to zero.
  return 0.5 * std::erfc(-x * 0.70710678118654752440);
}

// Acklam's rational approximations (relative error below 1.2e-9), then one Halley step on the
// exact CDF.
double normal_quantile(double p) {
  // The negated comparisons send NaN here too, and keep 0 and 1 away from the logarithm below.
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
  // In the tails the fit runs on sqrt(-2 ln p) of the nearer end. For p = 0.99 it takes 0.01, so q
  // is about 3.035 and x about -2.326.
  if (p < kLow || p > 1.0 - kLow) {
    const double q = std::sqrt(-2.0 * std::log(p < kLow ? p : 1.0 - p));
    x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
    // Inside this branch p > kLow can only mean the upper tail, so the lower-tail result is
    // mirrored: -2.326 becomes 2.326.
    if (p > kLow) x = -x;
  } else {
    const double q = p - 0.5, r = q * q;
    x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
        (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1.0);
  }
  // The constant is sqrt(2 pi), so u is the CDF error divided by the normal density, which is
  // Newton's step; the last line adds Halley's curvature term.
  const double e = normal_cdf(x) - p;
  const double u = e * 2.50662827463100050242 * std::exp(0.5 * x * x);
  return x - u / (1.0 + 0.5 * x * u);
}

// ---- Uncertain inputs ---------------------------------------------------------------------------

bool parse_uncertain_input(const std::string& text, UncertainInput& out, std::string* error) {
  // Only the form is judged here: "uniform 5 1" parses, and check_uncertain_input rejects it
  // later. On failure out keeps its old content, as the result is built in a local.
  std::istringstream words(text);
  std::vector<std::string> w;
  for (std::string s; words >> s;) w.push_back(s);
  const auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (w.empty()) return fail("no value");
  // The whole word must be a finite number, so "3x", "nan" and "1e999" are refused.
  const auto number = [](const std::string& s, double& v) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return end != s.c_str() && *end == '\0' && std::isfinite(v);
  };
  std::string kind = w[0];
  // Lower-casing lets "Normal" pass; the cast to unsigned char is needed because tolower is
  // undefined for negative char values.
  for (char& ch : kind) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  UncertainInput in;
  // A lone word can only be a fixed value, so "uniform" by itself is reported as not being a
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
  out = in;
  return true;
}

// Writes the form parse_uncertain_input reads. %g keeps six significant digits, so 12.34567 comes
// back as 12.3457.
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

InputSampler::InputSampler(const UncertainInput& in, double lo, double hi) {
  a_ = in.a;
  b_ = in.b;
  // A spread of zero width counts as fixed, which avoids dividing by a zero deviation and lets
  // SlipSampler skip random draws.
  fixed_ = in.kind == Spread::Fixed || (in.kind == Spread::Uniform && in.a == in.b) ||
           (in.kind == Spread::Normal && in.b == 0.0);
  normal_ = !fixed_ && in.kind == Spread::Normal;
  if (normal_) {
    // The normal distribution is cut at the bounds by keeping the CDF values there. Mean 1,
    // deviation 1 and bounds 0 to infinity give 0.1587 and 1.
    cdfLo_ = std::isinf(lo) ? 0.0 : normal_cdf((lo - a_) / b_);
    cdfHi_ = std::isinf(hi) ? 1.0 : normal_cdf((hi - a_) / b_);
    lo_ = lo;
    hi_ = hi;
  }
}

// Inverts the distribution, so one u gives one value: "uniform 10 20" with u = 0.25 gives 12.5.
// For the cut normal of mean 1, deviation 1 above 0, u = 0.5 maps to probability 0.5793 and the
// value 1.20.
double InputSampler::value(double u) const {
  if (fixed_) return a_;
  if (!normal_) return a_ + u * (b_ - a_);
  const double x = a_ + b_ * normal_quantile(cdfLo_ + u * (cdfHi_ - cdfLo_));
  // Rounding in the quantile could step just past a bound; the clamp holds friction below 90
  // degrees, where its tangent has no limit.
  return std::min(std::max(x, lo_), hi_);
}

// Returns an empty string for an acceptable input, otherwise a sentence for the user.
std::string check_uncertain_input(const UncertainInput& in, double lo, double hi,
                                  const std::string& name) {
  std::ostringstream why;
  why << name << ": ";
  // Written as a negation so that NaN counts as outside.
  const auto outside = [&](double v) { return !(v >= lo && v <= hi); };
  const auto bounds = [&] {
    std::ostringstream b;
    b << "within " << lo << " to " << hi;
    return b.str();
  };
  switch (in.kind) {
    case Spread::Fixed:
      if (outside(in.a))
        why << "the value " << in.a << " must lie " << bounds() << ".";
      else
        return "";
      break;
    case Spread::Uniform:
      if (!(in.a <= in.b))
        why << "the lower bound " << in.a << " lies above the upper bound " << in.b << ".";
      else if (outside(in.a) || outside(in.b))
        why << "the range " << in.a << " to " << in.b << " must lie " << bounds() << ".";
      else
        return "";
      break;
    case Spread::Normal:
      // A deviation of zero is accepted and sampled as a fixed value. Only the mean has to lie in
      // range, since InputSampler cuts off the tails.
      if (!(in.b >= 0.0))
        why << "the standard deviation " << in.b << " is negative.";
      else if (outside(in.a))
        why << "the mean " << in.a << " must lie " << bounds() << ".";
      else
        return "";
      break;
  }
  return why.str();
}

// ---- The model of one run
// -------------------------------------------------------------------------

const UncertainSlotInfo kUncertainSlots[kNumUncertain] = {
    {1e-6, 90.0 - 1e-6, "The friction angle"}, {0.0, kInf, "The cohesion"},
    {0.0, kInf, "The pore-pressure factor"},   {-kInf, kInf, "The pore-pressure shift"},
    {0.0, kInf, "The stress factor"},          {-kInf, kInf, "The azimuth rotation"},
    {-kInf, kInf, "The strike change"},        {-kInf, kInf, "The dip change"},
};

// Reports the first problem found, or an empty string. The friction slot stops 1e-6 short of 0 and
// 90 degrees, which keeps the cosine that sample_node divides by above zero.
std::string check_slip_model(const SlipModel& m) {
  for (int i = 0; i < kNumUncertain; ++i) {
    const std::string why = check_uncertain_input(m.inputs[i], kUncertainSlots[i].lo,
                                                  kUncertainSlots[i].hi, kUncertainSlots[i].name);
    if (!why.empty()) return why;
  }
  if (!(m.alpha > 0.0 && m.alpha <= 1.0)) return "The Biot coefficient must lie within (0, 1].";
  if (!std::isfinite(m.tension)) return "The tensile strength is not a finite number.";
  if (m.samples < 1 || m.samples > 10000000)
    return "The number of samples must lie within 1 to 10000000.";
  // The upper limit is the size of the counter array in summarise_samples, which would otherwise
  // be overrun.
  if (m.pressureIncreases.empty() ||
      m.pressureIncreases.size() > static_cast<size_t>(kMaxPressureIncreases))
    return "Give 1 to " + std::to_string(kMaxPressureIncreases) + " pressure increases.";
  for (double dp : m.pressureIncreases)
    if (!std::isfinite(dp)) return "A pressure increase is not a finite number.";
  return "";
}

// Fills only the principal values and axes; the pressure, strike, dip, sn and tau that sample_node
// also reads are left to the caller. Column j of axes is the direction of principal value j, so
// both must be in the same order.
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

SlipSampler::SlipSampler(const SlipModel& m) : model_(m) {
  for (int i = 0; i < kNumUncertain; ++i)
    samplers_[i] = InputSampler(m.inputs[i], kUncertainSlots[i].lo, kUncertainSlots[i].hi);
  // The plane's own sn and tau hold while the geometry is fixed at no change.
  const auto unchanged = [&](int slot, double identity) {
    // Being fixed is not enough: a stress factor fixed at 1.2 still changes sn and tau, so the
    // value must be the neutral one.
    return samplers_[slot].fixed() && samplers_[slot].fixed_value() == identity;
  };
  geometryFixed_ = unchanged(kInStressFactor, 1.0) && unchanged(kInAzimuth, 0.0) &&
                   unchanged(kInStrike, 0.0) && unchanged(kInDip, 0.0);
  // Each flag must name every input that reads its block's words in sample_node; an input left out
  // would vary without numbers drawn for it.
  blockNeeded_[0] = !(samplers_[kInFriction].fixed() && samplers_[kInCohesion].fixed() &&
                      samplers_[kInPFactor].fixed() && samplers_[kInPShift].fixed());
  blockNeeded_[1] = !(samplers_[kInStressFactor].fixed() && samplers_[kInAzimuth].fixed());
  blockNeeded_[2] = !(samplers_[kInStrike].fixed() && samplers_[kInDip].fixed());
}

// Random words per sample: block 0 friction, cohesion, P factor, P shift; block 1 the three
// stress factors and the azimuth; block 2 strike and dip. A block is drawn only when one of its
// inputs varies, and an input's word does not depend on which others vary.
void SlipSampler::sample_node(const NodeStress& s, NodeKey key, double* planeOut,
                              double* optOut) const {
  const SlipModel& m = model_;
  const PhiloxKey pk = {static_cast<uint32_t>(m.seed), static_cast<uint32_t>(m.seed >> 32)};
  const double alpha = m.alpha, tension = m.tension;
  const InputSampler& friction = samplers_[kInFriction];
  const double fixedPhi = Radians(friction.fixed_value());
  const double fixedMu = std::tan(fixedPhi), fixedCos = std::cos(fixedPhi),
               fixedSin = std::sin(fixedPhi);
  const bool stressUnchanged =
      samplers_[kInStressFactor].fixed() && samplers_[kInStressFactor].fixed_value() == 1.0;
  const double mean = (s.principal[0] + s.principal[1] + s.principal[2]) / 3.0;
  for (int64_t i = 0; i < m.samples; ++i) {
    double u[12];
    for (int blk = 0; blk < 3; ++blk) {
      if (!blockNeeded_[blk]) continue;
      // The counter is made of sample index, 64-bit node number, and domain with block. The shift
      // leaves two low bits for the block, so domain 1 with block 2 gives 6 and blocks never share
      // a counter.
      const PhiloxCounter w = philox4x32_10(
          {static_cast<uint32_t>(i), static_cast<uint32_t>(key.number),
           static_cast<uint32_t>(key.number >> 32), (key.domain << 2) | static_cast<uint32_t>(blk)},
          pk);
      for (int j = 0; j < 4; ++j) u[4 * blk + j] = uniform_open01(w[j]);
    }
    double mu = fixedMu, cosPhi = fixedCos, sinPhi = fixedSin;
    if (!friction.fixed()) {
      const double phi = Radians(friction.value(u[0]));
      cosPhi = std::cos(phi);
      sinPhi = std::sin(phi);
      mu = sinPhi / cosPhi;
    }
    const double cohesion = samplers_[kInCohesion].value(u[1]);
    // With P = 20, a factor of 1.1 and a shift of 2 the sample's pressure is 24.
    const double P = samplers_[kInPFactor].value(u[2]) * s.P + samplers_[kInPShift].value(u[3]);

    double sp[3] = {s.principal[0], s.principal[1], s.principal[2]};
    if (!stressUnchanged) {
      const InputSampler& f = samplers_[kInStressFactor];
      // One factor stretches the differences from the mean and leaves the mean as it was: 60, 40,
      // 20 with k = 1.5 become 70, 40, 10.
      if (m.deviatoric) {
        const double k = f.value(u[4]);
        for (double& v : sp) v = mean + k * (v - mean);
      } else {
        // Each principal stress gets its own factor, so their order by size may change.
        for (int j = 0; j < 3; ++j) sp[j] *= f.value(u[4 + j]);
      }
    }
    if (planeOut) {
      double sn = s.sn, tau = s.tau;
      if (!geometryFixed_) {
        // A rotation of the stress by the azimuth change about the vertical is the opposite
        // rotation of the plane: its strike less the change.
        const double strike = Radians(s.strike + samplers_[kInStrike].value(u[8]) -
                                      samplers_[kInAzimuth].value(u[7]));
        const double dip = Radians(s.dip + samplers_[kInDip].value(u[9]));
        // Unit normal of the turned plane, in the frame of the axes. Its sign does not matter, as
        // sn and tau depend on it only through squares.
        const double n[3] = {std::sin(strike) * std::sin(dip), -std::cos(strike) * std::sin(dip),
                             std::cos(dip)};
        sn = 0.0;
        double t2 = 0.0;
        // Here p is the cosine between normal and axis j, and t the traction along that axis.
        // Stresses 60, 40, 20 with the normal midway between the first and third axes give sn =
        // 40, t2 = 2000 and tau = 20.
        for (int j = 0; j < 3; ++j) {
          const double p = s.axes[0][j] * n[0] + s.axes[1][j] * n[1] + s.axes[2][j] * n[2];
          const double t = sp[j] * p;
          sn += t * p;
          t2 += t * t;
        }
        // When the normal lies along an axis, rounding can make the difference slightly negative,
        // and the root would be NaN.
        tau = std::sqrt(std::max(0.0, t2 - sn * sn));
      }
      const double dpc =
          critical_pressure_change(sn - alpha * P, tau, mu, cohesion, tension, alpha);
      // Minus infinity makes such a sample count as slipping at any finite pressure increase.
      planeOut[i] = IsNoValue(dpc) ? -kInf : dpc;
    }
    if (optOut) {
      // Largest and smallest are sought anew because separate stress factors may have reordered
      // the values.
      const double s1 = std::max(sp[0], std::max(sp[1], sp[2]));
      const double s3 = std::min(sp[0], std::min(sp[1], sp[2]));
      const double dpc = optimal_critical_pressure_change(s1 - alpha * P, s3 - alpha * P, cohesion,
                                                          cosPhi, sinPhi, tension, alpha);
      optOut[i] = IsNoValue(dpc) ? -kInf : dpc;
    }
  }
}

// Both targets share one set of draws. The optimal values start at scratch + n even when the plane
// is not wanted, so scratch needs room for 2n values then, and threads must not share it.
void SlipSampler::estimate(const NodeStress& s, NodeKey key, const SlipTargets& targets,
                           double* scratch, SlipEstimate* plane, SlipEstimate* optimal) const {
  const int64_t n = model_.samples;
  double* planeValues = targets.plane ? scratch : nullptr;
  double* optValues = targets.optimal ? scratch + n : nullptr;
  sample_node(s, key, planeValues, optValues);
  if (planeValues) summarise_samples(planeValues, n, model_.pressureIncreases, *plane);
  if (optValues) summarise_samples(optValues, n, model_.pressureIncreases, *optimal);
}

void summarise_samples(double* values, int64_t n, const std::vector<double>& pressureIncreases,
                       SlipEstimate& out) {
  const size_t m = pressureIncreases.size();
  int64_t below[kMaxPressureIncreases] = {};
  // A change equal to the increase counts as slip. Changes 0.5, 1.5, 3, 6 against increases 1, 2,
  // 5 give probabilities 0.25, 0.5, 0.75.
  for (int64_t i = 0; i < n; ++i)
    for (size_t j = 0; j < m; ++j) below[j] += values[i] <= pressureIncreases[j];
  for (size_t j = 0; j < m; ++j)
    out.probability[j] = static_cast<double>(below[j]) / static_cast<double>(n);
  for (size_t j = m; j < static_cast<size_t>(kMaxPressureIncreases); ++j) out.probability[j] = 0;

  // Percentile q: h = (n - 1) q, the order statistics floor(h) and floor(h) + 1 joined by a
  // straight line. Found from the highest level down, each within the part below the last.
  int64_t end = n;
  // The levels must be in rising order, since each pass searches only below the position the
  // previous one settled.
  for (int k = kNumPercentiles - 1; k >= 0; --k) {
    // For n = 1000 and a level of 0.9, h is 899.1: position 899 plus a tenth of the way to the
    // next value.
    const double h = static_cast<double>(n - 1) * kPercentileLevels[k];
    const int64_t lo = static_cast<int64_t>(std::floor(h));
    const double frac = h - static_cast<double>(lo);
    // Reorders the caller's array, which is why the counting above, indifferent to order, needs no
    // copy.
    std::nth_element(values, values + lo, values + end);
    const double xlo = values[lo];
    double x = xlo;
    if (frac > 0.0 && lo + 1 < n) {
      // The next order statistic: the smallest value above position lo (the part up to end,
      // then the value at end that the previous level placed there).
      double next = *std::min_element(values + lo + 1, values + std::min<int64_t>(end + 1, n));
      if (end < n) next = std::min(next, values[end]);
      x = xlo + frac * (next - xlo);
    }
    // Samples at minus infinity make x infinite or, when interpolated, NaN; either is reported as
    // no value.
    out.percentile[k] = std::isfinite(x) ? x : kNoValue;
    end = lo;
  }
}

double probability_standard_error(double p, int64_t n) {
  // Binomial standard error: p = 0.2 with n = 1000 gives about 0.0126. It is zero at p = 0 and p =
  // 1.
  return std::sqrt(p * (1.0 - p) / static_cast<double>(n));
}

// ---- The threads
// ------------------------------------------------------------------------------------

int worker_threads(int threads) {
  // hardware_concurrency may return 0 when the count is unknown.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  int n = threads;
  if (n <= 0) {
    n = cores;
    // Consulted only when the caller names no positive count; text that does not give a positive
    // number is ignored.
    if (const char* env = std::getenv("SABRE_ADDON_THREADS")) {
      const long v = std::strtol(env, nullptr, 10);
      if (v > 0) n = static_cast<int>(std::min<long>(v, 256));
    }
  }
  // The core count caps any request, so 16 threads asked for on 8 cores become 8.
  return std::max(1, std::min({n, cores, 256}));
}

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
        // After a failure the other workers finish the chunk in hand and take no more.
        if (stop.load(std::memory_order_relaxed)) return;
        // Workers claim chunks as they become free. With count 10 and chunk 4 the starts are 0, 4
        // and 8, the last chunk ends at 10, and the next claim, 12, ends the loop.
        const int64_t begin = next.fetch_add(chunk);
        if (begin >= count) return;
        const int64_t end = std::min(count, begin + chunk);
        work(begin, end, worker);
        const int64_t d = done.fetch_add(end - begin) + (end - begin);
        // Progress is reported from the calling thread alone, so the callback need not be
        // thread-safe.
        if (caller && progress) progress(d);
      }
    } catch (...) {
      // An exception leaving a std::thread would terminate the program, so the first one is kept
      // for the caller.
      std::lock_guard<std::mutex> hold(failureLock);
      if (!failure) failure = std::current_exception();
      stop = true;
    }
  };
  std::vector<std::thread> pool;
  // Rounded up, so 10 items in chunks of 4 make 3 chunks and at most 3 workers. The chunk size
  // must be positive.
  const int64_t chunks = (count + chunk - 1) / chunk;
  const int n = static_cast<int>(std::max<int64_t>(1, std::min<int64_t>(workers, chunks)));
  for (int w = 1; w < n; ++w) pool.emplace_back(run, w, false);
  run(0, true);
  // Joining comes before the rethrow because the workers use this function's locals by reference.
  for (std::thread& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
  // The caller may have run out of chunks before the others finished, so the final total is
  // reported here.
  if (progress) progress(done.load());
}
