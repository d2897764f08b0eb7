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
// "X NAME", "Y NAME", "Z NAME" (or their ComponentName attributes), other arrays "NAME 1" ...;
// the displacement vector "X Displacement" ... and the pore pressure "Pore Pressure". String
// arrays of the field data with one string are the data set's auxiliary data.
// A piece holds one kind of cell; wedges, pyramids and tetrahedra beside hexahedra become
// bricks with repeated corners, triangles beside quadrilaterals quadrilaterals with a repeated
// corner. The field-data arrays the writer adds (solution time, strand, variable order, shared
// storage, ordered grid) rebuild the data set as it was written.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "minihost/dataset.h"

namespace minihost {

struct VtkReadOptions {
  // Array read as the stress tensor (the six variables "XX Stress" ... "ZX Stress", its
  // components by their ComponentName labels, without labels in VTK's order). Empty: the one
  // array of 6 or 9 components whose name holds "stress" or "sigma" in any letter case; several
  // such arrays are an error that lists them; none, or the six variables already in the file,
  // need no choice.
  std::string stressArray;
  // Array read as "X Displacement" ... : a 3-vector NAME or three scalars "A,B,C". Empty: the
  // one 3-vector named "displacement" (in any letter case, as part of its name), "u" or "disp".
  std::string displacementArray;
  // One-component array read as "Pore Pressure". Empty: the one array named "pressure",
  // "pore pressure", "porepressure", "pore_pressure", "pp" or "por" in any letter case.
  std::string porePressureArray;
  // Told, one line each, what the reader chose ("FILE: stress tensor 'NAME' (...)"); may be
  // empty.
  std::function<void(const std::string&)> note;
};

// Reads a .vtu (one zone "Step 1"), a .vtm (the .vtu pieces it lists at any depth of its
// blocks, merged into one zone "Step 1": cells marked as ghosts in vtkGhostType (bit 1) or by a
// ghostRank of 0 or more dropped with the points only they use, points of the same global id
// kept once when every piece has global ids) or a .pvd (a zone per data set of the collection,
// a .vtu or a .vtm, in its order, named by its `name` attribute or "Step N", at its `timestep`)
// into `out`. On failure
// returns false, leaves `out` untouched and sets `error` to "FILE: where: what was wrong".
bool ReadVtkFile(const std::string& path, const VtkReadOptions& options, DataSet& out,
                 std::string& error);

// The pieces of one step from bytes in memory, merged into one zone as those of a .vtm are
// (ghost cells dropped, points of one global id kept once); `fileNames` name the pieces and
// `stepName` the step in messages.
bool ReadVtuPieceBuffers(const std::vector<std::string_view>& pieces,
                         const std::vector<std::string>& fileNames, const std::string& stepName,
                         const VtkReadOptions& options, DataSet& out, std::string& error);

// One .vtu from bytes in memory; `fileName` is the name used in messages.
bool ReadVtuBuffer(const char* data, std::size_t size, const std::string& fileName,
                   const VtkReadOptions& options, DataSet& out, std::string& error);

}  // namespace minihost
