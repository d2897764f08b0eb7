// External surfaces and polylines (page 7, "Ext. surfaces/polylines"): geometry with its own
// coordinates read from a file, placed as one zone per FE zone with the model results
// interpolated onto its nodes; on surfaces also stresses, tendencies and failure stress per
// triangle.
#pragma once

#include "common/run_context.h"

// Load steps: file name (dialog: file dialog; command add-on: gl_FileName), counting pass,
// counts into gl_numNodesFault / gl_numElemsFault or gl_numNodesPolyline / gl_numElemsPolyline.
bool Load_External_Surface(const RunContext& run);
bool Load_External_Polyline(const RunContext& run);

// External surface: interpolated node values, deformed by gl_deform_scale, and per triangle
// "Normal Stress", "Shear Stress" (gl_toggle[kTogExtStress]), "Slip_T", "Dilation_T"
// (gl_toggle[kTogExtTendency]), "Coulomb_FS" (gl_toggle[kTogExtCoulomb]); existing derived stress
// attributes are recomputed.
bool External_Surface(const RunContext& run);

// External polyline: interpolated node values, deformed, derived stress attributes recomputed.
bool External_Polyline(const RunContext& run);

// The command add-on's loads and runs (the dialog's, Load_Dlg71, Load_Dlg72, Calculate_Dlg71
// and Calculate_Dlg72, are in gui/).
bool CmdLoad_Dlg71();
bool CmdLoad_Dlg72();
bool CmdCalculate_Dlg71();
bool CmdCalculate_Dlg72();
