#include "gui/computations.h"

#include <string>
#include <vector>

#include "common/slip_probability_settings.h"
#include "common/surface_zones.h"
#include "gui/browse_file.h"
#include "gui/dialog_callbacks.h"
#include "gui/dialog_handles.h"
#include "host/tecgui.h"

namespace {

const char* const kRunning = "Running";
const char* const kCalculate = "Calculate";

void Sensitive(int32_t control, bool sensitive) {
  TecGUISetSensitivity(control, sensitive);
}

// Page refreshes need the dialog built.
bool DialogBuilt() {
  return Dialog1Manager != kTecGUIBadId;
}

// Page 7 after a run: the pressed button back and insensitive, both loads sensitive; after a
// successful run the page is shown and read again.
void FinishPage7(int32_t pressed, bool ok) {
  TecGUIButtonSetText(pressed, kCalculate);
  Sensitive(pressed, false);
  Sensitive(Load71_BTN_T7_1, true);
  Sensitive(Load72_BTN_T7_1, true);
  if (ok && DialogBuilt()) {
    Set_Dlg_Tab7();
    Get_Dlg_Tab7();
  }
}

// The dialog's side of every computation: which control shows what at each signal.
class DialogSide : public DialogPort {
 public:
  bool ChooseInputFile(const char* fileType) override { return Choose_Input_File(fileType); }

  void Loaded(Work work) override {
    switch (work) {
      case Work::Tvd:
        Sensitive(Calculate12_BTN_T1_1, true);
        break;
      case Work::MaterialFp:
        Sensitive(Calculate32_BTN_T3_1, true);
        Sensitive(Calculate31_BTN_T3_1, false);
        Sensitive(Load3_BTN_T3_1, false);
        break;
      case Work::IntSurface:
        Sensitive(Calculate61_BTN_T6_1, true);
        Sensitive(Load61_BTN_T6_1, false);
        break;
      case Work::ExtSurface:
        Sensitive(Calculate71_BTN_T7_1, true);
        Sensitive(Load71_BTN_T7_1, false);
        Sensitive(Calculate72_BTN_T7_1, false);
        Sensitive(Load72_BTN_T7_1, false);
        break;
      case Work::Polyline:
        Sensitive(Calculate72_BTN_T7_1, true);
        Sensitive(Calculate71_BTN_T7_1, false);
        Sensitive(Load71_BTN_T7_1, false);
        Sensitive(Load72_BTN_T7_1, false);
        break;
      default:
        break;
    }
  }

  // Geo-coordinates and TVD show their button running from the button callback; fault slip
  // shows nothing.
  void Running(Work work) override {
    running_[static_cast<int>(work)] = true;
    switch (work) {
      case Work::Stress:
        RunningInsensitive(Calculate2_BTN_T2_1);
        break;
      case Work::UniformFp:
        RunningInsensitive(Calculate31_BTN_T3_1);
        break;
      case Work::MaterialFp:
        TecGUIButtonSetText(Calculate32_BTN_T3_1, kRunning);
        break;
      case Work::Cfs:
        RunningInsensitive(Calculate4_BTN_T4_1);
        break;
      case Work::Tendency:
        RunningInsensitive(Calculate5_BTN_T5_1);
        break;
      case Work::PorePressure:
        RunningInsensitive(Calculate8_BTN_T8_1);
        break;
      case Work::SlipProbability:
        RunningInsensitive(Calculate82_BTN_T8_1);
        break;
      case Work::IntSurface:
        TecGUIButtonSetText(Calculate61_BTN_T6_1, kRunning);
        break;
      case Work::ExtSurface:
        TecGUIButtonSetText(Calculate71_BTN_T7_1, kRunning);
        break;
      case Work::Polyline:
        TecGUIButtonSetText(Calculate72_BTN_T7_1, kRunning);
        break;
      default:
        break;
    }
  }

