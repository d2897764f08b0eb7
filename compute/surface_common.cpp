/*
 * Small helpers that turn names and node numbers into the variable numbers, positions and native
 * references the surface computations work with. They hold no state of their own; the geo frame
 * check reads the global gl_rot and has it built on first need.
 */
#include "compute/surface_common.h"

#include <cstring>

#include "common/addon.h"
#include "common/geo_frame.h"
#include "common/globals.h"
#include "common/node_lookup.h"
#include "kernels/numerics.h"

namespace surface {

// Opened here and closed in the destructor, so an early return in the caller still ends the status
// line.
StatusLine::StatusLine(bool progressBar) {
  TecUtilStatusStartPercentDone("Running ...", false, progressBar);
}
StatusLine::~StatusLine() {
  TecUtilStatusFinishPercentDone();
}

bool LookUpNodes(const std::vector<int64_t>& ids, std::vector<int64_t>& queries, const char* what) {
  std::vector<int64_t> positions;
  int64_t missing = 0;
  const bool found = Find_Node_Positions(ids, queries, positions, &missing);
  if (!found) {
    ShowError("Node " + std::to_string(missing) + what);
    return false;
  }
  // Reached only when every number was found, so a caller never gets a list in which positions
  // replace only some of the numbers.
  queries.swap(positions);
  return true;
}

std::vector<FieldData_pa> ReadRefs(int32_t zone, const std::vector<int32_t>& vars) {
  std::vector<FieldData_pa> refs;
  refs.reserve(vars.size());
  for (int32_t v : vars) refs.push_back(TecUtilDataValueGetReadableNativeRef(zone, v));
  return refs;
}

std::vector<FieldData_pa> WriteRefs(int32_t zone, const std::vector<int32_t>& vars) {
  std::vector<FieldData_pa> refs;
  refs.reserve(vars.size());
  for (int32_t v : vars) refs.push_back(TecUtilDataValueGetWritableNativeRef(zone, v));
  return refs;
}

std::vector<int32_t> VarsByName(const char* const* names, int n) {
  std::vector<int32_t> vars;
  vars.reserve(n);
  for (int i = 0; i < n; ++i) vars.push_back(TecUtilVarGetNumByName(names[i]));
  return vars;
}

std::vector<int32_t> CoordinateVars() {
  return {TecUtilVarGetNumByName("X"), TecUtilVarGetNumByName("Y"), TecUtilVarGetNumByName("Z")};
}

std::vector<int32_t> DisplacementVars() {
  return {TecUtilVarGetNumByName("X Displacement"), TecUtilVarGetNumByName("Y Displacement"),
          TecUtilVarGetNumByName("Z Displacement")};
}

void EnsureGeoFrame(const RunContext& run) {
  // One nonzero entry is enough to count as built, since a rotation matrix cannot be all zero. A
  // frame that exists is kept even if the axes have changed since.
  for (const auto& row : gl_rot)
    for (double v : row)
      if (v != 0) return;
  Adjust_Dlg(run);
}

}  // namespace surface
