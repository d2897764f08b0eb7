// The 3D view's data as it travels to the page: named arrays of 32-bit floats and 32-bit
// unsigned integers in one binary block, and the geometry and values of a zone built from
// its surface (minihost/view/boundary).
//
// Block layout, little-endian, every part starting at a multiple of 4 bytes:
//   "SBV1", uint32 array count, then per array:
//   uint32 name length, name bytes padded with zeros to 4, uint32 type (1 float32,
//   2 uint32), uint32 element count, the elements.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "minihost/dataset.h"
#include "minihost/view/boundary.h"

namespace minihost::view {

enum class ArrayType : uint32_t { Float32 = 1, Uint32 = 2 };

class BinaryArrays {
 public:
  void AddFloats(const std::string& name, const std::vector<float>& values);
  void AddUints(const std::string& name, const std::vector<uint32_t>& values);
  // The block (header and arrays) as bytes.
  std::string Bytes() const;

 private:
  void Add(const std::string& name, ArrayType type, const void* data, size_t count);
  std::string body_;
  uint32_t count_ = 0;
};

// The geometry of a zone: "kind" (1 value, SurfaceKind), "positions" (x, y, z per vertex),
// "nodes" (0-based node per vertex), "triangles", "triangleElems", "lines", "lineElems".
// The coordinates are the variables X, Y and Z (by name, else the first three). False with a
// message when the data set has no coordinates.
bool GeometryArrays(const DataSet& data, int32_t zone, const ZoneSurface& surface,
                    BinaryArrays* out, std::string* error);

// The values of a variable for that geometry: "location" (1 value: 1 nodal, 0 cell-centred),
// "held" (1 value: 1 when the zone holds the variable, Zone::HoldsVar), "values" (per vertex
// when nodal, per triangle then per segment when cell-centred; NaN where the zone holds none)
// and "range" (minimum and maximum over every value of the zone without the no-value
// markers; empty when there is none). False with a message for an unknown variable.
bool ValueArrays(const DataSet& data, int32_t zone, int32_t var, const ZoneSurface& surface,
                 BinaryArrays* out, std::string* error);

}  // namespace minihost::view
