// Loads and computations the dialog runs, and the shared pieces it shows pages with.
#pragma once

#include <cstdint>

#include "common/numerics.h"  // Adjust_Dlg: geo frame from gl_xyz_dir, then page 1 shown
#include "compute/extsurface.h"
#include "compute/intsurface.h"

void Calculate_Dlg11();
void Load_Dlg1();
void Calculate_Dlg12();
void Calculate_Dlg2();
void Calculate_Dlg31();
void Load_Dlg3();
void Calculate_Dlg32();
void Calculate_Dlg4();
void Calculate_Dlg5();
