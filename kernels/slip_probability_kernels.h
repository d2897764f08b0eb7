// Monte Carlo of fault slip under uncertain inputs: a counter-based random generator, the
// description of an uncertain input and its sampling, and the per-node estimate of the
// probability of slip at given pressure increases and of the percentiles of the critical
// pore-pressure change. Pure functions: no host calls. A sample is a function of the seed, the
// node's identity and the sample number only, so results do not depend on the thread count or
// on the order in which nodes are visited.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kernels/pore_pressure_kernels.h"
#include "kernels/result_catalogue.h"

// ---- Counter-based generator -------------------------------------------------------------------

// Philox 4x32 with 10 rounds (Salmon, Moraes, Dror, Shaw 2011): four 32-bit words from a
// 128-bit counter and a 64-bit key.
using PhiloxCounter = std::array<uint32_t, 4>;
using PhiloxKey = std::array<uint32_t, 2>;
inline PhiloxCounter philox4x32_10(PhiloxCounter c, PhiloxKey k) {
  for (int round = 0; round < 10; ++round) {
    const uint64_t p0 = uint64_t{0xD2511F53u} * c[0];
    const uint64_t p1 = uint64_t{0xCD9E8D57u} * c[2];
    c = {static_cast<uint32_t>(p1 >> 32) ^ c[1] ^ k[0], static_cast<uint32_t>(p1),
         static_cast<uint32_t>(p0 >> 32) ^ c[3] ^ k[1], static_cast<uint32_t>(p0)};
    k[0] += 0x9E3779B9u;
    k[1] += 0xBB67AE85u;
  }
  return c;
}

// A 32-bit word as a uniform number in the open interval (0, 1): (u + 0.5) / 2^32.
inline double uniform_open01(uint32_t u) {
  return (static_cast<double>(u) + 0.5) * (1.0 / 4294967296.0);
}

// ---- Normal distribution -----------------------------------------------------------------------

// Standard normal cumulative distribution function.
double normal_cdf(double x);
// Its inverse for p in (0, 1) (Acklam's rational approximation: relative error below 1.2e-9);
// -inf for p <= 0, +inf for p >= 1.
double normal_quantile(double p);

// ---- Uncertain inputs --------------------------------------------------------------------------

enum class Spread { Fixed, Uniform, Normal };

// One input: a fixed value a; uniform between a and b; or normal with mean a and standard
// deviation b, truncated to the physical bounds of the input. A uniform range of zero width
// and a normal of zero standard deviation are the fixed value.
struct UncertainInput {
  Spread kind = Spread::Fixed;
  double a = 0.0;
  double b = 0.0;
};

// Reads "30" (fixed), "uniform 25 35" or "normal 30 2" (words in any letter case, numbers
// separated by blanks); false with the reason in *error when the text is none of these.
bool parse_uncertain_input(const std::string& text, UncertainInput& out, std::string* error);
// The text parse_uncertain_input reads back ("30", "uniform 25 35", "normal 30 2"), numbers
// with up to 6 significant digits.
std::string format_uncertain_input(const UncertainInput& in);

// An input prepared for sampling within its physical bounds [lo, hi] (either may be infinite).
class InputSampler {
 public:
  InputSampler() = default;
  InputSampler(const UncertainInput& in, double lo, double hi);
  bool fixed() const { return fixed_; }
  double fixed_value() const { return a_; }
  // The value of probability level u in (0, 1): the fixed value; a + u (b - a); the normal
  // quantile of u within the truncation.
  double value(double u) const;

 private:
  bool fixed_ = true;
  bool normal_ = false;
  double a_ = 0.0, b_ = 0.0;          // fixed value; uniform bounds; normal mean and sd
  double cdfLo_ = 0.0, cdfHi_ = 1.0;  // normal CDF at the truncation bounds
  double lo_ = 0.0, hi_ = 0.0;        // the truncation bounds
};

// An empty text when the input fits its bounds [lo, hi] ((lo, hi) when open); otherwise the
// reason, naming it and the bounds as an interval ("The friction angle: the range 20 to 95
// must lie within (0, 90)."). A uniform range must lie within the bounds with a <= b; a normal
// needs sd >= 0 and its mean within the bounds.
std::string check_uncertain_input(const UncertainInput& in, double lo, double hi,
                                  const std::string& name, bool open = false);

// ---- The model of one run ----------------------------------------------------------------------

