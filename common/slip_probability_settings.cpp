#include "common/slip_probability_settings.h"

void ResetSlipProbabilitySettings() {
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
  gl_slipProbability = s;
}
