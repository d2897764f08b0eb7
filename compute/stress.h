// Stress attributes of page 2: principal stresses and axes, mean and differential stress,
// stress ratio, regime stress ratio, horizontal and vertical stresses with the SHmax azimuth
// and direction, and horizontal-to-vertical ratios, at every node of every zone with the
// counts of zone 1. Switches gl_toggle[kTogPrincipal .. kTogRatios] select the groups.
#pragma once

#include "common/run_context.h"
#include "kernels/stress_kernels.h"

// The computation, on the geo frame as last built (the dialog's run, Calculate_Dlg2, is in
// gui/).
void Stress_Attributes(const RunContext& run);
// The command add-on's run: rebuilds the geo frame from gl_xyz_dir first.
bool CmdCalculate_Dlg2();
