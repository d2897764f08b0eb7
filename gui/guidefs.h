// Builders of the dialog and its seven pages. Each creates its items once; later calls return
// at once and leave every handle as it is.
#pragma once

#include <cstdint>

void BuildDialog1(int32_t parentDialog);
void BuildTab1_1(int32_t tab);
void BuildTab2_1(int32_t tab);
void BuildTab3_1(int32_t tab);
void BuildTab4_1(int32_t tab);
void BuildTab5_1(int32_t tab);
void BuildTab6_1(int32_t tab);
void BuildTab7_1(int32_t tab);
