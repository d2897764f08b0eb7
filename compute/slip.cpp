#include "compute/slip.h"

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

int32_t Create_And_Find(const char* name) {
  Create_Var_Double(name);
  return TecUtilVarGetNumByName(name);
}

// False when the command's cumulative range names a zone that does not exist.
bool Slip_Dilation_Tendency(bool command) {
  // Summed in 64 bits: a command may give any 32-bit values.
  if (int64_t{gl_toggle[51]} + gl_toggle[52] + gl_toggle[53] == 0) return true;
  if (command) {
    if (gl_numZonesFEM == 1) gl_toggle[52] = gl_toggle[53] = 0;
    gl_cohesion[2] = std::fabs(gl_cohesion[2]);
    gl_friction[2] = std::fabs(gl_friction[2]);
  }
  Adjust_Dlg();
  const double scale = gl_stress_scale;
  PlaneFrame frame;
  plane_frame(gl_strike[1], gl_dip[1], gl_rot, frame);
  const double mu = std::tan(kPi * gl_friction[2] / 180.0);
  const double cohesion = gl_cohesion[2];

  int32_t stressVar[6];
  for (int c = 0; c < 6; ++c) stressVar[c] = TecUtilVarGetNumByName(kStressComponentNames[c]);
  const int32_t scratchST = Create_And_Find("dummy_ST");
  const int32_t scratchDT = Create_And_Find("dummy_DT");
  const int32_t scratchRake = Create_And_Find("dummy_STrake");
  int32_t stVar = 0, dtVar = 0, rakeVar = 0, stStepVar = 0, dtStepVar = 0, stCumVar = 0,
          dtCumVar = 0;
  if (gl_toggle[51] == 1) {
    stVar = Create_And_Find("ST");
    dtVar = Create_And_Find("DT");
    rakeVar = Create_And_Find("ST_rake");
  }
  if (gl_toggle[52] == 1) {
    stStepVar = Create_And_Find("D_ST_S");
    dtStepVar = Create_And_Find("D_DT_S");
  }
  if (gl_toggle[53] == 1) {
    stCumVar = Create_And_Find("D_ST_C");
    dtCumVar = Create_And_Find("D_DT_C");
  }

  if (!command) {
    TecGUIButtonSetText(Calculate5_BTN_T5_1, "Running");
    TecGUISetSensitivity(Calculate5_BTN_T5_1, false);
  }

  const int64_t numNodes = gl_numNodesFEM;
  for (int32_t i = 1; i <= gl_numZonesFEM; ++i) {
    const int32_t z = gl_numZonesFEM_arr[i];
    FieldData_pa in[6];
    for (int c = 0; c < 6; ++c) in[c] = TecUtilDataValueGetReadableNativeRef(z, stressVar[c]);
    FieldData_pa outST = TecUtilDataValueGetWritableNativeRef(z, scratchST);
    FieldData_pa outDT = TecUtilDataValueGetWritableNativeRef(z, scratchDT);
    FieldData_pa outRake = TecUtilDataValueGetWritableNativeRef(z, scratchRake);
    // "ST", "DT" and "ST_rake" receive the scratch values as stored (the copy pass, done in
    // passing); scratch variables of another data type than double are read back.
    const bool results = gl_toggle[51] == 1;
    FieldData_pa resST = results ? TecUtilDataValueGetWritableNativeRef(z, stVar) : nullptr;
    FieldData_pa resDT = results ? TecUtilDataValueGetWritableNativeRef(z, dtVar) : nullptr;
    FieldData_pa resRake = results ? TecUtilDataValueGetWritableNativeRef(z, rakeVar) : nullptr;
    const bool exact = TecUtilDataValueGetType(z, scratchST) == FieldDataType_Double &&
                       TecUtilDataValueGetType(z, scratchDT) == FieldDataType_Double &&
                       TecUtilDataValueGetType(z, scratchRake) == FieldDataType_Double;
    TecUtilStatusStartPercentDone("Running ...", false, true);
    Node_Progress progress(numNodes);
    auto store = [&](int64_t k, const Tendencies& t) {
      TecUtilDataValueSetByRef(outST, k, t.ST);
      TecUtilDataValueSetByRef(outRake, k, t.STrake);
      TecUtilDataValueSetByRef(outDT, k, t.DT);
      if (results) {
        TecUtilDataValueSetByRef(resST, k, exact ? t.ST : TecUtilDataValueGetByRef(outST, k));
        TecUtilDataValueSetByRef(resDT, k, exact ? t.DT : TecUtilDataValueGetByRef(outDT, k));
        TecUtilDataValueSetByRef(resRake, k,
                                 exact ? t.STrake : TecUtilDataValueGetByRef(outRake, k));
      }
      progress(k);
    };
    For_Node_Pairs(
        in, numNodes,
        [&](int64_t k, const double c0[6], const double c1[6]) {
          Tendencies t0, t1;
          slip_dilation_tendency_pair(c0, c1, scale, frame, mu, cohesion, t0, t1);
          store(k, t0);
          store(k + 1, t1);
        },
        [&](int64_t k, const double c0[6]) {
          store(k, slip_dilation_tendency(c0, scale, frame, mu, cohesion));
        });
    TecUtilStatusFinishPercentDone();
  }

  if (gl_toggle[52] == 1) {
    Step_Differences(scratchST, stStepVar, DiffRule::Marker);
    Step_Differences(scratchDT, dtStepVar, DiffRule::Plain);
  }
  bool cumulativeDone = false;
  if (gl_toggle[53] == 1) {
    bool found = true;
    if (command) found = Lookup_Range_Zones(gl_firstZone[1], gl_secondZone[1]);
    if (found) {
      Cumulative_Differences(scratchST, stCumVar, gl_firstZone[1], gl_secondZone[1],
                             DiffRule::Marker);
      Cumulative_Differences(scratchDT, dtCumVar, gl_firstZone[1], gl_secondZone[1],
                             DiffRule::Plain);
      cumulativeDone = true;
    }
  }

  if (!command) {
    TecGUISetSensitivity(Calculate5_BTN_T5_1, true);
    TecGUIButtonSetText(Calculate5_BTN_T5_1, "Calculate");
  }
  Notify_Vars_Altered({stVar, dtVar, rakeVar, stStepVar, dtStepVar, cumulativeDone ? stCumVar : 0,
                       cumulativeDone ? dtCumVar : 0});
  Delete_Vars({scratchST, scratchDT, scratchRake});
  return gl_toggle[53] != 1 || cumulativeDone;
}

}  // namespace

void Calculate_Dlg5() {
  Slip_Dilation_Tendency(false);
}

bool CmdCalculate_Dlg5() {
  return Slip_Dilation_Tendency(true);
}
