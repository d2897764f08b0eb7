/*
 * Condenses each variable of a data set into a minimum, a maximum and a count of zones, and lays
 * the results out as a text table. Two collectors decide which zones contribute to a variable and
 * hand their values to one shared helper, which widens the range in place. The formatter reads
 * only the finished ranges, so the zone wording and the dashes for variables without values depend
 * on flags the collectors set.
 */
#include "minihost/variable_ranges.h"

#include <algorithm>
#include <cstdio>

#include "kernels/no_value.h"
#include "kernels/result_catalogue.h"

namespace minihost {

// The first zone sets the pattern: zones with its iMax and jMax are steps, the others are not. A
// variable that is nodal in the first zone is gathered from the steps only, any other variable
// from the remaining zones only.
std::vector<VarRange> VariableRanges(const DataSet& data, size_t firstVar) {
  std::vector<VarRange> ranges;
  if (data.zones.empty()) return ranges;
  const Zone& first = data.zones[0];
  auto isStep = [&](const Zone& z) { return z.iMax == first.iMax && z.jMax == first.jMax; };
  for (size_t v = firstVar; v < data.varNames.size(); ++v) {
    VarRange r;
    r.name = data.varNames[v];
    r.onSteps = v < first.vars.size() && first.vars[v].data &&
                first.vars[v].data->location == ValueLocation_Nodal;
    for (const Zone& z : data.zones) {
      if (v >= z.vars.size() || !z.vars[v].data || isStep(z) != r.onSteps) continue;
      const ValueVector& values = z.vars[v].data->values;
      // Off the steps, an array of nothing but zeros does not count as a zone, and neither does an
      // empty one, for which all_of is true. One non-zero value brings in the whole array, zeros
      // included.
      if (!r.onSteps &&
          std::all_of(values.begin(), values.end(), [](double x) { return x == 0.0; }))
        continue;
      ++r.zones;
      IncludeInRange(values, &r);
    }
    ranges.push_back(r);
  }
  return ranges;
}

void IncludeInRange(const ValueVector& values, VarRange* r) {
  for (double x : values) {
    if (IsNoResult(x)) continue;
    x += 0.0;  // no negative zero in the table
    // While `any` is false the first value is taken for both bounds, whatever min and max held
    // before.
    if (!r->any || x < r->min) r->min = x;
    if (!r->any || x > r->max) r->max = x;
    r->any = true;
  }
}

std::string RangesText(const std::vector<VarRange>& ranges, const std::string& title, bool units) {
  std::string out = title + " (values -999 and -9999 left out):\n";
  char line[512];
  std::snprintf(line, sizeof line, "  %-30s %14s %14s  %s", "variable", "min", "max", "zones");
  out += line + std::string(units ? "            unit\n" : "\n");
  for (const VarRange& r : ranges) {
    const std::string where = std::to_string(r.zones) + (r.allZones  ? ""
                                                         : r.onSteps ? " steps"
                                                                     : " surface zones");
    if (r.any)
      std::snprintf(line, sizeof line, "  %-30s %14.6g %14.6g  %s", r.name.c_str(), r.min, r.max,
                    where.c_str());
    else
      std::snprintf(line, sizeof line, "  %-30s %14s %14s  %s", r.name.c_str(), "-", "-",
                    where.c_str());
    out += line;
    const ResultVariable* result = units ? FindResult(r.name.c_str()) : nullptr;
    if (result != nullptr) {
      char unit[64];
      // Pads to the unit column: "zones" and 12 blanks make 17 in the heading, so "3 steps" (7
      // characters) gets 10 blanks. Longer texts keep at least one.
      std::snprintf(unit, sizeof unit, "%*s%s", std::max(1, 17 - static_cast<int>(where.size())),
                    "", UnitLabel(result->unit, "stress"));
      out += unit;
    }
    out += '\n';
  }
  return out;
}

std::vector<VarRange> AllZoneRanges(const DataSet& data) {
  std::vector<VarRange> ranges;
  for (size_t v = 0; v < data.varNames.size(); ++v) {
    VarRange r;
    r.name = data.varNames[v];
    r.allZones = true;
    // Only the zones that hold values: a cell-centred result keeps the zeros it was created
    // with in the zones the add-ons did not write, which are no values of those zones.
    for (const Zone& z : data.zones) {
      if (!z.HoldsVar(v)) continue;
      ++r.zones;
      IncludeInRange(z.vars[v].data->values, &r);
    }
    ranges.push_back(r);
  }
  return ranges;
}

}  // namespace minihost
