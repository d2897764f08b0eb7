/*
 * Holds a pass's scratch variables and fills one variable with differences between zones, either
 * from each listed zone to the next or against a fixed reference zone. Both difference passes
 * subtract values with the same node number, so the zones must number their nodes alike.
 */
#include "compute/zone_passes.h"

#include "common/addon.h"
#include "common/globals.h"
#include "common/utilities.h"
#include "host/tecutil.h"
#include "kernels/stress_kernels.h"

namespace {

inline double Difference(double v, double w, DiffRule rule) {
  return rule == DiffRule::Marker ? marker_difference(v, w) : v - w;
}

}  // namespace

ScratchVars::ScratchVars(std::initializer_list<const char*> names) {
  vars_.reserve(names.size());
  for (const char* name : names) {
    vars_.push_back(Require_Var_Double(name));
  }
}

ScratchVars::~ScratchVars() {
  // An exception leaving a destructor would terminate the program, so it stops here.
  try {
    const ScopedSet set;
    for (int32_t v : vars_)
      if (v) TecUtilSetAddMember(set, v, true);
    if (!TecUtilSetIsEmpty(set)) TecUtilDataSetDeleteVar(set);
  } catch (...) {
    // The entry point's guard removes what is left of the work.
  }
}

bool ScratchVars::AllDouble(int32_t zone) const {
  for (int32_t v : vars_)
    if (TecUtilDataValueGetType(zone, v) != FieldDataType_Double) return false;
  return true;
}

void Step_Differences(int32_t src, int32_t dst, DiffRule rule) {
  // Values of 5, 8 and 12 at a node give 3 and 4 in entries 2 and 3. dst must differ from src,
  // because entry i - 1 is already written when entry i reads it.
  for (int32_t i = 2; i <= gl_numZonesFEM; ++i) {
    const int32_t a = FE_Zone(i);
    const int32_t b = FE_Zone(i - 1);
    FieldData_pa cur = TecUtilDataValueGetReadableNativeRef(a, src);
    FieldData_pa prev = TecUtilDataValueGetReadableNativeRef(b, src);
    FieldData_pa out = TecUtilDataValueGetWritableNativeRef(a, dst);
    for (int64_t k = 1; k <= gl_numNodesFEM; ++k) {
      const double v = TecUtilDataValueGetByRef(cur, k);
      const double w = TecUtilDataValueGetByRef(prev, k);
      TecUtilDataValueSetByRef(out, k, Difference(v, w, rule));
    }
  }
}

void Cumulative_Differences(int32_t src, int32_t dst, int32_t reference, int32_t last,
                            DiffRule rule) {
  FieldData_pa ref = TecUtilDataValueGetReadableNativeRef(reference, src);
  for (int32_t z : FE_Zones()) {
    FieldData_pa out = TecUtilDataValueGetWritableNativeRef(z, dst);
    // Compares host zone numbers, not list positions: with reference 2 and last 4, zones 3 and 4
    // get differences, while 1, 2 and 5 get 0.
    if (z <= reference || z > last) {
      for (int64_t k = 1; k <= gl_numNodesFEM; ++k) TecUtilDataValueSetByRef(out, k, 0.0);
      continue;
    }
    FieldData_pa cur = TecUtilDataValueGetReadableNativeRef(z, src);
    for (int64_t k = 1; k <= gl_numNodesFEM; ++k) {
      const double v = TecUtilDataValueGetByRef(cur, k);
      const double w = TecUtilDataValueGetByRef(ref, k);
      TecUtilDataValueSetByRef(out, k, Difference(v, w, rule));
    }
  }
}

bool Lookup_Range_Zones(int32_t& first, int32_t& second) {
  first = GetZoneNumberByName(gl_firstZoneName, gl_numZonesFEM);
  if (first == 0) ConsoleLine("First zone does not exist!");
  second = GetZoneNumberByName(gl_secondZoneName, gl_numZonesFEM);
  if (second == 0) ConsoleLine("Second zone does not exist!");
  // Tested only after both lookups, so one call reports both missing names.
  return first != 0 && second != 0;
}
