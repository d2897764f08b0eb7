// Controller of the dialog. Every page has a show operation (parameters into the controls) and
// a read operation (controls into the parameters, normalised, sensitivity rules, then show), so
// that a page always shows what is stored.
#include "gui/dialog_callbacks.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/addon.h"
#include "common/globals.h"
#include "common/page_schema.h"
#include "common/surface_zones.h"
#include "common/utilities.h"
#include "gui/browse_file.h"
#include "gui/computations.h"
#include "gui/dialog_handles.h"
#include "gui/main.h"
#include "gui/settings_store.h"
#include "host/tecgui.h"
#include "host/tecutil.h"
#include "kernels/numerics.h"
#include "kernels/slip_probability_kernels.h"

namespace {

const char* const kAngleFormat = "%8.3f";
const char* const kScaleFormat = "%10.3e";
const char* const kRunning = "Running";
const char* const kCalculate = "Calculate";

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
// A whole number: the text the dialog wrote for it keeps it; a typed number that is whole and
// fits 32 bits is taken (1e3 as 1000), anything else leaves the parameter as it is.
void ShowInteger(int32_t field, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  TecGUITextFieldSetString(field, text);
}
void ReadInteger(int32_t field, int32_t& value) {
  char* text = TecGUITextFieldGetString(field);
  char shown[16];
  std::snprintf(shown, sizeof shown, "%d", static_cast<int>(value));
  const bool same = text != nullptr && std::strcmp(text, shown) == 0;
  TecUtilStringDealloc(&text);
  double typed = 0;
  if (same || !TecGUITextFieldGetDouble(field, &typed)) return;
  if (typed == std::floor(typed) && typed >= INT32_MIN && typed <= INT32_MAX)
    value = static_cast<int32_t>(typed);
}
void Sensitive(int32_t control, bool sensitive) {
  TecGUISetSensitivity(control, sensitive);
}

// The parameters of a page into their controls, in table order; the lists are the page's own.
void ShowPageFields(int page) {
  for (const PageParam& p : ParameterPage(page).params) {
    if (!p.control || p.kind == ParamKind::Zone || p.kind == ParamKind::Choice) continue;
    const int32_t control = ParamControl(page, p);
    if (p.kind == ParamKind::Toggle) {
      TecGUIToggleSet(control, *p.integer != 0);
    } else if (p.kind == ParamKind::Integer) {
      ShowInteger(control, *p.integer);
    } else if (p.kind == ParamKind::Scale) {
      ShowScale(control, *p.real);
    } else {
      ShowValue(control, *p.real);
    }
    if (p.fixed) Sensitive(control, false);
  }
}

// The text fields of a page into their parameters, in table order: axis angles reduced modulo
// 360 (sign kept), strengths kept as absolute values. Toggles store themselves when clicked.
// Parallel or opposite axes define no frame: the stored axes stay and are shown again.
void ReadPageFields(int page) {
  double axes[6];
  std::copy(gl_xyz_dir, gl_xyz_dir + 6, axes);
  bool axesRead = false;
  for (const PageParam& p : ParameterPage(page).params) {
    if (!p.control || p.kind == ParamKind::Zone || p.kind == ParamKind::Choice ||
        p.kind == ParamKind::Toggle)
      continue;
    const int32_t control = ParamControl(page, p);
    if (p.kind == ParamKind::AxisAngle) {
      double& axis = axes[p.real - gl_xyz_dir];
      ReadValue(control, axis, kAngleFormat);
      axis = std::fmod(axis, 360.0);
      axesRead = true;
      continue;
    }
    if (p.kind == ParamKind::Integer) {
      ReadInteger(control, *p.integer);
      continue;
    }
    ReadValue(control, *p.real, p.kind == ParamKind::Scale ? kScaleFormat : kAngleFormat);
    if (p.kind == ParamKind::Strength) *p.real = std::fabs(*p.real);
  }
  if (!axesRead) return;
  if (axes_parallel(axes)) {
    ShowError(ParallelAxesMessage(axes, "") + " and define no frame. The previous axes are kept.");
  } else {
    std::copy(axes, axes + 6, gl_xyz_dir);
  }
}

// Summed in 64 bits: the settings file may hold any 32-bit values.
int64_t SumToggles(int first, int last) {
  int64_t sum = 0;
  for (int i = first; i <= last; ++i) sum += gl_toggle[i];
  return sum;
}
// The zone pair of page 4 or page 5 within 1..gl_numZonesFEM.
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
  Set_Dlg_Tab8();
  Get_Dlg_Tab8();
}

