// Registration of the interactive add-on: the add-on itself, a macro-command identifier and a
// state-change listener that do nothing, and the menu entry that opens the dialog.
#include "gui/main.h"

#include "common/addon.h"
#include "common/dialog_handles.h"
#include "common/utilities.h"
#include "gui/guicb.h"
#include "gui/guidefs.h"
#include "host/tecgui.h"

#ifndef SABRE_AUTHOR
#define SABRE_AUTHOR ""
#endif

AddOn_pa AddOnID = nullptr;

namespace {

// The version text ends with the build date in the form "Mar 13 2020".
const char* const kVersionText = "V1.2(2019.1.0.99403)" __DATE__;

// Lets the shared code refresh and read the dialog's pages.
void ConnectDialogHooks() {
  gl_refreshPage1Hook = Set_Dlg_Tab1;
  void (*const shows[8])() = {nullptr,      Set_Dlg_Tab1, Set_Dlg_Tab2, Set_Dlg_Tab3,
                              Set_Dlg_Tab4, Set_Dlg_Tab5, Set_Dlg_Tab6, Set_Dlg_Tab7};
  void (*const reads[8])() = {nullptr,      Get_Dlg_Tab1, Get_Dlg_Tab2, Get_Dlg_Tab3,
                              Get_Dlg_Tab4, Get_Dlg_Tab5, Get_Dlg_Tab6, Get_Dlg_Tab7};
  for (int page = 0; page < 8; ++page) {
    gl_setDlgTabHook[page] = shows[page];
    gl_getDlgTabHook[page] = reads[page];
  }
}

}  // namespace

bool MacroCommandCallback(char*, char**) {
  return Guarded("the macro command", false, [] {
    AddOnLock lock;
    return true;
  });
}

void StateChangeCallback(StateChange_e, Set_pa) {}

void MenuCallback() {
  LockedEntry("the dialog", [] {
    if (!Check_Model()) return;
    BuildDialog1(kTecGUIMainDialog);
    TecGUIDialogLaunch(Dialog1Manager);
  });
}

extern "C" SABRE_EXPORT void InitTecAddOn113(void) {
  TecUtilLockOn();
  SetCurrentAddOn(AddOnKind::Dialog);
  ConnectDialogHooks();
  Guarded("the registration of Sabrevane", [] {
    AddOnID = TecUtilAddOnRegister(110, "Sabrevane", kVersionText, SABRE_AUTHOR);
    TecUtilMacroAddCommandCallback("Sabrevane", MacroCommandCallback);
    Register_State_Change_Listener(StateChangeCallback);
    TecUtilMenuAddOption("Tools", "Sabrevane", '\0', MenuCallback);
  });
  TecUtilLockOff();
}
