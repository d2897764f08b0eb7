// The geo frame of the model: the rotation from model axes (X, Y, Z) to geo axes (north, east,
// down) that every computation uses, built from the trend and plunge of the axes on page 1.
#pragma once

#include "common/run_context.h"

// Rebuilds the geo frame gl_rot and its transpose gl_rot_t from gl_xyz_dir, rewriting
// gl_xyz_dir with the adjusted Y and the derived Z angles. The command add-on first reduces
// each angle modulo 360 (sign of the value kept; the dialog does so when it reads page 1).
// Parallel or opposite axes (axes_parallel) are refused with an error message: gl_xyz_dir
// returns to the axes of the frame built last (the default axes before the first), that frame
// stays, and the result is false. The dialog's port then shows page 1 again.
bool Adjust_Dlg(const RunContext& run = RunContext());
