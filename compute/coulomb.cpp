#include "compute/coulomb.h"

#include <cmath>
#include <cstdint>

#include "common/dialog_handles.h"
#include "common/globals.h"
#include "common/numerics.h"
#include "common/stress_kernels.h"
#include "common/utilities.h"
#include "compute/zone_passes.h"
#include "host/tecgui.h"
#include "host/tecutil.h"

namespace {

// False when the command's cumulative range names a zone that does not exist.
bool Coulomb_Failure_Stress(bool command) {
  // Summed in 64 bits: a command may give any 32-bit values.
  if (int64_t{gl_toggle[41]} + gl_toggle[42] + gl_toggle[43] == 0) return true;
  if (command) {
    gl_cohesion[1] = std::fabs(gl_cohesion[1]);
    gl_friction[1] = std::fabs(gl_friction[1]);
    gl_tension[1] = std::fabs(gl_tension[1]);
  }
  Adjust_Dlg();
  const double scale = gl_stress_scale;
  PlaneFrame frame;
  plane_frame(gl_strike[0], gl_dip[0], gl_rot, frame);
  const CfsParams params = cfs_params(gl_friction[1], gl_rake[0], gl_cohesion[1], gl_tension[1]);

  int32_t stressVar[6];
  for (int c = 0; c < 6; ++c) stressVar[c] = TecUtilVarGetNumByName(kStressComponentNames[c]);
  int32_t cfsVar = 0, stepVar = 0, cumVar = 0;
  if (gl_toggle[41] == 1) {
    Create_Var_Double("CFS");
    cfsVar = TecUtilVarGetNumByName("CFS");
  }
  if (gl_toggle[42] == 1) {
    Create_Var_Double("D_CFS_S");
    stepVar = TecUtilVarGetNumByName("D_CFS_S");
  }
  if (gl_toggle[43] == 1) {
    Create_Var_Double("D_CFS_C");
    cumVar = TecUtilVarGetNumByName("D_CFS_C");
  }
  // Scratch: the CFS of every node and zone, for the passes that combine zones. The host's
  // name lookup ignores letter case.
  Create_Var_Double("Dummy");
  const int32_t scratchVar = TecUtilVarGetNumByName("dummy");

  if (!command) {
    TecGUIButtonSetText(Calculate4_BTN_T4_1, "Running");
    TecGUISetSensitivity(Calculate4_BTN_T4_1, false);
  }

  const int64_t numNodes = gl_numNodesFEM;
  for (int32_t i = 1; i <= gl_numZonesFEM; ++i) {
    const int32_t z = gl_numZonesFEM_arr[i];
    FieldData_pa in[6];
    for (int c = 0; c < 6; ++c) in[c] = TecUtilDataValueGetReadableNativeRef(z, stressVar[c]);
    FieldData_pa out = TecUtilDataValueGetWritableNativeRef(z, scratchVar);
    // "CFS" receives the scratch value as stored (the copy pass, done in passing); a scratch
    // variable of another data type than double is read back for its rounded value.
    FieldData_pa result = cfsVar ? TecUtilDataValueGetWritableNativeRef(z, cfsVar) : nullptr;
    const bool exact = TecUtilDataValueGetType(z, scratchVar) == FieldDataType_Double;
    TecUtilStatusStartPercentDone("Running ...", false, true);
    Node_Progress progress(numNodes);
    for (int64_t k = 1; k <= numNodes; ++k) {
      double comp[6];
      for (int c = 0; c < 6; ++c) comp[c] = TecUtilDataValueGetByRef(in[c], k);
      const double cfs = coulomb_failure_stress(plane_stress(comp, scale, frame), params);
      TecUtilDataValueSetByRef(out, k, cfs);
      if (result)
        TecUtilDataValueSetByRef(result, k, exact ? cfs : TecUtilDataValueGetByRef(out, k));
      progress(k);
    }
    TecUtilStatusFinishPercentDone();
  }

  if (gl_toggle[42] == 1) Step_Differences(scratchVar, stepVar, DiffRule::Marker);
  bool cumulativeDone = false;
  if (gl_toggle[43] == 1) {
    bool found = true;
    if (command) found = Lookup_Range_Zones(gl_firstZone[0], gl_secondZone[0]);
    if (found) {
      Cumulative_Differences(scratchVar, cumVar, gl_firstZone[0], gl_secondZone[0],
                             DiffRule::Marker);
      cumulativeDone = true;
    }
  }

  if (!command) {
    TecGUISetSensitivity(Calculate4_BTN_T4_1, true);
    TecGUIButtonSetText(Calculate4_BTN_T4_1, "Calculate");
  }
  Notify_Vars_Altered({cfsVar, stepVar, cumulativeDone ? cumVar : 0});
  Delete_Vars({scratchVar});
  return gl_toggle[43] != 1 || cumulativeDone;
}

}  // namespace

void Calculate_Dlg4() {
  Coulomb_Failure_Stress(false);
}

bool CmdCalculate_Dlg4() {
  return Coulomb_Failure_Stress(true);
}
