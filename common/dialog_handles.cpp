#include "common/dialog_handles.h"

int32_t Calculate2_BTN_T2_1 = -2;
int32_t Calculate4_BTN_T4_1 = -2;
int32_t Calculate5_BTN_T5_1 = -2;