// The choices of the source and stress-kind lists of page 8, in the order of their values.
const char* const kPoreSources[3] = {"Hydrostatic", "Gradient", "Model variable"};
const char* const kStressKinds[3] = {"From data set", "Total", "Effective"};

// The spreads of the uncertain inputs of the probability of slip, and the two ways of the stress
// factor (stress-factor mode 0 and 1).
const char* const kSpreads[3] = {"Fixed", "Uniform", "Normal"};
const char* const kFactorModes[2] = {"Each principal stress", "Deviatoric part"};

template <size_t N>
void Choices_to_List(int32_t list, const char* const (&items)[N], int32_t value) {
  TecGUIListDeleteAllItems(list);
  for (const char* item : items) TecGUIListAppendItem(list, item);
  const int32_t position = value >= 0 && value < static_cast<int32_t>(N) ? value + 1 : 1;
  TecGUIListSetSelectedItem(list, position);
}

// The controls of each uncertain input of page 8, in the order of the slipprob command: the
// list of its spread, its first and its second number.
struct SlipInputControls {
  int32_t spread, first, second;
};
SlipInputControls SlipInput(int i) {
  const SlipInputControls controls[kSlipInputs] = {
      {SL101_SLST_T8_1, Edit101_TF_T8_1, Edit111_TF_T8_1},
      {SL102_SLST_T8_1, Edit102_TF_T8_1, Edit112_TF_T8_1},
      {SL103_SLST_T8_1, Edit103_TF_T8_1, Edit113_TF_T8_1},
      {SL104_SLST_T8_1, Edit104_TF_T8_1, Edit114_TF_T8_1},
      {SL105_SLST_T8_1, Edit105_TF_T8_1, Edit115_TF_T8_1},
      {SL106_SLST_T8_1, Edit106_TF_T8_1, Edit116_TF_T8_1},
      {SL107_SLST_T8_1, Edit107_TF_T8_1, Edit117_TF_T8_1},
      {SL108_SLST_T8_1, Edit108_TF_T8_1, Edit118_TF_T8_1}};
  return controls[i];
}

// The pressure increases as their field shows them: each as "%g" writes it (as in the names
// of the results), apart by a blank.
std::string PressureIncreasesText() {
  std::string text;
  const int count = std::clamp(gl_slip_dp_count, 0, kSlipPressureIncreases);
  for (int i = 0; i < count; ++i) {
    char number[32];
    std::snprintf(number, sizeof number, "%g", gl_slip_dp[i]);
    text += (i ? " " : "") + std::string(number);
  }
  return text;
}

// The pressure increases typed into their field, blank-separated. The text the dialog wrote
// keeps the stored numbers exactly; a word that is not a number leaves them as they are, and
// so does a list of none or more than eight, with the message of the command.
void ReadPressureIncreases() {
  char* text = TecGUITextFieldGetString(Edit127_TF_T8_1);
  if (!text) return;
  const std::string typed = text;
  TecUtilStringDealloc(&text);
  if (typed == PressureIncreasesText()) return;
  std::vector<double> values;
  const char* p = typed.c_str();
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0') break;
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    if (end == p || (*end != ' ' && *end != '\t' && *end != '\0') || !std::isfinite(v)) return;
    values.push_back(v);
    p = end;
  }
  if (values.empty() || values.size() > static_cast<size_t>(kSlipPressureIncreases)) {
    ShowError("Give 1 to 8 pressure increases.");
    return;
  }
  gl_slip_dp_count = static_cast<int32_t>(values.size());
  for (int i = 0; i < kSlipPressureIncreases; ++i)
    gl_slip_dp[i] = i < gl_slip_dp_count ? values[static_cast<size_t>(i)] : 0.0;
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

