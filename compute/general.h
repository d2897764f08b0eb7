// General results of page 1: geo-coordinates (and the true vertical depth, added alongside).
#pragma once

// ---- Geo-coordinates ------------------------------------------------------------------------

// North, east and vertical-down coordinates of every node ("N Coordinate", "E Coordinate",
// "V Coordinate", each when its switch gl_toggle[11..13] is 1) in every zone with the counts
// of zone 1. Rebuilds the geo frame first. Calculate_Dlg11 serves the dialog (its callback
// handles the button), CmdCalculate_Dlg11 the command add-on: false when a result variable
// could not be created.
void Calculate_Dlg11();
bool CmdCalculate_Dlg11();
