#include "common/stress_prep.h"

#include "common/globals.h"
#include "common/numerics.h"
#include "common/stress_kernels.h"
#include "host/tecutil.h"

namespace {

struct Attribute {
  int slot;
  const char* name;
};

// The derived stress attributes by slot, in the order of their groups.
constexpr Attribute kAttributes[] = {{11, "S1"},
                                     {12, "S1tr"},
                                     {13, "S1pl"},
                                     {14, "S2"},
                                     {15, "S2tr"},
                                     {16, "S2pl"},
                                     {17, "S3"},
                                     {18, "S3tr"},
                                     {19, "S3pl"},
                                     {21, "(S1+S2+S3)/3"},
                                     {31, "S1-S3"},
                                     {41, "(S2-S3)/(S1-S3)"},
                                     {51, "RSR"},
                                     {61, "SHmax"},
                                     {62, "SHazi"},
                                     {63, "Shmin"},
                                     {64, "SV"},
                                     {71, "SHx"},
                                     {72, "SHy"},
                                     {73, "SHz"},
                                     {81, "SHmax-Shmin"},
                                     {91, "SHmax/Shmin"},
                                     {92, "SHmax/SV"},
                                     {93, "Shmin/SV"},
                                     {94, "0.5(SHmax-Shmin)/SV"}};

}  // namespace

int Get_exist_var_(int32_t table[kExistTableSize]) {
  int count = 0;
  for (const Attribute& a : kAttributes) {
    table[a.slot] = TecUtilVarGetNumByName(a.name) != 0 ? 1 : 0;
    count += table[a.slot];
  }
  return count;
}

bool Index_exist(int32_t var) {
  if (var == 0) return false;
  for (const Attribute& a : kAttributes) {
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
  constexpr int kCount = sizeof kAttributes / sizeof kAttributes[0];
  FieldData_pa out[kCount] = {};
  bool any = false;
  for (int a = 0; a < kCount; ++a) {
    if (table[kAttributes[a].slot] <= 0) continue;
    out[a] =
        TecUtilDataValueGetWritableNativeRef(zone, TecUtilVarGetNumByName(kAttributes[a].name));
    any = any || out[a];
  }
  if (!any) return;
  for (int64_t k = 1; k <= numNodes; ++k) {
    double c[6];
    for (int j = 0; j < 6; ++j) c[j] = TecUtilDataValueGetByRef(stress[j], k);
    StressAttributes s;
    stress_attributes(c, gl_stress_scale, gl_rot, gl_rot_t, s);
    const double values[kCount] = {s.S1,
                                   s.S1tr,
                                   s.S1pl,
                                   s.S2,
                                   s.S2tr,
                                   s.S2pl,
                                   s.S3,
                                   s.S3tr,
                                   s.S3pl,
                                   s.mean,
                                   s.S1mS3,
                                   s.R,
                                   s.RSR,
                                   s.SHmax,
                                   s.SHazi,
                                   s.Shmin,
                                   s.SV,
                                   s.SHx,
                                   s.SHy,
                                   s.SHz,
                                   s.SHmaxMinusShmin,
                                   s.SHmaxOverShmin,
                                   s.SHmaxOverSV,
                                   s.ShminOverSV,
                                   s.HalfSumOverSV};
    for (int a = 0; a < kCount; ++a)
      if (out[a]) TecUtilDataValueSetByRef(out[a], k, values[a]);
  }
}
