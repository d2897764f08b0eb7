// What the pictures read from a data set: zones by name, variables by name, the stress tensor
// of a node, node positions in the geo frame. Every lookup that fails says what is missing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "minihost/dataset.h"

namespace minihost::plot {

// The geo frame of the model: columns of rot are the model X, Y, Z axes in north, east, down
// components (built from the trend and plunge of X and Y as the add-ons build it); rot_t is
// its transpose.
struct GeoFrame {
  double rot[3][3];
  double rot_t[3][3];
};
GeoFrame MakeGeoFrame(double xTrend, double xPlunge, double yTrend, double yPlunge);

// Index (0-based) of the zone of exactly that name; false with a message naming the zone and
// the zones there are.
bool FindZone(const DataSet& data, const std::string& name, int* zone, std::string* error);

// Values of a variable (name ignoring letter case) in a zone, with their location; false with
// a message when the data set holds no such variable.
struct Field {
  const ValueVector* values = nullptr;
  bool cellCentred = false;
};
bool FindField(const DataSet& data, int zone, const std::string& name, Field* field,
               std::string* error);

// The zones (0-based, in order) that hold a variable (Zone::HoldsVar), for choices and
// messages.
std::vector<int> ZonesHolding(const DataSet& data, int32_t var);
// The values of a variable that a picture draws: FindField, refused with a message naming
// the zones that hold it when this zone does not.
bool FindHeldField(const DataSet& data, int zone, const std::string& name, Field* field,
                   std::string* error);

// The six stress components (XX, YY, ZZ, XY, YZ, ZX) of a node (1-based) of a zone.
bool NodeStress(const DataSet& data, int zone, int64_t node, double c[6], std::string* error);

// "Node UserID" of a node (1-based) when the data set has one; 0 otherwise.
int64_t NodeUserId(const DataSet& data, int zone, int64_t node);

// Geo positions (north, east, down) of every node of a zone, from X, Y and Z.
bool GeoPositions(const DataSet& data, int zone, const GeoFrame& frame, std::vector<double>* north,
                  std::vector<double>* east, std::vector<double>* down, std::string* error);

// Depth of every node of a zone for a profile: "TVD" when the data set has it, else the down
// component of the position. `label` names which.
bool NodeDepths(const DataSet& data, int zone, const GeoFrame& frame, std::vector<double>* depth,
                std::string* label, std::string* error);

}  // namespace minihost::plot
