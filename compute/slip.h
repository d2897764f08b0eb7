// Slip and dilation tendency of page 5 on one fault plane (gl_strike[1], gl_dip[1]) at every
// node of the FE zone list: "ST", "DT", "ST_rake" (gl_toggle[51]), their step changes
// "D_ST_S", "D_DT_S" (gl_toggle[52]) and cumulative changes "D_ST_C", "D_DT_C"
// (gl_toggle[53]) against the reference zone gl_firstZone[1] up to gl_secondZone[1].
#pragma once

// Dialog variant: shows "Running" on the page button while it runs.
void Calculate_Dlg5();
// Command variant: absolute friction and cohesion; no changes with a single listed zone; the
// range comes by zone names.
// False when the command could not do what it was asked.
bool CmdCalculate_Dlg5();
