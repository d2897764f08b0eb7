// The load steps and command variants of the computations that the macro commands run. Each
// reports whether it did what it was asked (its messages shown when it did not); a command
// variant without a result is taken as done when it returns.
#pragma once

#include "compute/coulomb.h"
#include "compute/fp.h"
#include "compute/general.h"
#include "compute/slip.h"
#include "compute/stress.h"
#include "compute/tvd.h"

// Not in this build yet (cmd/computations_pending.cpp).
bool Load_Dlg61();          // internal surface file count
bool CmdCalculate_Dlg61();  // internal surface stresses
bool CmdCalculate_Dlg62();  // fault slip
bool Load_Dlg71();          // external surface file count
bool CmdCalculate_Dlg71();  // external surfaces
bool Load_Dlg72();          // polyline file count
bool CmdCalculate_Dlg72();  // external polylines
