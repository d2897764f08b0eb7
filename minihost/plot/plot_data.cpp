/*
 * Looks up zones and variables in a loaded data set by name and turns nodal values into stresses,
 * user ids, positions and depths. Lookups go through FindField, which yields a pointer into the
 * data set's own storage, so a Field must not outlive the data it came from. Failures come back as
 * false with a message naming the zone or variable, except for NodeUserId, which returns 0. Zone
 * indices are used unchecked, so callers must pass a valid one, such as FindZone gives. A GeoFrame
 * has to be built before positions, or depths derived from them, can be requested.
 */
#include "minihost/plot/plot_data.h"

#include <algorithm>
#include <cmath>

#include "kernels/numerics.h"

namespace minihost::plot {

GeoFrame MakeGeoFrame(double xTrend, double xPlunge, double yTrend, double yPlunge) {
  GeoFrame f;
  double angles[6] = {xTrend, xPlunge, yTrend, yPlunge, 0.0, 0.0};
  // The rotation must be filled in before the next step, which derives its transpose from it.
  adjust_sys(angles, f.rot);
  Mat_Transpose(f.rot, f.rot_t);
  return f;
}

// The first match wins if names repeat. On failure *zone is left untouched, so check the result
// before using it.
bool FindZone(const DataSet& data, const std::string& name, int* zone, std::string* error) {
  for (size_t z = 0; z < data.zones.size(); ++z) {
    if (data.zones[z].name == name) {
      *zone = static_cast<int>(z);
      return true;
    }
  }
  std::string names;
  // The list stops at 12 names to keep the message short: 13 zones give 12 names followed by an
  // ellipsis.
  for (size_t z = 0; z < data.zones.size() && z < 12; ++z)
    names += (z ? ", '" : "'") + data.zones[z].name + "'";
  if (data.zones.size() > 12) names += ", ...";
  *error =
      "no zone named '" + name + "' in the data (zones: " + (names.empty() ? "none" : names) + ")";
  return false;
}

bool FindField(const DataSet& data, int zone, const std::string& name, Field* field,
               std::string* error) {
  const int32_t v = data.FindVar(name);
  if (v < 0) {
    *error = "variable '" + name + "' is not in the data (has it been computed?)";
    return false;
  }
  const ZoneVar& zv = data.zones[zone].vars[v];
  if (!zv.data) {
    *error = "variable '" + name + "' has no values in zone '" + data.zones[zone].name + "'";
    return false;
  }
  field->values = &zv.data->values;
  field->cellCentred = zv.data->location == ValueLocation_CellCentered;
  const int64_t need = data.zones[zone].FieldSize(zv.data->location);
  // Only a shortfall is rejected; a longer array passes. Readers index the values without a bounds
  // check of their own, so they depend on this test. The field is already filled in when it fails.
  if (static_cast<int64_t>(field->values->size()) < need) {
    *error = "variable '" + name + "' has too few values in zone '" + data.zones[zone].name + "'";
    return false;
  }
  return true;
}

// A negative variable index gives an empty list.
std::vector<int> ZonesHolding(const DataSet& data, int32_t var) {
  std::vector<int> zones;
  for (size_t z = 0; z < data.zones.size(); ++z)
    if (var >= 0 && data.zones[z].HoldsVar(static_cast<size_t>(var)))
      zones.push_back(static_cast<int>(z));
  return zones;
}

// Stricter than FindField: the zone must also pass HoldsVar, and if not, the message lists the
// zones that do.
bool FindHeldField(const DataSet& data, int zone, const std::string& name, Field* field,
                   std::string* error) {
  if (!FindField(data, zone, name, field, error)) return false;
  // Cannot be negative here, because FindField has just succeeded with the same name.
  const int32_t v = data.FindVar(name);
  if (data.zones[zone].HoldsVar(static_cast<size_t>(v))) return true;
  const std::vector<int> zones = ZonesHolding(data, v);
  std::string holders;
  for (size_t i = 0; i < zones.size() && i < 12; ++i)
    holders += (i ? ", '" : "'") + data.zones[zones[i]].name + "'";
  if (zones.size() > 12) holders += ", ...";
  const size_t count = zones.size();
  *error = "variable '" + data.varNames[v] + "' has no values in zone '" + data.zones[zone].name +
           "' (" +
           (count == 0 ? std::string("no zone holds it") : "zones that hold it: " + holders) + ")";
  return false;
}

// Node numbers are 1-based. On failure c may be partly overwritten, since components are stored
// one by one.
bool NodeStress(const DataSet& data, int zone, int64_t node, double c[6], std::string* error) {
  const Zone& z = data.zones[zone];
  if (node < 1 || node > z.NumNodes()) {
    *error = "node " + std::to_string(node) + " is not in zone '" + z.name + "' (nodes 1 to " +
             std::to_string(z.NumNodes()) + ")";
    return false;
  }
  for (int k = 0; k < 6; ++k) {
    Field f;
    if (!FindField(data, zone, kStressComponentNames[k], &f, error)) {
      *error += "; the picture needs the six stress components";
      return false;
    }
    if (f.cellCentred) {
      *error = std::string("variable '") + kStressComponentNames[k] +
               "' is cell-centred; the picture needs node-located stress components";
      return false;
    }
    // Node 1 reads element 0.
    c[k] = (*f.values)[node - 1];
    if (!std::isfinite(c[k])) {
      *error = "node " + std::to_string(node) + " of zone '" + z.name +
               "' has a stress component that is not a finite number";
      return false;
    }
  }
  return true;
}

int64_t NodeUserId(const DataSet& data, int zone, int64_t node) {
  Field f;
  std::string ignored;
  // An absent or cell-centred id variable is not an error here, so the message is dropped.
  if (!FindField(data, zone, "Node UserID", &f, &ignored) || f.cellCentred) return 0;
  if (node < 1 || node > static_cast<int64_t>(f.values->size())) return 0;
  // The cast drops any fraction, so 41.9 becomes 41.
  return static_cast<int64_t>((*f.values)[node - 1]);
}

bool GeoPositions(const DataSet& data, int zone, const GeoFrame& frame, std::vector<double>* north,
                  std::vector<double>* east, std::vector<double>* down, std::string* error) {
  Field xyz[3];
  const char* names[3] = {"X", "Y", "Z"};
  for (int k = 0; k < 3; ++k) {
    if (!FindField(data, zone, names[k], &xyz[k], error)) return false;
    if (xyz[k].cellCentred) {
      *error = std::string("coordinate '") + names[k] + "' is cell-centred";
      return false;
    }
  }
  // Sizing waits until all three coordinates have passed, so a failure leaves the output vectors
  // unchanged.
  const size_t n = static_cast<size_t>(data.zones[zone].NumNodes());
  north->resize(n);
  east->resize(n);
  down->resize(n);
  for (size_t i = 0; i < n; ++i) {
    const double m[3] = {(*xyz[0].values)[i], (*xyz[1].values)[i], (*xyz[2].values)[i]};
    double g[3];
    // Rotates the model-axis position into north, east and down, in that order.
    Mat_Mult_Vec(frame.rot, m, g);
    (*north)[i] = g[0];
    (*east)[i] = g[1];
    (*down)[i] = g[2];
  }
  return true;
}

// Prefers a nodal TVD variable and otherwise uses the down component from GeoPositions; the label
// tells the caller which was used.
bool NodeDepths(const DataSet& data, int zone, const GeoFrame& frame, std::vector<double>* depth,
                std::string* label, std::string* error) {
  Field tvd;
  std::string ignored;
  if (FindField(data, zone, "TVD", &tvd, &ignored) && !tvd.cellCentred) {
    // Copies just the first NumNodes values, as the stored array may be longer.
    depth->assign(tvd.values->begin(),
                  tvd.values->begin() + static_cast<std::ptrdiff_t>(data.zones[zone].NumNodes()));
    *label = "TVD (m)";
    return true;
  }
  // North and east are scratch here; down is written straight into depth.
  std::vector<double> n, e;
  if (!GeoPositions(data, zone, frame, &n, &e, depth, error)) return false;
  *label = "Depth (m)";
  return true;
}

}  // namespace minihost::plot