  void Finished(Work work, bool ok) override {
    const bool shownRunning = running_[static_cast<int>(work)];
    running_[static_cast<int>(work)] = false;
    switch (work) {
      case Work::Tvd:
        TecGUIButtonSetText(Calculate12_BTN_T1_1, kCalculate);
        Sensitive(Calculate12_BTN_T1_1, false);
        Sensitive(Load1_BTN_T1_1, true);
        break;
      case Work::Stress:
        Done(Calculate2_BTN_T2_1);
        break;
      case Work::UniformFp:
        // A run stopped by its input check never showed "Running".
        if (ok || shownRunning) Done(Calculate31_BTN_T3_1);
        break;
      case Work::MaterialFp:
        // A new load is needed before the next per-material run.
        Sensitive(Load3_BTN_T3_1, true);
        TecGUIButtonSetText(Calculate32_BTN_T3_1, kCalculate);
        Sensitive(Calculate32_BTN_T3_1, false);
        Sensitive(Calculate31_BTN_T3_1, true);
        break;
      case Work::Cfs:
        Done(Calculate4_BTN_T4_1);
        break;
      case Work::Tendency:
        Done(Calculate5_BTN_T5_1);
        break;
      case Work::PorePressure:
        // A run stopped by its input check never showed "Running".
        if (ok || shownRunning) Done(Calculate8_BTN_T8_1);
        break;
      case Work::SlipProbability:
        if (ok || shownRunning) Done(Calculate82_BTN_T8_1);
        break;
      case Work::IntSurface:
        TecGUIButtonSetText(Calculate61_BTN_T6_1, kCalculate);
        Sensitive(Calculate61_BTN_T6_1, false);
        Sensitive(Load61_BTN_T6_1, true);
        if (ok && DialogBuilt()) {
          // The page's lists then show the new surface.
          Set_Dlg_Tab6();
          Get_Dlg_Tab6();
        }
        break;
      case Work::ExtSurface:
        FinishPage7(Calculate71_BTN_T7_1, ok);
        break;
      case Work::Polyline:
        FinishPage7(Calculate72_BTN_T7_1, ok);
        break;
      default:
        break;
    }
  }

  // Page 1 shows the rebuilt axes, once the dialog exists.
  void GeoFrameRebuilt() override {
    if (DialogBuilt()) Set_Dlg_Tab1();
  }

 public:
  // A work that stopped with an exception after showing "Running" ends as a failed one.
  void Abandon(Work work) noexcept {
    try {
      if (running_[static_cast<int>(work)]) Finished(work, false);
    } catch (...) {
      // The entry point's guard reports the failure.
    }
  }

 private:
  bool running_[static_cast<int>(Work::SlipProbability) + 1] = {};

  static void RunningInsensitive(int32_t button) {
    TecGUIButtonSetText(button, kRunning);
    Sensitive(button, false);
  }
  static void Done(int32_t button) {
    Sensitive(button, true);
    TecGUIButtonSetText(button, kCalculate);
  }
};

DialogSide& Side() {
  static DialogSide side;
  return side;
}

// Runs a computation with the dialog's run context; when it stops with an exception, its
// button ends as after a failed run before the exception goes on to the entry point's guard.
template <typename Computation>
auto Watched(Work work, Computation computation) {
  try {
    return computation(RunContext::Dialog(&Side()));
  } catch (...) {
    Side().Abandon(work);
    throw;
  }
}

}  // namespace

RunContext DialogRun() {
  return RunContext::Dialog(&Side());
}

void Calculate_Dlg11() {
  Watched(Work::GeoCoordinates, Geo_Coordinates);
}
bool Load_Dlg1() {
  return Load_Topography(DialogRun());
}
void Calculate_Dlg12() {
  Watched(Work::Tvd, True_Vertical_Depth);
}
void Calculate_Dlg2() {
  Watched(Work::Stress, Stress_Attributes);
}
void Calculate_Dlg31() {
  if (DialogBuilt()) {
    Get_Dlg_Tab3();
    Set_Dlg_Tab3();
  }
  Watched(Work::UniformFp, Uniform_FP);
}
bool Load_Dlg3() {
  return Load_Material_File(DialogRun());
}
void Calculate_Dlg32() {
  Watched(Work::MaterialFp, Per_Material_FP);
}
void Calculate_Dlg4() {
  Watched(Work::Cfs, Coulomb_Failure_Stress);
}
void Calculate_Dlg5() {
  Watched(Work::Tendency, Slip_Dilation_Tendency);
}
bool Load_Dlg61() {
  return Load_Internal_Surface(DialogRun());
}
bool Calculate_Dlg61() {
  return Watched(Work::IntSurface, Internal_Surface);
}
bool Calculate_Dlg62() {
  return Watched(Work::FaultSlip, Fault_Slip);
}
bool Load_Dlg71() {
  return Load_External_Surface(DialogRun());
}
bool Load_Dlg72() {
  return Load_External_Polyline(DialogRun());
}
bool Calculate_Dlg71() {
  return Watched(Work::ExtSurface, External_Surface);
}
bool Calculate_Dlg72() {
  return Watched(Work::Polyline, External_Polyline);
}
void Calculate_Dlg8() {
  Watched(Work::PorePressure, Pore_Pressure);
}
bool Calculate_Dlg82() {
  gl_slipProbability = SlipSettingsOfPage();
  return Watched(Work::SlipProbability, Slip_Probability);
}

void Fault_to_List(int32_t list, int32_t item) {
  TecGUIListDeleteAllItems(list);
  const std::vector<std::string> names = InternalSurfaceNames();
  for (const std::string& name : names) TecGUIListAppendItem(list, name.c_str());
  if (names.size() >= 2) {
    TecGUIListSetSelectedItem(list, item);
    TecGUIListSetTopItemNum(list, item);
  }
}
