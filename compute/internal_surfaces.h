// Internal surfaces (page 6, "Int. surfaces"): surfaces whose nodes are model nodes, named by
// their user IDs in a surface geometry file, turned into one zone per FE zone with the node
// values of the model and, on request, normal and shear stresses per element; and the slip
// between two such surfaces facing each other across a fault.
#pragma once

#include <cstdint>

#include "common/run_context.h"

// Load step: the file name (dialog: from the file dialog; command add-on: gl_FileName), the
// counting pass in node-number mode, the counts into gl_numNodesFault / gl_numElemsFault.
bool Load_Internal_Surface(const RunContext& run);

// Surface zones with copied node values and, when gl_toggle[kTogSurfaceStress] is 1, "Normal
// Stress", "Shear Stress" and, with contact output, "Normal CStress", "Shear CStress".
bool Internal_Surface(const RunContext& run);

// Slip of the moving block relative to the reference block, per element of the reference
// surface: "X Slip", "Y Slip", "Z Slip", "Dip Slip", "Strike Slip", "Slip Rake". The dialog
// takes the blocks from the page-6 lists (gl_firstZone[kPairBlocks], gl_secondZone[kPairBlocks]),
// the command add-on from gl_movBlock and gl_refBlock.
bool Fault_Slip(const RunContext& run);

// The command add-on's load and runs (the dialog's, Load_Dlg61, Calculate_Dlg61 and
// Calculate_Dlg62, are in gui/).
bool CmdLoad_Dlg61();
bool CmdCalculate_Dlg61();
bool CmdCalculate_Dlg62();