// A computation on its button, run by the button's callback: "Running" while it runs, then
// "Calculate" and sensitive (after `alsoSensitive`, when given), also when the computation
// stops with an exception.
class ButtonRun {
 public:
  ButtonRun(int32_t button, bool insensitive, int32_t alsoSensitive = kTecGUIBadId)
      : button_(button), alsoSensitive_(alsoSensitive) {
    ButtonRunning(button, insensitive);
  }
  ~ButtonRun() {
    try {
      if (alsoSensitive_ != kTecGUIBadId) Sensitive(alsoSensitive_, true);
      ButtonDone(button_, true);
    } catch (...) {
      // The entry point's guard reports the failure.
    }
  }
  ButtonRun(const ButtonRun&) = delete;
  ButtonRun& operator=(const ButtonRun&) = delete;

 private:
  int32_t button_, alsoSensitive_;
};

// The FE zones the dialog was filled from when it opened: number, name and size of each. The
// dialog does not follow the data set while it is open, so a Calculate or Load on another data
// set would compute on zones its lists no longer name.
struct FilledZone {
  int32_t zone;
  std::string name;
  int64_t nodes, elems;
  bool operator==(const FilledZone& o) const {
    return zone == o.zone && name == o.name && nodes == o.nodes && elems == o.elems;
  }
};

std::vector<FilledZone> CurrentFeZones() {
  int64_t nodes = 0, elems = 0;
  std::vector<FilledZone> zones;
  for (int32_t z : FE_Zones_Of_Data_Set(&nodes, &elems)) {
    char* name = nullptr;
    FilledZone f{z, "", nodes, elems};
    if (TecUtilZoneGetName(z, &name) && name) f.name = name;
    TecUtilStringDealloc(&name);
    zones.push_back(std::move(f));
  }
  return zones;
}

struct FilledFrom {
  bool open = false;
  std::vector<FilledZone> zones;
};
FilledFrom& DialogFilledFrom() {
  static FilledFrom filled;
  return filled;
}

// True when the data set holds the zones the dialog was filled from; otherwise says so and
// the work is not started.
bool SameDataSetAsOpened() {
  const FilledFrom& filled = DialogFilledFrom();
  if (!filled.open || CurrentFeZones() == filled.zones) return true;
  ShowError(
      "The data set has changed since the dialog was opened. Close the dialog and open it "
      "again!");
  return false;
}

// A Calculate or Load button's work under the add-on lock, on the data set of the dialog only.
template <typename Work>
void DialogWork(const char* what, Work work) {
  LockedEntry(what, [&] {
    if (SameDataSetAsOpened()) work();
  });
}

}  // namespace

// ---- Showing the pages ----------------------------------------------------------------------

void Set_Dlg_Tab1() {
  ShowPageFields(1);
}

void Set_Dlg_Tab2() {
  ShowPageFields(2);
}

void Set_Dlg_Tab3() {
  ShowPageFields(3);
}

void Set_Dlg_Tab4() {
  ShowPageFields(4);
  ClampZoneSlot(kPairCoulomb);
  Zone_to_List(SL41_SLST_T4_1, gl_firstZone[kPairCoulomb]);
  Zone_to_List(SL42_SLST_T4_1, gl_secondZone[kPairCoulomb]);
}

void Set_Dlg_Tab5() {
  ShowPageFields(5);
  ClampZoneSlot(kPairTendency);
  Zone_to_List(SL51_SLST_T5_1, gl_firstZone[kPairTendency]);
  Zone_to_List(SL52_SLST_T5_1, gl_secondZone[kPairTendency]);
}

void Set_Dlg_Tab6() {
  ShowPageFields(6);
  // With two or more internal surfaces the reference list shows another surface than the
  // moving list: a block has no slip relative to itself.
  const int32_t surfaces = static_cast<int32_t>(InternalSurfaceNames().size());
  const int32_t moving = gl_firstZone[kPairBlocks];
  if (surfaces >= 2 && moving >= 1 && moving <= surfaces && gl_secondZone[kPairBlocks] == moving)
    gl_secondZone[kPairBlocks] = moving % surfaces + 1;
  Fault_to_List(SL61_SLST_T6_1, gl_firstZone[kPairBlocks]);
  Fault_to_List(SL62_SLST_T6_1, gl_secondZone[kPairBlocks]);
}

