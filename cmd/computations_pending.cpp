// Computations of the command table that this build does not have yet: each says so on the
// console and fails, so a macro that needs one stops there. Remove an entry when its
// computation exists: a definition here would hide the real one in the static library.
#include <string>

#include "cmd/computations.h"
#include "common/addon.h"

namespace {
bool NotAvailable(const char* what) {
  ConsoleLine(std::string(what) + " is not available in this build!");
  return false;
}
}  // namespace

bool Load_Dlg61() {
  return NotAvailable("The internal surface load step");
}
bool CmdCalculate_Dlg61() {
  return NotAvailable("The internal surface computation");
}
bool CmdCalculate_Dlg62() {
  return NotAvailable("The fault slip computation");
}
bool Load_Dlg71() {
  return NotAvailable("The external surface load step");
}
bool CmdCalculate_Dlg71() {
  return NotAvailable("The external surface computation");
}
bool Load_Dlg72() {
  return NotAvailable("The polyline load step");
}
bool CmdCalculate_Dlg72() {
  return NotAvailable("The external polyline computation");
}
