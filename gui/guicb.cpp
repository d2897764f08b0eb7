// Controller of the dialog. Every page has a show operation (parameters into the controls) and
// a read operation (controls into the parameters, normalised, sensitivity rules, then show), so
// that a page always shows what is stored.
#include "gui/guicb.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "common/addon.h"
#include "common/browse_file.h"
#include "common/dialog_handles.h"
#include "common/globals.h"
#include "common/numerics.h"
#include "common/utilities.h"
#include "gui/computations.h"
#include "gui/main.h"
#include "gui/read_write_ini.h"
#include "host/tecgui.h"
#include "host/tecutil.h"

namespace {

const char* const kAngleFormat = "%8.3f";
const char* const kScaleFormat = "%10.3e";
const char* const kRunning = "Running";
const char* const kCalculate = "Calculate";

void ShowToggle(int32_t toggle, int element) {
  TecGUIToggleSet(toggle, gl_toggle[element] != 0);
}
void ShowValue(int32_t field, double value) {
  TecGUITextFieldSetDouble(field, value, kAngleFormat);
}
void ShowScale(int32_t field, double value) {
  TecGUITextFieldSetDouble(field, value, kScaleFormat);
}
// True while the field shows exactly the text the show operation writes for value.
bool ShowsStoredValue(int32_t field, double value, const char* format) {
  char* text = TecGUITextFieldGetString(field);
  char shown[128];
  std::snprintf(shown, sizeof shown, format, value);
  const bool same = text != nullptr && std::strcmp(text, shown) == 0;
  TecUtilStringDealloc(&text);
  return same;
}
// Only a text that the person changed is converted: the text the dialog wrote for the stored
// value keeps that value exactly (not rounded to the shown digits). A text that is not a
// number leaves the parameter as it is.
void ReadValue(int32_t field, double& value, const char* format = kAngleFormat) {
  if (ShowsStoredValue(field, value, format)) return;
  double typed = 0;
  if (TecGUITextFieldGetDouble(field, &typed)) value = typed;
}
// Friction angle and cohesion of a strength slot, and its tensile strength when a field is
// given; kept as absolute values.
void ReadStrength(int slot, int32_t frictionField, int32_t cohesionField) {
  ReadValue(frictionField, gl_friction[slot]);
  ReadValue(cohesionField, gl_cohesion[slot]);
  gl_friction[slot] = std::fabs(gl_friction[slot]);
  gl_cohesion[slot] = std::fabs(gl_cohesion[slot]);
}
void ReadStrength(int slot, int32_t frictionField, int32_t cohesionField, int32_t tensionField) {
  ReadStrength(slot, frictionField, cohesionField);
  ReadValue(tensionField, gl_tension[slot]);
  gl_tension[slot] = std::fabs(gl_tension[slot]);
}
// Summed in 64 bits: the settings file may hold any 32-bit values.
int64_t SumToggles(int first, int last) {
  int64_t sum = 0;
  for (int i = first; i <= last; ++i) sum += gl_toggle[i];
  return sum;
}
void Sensitive(int32_t control, bool sensitive) {
  TecGUISetSensitivity(control, sensitive);
}

// Zone slot of page 4 (slot 0) or page 5 (slot 1) within 1..gl_numZonesFEM.
void ClampZoneSlot(int slot) {
  const int32_t n = gl_numZonesFEM;
  if (gl_firstZone[slot] > n) gl_firstZone[slot] = n;
  if (gl_secondZone[slot] > n) gl_secondZone[slot] = n;
  if (gl_firstZone[slot] < 1) gl_firstZone[slot] = 1;
  if (gl_secondZone[slot] < 1) gl_secondZone[slot] = n;
}

// With one FE zone there are no steps to compare: the step and cumulative switches are off
// and cannot be switched on.
void ApplyOneZoneRule(int stepToggle, int cumulativeToggle, int32_t stepControl,
                      int32_t cumulativeControl) {
  if (gl_numZonesFEM == 1) {
    gl_toggle[stepToggle] = 0;
    gl_toggle[cumulativeToggle] = 0;
    TecGUIToggleSet(stepControl, false);
    TecGUIToggleSet(cumulativeControl, false);
    Sensitive(stepControl, false);
    Sensitive(cumulativeControl, false);
  } else {
    Sensitive(stepControl, true);
    Sensitive(cumulativeControl, true);
  }
}

void ShowAllThenReadAll() {
  Set_Dlg_Tab1();
  Get_Dlg_Tab1();
  Set_Dlg_Tab2();
  Get_Dlg_Tab2();
  Set_Dlg_Tab3();
  Get_Dlg_Tab3();
  Set_Dlg_Tab4();
  Get_Dlg_Tab4();
  Set_Dlg_Tab5();
  Get_Dlg_Tab5();
  Set_Dlg_Tab6();
  Get_Dlg_Tab6();
  Set_Dlg_Tab7();
  Get_Dlg_Tab7();
}

// Start and end of a computation on its "Calculate" button.
void ButtonRunning(int32_t button, bool insensitive) {
  TecGUIButtonSetText(button, kRunning);
  if (insensitive) Sensitive(button, false);
}
void ButtonDone(int32_t button, bool sensitive) {
  Sensitive(button, sensitive);
  TecGUIButtonSetText(button, kCalculate);
}

}  // namespace