void Set_Dlg_Tab7() {
  ShowPageFields(7);
}

void Set_Dlg_Tab8() {
  ShowPageFields(8);
  Choices_to_List(SL81_SLST_T8_1, kPoreSources, gl_pore_source);
  Choices_to_List(SL82_SLST_T8_1, kStressKinds, gl_stress_kind);
  TecGUITextFieldSetString(Edit93_TF_T8_1, gl_PoreVarName);
  ClampZoneSlot(kPairPore);
  Zone_to_List(SL83_SLST_T8_1, gl_firstZone[kPairPore]);
  Zone_to_List(SL84_SLST_T8_1, gl_secondZone[kPairPore]);
  for (int i = 0; i < kSlipInputs; ++i)
    Choices_to_List(SlipInput(i).spread, kSpreads, gl_slip_spread[i]);
  Choices_to_List(SL109_SLST_T8_1, kFactorModes, gl_slip_mode);
  TecGUITextFieldSetString(Edit127_TF_T8_1, PressureIncreasesText().c_str());
}

// ---- Reading the pages ----------------------------------------------------------------------

void Get_Dlg_Tab1() {
  ReadPageFields(1);
  Sensitive(Calculate11_BTN_T1_1, SumToggles(kTogNorth, kTogVertical) != 0);
  Sensitive(Calculate12_BTN_T1_1, false);
  Set_Dlg_Tab1();
}

void Get_Dlg_Tab2() {
  Sensitive(Calculate2_BTN_T2_1, SumToggles(kTogPrincipal, kTogRatios) != 0);
  Set_Dlg_Tab2();
}

void Get_Dlg_Tab3() {
  ReadPageFields(3);
  Sensitive(Calculate32_BTN_T3_1, false);
  Sensitive(Load3_BTN_T3_1, true);
  Sensitive(Calculate31_BTN_T3_1, true);
  Set_Dlg_Tab3();
}

void Get_Dlg_Tab4() {
  ReadPageFields(4);
  gl_firstZone[kPairCoulomb] = TecGUIListGetSelectedItem(SL41_SLST_T4_1);
  gl_secondZone[kPairCoulomb] = TecGUIListGetSelectedItem(SL42_SLST_T4_1);
  ApplyOneZoneRule(kTogCfsStep, kTogCfsCumulative, Toggle42_TOG_T4_1, Toggle43_TOG_T4_1);
  Sensitive(SL41_SLST_T4_1, gl_toggle[kTogCfsCumulative] == 1);
  Sensitive(SL42_SLST_T4_1, gl_toggle[kTogCfsCumulative] == 1);
  Sensitive(Calculate4_BTN_T4_1, SumToggles(kTogCfs, kTogCfsCumulative) != 0);
  Set_Dlg_Tab4();
}

void Get_Dlg_Tab5() {
  ReadPageFields(5);
  ApplyOneZoneRule(kTogTendencyStep, kTogTendencyCumulative, Toggle52_TOG_T5_1, Toggle53_TOG_T5_1);
  Sensitive(SL51_SLST_T5_1, gl_toggle[kTogTendencyCumulative] != 0);
  Sensitive(SL52_SLST_T5_1, gl_toggle[kTogTendencyCumulative] != 0);
  Sensitive(Calculate5_BTN_T5_1, SumToggles(kTogTendency, kTogTendencyCumulative) != 0);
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
    gl_firstZone[kPairBlocks] = TecGUIListGetSelectedItem(SL61_SLST_T6_1);
    gl_secondZone[kPairBlocks] = TecGUIListGetSelectedItem(SL62_SLST_T6_1);
  }
  Set_Dlg_Tab6();
}

