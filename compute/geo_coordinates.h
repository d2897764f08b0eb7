// Geo-coordinates of page 1 (the true vertical depth of the same page is in compute/tvd.h).
#pragma once

#include "common/run_context.h"

// North, east and vertical-down coordinates of every node ("N Coordinate", "E Coordinate",
// "V Coordinate", each when its switch gl_toggle[kTogNorth .. kTogVertical] is 1) in every zone
// with the counts of zone 1. Rebuilds the geo frame first. False when a result variable could not
// be created.
bool Geo_Coordinates(const RunContext& run);
// The command add-on's run (the dialog's, Calculate_Dlg11, is in gui/).
bool CmdCalculate_Dlg11();
