// Fracture potential "FP": the Mohr circle radius of the principal stresses over the largest
// radius the Coulomb envelope allows at the same centre (fracture_potential of
// common/stress_kernels.h), at every node of every zone shaped like zone 1. Uniform
// parameters come from page 3 of the parameter set (slot 0); per-material parameters from
// the material parameter file and the element variable "Material ID", averaged per node over
// the elements that contain the node.
#pragma once

#include "common/run_context.h"
#include "kernels/fracture_potential_kernels.h"

// Uniform parameters; the command variant takes the absolute values of gl_friction[kSlotFp],
// gl_cohesion[kSlotFp] and gl_tension[kSlotFp] and needs all six stress components. True when "FP"
// was written.
bool Uniform_FP(const RunContext& run);

// Material file load: the file (the dialog's file dialog, "Fracture potential (material
// ID)"; the command's gl_FileName), counted into gl_numMat; the command variant shows "wrong
// input file!" when it cannot be counted. True when the file was counted.
bool Load_Material_File(const RunContext& run);

// Per-material parameters from gl_FileName (gl_numMat entries). True when "FP" was written;
// the command variant does not compute after a failed count of the file.
bool Per_Material_FP(const RunContext& run);

// The command add-on's runs (the dialog's, Calculate_Dlg31, Load_Dlg3 and Calculate_Dlg32,
// are in gui/).
bool CmdCalculate_Dlg31();
bool CmdLoad_Dlg3();
bool CmdCalculate_Dlg32();
