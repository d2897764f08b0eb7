// The load steps and command variants of the computations that the macro commands run. Each
// reports whether it did what it was asked; its messages have been shown when it answers false.
#pragma once

bool CmdCalculate_Dlg11();  // geo-coordinates
bool Load_Dlg1();           // topography file count
bool CmdCalculate_Dlg12();  // true vertical depth
bool CmdCalculate_Dlg2();   // stress attributes
bool CmdCalculate_Dlg31();  // fracture potential, uniform parameters
bool Load_Dlg3();           // material file count
bool CmdCalculate_Dlg32();  // fracture potential per material
bool CmdCalculate_Dlg4();   // Coulomb failure stress
bool CmdCalculate_Dlg5();   // slip and dilation tendency
bool Load_Dlg61();          // internal surface file count
bool CmdCalculate_Dlg61();  // internal surface stresses
bool CmdCalculate_Dlg62();  // fault slip
bool Load_Dlg71();          // external surface file count
bool CmdCalculate_Dlg71();  // external surfaces
bool Load_Dlg72();          // polyline file count
bool CmdCalculate_Dlg72();  // external polylines
