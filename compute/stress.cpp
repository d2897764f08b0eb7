/*
 * Fills the stress result variables at every node of the zones that match zone 1 in size. The
 * switches in gl_toggle are first turned into a short list of result variables, and each matching
 * zone then sends its six stress components through the kernels two nodes at a time, writing only
 * the listed results. The kernels read the shared gl_rot, gl_rot_t and gl_stress_scale, so the geo
 * frame must be in place before the run starts.
 */
#include "compute/stress.h"

#include "common/geo_frame.h"
#include "common/globals.h"
#include "common/utilities.h"
#include "compute/zone_passes.h"
#include "host/tecutil.h"
#include "kernels/numerics.h"
#include "kernels/stress_kernels.h"

void Stress_Attributes(const RunContext& run) {
  run.Running(Work::Stress);
  int32_t stressVar[6];
  for (int c = 0; c < 6; ++c) stressVar[c] = TecUtilVarGetNumByName(kStressComponentNames[c]);

  // Result variables of the switches that are on, in creation order; the others stay 0.
  int32_t resultVar[kNumStressResults] = {};
  // onIndex packs the positions of the active results at the front: with only results 0 and 3
  // switched on, numOn is 2 and onIndex starts 0, 3. The arrays out and member below are filled
  // for the first numOn entries only, so loops over them must stop there.
  int numOn = 0;
  int onIndex[kNumStressResults];
  for (int i = 0; i < kNumStressResults; ++i) {
    if (gl_toggle[kStressResults[i].toggle] != 1) continue;
    resultVar[i] = Require_Var_Double(kStressResults[i].name);
    onIndex[numOn++] = i;
  }

  int64_t numNodes, numElems;
  Zone_Counts(1, &numNodes, &numElems);
  const int32_t numZones = TecUtilDataSetGetNumZones();
  const double scale = gl_stress_scale;
  for (int32_t z = 1; z <= numZones; ++z) {
    int64_t nodes, elems;
    Zone_Counts(z, &nodes, &elems);
    // The node loop and the progress count run to zone 1's numNodes, so a zone with other counts
    // cannot go through them.
    if (nodes != numNodes || elems != numElems) continue;
    FieldData_pa in[6], out[kNumStressResults];
    double StressAttributes::*member[kNumStressResults];
    for (int c = 0; c < 6; ++c) in[c] = TecUtilDataValueGetReadableNativeRef(z, stressVar[c]);
    for (int j = 0; j < numOn; ++j) {
      out[j] = TecUtilDataValueGetWritableNativeRef(z, resultVar[onIndex[j]]);
      member[j] = kStressResults[onIndex[j]].value;
    }
    TecUtilStatusStartPercentDone("Running ...", false, true);
    Node_Progress progress(numNodes);
    auto store = [&](int64_t k, const StressAttributes& a) {
      for (int j = 0; j < numOn; ++j) TecUtilDataValueSetByRef(out[j], k, a.*member[j]);
      progress(k);
    };
    // Both nodes' values of one variable together: they share a cache line.
    auto storePair = [&](int64_t k, const StressAttributes& a0, const StressAttributes& a1) {
      for (int j = 0; j < numOn; ++j) {
        TecUtilDataValueSetByRef(out[j], k, a0.*member[j]);
        TecUtilDataValueSetByRef(out[j], k + 1, a1.*member[j]);
      }
      progress(k);
      progress(k + 1);
    };
    // The first callback serves nodes k and k + 1 together, the second a node handed over alone;
    // both end in the same per-result writes.
    For_Node_Pairs(
        in, numNodes,
        [&](int64_t k, const double c0[6], const double c1[6]) {
          StressAttributes a0, a1;
          stress_attributes_pair(c0, c1, scale, gl_rot, gl_rot_t, a0, a1);
          storePair(k, a0, a1);
        },
        [&](int64_t k, const double c0[6]) {
          StressAttributes a0;
          stress_attributes(c0, scale, gl_rot, gl_rot_t, a0);
          store(k, a0);
        });
    TecUtilStatusFinishPercentDone();
  }
  Notify_Vars_Altered(resultVar, kNumStressResults);
  run.Finished(Work::Stress, true);
}

bool CmdCalculate_Dlg2() {
  const RunContext run = RunContext::Command();
  // Must come before the computation, which reads the rotation but does not build it.
  Adjust_Dlg(run);
  Stress_Attributes(run);
  return true;
}
