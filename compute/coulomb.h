// Coulomb failure stress of page 4 on one fault plane (gl_strike[0], gl_dip[0], rake
// gl_rake[0]) at every node of the FE zone list: "CFS" (gl_toggle[41]), its change between
// consecutive listed zones "D_CFS_S" (gl_toggle[42]) and its cumulative change against the
// reference zone gl_firstZone[0] up to gl_secondZone[0] "D_CFS_C" (gl_toggle[43]).
#pragma once

#include "common/run_context.h"

// The computation: the command variant takes friction, cohesion and tension as absolute values
// and the cumulative range by zone names. False when the cumulative range names a zone that
// does not exist.
bool Coulomb_Failure_Stress(const RunContext& run);
// The command add-on's run (the dialog's, Calculate_Dlg4, is in gui/).
bool CmdCalculate_Dlg4();
