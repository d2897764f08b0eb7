/*
 * Computes slip tendency, dilation tendency and a rake at the FE nodes for one plane orientation,
 * and on request their changes between zones. One pass over the nodes fills three scratch
 * variables and, if switched on, the results; the step and cumulative passes then read the scratch
 * values. The scratch variables are therefore filled even when only differences are requested.
 */
#include "compute/slip.h"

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

// Returns true at once when nothing is requested, and false only when a command's cumulative range
// cannot be resolved; the other results remain written in that case.
bool Slip_Dilation_Tendency(const RunContext& run) {
  const bool command = run.IsCommand();
  // Summed in 64 bits: a command may give any 32-bit values.
  if (int64_t{gl_toggle[kTogTendency]} + gl_toggle[kTogTendencyStep] +
          gl_toggle[kTogTendencyCumulative] ==
      0)
    return true;
  if (command) {
    // With a single zone there is nothing to subtract, so the difference results are dropped.
    if (gl_numZonesFEM == 1) gl_toggle[kTogTendencyStep] = gl_toggle[kTogTendencyCumulative] = 0;
    gl_cohesion[kSlotTendency] = std::fabs(gl_cohesion[kSlotTendency]);
    gl_friction[kSlotTendency] = std::fabs(gl_friction[kSlotTendency]);
  }
  Adjust_Dlg(run);
  const double scale = gl_stress_scale;
  PlaneFrame frame;
  plane_frame(gl_strike[kPlaneTendency], gl_dip[kPlaneTendency], gl_rot, frame);
  // The friction angle is in degrees: 30 gives mu of about 0.577.
  const double mu = std::tan(kPi * gl_friction[kSlotTendency] / 180.0);
  const double cohesion = gl_cohesion[kSlotTendency];

  int32_t stressVar[6];
  for (int c = 0; c < 6; ++c) stressVar[c] = TecUtilVarGetNumByName(kStressComponentNames[c]);
  // Scratch: the tendencies of every node and zone, for the passes that combine zones; the
  // results receive the scratch values as stored.
  const ScratchVars scratch({"dummy_ST", "dummy_DT", "dummy_STrake"});
  // The third scratch variable, the rake, gets no name here because no difference is formed from
  // it.
  const int32_t scratchST = scratch[0], scratchDT = scratch[1];
  // 0 marks a result that is not requested.
  int32_t stVar = 0, dtVar = 0, rakeVar = 0, stStepVar = 0, dtStepVar = 0, stCumVar = 0,
          dtCumVar = 0;
  if (gl_toggle[kTogTendency] == 1) {
    stVar = Require_Var_Double(ResultName(ResultId::St));
    dtVar = Require_Var_Double(ResultName(ResultId::Dt));
    rakeVar = Require_Var_Double(ResultName(ResultId::StRake));
  }
  if (gl_toggle[kTogTendencyStep] == 1) {
    stStepVar = Require_Var_Double(ResultName(ResultId::StStep));
    dtStepVar = Require_Var_Double(ResultName(ResultId::DtStep));
  }
  if (gl_toggle[kTogTendencyCumulative] == 1) {
    stCumVar = Require_Var_Double(ResultName(ResultId::StCumulative));
    dtCumVar = Require_Var_Double(ResultName(ResultId::DtCumulative));
  }

  run.Running(Work::Tendency);

  const bool results = gl_toggle[kTogTendency] == 1;
  // With the switch off all three are 0, which leaves the scratch variables as the pass's only
  // targets.
  const int32_t resultVars[3] = {results ? stVar : 0, results ? dtVar : 0, results ? rakeVar : 0};
  // The order ST, DT, STrake must match both the scratch list and resultVars, since Plane_Pass
  // knows the values only by index.
  auto values = [](const Tendencies& t, double v[3]) {
    v[0] = t.ST;
    v[1] = t.DT;
    v[2] = t.STrake;
  };
  // The pair callback and the single-node callback must use the same plane, friction and cohesion,
  // or a node's value would depend on how it was grouped.
  Plane_Pass<3>(
      stressVar, scratch, resultVars,
      [&](const double c0[6], const double c1[6], double v0[3], double v1[3]) {
        Tendencies t0, t1;
        slip_dilation_tendency_pair(c0, c1, scale, frame, mu, cohesion, t0, t1);
        values(t0, v0);
        values(t1, v1);
      },
      [&](const double c0[6], double v[3]) {
        values(slip_dilation_tendency(c0, scale, frame, mu, cohesion), v);
      });

  // Runs after the pass, when the scratch values of all zones exist. ST is differenced with the
  // Marker rule and DT with Plain, here and in the cumulative part alike.
  if (gl_toggle[kTogTendencyStep] == 1) {
    Step_Differences(scratchST, stStepVar, DiffRule::Marker);
    Step_Differences(scratchDT, dtStepVar, DiffRule::Plain);
  }
  bool cumulativeDone = false;
  if (gl_toggle[kTogTendencyCumulative] == 1) {
    bool found = true;
    // Resolves the zone names of a command into the two zone numbers used below.
    if (command)
      found = Lookup_Range_Zones(gl_firstZone[kPairTendency], gl_secondZone[kPairTendency]);
    if (found) {
      Cumulative_Differences(scratchST, stCumVar, gl_firstZone[kPairTendency],
                             gl_secondZone[kPairTendency], DiffRule::Marker);
      Cumulative_Differences(scratchDT, dtCumVar, gl_firstZone[kPairTendency],
                             gl_secondZone[kPairTendency], DiffRule::Plain);
      cumulativeDone = true;
    }
  }

  run.Finished(Work::Tendency, gl_toggle[kTogTendencyCumulative] != 1 || cumulativeDone);
  // Cumulative variables were created before the pass, so they are announced only once they hold
  // values.
  Notify_Vars_Altered({stVar, dtVar, rakeVar, stStepVar, dtStepVar, cumulativeDone ? stCumVar : 0,
                       cumulativeDone ? dtCumVar : 0});
  return gl_toggle[kTogTendencyCumulative] != 1 || cumulativeDone;
}

bool CmdCalculate_Dlg5() {
  return Slip_Dilation_Tendency(RunContext::Command());
}