// ---- Showing the pages ----------------------------------------------------------------------

void Set_Dlg_Tab1() {
  ShowToggle(Toggle11_TOG_T1_1, 11);
  ShowToggle(Toggle12_TOG_T1_1, 12);
  ShowToggle(Toggle13_TOG_T1_1, 13);
  ShowValue(Edit11_TF_T1_1, gl_xyz_dir[0]);
  ShowValue(Edit12_TF_T1_1, gl_xyz_dir[1]);
  ShowValue(Edit13_TF_T1_1, gl_xyz_dir[2]);
  ShowValue(Edit14_TF_T1_1, gl_xyz_dir[3]);
  ShowValue(Edit15_TF_T1_1, gl_xyz_dir[4]);
  Sensitive(Edit15_TF_T1_1, false);
  ShowValue(Edit16_TF_T1_1, gl_xyz_dir[5]);
  Sensitive(Edit16_TF_T1_1, false);
  ShowScale(Edit17_TF_T1_1, gl_stress_scale);
  ShowScale(Edit18_TF_T1_1, gl_deform_scale);
}

void Set_Dlg_Tab2() {
  const int32_t toggles[] = {Toggle21_TOG_T2_1, Toggle22_TOG_T2_1, Toggle23_TOG_T2_1,
                             Toggle24_TOG_T2_1, Toggle25_TOG_T2_1, Toggle26_TOG_T2_1,
                             Toggle27_TOG_T2_1, Toggle28_TOG_T2_1, Toggle29_TOG_T2_1};
  for (int i = 0; i < 9; ++i) ShowToggle(toggles[i], 21 + i);
}

void Set_Dlg_Tab3() {
  ShowValue(Edit31_TF_T3_1, gl_friction[0]);
  ShowValue(Edit32_TF_T3_1, gl_cohesion[0]);
  ShowValue(Edit33_TF_T3_1, gl_tension[0]);
}

void Set_Dlg_Tab4() {
  ShowToggle(Toggle41_TOG_T4_1, 41);
  ShowToggle(Toggle42_TOG_T4_1, 42);
  ShowToggle(Toggle43_TOG_T4_1, 43);
  ShowValue(Edit41_TF_T4_1, gl_strike[0]);
  ShowValue(Edit42_TF_T4_1, gl_dip[0]);
  ShowValue(Edit43_TF_T4_1, gl_rake[0]);
  ShowValue(Edit44_TF_T4_1, gl_friction[1]);
  ShowValue(Edit45_TF_T4_1, gl_cohesion[1]);
  ShowValue(Edit46_TF_T4_1, gl_tension[1]);
  ClampZoneSlot(0);
  Zone_to_List(SL41_SLST_T4_1, gl_firstZone[0]);
  Zone_to_List(SL42_SLST_T4_1, gl_secondZone[0]);
}

