/*
 * Computes the Coulomb failure stress on one fault plane and, where switched on, its step and
 * cumulative changes between zones. Plane, strengths and switches come from the gl_ globals. The
 * result variables are created first, the plane pass then fills the scratch variable, and both
 * kinds of difference are formed from that scratch, so they must follow the pass.
 */
#include "compute/coulomb.h"

#include <cmath>
#include <cstdint>

#include "common/geo_frame.h"
#include "common/globals.h"
#include "common/numerics.h"
#include "common/result_catalogue.h"
#include "common/stress_kernels.h"
#include "common/utilities.h"
#include "compute/zone_passes.h"
#include "host/tecutil.h"

bool Coulomb_Failure_Stress(const RunContext& run) {
  const bool command = run.IsCommand();
  // Summed in 64 bits: a command may give any 32-bit values.
  if (int64_t{gl_toggle[kTogCfs]} + gl_toggle[kTogCfsStep] + gl_toggle[kTogCfsCumulative] == 0)
    return true;
  // The absolute values go back into the globals and must be in place before cfs_params reads
  // them: a friction of -0.6 counts as 0.6.
  if (command) {
    gl_cohesion[kSlotCoulomb] = std::fabs(gl_cohesion[kSlotCoulomb]);
    gl_friction[kSlotCoulomb] = std::fabs(gl_friction[kSlotCoulomb]);
    gl_tension[kSlotCoulomb] = std::fabs(gl_tension[kSlotCoulomb]);
  }
  Adjust_Dlg(run);
  const double scale = gl_stress_scale;
  PlaneFrame frame;
  plane_frame(gl_strike[kPlaneCoulomb], gl_dip[kPlaneCoulomb], gl_rot, frame);
  const CfsParams params = cfs_params(gl_friction[kSlotCoulomb], gl_rake[kPlaneCoulomb],
                                      gl_cohesion[kSlotCoulomb], gl_tension[kSlotCoulomb]);

  int32_t stressVar[6];
  for (int c = 0; c < 6; ++c) stressVar[c] = TecUtilVarGetNumByName(kStressComponentNames[c]);
  // Zero marks a result that is switched off; the notification at the end skips it.
  int32_t cfsVar = 0, stepVar = 0, cumVar = 0;
  if (gl_toggle[kTogCfs] == 1) {
    cfsVar = Require_Var_Double(ResultName(ResultId::Cfs));
  }
  if (gl_toggle[kTogCfsStep] == 1) {
    stepVar = Require_Var_Double(ResultName(ResultId::CfsStep));
  }
  if (gl_toggle[kTogCfsCumulative] == 1) {
    cumVar = Require_Var_Double(ResultName(ResultId::CfsCumulative));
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
  // The same formula is supplied twice, for two stress tensors per call and for a single one, so
  // both forms must give equal results.
  Plane_Pass<1>(
      stressVar, scratch, results,
      [&](const double c0[6], const double c1[6], double v0[1], double v1[1]) {
        cfs(c0, v0);
        cfs(c1, v1);
      },
      cfs);

  if (gl_toggle[kTogCfsStep] == 1) Step_Differences(scratchVar, stepVar, DiffRule::Marker);
  bool cumulativeDone = false;
  if (gl_toggle[kTogCfsCumulative] == 1) {
    // Only a command has to turn zone names into numbers; the dialog's range is used as it stands
    // in the globals.
    bool found = true;
    if (command)
      found = Lookup_Range_Zones(gl_firstZone[kPairCoulomb], gl_secondZone[kPairCoulomb]);
    if (found) {
      Cumulative_Differences(scratchVar, cumVar, gl_firstZone[kPairCoulomb],
                             gl_secondZone[kPairCoulomb], DiffRule::Marker);
      cumulativeDone = true;
    }
  }

  run.Finished(Work::Cfs, gl_toggle[kTogCfsCumulative] != 1 || cumulativeDone);
  // A cumulative range that was not found leaves the other results valid, so they are still
  // announced, while cumVar is left out because nothing was written to it.
  Notify_Vars_Altered({cfsVar, stepVar, cumulativeDone ? cumVar : 0});
  return gl_toggle[kTogCfsCumulative] != 1 || cumulativeDone;
}

bool CmdCalculate_Dlg4() {
  return Coulomb_Failure_Stress(RunContext::Command());
}
