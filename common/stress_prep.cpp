#include "common/stress_prep.h"

#include "common/globals.h"
#include "common/numerics.h"
#include "common/stress_kernels.h"
#include "host/tecutil.h"

namespace {

struct Attribute {
  int slot;
  const char* name;
  double StressAttributes::*value;
};

// The derived stress attributes by slot, in the order of their groups, with the field of the
// computed attributes each one takes.
constexpr Attribute kAttributes[] = {{11, "S1", &StressAttributes::S1},
                                     {12, "S1tr", &StressAttributes::S1tr},
                                     {13, "S1pl", &StressAttributes::S1pl},
                                     {14, "S2", &StressAttributes::S2},
                                     {15, "S2tr", &StressAttributes::S2tr},
                                     {16, "S2pl", &StressAttributes::S2pl},
                                     {17, "S3", &StressAttributes::S3},
                                     {18, "S3tr", &StressAttributes::S3tr},
                                     {19, "S3pl", &StressAttributes::S3pl},
                                     {21, "(S1+S2+S3)/3", &StressAttributes::mean},
                                     {31, "S1-S3", &StressAttributes::S1mS3},
                                     {41, "(S2-S3)/(S1-S3)", &StressAttributes::R},
                                     {51, "RSR", &StressAttributes::RSR},
                                     {61, "SHmax", &StressAttributes::SHmax},
                                     {62, "SHazi", &StressAttributes::SHazi},
                                     {63, "Shmin", &StressAttributes::Shmin},
                                     {64, "SV", &StressAttributes::SV},
                                     {71, "SHx", &StressAttributes::SHx},
                                     {72, "SHy", &StressAttributes::SHy},
                                     {73, "SHz", &StressAttributes::SHz},
                                     {81, "SHmax-Shmin", &StressAttributes::SHmaxMinusShmin},
                                     {91, "SHmax/Shmin", &StressAttributes::SHmaxOverShmin},
                                     {92, "SHmax/SV", &StressAttributes::SHmaxOverSV},
                                     {93, "Shmin/SV", &StressAttributes::ShminOverSV},
                                     {94, "0.5(SHmax-Shmin)/SV", &StressAttributes::HalfSumOverSV}};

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
    for (int a = 0; a < kCount; ++a)
      if (out[a]) TecUtilDataValueSetByRef(out[a], k, s.*kAttributes[a].value);
  }
}
