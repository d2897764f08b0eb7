// Coulomb failure stress of page 4 on one fault plane (gl_strike[kPlaneCoulomb],
// gl_dip[kPlaneCoulomb], rake gl_rake[kPlaneCoulomb]) at every node of the FE zone list: "CFS"
// (gl_toggle[kTogCfs]), its change between consecutive listed zones "D_CFS_S"
// (gl_toggle[kTogCfsStep]) and its cumulative change against the reference zone
// gl_firstZone[kPairCoulomb] up to gl_secondZone[kPairCoulomb] "D_CFS_C"
// (gl_toggle[kTogCfsCumulative]).
#pragma once

#include "common/run_context.h"

// The computation: the command variant takes friction, cohesion and tension as absolute values
// and the cumulative range by zone names. False when the cumulative range names a zone that
// does not exist.
bool Coulomb_Failure_Stress(const RunContext& run);
// The command add-on's run (the dialog's, Calculate_Dlg4, is in gui/).
bool CmdCalculate_Dlg4();
