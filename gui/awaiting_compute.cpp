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

void Fault_to_List(int32_t list, int32_t) {
  TecGUIListDeleteAllItems(list);
}

void Calculate_Dlg11() {
  NotBuilt("Calculate_Dlg11");
}
void Calculate_Dlg2() {
  NotBuilt("Calculate_Dlg2");
}
void Calculate_Dlg4() {
  NotBuilt("Calculate_Dlg4");
}
void Calculate_Dlg5() {
  NotBuilt("Calculate_Dlg5");
}
void Load_Dlg61() {
  NotBuilt("Load_Dlg61");
}
void Calculate_Dlg61() {
  NotBuilt("Calculate_Dlg61");
}
void Calculate_Dlg62() {
  NotBuilt("Calculate_Dlg62");
}
void Load_Dlg71() {
  NotBuilt("Load_Dlg71");
}
void Calculate_Dlg71() {
  NotBuilt("Calculate_Dlg71");
}
void Load_Dlg72() {
  NotBuilt("Load_Dlg72");
}
void Calculate_Dlg72() {
  NotBuilt("Calculate_Dlg72");
}
