// Handles of the dialog controls that the shared computations touch (their Calculate
// buttons). -2 until the dialog is built; the command add-on never builds it.
#pragma once

#include <cstdint>

extern int32_t Calculate2_BTN_T2_1;
extern int32_t Calculate4_BTN_T4_1;
extern int32_t Calculate5_BTN_T5_1;
