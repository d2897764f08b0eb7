// The ranges of variables over the zones of a data set, as the demo's summary and
// `minihost info --ranges` print them, the no-value rule applied.
#pragma once

#include <string>
#include <vector>

#include "minihost/dataset.h"

namespace minihost {

// Range of one result variable over the values that are not the no-value markers -999 and
// -9999. A node-located variable is taken over the steps (the zones shaped like zone 1), where
// the computations write it; values interpolated onto surfaces are left out. A cell-centred
// one over the other zones where it is not zero everywhere (the surface results).
struct VarRange {
  std::string name;
  double min = 0, max = 0;
  bool any = false;  // some value counted
  bool onSteps = true;
  int zones = 0;          // zones that contributed
  bool allZones = false;  // taken over every zone, steps and surfaces alike
};
std::vector<VarRange> VariableRanges(const DataSet& data, size_t firstVar);
// Takes the values into the range, leaving out the no-value markers and not-a-number.
void IncludeInRange(const ValueVector& values, VarRange* range);

// The ranges of each variable over every zone that holds it, as `info --ranges` prints them.
std::vector<VarRange> AllZoneRanges(const DataSet& data);

// A table of ranges under `title` (the demo's and info's).
// `units`: a last column with the unit of each result variable of the result catalogue
// ("stress" is the model's stress times the scaling factor of the command that wrote it).
std::string RangesText(const std::vector<VarRange>& ranges, const std::string& title,
                       bool units = false);

}  // namespace minihost
