// Dialog toolkit operations of the host that the shared computations call: the text and the
// sensitivity of a dialog control given by its handle.
#pragma once

#include <cstdint>

extern "C" {

void TecGUIButtonSetText(int32_t control, const char* text);
void TecGUISetSensitivity(int32_t control, bool sensitive);

}  // extern "C"