void Get_Dlg_Tab7() {
  ReadPageFields(7);
  Sensitive(Calculate71_BTN_T7_1, false);
  Sensitive(Load71_BTN_T7_1, true);
  Sensitive(Calculate72_BTN_T7_1, false);
  Sensitive(Load72_BTN_T7_1, true);
  // The tension cut-off only with toggle 73; friction and cohesion with toggle 72 or 73. The
  // effective results of the surface (toggle 74) take all three.
  const bool coulomb = gl_toggle[kTogExtCoulomb] != 0 || gl_toggle[kTogExtSurfacePore] != 0;
  const bool frictionUsed = coulomb || gl_toggle[kTogExtTendency] != 0;
  Sensitive(Edit71_TF_T7_1, frictionUsed);
  Sensitive(Edit72_TF_T7_1, frictionUsed);
  Sensitive(Edit73_TF_T7_1, coulomb);
  Set_Dlg_Tab7();
}

// The name of the pore-pressure variable, without blanks at either end; a name too long for
// the parameter leaves it as it is.
static void ReadPoreVarName() {
  char* text = TecGUITextFieldGetString(Edit93_TF_T8_1);
  if (!text) return;
  const char* begin = text;
  while (*begin == ' ' || *begin == '\t') ++begin;
  size_t length = std::strlen(begin);
  while (length > 0 && (begin[length - 1] == ' ' || begin[length - 1] == '\t')) --length;
  if (length < sizeof gl_PoreVarName) {
    std::memcpy(gl_PoreVarName, begin, length);
    gl_PoreVarName[length] = '\0';
  }
  TecUtilStringDealloc(&text);
}

// The fields of the chosen source only; the plane with the results on a plane, the rake with
// the effective CFS, the strengths with those and the most unstable plane.
void Get_Dlg_Tab8() {
  ReadPageFields(8);
  ReadPoreVarName();
  if (gl_pore_source < 0 || gl_pore_source > 2) gl_pore_source = 0;
  if (gl_stress_kind < 0 || gl_stress_kind > 2) gl_stress_kind = 0;
  gl_firstZone[kPairPore] = TecGUIListGetSelectedItem(SL83_SLST_T8_1);
  gl_secondZone[kPairPore] = TecGUIListGetSelectedItem(SL84_SLST_T8_1);
  ApplyOneZoneRule(kTogCriticalStep, kTogCriticalCumulative, Toggle86_TOG_T8_1, Toggle87_TOG_T8_1);
  const bool depth = gl_pore_source != 2;
  Sensitive(Edit81_TF_T8_1, gl_pore_source == 0);
  Sensitive(Edit82_TF_T8_1, gl_pore_source == 0);
  Sensitive(Edit83_TF_T8_1, gl_pore_source == 1);
  Sensitive(Edit84_TF_T8_1, depth);
  Sensitive(Edit85_TF_T8_1, !depth);
  Sensitive(Edit93_TF_T8_1, !depth);
  const bool cfs = gl_toggle[kTogEffectiveCfs] != 0;
  const bool critical = SumToggles(kTogCriticalChange, kTogCriticalCumulative) != 0;
  const bool plane = cfs || gl_toggle[kTogEffectiveSt] != 0 || critical;
  const bool optimal = gl_toggle[kTogOptimalChange] != 0;
  Sensitive(Edit87_TF_T8_1, plane);
  Sensitive(Edit88_TF_T8_1, plane);
  Sensitive(Edit89_TF_T8_1, cfs);
  // The internal surfaces and the polylines take the strengths of this page.
  const bool surfaces = gl_toggle[kTogIntSurfacePore] != 0 || gl_toggle[kTogPolylinePore] != 0;
  Sensitive(Edit90_TF_T8_1, plane || optimal || surfaces);
  Sensitive(Edit91_TF_T8_1, plane || optimal || surfaces);
  Sensitive(Edit92_TF_T8_1, cfs || critical || optimal || surfaces);
  Sensitive(SL83_SLST_T8_1, gl_toggle[kTogCriticalCumulative] == 1);
  Sensitive(SL84_SLST_T8_1, gl_toggle[kTogCriticalCumulative] == 1);
  Sensitive(Calculate8_BTN_T8_1, SumToggles(kTogPorePressure, kTogOptimalChange) != 0);

  // The probability of slip: the second number of a fixed input is not used; the plane with
  // its results; the turn of the stress and the changes of strike and dip with the results on
  // a plane (the given one or the surfaces'), since they do not change the most unstable
  // plane; the stress-factor mode unless the factor is a fixed 1; Calculate with a result on.
  ReadPressureIncreases();
  for (int32_t& spread : gl_slip_spread)
    if (spread < 0 || spread > 2) spread = 0;
  if (gl_slip_mode != 1) gl_slip_mode = 0;
  const bool slipPlane = gl_slip_results[kSlipPlaneResults] != 0;
  const bool slipPlanes = slipPlane || gl_slip_results[kSlipSurfaceResults] != 0;
  for (int i = 0; i < kSlipInputs; ++i) {
    const bool used = slipPlanes || (i != kInAzimuth && i != kInStrike && i != kInDip);
    Sensitive(SlipInput(i).spread, used);
    Sensitive(SlipInput(i).first, used);
    Sensitive(SlipInput(i).second, used && gl_slip_spread[i] != 0);
  }
  Sensitive(Edit121_TF_T8_1, slipPlane);
  Sensitive(Edit122_TF_T8_1, slipPlane);
  Sensitive(SL109_SLST_T8_1,
            gl_slip_spread[kInStressFactor] != 0 || gl_slip_first[kInStressFactor] != 1);
  Sensitive(Calculate82_BTN_T8_1, slipPlanes || gl_slip_results[kSlipOptimalResults] != 0);
  Set_Dlg_Tab8();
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
  LockedEntry("the dialog", [] {
    Read_ini();
    Build_FE_Zone_List();
    DialogFilledFrom() = {true, CurrentFeZones()};
    Adjust_Dlg(DialogRun());
    ShowAllThenReadAll();
  });
}