void Set_Dlg_Tab5() {
  ShowToggle(Toggle51_TOG_T5_1, 51);
  ShowToggle(Toggle52_TOG_T5_1, 52);
  ShowToggle(Toggle53_TOG_T5_1, 53);
  ShowValue(Edit51_TF_T5_1, gl_strike[1]);
  ShowValue(Edit52_TF_T5_1, gl_dip[1]);
  ShowValue(Edit54_TF_T5_1, gl_friction[2]);
  ShowValue(Edit55_TF_T5_1, gl_cohesion[2]);
  ClampZoneSlot(1);
  Zone_to_List(SL51_SLST_T5_1, gl_firstZone[1]);
  Zone_to_List(SL52_SLST_T5_1, gl_secondZone[1]);
}

void Set_Dlg_Tab6() {
  ShowToggle(Toggle61_TOG_T6_1, 61);
  Fault_to_List(SL61_SLST_T6_1, gl_firstZone[2]);
  Fault_to_List(SL62_SLST_T6_1, gl_secondZone[2]);
}

void Set_Dlg_Tab7() {
  ShowToggle(Toggle71_TOG_T7_1, 71);
  ShowToggle(Toggle72_TOG_T7_1, 72);
  ShowToggle(Toggle73_TOG_T7_1, 73);
  ShowValue(Edit71_TF_T7_1, gl_friction[3]);
  ShowValue(Edit72_TF_T7_1, gl_cohesion[3]);
  ShowValue(Edit73_TF_T7_1, gl_tension[3]);
}

// ---- Reading the pages ----------------------------------------------------------------------

void Get_Dlg_Tab1() {
  const int32_t fields[] = {Edit11_TF_T1_1, Edit12_TF_T1_1, Edit13_TF_T1_1,
                            Edit14_TF_T1_1, Edit15_TF_T1_1, Edit16_TF_T1_1};
  double axes[6];
  for (int i = 0; i < 6; ++i) {
    axes[i] = gl_xyz_dir[i];
    ReadValue(fields[i], axes[i]);
    axes[i] = std::fmod(axes[i], 360.0);
  }
  // Parallel or opposite axes define no frame: the stored axes stay and are shown again.
  if (axes_parallel(axes)) {
    ShowError(ParallelAxesMessage(axes, "") + " and define no frame. The previous axes are kept.");
  } else {
    for (int i = 0; i < 6; ++i) gl_xyz_dir[i] = axes[i];
  }
  ReadValue(Edit17_TF_T1_1, gl_stress_scale, kScaleFormat);
  ReadValue(Edit18_TF_T1_1, gl_deform_scale, kScaleFormat);
  Sensitive(Calculate11_BTN_T1_1, SumToggles(11, 13) != 0);
  Sensitive(Calculate12_BTN_T1_1, false);
  Set_Dlg_Tab1();
}

void Get_Dlg_Tab2() {
  Sensitive(Calculate2_BTN_T2_1, SumToggles(21, 29) != 0);
  Set_Dlg_Tab2();
}

void Get_Dlg_Tab3() {
  ReadStrength(0, Edit31_TF_T3_1, Edit32_TF_T3_1, Edit33_TF_T3_1);
  Sensitive(Calculate32_BTN_T3_1, false);
  Sensitive(Load3_BTN_T3_1, true);
  Sensitive(Calculate31_BTN_T3_1, true);
  Set_Dlg_Tab3();
}

void Get_Dlg_Tab4() {
  ReadValue(Edit41_TF_T4_1, gl_strike[0]);
  ReadValue(Edit42_TF_T4_1, gl_dip[0]);
  ReadValue(Edit43_TF_T4_1, gl_rake[0]);
  ReadStrength(1, Edit44_TF_T4_1, Edit45_TF_T4_1, Edit46_TF_T4_1);
  gl_firstZone[0] = TecGUIListGetSelectedItem(SL41_SLST_T4_1);
  gl_secondZone[0] = TecGUIListGetSelectedItem(SL42_SLST_T4_1);
  ApplyOneZoneRule(42, 43, Toggle42_TOG_T4_1, Toggle43_TOG_T4_1);
  Sensitive(SL41_SLST_T4_1, gl_toggle[43] == 1);
  Sensitive(SL42_SLST_T4_1, gl_toggle[43] == 1);
  Sensitive(Calculate4_BTN_T4_1, SumToggles(41, 43) != 0);
  Set_Dlg_Tab4();
}

