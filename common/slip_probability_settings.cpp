/*
 * Builds the settings of a slip probability run, either the starting values or those held in the
 * page's gl_slip variables. Both begin with a fresh SlipProbabilitySettings, so members not
 * assigned here keep their defaults. Judging the numbers is left to check_slip_model.
 */
#include "common/slip_probability_settings.h"

#include <algorithm>
#include <cstring>

// SlipSettingsOfPage indexes the page's arrays up to kNumUncertain, so a size mismatch has to stop
// the build.
static_assert(kSlipInputs == kNumUncertain, "one spread and two numbers per uncertain input");
static_assert(kSlipPressureIncreases == kMaxPressureIncreases, "room for every pressure increase");

SlipProbabilitySettings InitialSlipProbabilitySettings() {
  SlipProbabilitySettings s;
  s.model.inputs[kInFriction] = {Spread::Normal, 30, 2};
  s.model.inputs[kInCohesion] = {Spread::Fixed, 0, 0};
  s.model.inputs[kInPFactor] = {Spread::Fixed, 1, 0};
  s.model.inputs[kInPShift] = {Spread::Fixed, 0, 0};
  s.model.inputs[kInStressFactor] = {Spread::Fixed, 1, 0};
  s.model.inputs[kInAzimuth] = {Spread::Fixed, 0, 0};
  s.model.inputs[kInStrike] = {Spread::Fixed, 0, 0};
  s.model.inputs[kInDip] = {Spread::Fixed, 0, 0};
  s.model.pressureIncreases = {1, 2, 5};
  return s;
}

void ResetSlipProbabilitySettings() {
  gl_slipProbability = InitialSlipProbabilitySettings();
}

SlipProbabilitySettings SlipSettingsOfPage() {
  SlipProbabilitySettings s;
  for (int i = 0; i < kNumUncertain; ++i) {
    UncertainInput& in = s.model.inputs[i];
    // Any code other than 1 or 2 is taken as fixed.
    in.kind = gl_slip_spread[i] == 1   ? Spread::Uniform
              : gl_slip_spread[i] == 2 ? Spread::Normal
                                       : Spread::Fixed;
    in.a = gl_slip_first[i];
    // A fixed value has no second number, as the command reads one.
    in.b = in.kind == Spread::Fixed ? 0.0 : gl_slip_second[i];
  }
  s.model.deviatoric = gl_slip_mode == 1;
  s.model.alpha = gl_slip_biot;
  s.model.tension = gl_slip_tension;
  s.model.samples = gl_slip_samples;
  // The seed as the command reads it: a 32-bit integer taken as unsigned.
  s.model.seed = static_cast<uint32_t>(gl_slip_seed);
  s.model.independentNodes = gl_slip_independent == 1;
  // The clamp keeps the copy inside gl_slip_dp. A count of zero or less gives an empty list, which
  // check_slip_model refuses.
  const int count = std::clamp(gl_slip_dp_count, 0, kSlipPressureIncreases);
  s.model.pressureIncreases.assign(gl_slip_dp, gl_slip_dp + count);
  s.strike = gl_slip_strike;
  s.dip = gl_slip_dip;
  s.planeResults = gl_slip_results[kSlipPlaneResults];
  s.optimalResults = gl_slip_results[kSlipOptimalResults];
  s.surfaceResults = gl_slip_results[kSlipSurfaceResults];
  s.threads = gl_slip_threads;
  std::strcpy(s.poreVariable, "Pp");
  return s;
}
