// Slip and dilation tendency of page 5 on one fault plane (gl_strike[kPlaneTendency],
// gl_dip[kPlaneTendency]) at every node of the FE zone list: "ST", "DT", "ST_rake"
// (gl_toggle[kTogTendency]), their step changes "D_ST_S", "D_DT_S" (gl_toggle[kTogTendencyStep])
// and cumulative changes "D_ST_C", "D_DT_C" (gl_toggle[kTogTendencyCumulative]) against the
// reference zone gl_firstZone[kPairTendency] up to gl_secondZone[kPairTendency].
#pragma once

#include "common/run_context.h"

// The computation: the command variant takes friction and cohesion as absolute values, makes
// no changes with a single listed zone and takes the range by zone names. False when the
// cumulative range names a zone that does not exist.
bool Slip_Dilation_Tendency(const RunContext& run);
// The command add-on's run (the dialog's, Calculate_Dlg5, is in gui/).
bool CmdCalculate_Dlg5();