void Get_Dlg_Tab5() {
  ReadValue(Edit51_TF_T5_1, gl_strike[1]);
  ReadValue(Edit52_TF_T5_1, gl_dip[1]);
  ReadStrength(2, Edit54_TF_T5_1, Edit55_TF_T5_1);
  ApplyOneZoneRule(52, 53, Toggle52_TOG_T5_1, Toggle53_TOG_T5_1);
  Sensitive(SL51_SLST_T5_1, gl_toggle[53] != 0);
  Sensitive(SL52_SLST_T5_1, gl_toggle[53] != 0);
  Sensitive(Calculate5_BTN_T5_1, SumToggles(51, 53) != 0);
  Set_Dlg_Tab5();
}

// Toggle 61 is shown by Set_Dlg_Tab6 at the end.
void Get_Dlg_Tab6() {
  Sensitive(Calculate61_BTN_T6_1, false);
  Sensitive(Load61_BTN_T6_1, true);
  const bool twoSurfaces = TecGUIListGetItemCount(SL61_SLST_T6_1) >= 2;
  Sensitive(SL61_SLST_T6_1, twoSurfaces);
  Sensitive(SL62_SLST_T6_1, twoSurfaces);
  Sensitive(Calculate62_BTN_T6_1, twoSurfaces);
  if (twoSurfaces) {
    gl_firstZone[2] = TecGUIListGetSelectedItem(SL61_SLST_T6_1);
    gl_secondZone[2] = TecGUIListGetSelectedItem(SL62_SLST_T6_1);
  }
  Set_Dlg_Tab6();
}

void Get_Dlg_Tab7() {
  ReadStrength(3, Edit71_TF_T7_1, Edit72_TF_T7_1, Edit73_TF_T7_1);
  Sensitive(Calculate71_BTN_T7_1, false);
  Sensitive(Load71_BTN_T7_1, true);
  Sensitive(Calculate72_BTN_T7_1, false);
  Sensitive(Load72_BTN_T7_1, true);
  // The tension cut-off only with toggle 73; friction and cohesion with toggle 72 or 73.
  const bool coulomb = gl_toggle[73] != 0;
  const bool frictionUsed = coulomb || gl_toggle[72] != 0;
  Sensitive(Edit71_TF_T7_1, frictionUsed);
  Sensitive(Edit72_TF_T7_1, frictionUsed);
  Sensitive(Edit73_TF_T7_1, coulomb);
  Set_Dlg_Tab7();
}

void Zone_to_List(int32_t list, int32_t position) {
  TecGUIListDeleteAllItems(list);
  for (int32_t zone = 1; zone <= gl_numZonesFEM; ++zone) {
    char* name = nullptr;
    if (TecUtilZoneGetName(zone, &name) && name) TecGUIListAppendItem(list, name);
    TecUtilStringDealloc(&name);
  }
  TecGUIListSetSelectedItem(list, position);
  TecGUIListSetTopItemNum(list, position);
}

// ---- The dialog -----------------------------------------------------------------------------

void Dialog1Init_CB() {
  AddOnLock lock;
  Read_ini();
  Build_FE_Zone_List();
  Adjust_Dlg();
  ShowAllThenReadAll();
}

void Dialog1CloseButton_CB() {
  AddOnLock lock;
  Write_ini();
  Release_FE_Zone_List();
  TecGUIDialogDrop(Dialog1Manager);
}

