// Coulomb failure stress of page 4 on one fault plane (gl_strike[0], gl_dip[0], rake
// gl_rake[0]) at every node of the FE zone list: "CFS" (gl_toggle[41]), its change between
// consecutive listed zones "D_CFS_S" (gl_toggle[42]) and its cumulative change against the
// reference zone gl_firstZone[0] up to gl_secondZone[0] "D_CFS_C" (gl_toggle[43]).
#pragma once

// Dialog variant: shows "Running" on the page button while it runs.
void Calculate_Dlg4();
// Command variant: absolute friction, cohesion and tension; the range comes by zone names.
// False when the command could not do what it was asked.
bool CmdCalculate_Dlg4();
