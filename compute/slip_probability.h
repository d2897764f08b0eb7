// Probability of slip and percentiles of the critical pore-pressure change under uncertain
// inputs, by Monte Carlo: at the nodes of the FE zones for the given plane and for the most
// unstable plane, and per element of the surface zones (internal and external surfaces) for the
// element's own plane. The host's values are copied on the host's thread, the samples of all
// nodes run on the machine's cores, the results are written back on the host's thread.
#pragma once

#include <string>

#include "common/run_context.h"
#include "kernels/slip_probability_kernels.h"

// The run with the parameters of gl_slipProbability; false (with a message) when an input is
// missing or out of its bounds.
bool Slip_Probability(const RunContext& run);
bool CmdCalculate_SlipProbability();
