// Computations of the command table that this build does not have yet: each says so on the
// console and fails, so a macro that needs one stops there. Remove an entry when its
// computation exists.
#include <string>

#include "cmd/computations.h"
#include "common/addon.h"

namespace {
bool NotAvailable(const char* what) {
  ConsoleLine(std::string(what) + " is not available in this build!");
  return false;
}
}  // namespace

bool CmdCalculate_Dlg11() { return NotAvailable("The geo-coordinates computation"); }
bool Load_Dlg1() { return NotAvailable("The topography load step"); }
bool CmdCalculate_Dlg12() { return NotAvailable("The true vertical depth computation"); }
bool CmdCalculate_Dlg2() { return NotAvailable("The stress computation"); }
bool CmdCalculate_Dlg31() { return NotAvailable("The fracture potential computation"); }
bool Load_Dlg3() { return NotAvailable("The material load step"); }
bool CmdCalculate_Dlg32() { return NotAvailable("The fracture potential computation"); }
bool CmdCalculate_Dlg4() { return NotAvailable("The Coulomb failure stress computation"); }
bool CmdCalculate_Dlg5() { return NotAvailable("The slip and dilation tendency computation"); }
