// Internal surfaces (page 6, "Int. surfaces"): surfaces whose nodes are model nodes, named by
// their user IDs in a surface geometry file, turned into one zone per FE zone with the node
// values of the model and, on request, normal and shear stresses per element; and the slip
// between two such surfaces facing each other across a fault.
#pragma once

#include <cstdint>

// Load step: the file name (dialog: from the file dialog; command add-on: gl_FileName), the
// counting pass in node-number mode, the counts into gl_numNodesFault / gl_numElemsFault.
bool Load_Dlg61();

// Surface zones with copied node values and, when gl_toggle[61] is 1, "Normal Stress",
// "Shear Stress" and, with contact output, "Normal CStress", "Shear CStress".
bool Calculate_Dlg61();
bool CmdCalculate_Dlg61();

// Slip of the moving block relative to the reference block, per element of the reference
// surface: "X Slip", "Y Slip", "Z Slip", "Dip Slip", "Strike Slip", "Slip Rake". The dialog
// takes the blocks from the page-6 lists (gl_firstZone[2], gl_secondZone[2]), the command
// add-on from gl_movBlock and gl_refBlock.
bool Calculate_Dlg62();
bool CmdCalculate_Dlg62();

// Fills a dialog list with the names of the internal surfaces; selects the given item and
// scrolls it to the top when the list holds two items or more.
void Fault_to_List(int32_t list, int32_t item);

// Zone of a surface for an FE zone, 0 when there is none. Dialog: the surface is item
// `selector` of the moving-block list; command add-on: 1 the moving block (gl_movBlock),
// 2 the reference block (gl_refBlock).
int32_t GetNumFaultZone(int32_t feZone, int32_t selector);