namespace {
// A page switch reads every page, page 1 followed by a fresh geo frame.
void ReadAllPages() {
  AddOnLock lock;
  Get_Dlg_Tab1();
  Adjust_Dlg();
  Get_Dlg_Tab2();
  Get_Dlg_Tab3();
  Get_Dlg_Tab4();
  Get_Dlg_Tab5();
  Get_Dlg_Tab6();
  Get_Dlg_Tab7();
}
}  // namespace

void TAB1_TBA_D1_CB(const int32_t*) {
  ReadAllPages();
}
void TAB1_TBD_D1_CB(const int32_t*) {
  ReadAllPages();
}

// ---- Text fields: a committed edit reads the field's page ------------------------------------

#define SABRE_FIELD_CB(name, page) \
  int32_t name(const char*) {      \
    AddOnLock lock;                \
    Get_Dlg_Tab##page();           \
    return 1;                      \
  }
SABRE_FIELD_CB(Edit11_TF_T1_1_CB, 1)
SABRE_FIELD_CB(Edit12_TF_T1_1_CB, 1)
SABRE_FIELD_CB(Edit13_TF_T1_1_CB, 1)
SABRE_FIELD_CB(Edit14_TF_T1_1_CB, 1)
SABRE_FIELD_CB(Edit15_TF_T1_1_CB, 1)
SABRE_FIELD_CB(Edit16_TF_T1_1_CB, 1)
SABRE_FIELD_CB(Edit17_TF_T1_1_CB, 1)
SABRE_FIELD_CB(Edit18_TF_T1_1_CB, 1)
SABRE_FIELD_CB(Edit31_TF_T3_1_CB, 3)
SABRE_FIELD_CB(Edit32_TF_T3_1_CB, 3)
SABRE_FIELD_CB(Edit33_TF_T3_1_CB, 3)
SABRE_FIELD_CB(Edit41_TF_T4_1_CB, 4)
SABRE_FIELD_CB(Edit42_TF_T4_1_CB, 4)
SABRE_FIELD_CB(Edit43_TF_T4_1_CB, 4)
SABRE_FIELD_CB(Edit44_TF_T4_1_CB, 4)
SABRE_FIELD_CB(Edit45_TF_T4_1_CB, 4)
SABRE_FIELD_CB(Edit46_TF_T4_1_CB, 4)
SABRE_FIELD_CB(Edit51_TF_T5_1_CB, 5)
SABRE_FIELD_CB(Edit52_TF_T5_1_CB, 5)
SABRE_FIELD_CB(Edit54_TF_T5_1_CB, 5)
SABRE_FIELD_CB(Edit55_TF_T5_1_CB, 5)
SABRE_FIELD_CB(Edit71_TF_T7_1_CB, 7)
SABRE_FIELD_CB(Edit72_TF_T7_1_CB, 7)
SABRE_FIELD_CB(Edit73_TF_T7_1_CB, 7)
#undef SABRE_FIELD_CB

// ---- Toggles: store the new state, then read the toggle's page -------------------------------

#define SABRE_TOGGLE_CB(number, page)                              \
  void Toggle##number##_TOG_T##page##_1_CB(const int32_t* value) { \
    AddOnLock lock;                                                \
    gl_toggle[number] = (value && *value) ? 1 : 0;                 \
    Get_Dlg_Tab##page();                                           \
  }
SABRE_TOGGLE_CB(11, 1)
SABRE_TOGGLE_CB(12, 1)
SABRE_TOGGLE_CB(13, 1)
SABRE_TOGGLE_CB(21, 2)
SABRE_TOGGLE_CB(22, 2)
SABRE_TOGGLE_CB(23, 2)
SABRE_TOGGLE_CB(24, 2)
SABRE_TOGGLE_CB(25, 2)
SABRE_TOGGLE_CB(26, 2)
SABRE_TOGGLE_CB(27, 2)
SABRE_TOGGLE_CB(28, 2)
SABRE_TOGGLE_CB(29, 2)
SABRE_TOGGLE_CB(41, 4)
SABRE_TOGGLE_CB(42, 4)
SABRE_TOGGLE_CB(43, 4)
SABRE_TOGGLE_CB(51, 5)
SABRE_TOGGLE_CB(52, 5)
SABRE_TOGGLE_CB(53, 5)
SABRE_TOGGLE_CB(61, 6)
SABRE_TOGGLE_CB(71, 7)
SABRE_TOGGLE_CB(72, 7)
SABRE_TOGGLE_CB(73, 7)
#undef SABRE_TOGGLE_CB

