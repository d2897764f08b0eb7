// Reader of VTK XML unstructured grids (.vtu) and collections of them (.pvd).
//
// Accepts what VTK, ParaView, meshio and finite-element codes write: ascii, base64 binary,
// appended raw and appended base64 data, zlib-compressed blocks, 32- and 64-bit headers,
// either byte order, arrays of every integer and floating type, and polyhedra as a face stream
// (faces, faceoffsets) or as face tables (face_connectivity, polyhedron_to_faces, ...). The XML
// part is parsed by pugixml; appended raw data is taken from the bytes after the '_' marker of
// <AppendedData>.
//
// Each .vtu becomes one zone: its points are "X", "Y", "Z", point data nodal and cell data
// cell-centred variables, one-component arrays under their own names, a symmetric stress
// tensor (6 or 9 components) the six variables "XX Stress" ... "ZX Stress", other vectors
// "X NAME", "Y NAME", "Z NAME" (or their ComponentName attributes), other arrays "NAME 1" ...
// A piece holds one kind of cell; wedges, pyramids and tetrahedra beside hexahedra become
// bricks with repeated corners, triangles beside quadrilaterals quadrilaterals with a repeated
// corner. The field-data arrays the writer adds (solution time, strand, variable order, shared
// storage, ordered grid) rebuild the data set as it was written.
#pragma once

#include <cstddef>
#include <string>

#include "minihost/dataset.h"

namespace minihost {

struct VtkReadOptions {
  // Array read as the stress tensor; empty: the first array of 6 or 9 components whose name
  // starts with "stress" or "sigma" in any letter case.
  std::string stressArray;
};

// Reads a .vtu (one zone "Step 1") or a .pvd (a zone per data set of the collection, in its
// order, named by its `name` attribute or "Step N", at its `timestep`) into `out`. On failure
// returns false, leaves `out` untouched and sets `error` to "FILE: where: what was wrong".
bool ReadVtkFile(const std::string& path, const VtkReadOptions& options, DataSet& out,
                 std::string& error);

// One .vtu from bytes in memory; `fileName` is the name used in messages.
bool ReadVtuBuffer(const char* data, std::size_t size, const std::string& fileName,
                   const VtkReadOptions& options, DataSet& out, std::string& error);

}  // namespace minihost
