// Pieces the surface computations share: the status line, node lookups with their messages,
// variable and reference lists, and the geo frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/globals.h"
#include "common/result_catalogue.h"
#include "common/run_context.h"
#include "host/tecutil.h"

namespace surface {

// Per-element results shared by internal and external surfaces.
constexpr const char* kNormalStress = ResultName(ResultId::NormalStress);
constexpr const char* kShearStress = ResultName(ResultId::ShearStress);

// The host's status line "Running ..." for the lifetime of the object.
class StatusLine {
 public:
  explicit StatusLine(bool progressBar);
  ~StatusLine();
  StatusLine(const StatusLine&) = delete;
  StatusLine& operator=(const StatusLine&) = delete;
};

// Replaces each entry of `queries` by its 1-based position in `ids`. On a number that `ids`
// lacks, shows "Node <number><what>" and returns false.
bool LookUpNodes(const std::vector<int64_t>& ids, std::vector<int64_t>& queries, const char* what);

// Corners of a quadrilateral-zone element from its four node numbers: four, or three when the
// fourth repeats the third (a triangle); 0 when one of them names no node of a zone of numNodes
// nodes.
inline int QuadCorners(const int64_t nodes[4], int64_t numNodes) {
  const int n = nodes[2] == nodes[3] ? 3 : 4;
  for (int k = 0; k < n; ++k)
    if (nodes[k] < 1 || nodes[k] > numNodes) return 0;
  return n;
}

// Readable or writable native references of one zone for a list of variables.
std::vector<FieldData_pa> ReadRefs(int32_t zone, const std::vector<int32_t>& vars);
std::vector<FieldData_pa> WriteRefs(int32_t zone, const std::vector<int32_t>& vars);

// Variable numbers of the n names given, in their order (0 for a name the data set lacks).
std::vector<int32_t> VarsByName(const char* const* names, int n);

// Variable numbers of "X", "Y", "Z" and of "X Displacement", "Y Displacement",
// "Z Displacement".
std::vector<int32_t> CoordinateVars();
std::vector<int32_t> DisplacementVars();

// Builds the geo frame from the current axes when it has never been built (all zero).
void EnsureGeoFrame(const RunContext& run);

}  // namespace surface