// The uncertain inputs, in the order of the command's arguments.
enum UncertainSlot {
  kInFriction,      // friction angle, degrees, (0, 90)
  kInCohesion,      // cohesion, stress unit, >= 0
  kInPFactor,       // factor on the pore pressure, >= 0
  kInPShift,        // added to the pore pressure, stress unit
  kInStressFactor,  // factor on each principal stress or on the deviatoric part, >= 0
  kInAzimuth,       // rotation of the stress about the vertical, degrees, clockwise from above
  kInStrike,        // added to the strike of the plane, degrees
  kInDip,           // added to the dip of the plane, degrees
  kNumUncertain
};
// Physical bounds and the name in messages of each slot. An open range (the friction angle,
// strictly between 0 and 90 degrees) excludes its bounds; its normal is truncated kOpenMargin
// inside them, so that no draw lands on a bound.
struct UncertainSlotInfo {
  double lo, hi;
  const char* name;
  bool open;
};
constexpr double kOpenMargin = 1e-6;
extern const UncertainSlotInfo kUncertainSlots[kNumUncertain];

struct SlipModel {
  UncertainInput inputs[kNumUncertain];
  bool deviatoric = false;         // the stress factor scales the deviatoric part, not each stress
  double alpha = 1.0;              // Biot coefficient, (0, 1]
  bool stressIsEffective = false;  // the model's stress is effective already: sn' = sn
  double tension = 0.0;            // tensile strength T: sn' < -T is beyond the tension cut-off
  int64_t samples = 1000;
  uint64_t seed = 1;
  // false: sample i of every node takes the same draw of the inputs (one realization of the
  // uncertain field, keyed by seed and sample number); true: each node draws its own (keyed by
  // seed, node identity and sample number).
  bool independentNodes = false;
  std::vector<double> pressureIncreases;  // the dP at which the probability is given
};
// Up to this many pressure increases per run.
constexpr int kMaxPressureIncreases = 8;
// The percentiles of dPc given per node: 10, 50 and 90 %.
constexpr int kNumPercentiles = 3;
constexpr double kPercentileLevels[kNumPercentiles] = {0.10, 0.50, 0.90};

// An empty text when the model is sound (each input within its bounds, 0 < alpha <= 1,
// 1 <= samples <= 10^6, 1 to kMaxPressureIncreases finite increases), otherwise the first
// fault found.
std::string check_slip_model(const SlipModel& m);

// The stress of one node (or surface element) as the samples need it, in the unit after the
// stress scale, compression positive.
struct NodeStress {
  // On the plane, exactly as the deterministic dPc gets them: used when the geometry (stress
  // factor, azimuth, strike and dip) is fixed, so that zero spread gives the deterministic
  // result bit for bit.
  double sn, tau;
  // Principal stresses S1 >= S2 >= S3 and their axes (columns, geo components north, east,
  // down).
  double principal[3];
  double axes[3][3];
  double strike, dip;  // of the plane, degrees
  double P;            // pore pressure
};
// Builds principal and axes from the six components (XX, YY, ZZ, XY, YZ, ZX, model axes)
// times scale, with the geo frame rot (columns: the model axes in geo components): the values
// as principal_values gives them (common/pore_pressure_kernels), the axes of
// stress_attributes.
void node_principal_stress(const double c[6], double scale, const double rot[3][3],
                           NodeStress& out);

// The same for a surface element: tensor the mean of its nodes' components, points (points[c][k]:
// coordinate c of node k) three of its nodes, P the mean pore pressure of its nodes. Normal and
// shear stress as the surface commands resolve them (Normal_Shear_Stress_Tri_New), the strike
// and dip of the element's plane (normal taken downward) for its changes.
void surface_element_stress(const double tensor[6], const double points[3][3], double scale,
                            const double rot[3][3], double P, NodeStress& out);

// Identity of a node for the generator: a domain (0 volume nodes, others for surfaces) and a
// number within it.
struct NodeKey {
  uint32_t domain;
  uint64_t number;
};

// What the samples of one node give for one target (the given plane, or the most unstable
// plane): the fraction of samples with dPc <= dP for each pressure increase, and the
// percentiles of dPc (linear between order statistics, as NumPy's default). A sample beyond
// the tension cut-off counts as slipped at every dP and lies below every dPc; a percentile
// that falls among such samples is the no-value marker.
struct SlipEstimate {
  double probability[kMaxPressureIncreases];
  double percentile[kNumPercentiles];
};

// Which targets to estimate. dPc of a sample is that of common/pore_pressure_kernels:
// critical_pressure_change on the plane, optimal_critical_pressure_change on the most unstable
// plane; where either is the no-value marker (beyond the tension cut-off) the sample counts as
// slipped.
struct SlipTargets {
  bool plane = true;    // the plane of the node's strike and dip
  bool optimal = true;  // the most unstable plane (Mohr circle of S1', S3')
};

