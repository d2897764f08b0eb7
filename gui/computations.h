// Loads and computations the dialog runs, and the shared pieces it shows pages with.
#pragma once

#include <cstdint>

// Fills a page-6 list with the internal surfaces and selects the item.
void Fault_to_List(int32_t list, int32_t item);

void Calculate_Dlg11();
bool Load_Dlg1();
void Calculate_Dlg12();
void Calculate_Dlg2();
void Calculate_Dlg31();
bool Load_Dlg3();
void Calculate_Dlg32();
void Calculate_Dlg4();
void Calculate_Dlg5();
void Load_Dlg61();
void Calculate_Dlg61();
void Calculate_Dlg62();
void Load_Dlg71();
void Calculate_Dlg71();
void Load_Dlg72();
void Calculate_Dlg72();
