/*
 * Finds which derived stress attributes exist as variables and rewrites the chosen ones on a zone
 * from its stress components. The table from the existence check selects what is recomputed, and
 * the scale and geo frame come from globals that must be current beforehand.
 */
#include "common/stress_prep.h"

#include "common/globals.h"
#include "common/numerics.h"
#include "common/stress_kernels.h"
#include "host/tecutil.h"

int Get_exist_var_(int32_t table[kExistTableSize]) {
  int count = 0;
  for (int i = 0; i < kNumStressResults; ++i) {
    table[i] = TecUtilVarGetNumByName(kStressResults[i].name) != 0 ? 1 : 0;
    count += table[i];
  }
  return count;
}

bool Index_exist(int32_t var) {
  // The lookup returns 0 for a missing name, so 0 can never count as a match.
  if (var == 0) return false;
  for (const StressResult& a : kStressResults) {
    const int32_t num = TecUtilVarGetNumByName(a.name);
    if (num != 0 && num == var) return true;
  }
  return false;
}

void Recalculate_Stress(int32_t zone, int64_t numNodes, const int32_t table[kExistTableSize]) {
  FieldData_pa stress[6];
  for (int j = 0; j < 6; ++j)
    stress[j] = TecUtilDataValueGetReadableNativeRef(
        zone, TecUtilVarGetNumByName(kStressComponentNames[j]));
  // Write references of the attributes to recompute, fetched once for the zone.
  FieldData_pa out[kNumStressResults] = {};
  bool any = false;
  for (int a = 0; a < kNumStressResults; ++a) {
    // A skipped entry keeps its null reference, which the node loop tests before writing.
    if (table[a] <= 0) continue;
    out[a] =
        TecUtilDataValueGetWritableNativeRef(zone, TecUtilVarGetNumByName(kStressResults[a].name));
    any = any || out[a];
  }
  // Leaving here spares a decomposition per node.
  if (!any) return;
  for (int64_t k = 1; k <= numNodes; ++k) {
    double c[6];
    for (int j = 0; j < 6; ++j) c[j] = TecUtilDataValueGetByRef(stress[j], k);
    StressAttributes s;
    stress_attributes(c, gl_stress_scale, gl_rot, gl_rot_t, s);
    for (int a = 0; a < kNumStressResults; ++a)
      if (out[a]) TecUtilDataValueSetByRef(out[a], k, s.*kStressResults[a].value);
  }
}
