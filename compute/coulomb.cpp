#include "compute/coulomb.h"

#include <cmath>
#include <cstdint>

#include "common/geo_frame.h"
#include "common/globals.h"
#include "common/numerics.h"
#include "common/stress_kernels.h"
#include "common/utilities.h"
#include "compute/zone_passes.h"
#include "host/tecutil.h"

bool Coulomb_Failure_Stress(const RunContext& run) {
  const bool command = run.IsCommand();
  // Summed in 64 bits: a command may give any 32-bit values.
  if (int64_t{gl_toggle[41]} + gl_toggle[42] + gl_toggle[43] == 0) return true;
  if (command) {
    gl_cohesion[1] = std::fabs(gl_cohesion[1]);
    gl_friction[1] = std::fabs(gl_friction[1]);
    gl_tension[1] = std::fabs(gl_tension[1]);
  }
  Adjust_Dlg(run);
  const double scale = gl_stress_scale;
  PlaneFrame frame;
  plane_frame(gl_strike[0], gl_dip[0], scale, gl_rot, frame);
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
  // Scratch: the CFS of every node and zone, for the passes that combine zones; "CFS" receives
  // the scratch values as stored.
  const ScratchVars scratch({"Dummy"});
  const int32_t scratchVar = scratch[0];

  run.Running(Work::Cfs);

  const int32_t results[1] = {cfsVar};
  auto cfs = [&](const double c[6], double v[1]) {
    v[0] = coulomb_failure_stress(plane_stress(c, scale, frame), params);
  };
  Plane_Pass<1>(
      stressVar, scratch, results,
      [&](const double c0[6], const double c1[6], double v0[1], double v1[1]) {
        cfs(c0, v0);
        cfs(c1, v1);
      },
      cfs);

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

  run.Finished(Work::Cfs, gl_toggle[43] != 1 || cumulativeDone);
  Notify_Vars_Altered({cfsVar, stepVar, cumulativeDone ? cumVar : 0});
  return gl_toggle[43] != 1 || cumulativeDone;
}

bool CmdCalculate_Dlg4() {
  return Coulomb_Failure_Stress(RunContext::Command());
}
