// Stand-ins for the pieces of the shared code not yet in this build; each goes when the real
// one arrives.
#include "common/addon.h"
#include "gui/computations.h"
#include "host/tecgui.h"

namespace {
void NotBuilt(const char* name) {
  ShowError(std::string(name) + " is not available in this build.");
}
}  // namespace

void Calculate_Dlg11() {
  NotBuilt("Calculate_Dlg11");
}
void Load_Dlg1() {
  NotBuilt("Load_Dlg1");
}
void Calculate_Dlg12() {
  NotBuilt("Calculate_Dlg12");
}
void Calculate_Dlg2() {
  NotBuilt("Calculate_Dlg2");
}
void Calculate_Dlg31() {
  NotBuilt("Calculate_Dlg31");
}
void Load_Dlg3() {
  NotBuilt("Load_Dlg3");
}
void Calculate_Dlg32() {
  NotBuilt("Calculate_Dlg32");
}
void Calculate_Dlg4() {
  NotBuilt("Calculate_Dlg4");
}
void Calculate_Dlg5() {
  NotBuilt("Calculate_Dlg5");
}
