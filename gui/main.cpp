// Registration of the interactive add-on: the add-on itself, a macro-command identifier and a
// state-change listener that do nothing, and the menu entry that opens the dialog.
#include "gui/main.h"

#include "common/addon.h"
#include "common/utilities.h"
#include "gui/dialog_callbacks.h"
#include "gui/dialog_handles.h"
#include "gui/dialog_layout.h"
#include "host/tecgui.h"

#ifndef SABRE_AUTHOR
#define SABRE_AUTHOR ""
#endif

AddOn_pa AddOnID = nullptr;

namespace {

// The version text ends with the build date in the form "Mar 13 2020".
const char* const kVersionText = "V1.2(2019.1.0.99403)" __DATE__;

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
  Guarded("the registration of Sabrevane", [] {
    AddOnID = TecUtilAddOnRegister(110, "Sabrevane", kVersionText, SABRE_AUTHOR);
    TecUtilMacroAddCommandCallback("Sabrevane", MacroCommandCallback);
    Register_State_Change_Listener(StateChangeCallback);
    TecUtilMenuAddOption("Tools", "Sabrevane", '\0', MenuCallback);
  });
  TecUtilLockOff();
}