// The inputs of one sample: friction (tangent, cosine and sine of the angle), cohesion, the
// pore-pressure factor and shift, the stress factors (the first only, on the deviatoric part),
// the turn of the plane's strike (strike change less azimuth change) and the dip change as
// cosine and sine; the parameters of the plane's critical change from them.
struct SampleDraw {
  double mu, cosPhi, sinPhi;
  double cohesion, pFactor, pShift;
  CriticalChangeParams critical;  // of the plane: mu and the cohesion with the model's T, alpha
  double factor[3];
  double cosTurn, sinTurn, cosDip, sinDip;
};

// Working memory of one thread for SlipSampler::estimate, sized on first use.
struct SampleScratch {
  std::vector<double> plane, optimal;
  std::vector<uint16_t> bucket;
  std::vector<SampleDraw> draws;
};

// The model prepared for sampling: samplers, flags, the random blocks needed, and the draws of
// every sample where they are shared by all nodes.
class SlipSampler {
 public:
  explicit SlipSampler(const SlipModel& m);
  const SlipModel& model() const { return model_; }
  // True when the stress factor is 1 and the azimuth, strike and dip changes are 0, each
  // fixed: the samples take the node's sn and tau as they are.
  bool geometry_fixed() const { return geometryFixed_; }

  // The draw of sample i for a node (the key matters only with independent nodes).
  SampleDraw draw(NodeKey key, int64_t i) const;
  // The samples of one node for each target asked, then their estimates.
  void estimate(const NodeStress& s, NodeKey key, const SlipTargets& targets,
                SampleScratch& scratch, SlipEstimate* plane, SlipEstimate* optimal) const;
  // dPc of each sample on each target asked (null skips it); the tension cut-off gives -inf.
  void sample_node(const NodeStress& s, NodeKey key, SampleScratch& scratch, double* planeOut,
                   double* optOut) const;

 private:
  SlipModel model_;
  InputSampler samplers_[kNumUncertain];
  bool geometryFixed_;
  bool blockNeeded_[3];
  std::vector<SampleDraw> shared_;  // the draws of all nodes, unless independent
};

// The probabilities and percentiles of n values (reordered in place), as SlipEstimate says;
// every result is the no-value marker when a value is not a number (a stress that is not a
// number). bucket: n entries of working memory, or null to allocate them.
void summarise_samples(double* values, int64_t n, const std::vector<double>& pressureIncreases,
                       SlipEstimate& out, uint16_t* bucket = nullptr);

// Standard error of a probability p estimated from n samples: sqrt(p (1 - p) / n).
double probability_standard_error(double p, int64_t n);

// ---- Result names ---------------------------------------------------------------------------

// The name of a result of the catalogue for a pressure increase: its kPressureIncreaseField
// replaced by the increase as "%g" writes it ("Pslip_<dP>" gives "Pslip_2" for 2).
std::string slip_result_name(ResultId id, double pressureIncrease);

// The results of one target: the probability of slip at each pressure increase and the three
// percentiles of dPc.
struct SlipResults {
  ResultId probability;
  ResultId percentile[kNumPercentiles];
};
constexpr SlipResults kPlaneResults = {ResultId::SlipProbability,
                                       {ResultId::DpcP10, ResultId::DpcP50, ResultId::DpcP90}};
constexpr SlipResults kOptimalResults = {
    ResultId::SlipProbabilityOptimal,
    {ResultId::DpcOptimalP10, ResultId::DpcOptimalP50, ResultId::DpcOptimalP90}};
constexpr SlipResults kSurfaceResults = {
    ResultId::SlipProbabilitySurface,
    {ResultId::DpcSurfaceP10, ResultId::DpcSurfaceP50, ResultId::DpcSurfaceP90}};

// ---- The threads -------------------------------------------------------------------------------

// Worker count for a request: threads > 0 as asked; 0: the environment variable
// SABRE_ADDON_THREADS when it holds a positive number, otherwise the machine's cores; never
// more than the cores nor than 256.
int worker_threads(int threads);

// Runs work(begin, end, worker) over [0, count) in chunks of chunk items on the workers (the
// calling thread is one of them). progress(done) is called on the calling thread only, between
// chunks, with the items done so far. The first exception of any worker stops the others and
// is thrown again on the calling thread.
void parallel_chunks(int64_t count, int64_t chunk, int workers,
                     const std::function<void(int64_t, int64_t, int)>& work,
                     const std::function<void(int64_t)>& progress);
