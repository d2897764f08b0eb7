// Shared pieces of the data-file reader and writer: the file's words for the format's
// enumerations and the layout of cell-centred fields of ordered zones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "minihost/dataset.h"

namespace minihost::datafile {

// The file's word for a zone type or a data type; null when there is none.
const char* ZoneTypeName(ZoneType_e type);
const char* DataTypeName(FieldDataType_e type);

inline bool IsFaceBased(ZoneType_e type) {
  return type == ZoneType_FEPolygon || type == ZoneType_FEPolyhedron;
}

// Values a field has in the file: one per node, or one per element (cell).
// An ordered zone with a dimension of 0 has no nodes and so no cells.
inline int64_t ValuesInFile(const Zone& zone, ValueLocation_e location) {
  if (location != ValueLocation_CellCentered) return zone.NumNodes();
  if (!zone.IsFiniteElement() && zone.NumNodes() == 0) return 0;
  return zone.NumElems();
}

// Cell-centred fields of ordered zones are kept on the node grid (cell i,j,k at the index of
// node i,j,k; the last layer in each direction unused), while the file lists only the cells.
inline bool IsCellGrid(const Zone& zone, ValueLocation_e location) {
  return location == ValueLocation_CellCentered && !zone.IsFiniteElement() &&
         zone.FieldSize(location) != ValuesInFile(zone, location);
}

// Calls f(c, g) for every cell: c its place in the file's list, g its index on the node grid.
template <typename F>
void ForEachGridCell(const Zone& zone, F f) {
  if (ValuesInFile(zone, ValueLocation_CellCentered) <= 0) return;
  const int64_t ni = std::max<int64_t>(zone.iMax, 1), nj = std::max<int64_t>(zone.jMax, 1);
  const int64_t nk = std::max<int64_t>(zone.kMax, 1);
  const int64_t ci = ni > 1 ? ni - 1 : 1, cj = nj > 1 ? nj - 1 : 1, ck = nk > 1 ? nk - 1 : 1;
  size_t c = 0;
  for (int64_t k = 0; k < ck; ++k)
    for (int64_t j = 0; j < cj; ++j)
      for (int64_t i = 0; i < ci; ++i) f(c++, static_cast<size_t>(i + ni * (j + nj * k)));
}

// A text quoted for a message.
std::string Quote(std::string_view s);

}  // namespace minihost::datafile
