// External surfaces and polylines (page 7, "Ext. surfaces/polylines"): geometry with its own
// coordinates read from a file, placed as one zone per FE zone with the model results
// interpolated onto its nodes; on surfaces also stresses, tendencies and failure stress per
// triangle.
#pragma once

// Load steps: file name (dialog: file dialog; command add-on: gl_FileName), counting pass,
// counts into gl_numNodesFault / gl_numElemsFault or gl_numNodesPolyline / gl_numElemsPolyline.
bool Load_Dlg71();
bool Load_Dlg72();

// External surface: interpolated node values, deformed by gl_deform_scale, and per triangle
// "Normal Stress", "Shear Stress" (gl_toggle[71]), "Slip_T", "Dilation_T" (gl_toggle[72]),
// "Coulomb_FS" (gl_toggle[73]); existing derived stress attributes are recomputed.
bool Calculate_Dlg71();
bool CmdCalculate_Dlg71();

// External polyline: interpolated node values, deformed, derived stress attributes recomputed.
bool Calculate_Dlg72();
bool CmdCalculate_Dlg72();