// ---- Lists: store the selection and scroll it to the top; no page read -----------------------

#define SABRE_LIST_CB(name, list, slot)    \
  void name(const int32_t* value) {        \
    AddOnLock lock;                        \
    if (!value) return;                    \
    slot = *value;                         \
    TecGUIListSetTopItemNum(list, *value); \
  }
SABRE_LIST_CB(SL41_SLST_T4_1_CB, SL41_SLST_T4_1, gl_firstZone[0])
SABRE_LIST_CB(SL42_SLST_T4_1_CB, SL42_SLST_T4_1, gl_secondZone[0])
SABRE_LIST_CB(SL51_SLST_T5_1_CB, SL51_SLST_T5_1, gl_firstZone[1])
SABRE_LIST_CB(SL52_SLST_T5_1_CB, SL52_SLST_T5_1, gl_secondZone[1])
SABRE_LIST_CB(SL61_SLST_T6_1_CB, SL61_SLST_T6_1, gl_firstZone[2])
SABRE_LIST_CB(SL62_SLST_T6_1_CB, SL62_SLST_T6_1, gl_secondZone[2])
#undef SABRE_LIST_CB

// ---- Buttons ---------------------------------------------------------------------------------

void Adjust1_BTN_T1_1_CB() {
  AddOnLock lock;
  Adjust_Dlg();
}

void Calculate11_BTN_T1_1_CB() {
  AddOnLock lock;
  ButtonRunning(Calculate11_BTN_T1_1, false);
  Calculate_Dlg11();
  ButtonDone(Calculate11_BTN_T1_1, true);
}

// The topography load runs without the add-on lock.
void Load1_BTN_T1_1_CB() {
  Load_Dlg1();
}

void Calculate12_BTN_T1_1_CB() {
  AddOnLock lock;
  ButtonRunning(Calculate12_BTN_T1_1, true);
  Calculate_Dlg12();
  Sensitive(Load1_BTN_T1_1, true);
  ButtonDone(Calculate12_BTN_T1_1, true);
}

// The remaining computations own their button: they show it running once their input tests
// pass and leave it in its end state on every exit after that.
void Calculate2_BTN_T2_1_CB() {
  AddOnLock lock;
  Calculate_Dlg2();
}

void Calculate31_BTN_T3_1_CB() {
  AddOnLock lock;
  Calculate_Dlg31();
}

void Load3_BTN_T3_1_CB() {
  AddOnLock lock;
  Load_Dlg3();
}

// A model without "Material ID" stops before the start and leaves page 3 loaded.
void Calculate32_BTN_T3_1_CB() {
  AddOnLock lock;
  Calculate_Dlg32();
}

void Calculate4_BTN_T4_1_CB() {
  AddOnLock lock;
  Calculate_Dlg4();
}

void Calculate5_BTN_T5_1_CB() {
  AddOnLock lock;
  Calculate_Dlg5();
}

void Load61_BTN_T6_1_CB() {
  AddOnLock lock;
  Load_Dlg61();
}

void Calculate61_BTN_T6_1_CB() {
  AddOnLock lock;
  Calculate_Dlg61();
}

void Calculate62_BTN_T6_1_CB() {
  AddOnLock lock;
  Calculate_Dlg62();
}

void Load71_BTN_T7_1_CB() {
  AddOnLock lock;
  Load_Dlg71();
}

void Calculate71_BTN_T7_1_CB() {
  AddOnLock lock;
  Calculate_Dlg71();
}

void Load72_BTN_T7_1_CB() {
  AddOnLock lock;
  Load_Dlg72();
}

void Calculate72_BTN_T7_1_CB() {
  AddOnLock lock;
  Calculate_Dlg72();
}