void Dialog1CloseButton_CB() {
  LockedEntry("the dialog", [] {
    Write_ini();
    Release_FE_Zone_List();
    DialogFilledFrom() = {};
    TecGUIDialogDrop(Dialog1Manager);
  });
}

namespace {
// A page switch reads every page, page 1 followed by a fresh geo frame.
void ReadAllPages() {
  LockedEntry("the dialog", [] {
    Get_Dlg_Tab1();
    Adjust_Dlg(DialogRun());
    Get_Dlg_Tab2();
    Get_Dlg_Tab3();
    Get_Dlg_Tab4();
    Get_Dlg_Tab5();
    Get_Dlg_Tab6();
    Get_Dlg_Tab7();
    Get_Dlg_Tab8();
  });
}
}  // namespace

void TAB1_TBA_D1_CB(const int32_t*) {
  ReadAllPages();
}
void TAB1_TBD_D1_CB(const int32_t*) {
  ReadAllPages();
}

// ---- Text fields: a committed edit reads the field's page ------------------------------------

#define SABRE_FIELD_CB(name, page)                          \
  int32_t name(const char*) {                               \
    LockedEntry("the dialog", [] { Get_Dlg_Tab##page(); }); \
    return 1;                                               \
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
SABRE_FIELD_CB(Edit81_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit82_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit83_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit84_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit85_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit86_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit87_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit88_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit89_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit90_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit91_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit92_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit93_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit101_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit102_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit103_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit104_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit105_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit106_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit107_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit108_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit111_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit112_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit113_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit114_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit115_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit116_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit117_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit118_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit121_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit122_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit123_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit124_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit125_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit126_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit127_TF_T8_1_CB, 8)
SABRE_FIELD_CB(Edit128_TF_T8_1_CB, 8)
#undef SABRE_FIELD_CB

// ---- Toggles: store the new state, then read the toggle's page -------------------------------

#define SABRE_TOGGLE_CB(number, page)                              \
  void Toggle##number##_TOG_T##page##_1_CB(const int32_t* value) { \
    LockedEntry("the dialog", [value] {                            \
      gl_toggle[number] = (value && *value) ? 1 : 0;               \
      Get_Dlg_Tab##page();                                         \
    });                                                            \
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

// The switches added later: control number and element of gl_toggle apart.
#define SABRE_SWITCH_CB(control, page, number)                      \
  void Toggle##control##_TOG_T##page##_1_CB(const int32_t* value) { \
    LockedEntry("the dialog", [value] {                             \
      gl_toggle[number] = (value && *value) ? 1 : 0;                \
      Get_Dlg_Tab##page();                                          \
    });                                                             \
  }
SABRE_SWITCH_CB(62, 6, kTogIntSurfacePore)
SABRE_SWITCH_CB(74, 7, kTogExtSurfacePore)
SABRE_SWITCH_CB(75, 7, kTogPolylinePore)
SABRE_SWITCH_CB(81, 8, kTogPorePressure + 0)
SABRE_SWITCH_CB(82, 8, kTogPorePressure + 1)
SABRE_SWITCH_CB(83, 8, kTogPorePressure + 2)
SABRE_SWITCH_CB(84, 8, kTogPorePressure + 3)
SABRE_SWITCH_CB(85, 8, kTogPorePressure + 4)
SABRE_SWITCH_CB(86, 8, kTogPorePressure + 5)
SABRE_SWITCH_CB(87, 8, kTogPorePressure + 6)
SABRE_SWITCH_CB(88, 8, kTogPorePressure + 7)
#undef SABRE_SWITCH_CB

// The switches of the probability of slip, parameters of their own.
#define SABRE_SLIP_SWITCH_CB(control, field)                 \
  void Toggle##control##_TOG_T8_1_CB(const int32_t* value) { \
    LockedEntry("the dialog", [value] {                      \
      field = (value && *value) ? 1 : 0;                     \
      Get_Dlg_Tab8();                                        \
    });                                                      \
  }
SABRE_SLIP_SWITCH_CB(101, gl_slip_results[kSlipPlaneResults])
SABRE_SLIP_SWITCH_CB(102, gl_slip_results[kSlipOptimalResults])
SABRE_SLIP_SWITCH_CB(103, gl_slip_results[kSlipSurfaceResults])
SABRE_SLIP_SWITCH_CB(104, gl_slip_independent)
#undef SABRE_SLIP_SWITCH_CB

// ---- Lists: store the selection and scroll it to the top; no page read -----------------------

#define SABRE_LIST_CB(name, list, slot)      \
  void name(const int32_t* value) {          \
    LockedEntry("the dialog", [value] {      \
      if (!value) return;                    \
      slot = *value;                         \
      TecGUIListSetTopItemNum(list, *value); \
    });                                      \
  }
SABRE_LIST_CB(SL41_SLST_T4_1_CB, SL41_SLST_T4_1, gl_firstZone[kPairCoulomb])
SABRE_LIST_CB(SL42_SLST_T4_1_CB, SL42_SLST_T4_1, gl_secondZone[kPairCoulomb])
SABRE_LIST_CB(SL51_SLST_T5_1_CB, SL51_SLST_T5_1, gl_firstZone[kPairTendency])
SABRE_LIST_CB(SL52_SLST_T5_1_CB, SL52_SLST_T5_1, gl_secondZone[kPairTendency])
SABRE_LIST_CB(SL61_SLST_T6_1_CB, SL61_SLST_T6_1, gl_firstZone[kPairBlocks])
SABRE_LIST_CB(SL62_SLST_T6_1_CB, SL62_SLST_T6_1, gl_secondZone[kPairBlocks])
SABRE_LIST_CB(SL83_SLST_T8_1_CB, SL83_SLST_T8_1, gl_firstZone[kPairPore])
SABRE_LIST_CB(SL84_SLST_T8_1_CB, SL84_SLST_T8_1, gl_secondZone[kPairPore])
#undef SABRE_LIST_CB

// The choices of page 8 (the source, the stress kind, the spreads of the uncertain inputs and
// the stress-factor mode): the choice's value, then the page is read (the fields of the
// choice change their sensitivity).
#define SABRE_CHOICE_CB(name, field, count)               \
  void name(const int32_t* value) {                       \
    LockedEntry("the dialog", [value] {                   \
      if (!value || *value < 1 || *value > count) return; \
      field = *value - 1;                                 \
      Get_Dlg_Tab8();                                     \
    });                                                   \
  }
SABRE_CHOICE_CB(SL81_SLST_T8_1_CB, gl_pore_source, 3)
SABRE_CHOICE_CB(SL82_SLST_T8_1_CB, gl_stress_kind, 3)
SABRE_CHOICE_CB(SL101_SLST_T8_1_CB, gl_slip_spread[0], 3)
SABRE_CHOICE_CB(SL102_SLST_T8_1_CB, gl_slip_spread[1], 3)
SABRE_CHOICE_CB(SL103_SLST_T8_1_CB, gl_slip_spread[2], 3)
SABRE_CHOICE_CB(SL104_SLST_T8_1_CB, gl_slip_spread[3], 3)
SABRE_CHOICE_CB(SL105_SLST_T8_1_CB, gl_slip_spread[4], 3)
SABRE_CHOICE_CB(SL106_SLST_T8_1_CB, gl_slip_spread[5], 3)
SABRE_CHOICE_CB(SL107_SLST_T8_1_CB, gl_slip_spread[6], 3)
SABRE_CHOICE_CB(SL108_SLST_T8_1_CB, gl_slip_spread[7], 3)
SABRE_CHOICE_CB(SL109_SLST_T8_1_CB, gl_slip_mode, 2)
#undef SABRE_CHOICE_CB

// ---- Buttons ---------------------------------------------------------------------------------

void Adjust1_BTN_T1_1_CB() {
  LockedEntry("the geo frame", [] { Adjust_Dlg(DialogRun()); });
}

void Calculate11_BTN_T1_1_CB() {
  DialogWork("geo-coordinates", [] {
    const ButtonRun run(Calculate11_BTN_T1_1, false);
    Calculate_Dlg11();
  });
}

// The topography load runs without the add-on lock.
void Load1_BTN_T1_1_CB() {
  Guarded("the topography file", [] {
    if (SameDataSetAsOpened()) Load_Dlg1();
  });
}

void Calculate12_BTN_T1_1_CB() {
  DialogWork("true vertical depth", [] {
    const ButtonRun run(Calculate12_BTN_T1_1, true, Load1_BTN_T1_1);
    Calculate_Dlg12();
  });
}

// The remaining computations own their button: they show it running once their input tests
// pass and leave it in its end state on every exit after that.
void Calculate2_BTN_T2_1_CB() {
  DialogWork("stress attributes", [] { Calculate_Dlg2(); });
}

void Calculate31_BTN_T3_1_CB() {
  DialogWork("fracture potential", [] { Calculate_Dlg31(); });
}

void Load3_BTN_T3_1_CB() {
  DialogWork("the material file", [] { Load_Dlg3(); });
}

// A model without "Material ID" stops before the start and leaves page 3 loaded.
void Calculate32_BTN_T3_1_CB() {
  DialogWork("fracture potential", [] { Calculate_Dlg32(); });
}

void Calculate4_BTN_T4_1_CB() {
  DialogWork("Coulomb failure stress", [] { Calculate_Dlg4(); });
}

void Calculate5_BTN_T5_1_CB() {
  DialogWork("slip and dilation tendency", [] { Calculate_Dlg5(); });
}

void Load61_BTN_T6_1_CB() {
  DialogWork("the internal surface file", [] { Load_Dlg61(); });
}

void Calculate61_BTN_T6_1_CB() {
  DialogWork("the internal surface", [] { Calculate_Dlg61(); });
}

void Calculate62_BTN_T6_1_CB() {
  DialogWork("fault slip", [] { Calculate_Dlg62(); });
}

void Load71_BTN_T7_1_CB() {
  DialogWork("the external surface file", [] { Load_Dlg71(); });
}

void Calculate71_BTN_T7_1_CB() {
  DialogWork("the external surface", [] { Calculate_Dlg71(); });
}

void Load72_BTN_T7_1_CB() {
  DialogWork("the external polyline file", [] { Load_Dlg72(); });
}

void Calculate72_BTN_T7_1_CB() {
  DialogWork("the external polyline", [] { Calculate_Dlg72(); });
}

void Calculate8_BTN_T8_1_CB() {
  DialogWork("pore pressure", [] { Calculate_Dlg8(); });
}

void Calculate82_BTN_T8_1_CB() {
  DialogWork("the probability of slip", [] { Calculate_Dlg82(); });
}
