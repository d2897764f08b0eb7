// Probability of slip and percentiles of the critical pore-pressure change under uncertain
// inputs, by Monte Carlo: at the nodes of the FE zones for the given plane and for the most
// unstable plane, and per element of the surface zones (internal and external surfaces) for the
// element's own plane. The host's values are copied on the host's thread, the samples of all
// nodes run on the machine's cores, the results are written back on the host's thread.
#pragma once

#include <string>

#include "common/run_context.h"

// Result names: prefix followed by the pressure increase as "%g" writes it ("Pslip_2",
// "Pslip_0.5"), or by the percentile ("dPc_P10").
std::string Slip_Probability_Name(const char* prefix, double pressureIncrease);
constexpr const char* kPslipPlane = "Pslip_";        // nodal, the given plane
constexpr const char* kPslipOptimal = "Pslip_opt_";  // nodal, the most unstable plane
constexpr const char* kPslipSurface = "Slip_Prob_";  // cell-centred, surface elements
constexpr const char* kDpcPlane = "dPc_";
constexpr const char* kDpcOptimal = "dPc_opt_";
constexpr const char* kDpcSurface = "Surf_dPc_";
constexpr const char* kPercentileNames[3] = {"P10", "P50", "P90"};

// The run with the parameters of gl_slipProbability; false (with a message) when an input is
// missing or out of its bounds.
bool Slip_Probability(const RunContext& run);
bool CmdCalculate_SlipProbability();
