// The parameters of the slip-probability run in the parameter set: the model of the samples
// (uncertain inputs, Biot coefficient, tensile strength, samples, seed, pressure increases),
// the plane, which results to write, the thread count and the pore-pressure variable.
#pragma once

#include <cstdint>

#include "common/globals.h"
#include "kernels/slip_probability_kernels.h"

struct SlipProbabilitySettings {
  SlipModel model;
  double strike = 45, dip = 60;  // the given plane, degrees
  int32_t planeResults = 1;      // results for the given plane at the model's nodes
  int32_t optimalResults = 1;    // results for the most unstable plane at the model's nodes
  int32_t surfaceResults = 1;    // results per element of the surface zones
  int32_t threads = 0;           // 0: every core (or SABRE_ADDON_THREADS)
  char poreVariable[kZoneNameSize] = "Pp";  // the nodal pore pressure, in the stress unit
};
extern SlipProbabilitySettings gl_slipProbability;

// The initial values.
SlipProbabilitySettings InitialSlipProbabilitySettings();
// Sets gl_slipProbability to the initial values (ResetParameterSet calls it).
void ResetSlipProbabilitySettings();

// The run's settings from the frame "Probability of slip" of page 8 (the gl_slip_ parameters of
// common/globals.h), with the pore pressure from "Pp": what the slipprob command stores for the
// same values. A spread outside 0 to 2 counts as fixed, a mode other than 1 as each principal
// stress, and the count of pressure increases is kept within 0 to 8 (none is refused by the run).
SlipProbabilitySettings SlipSettingsOfPage();
