// Writer of VTK XML files: one zone as an UnstructuredGrid (.vtu) and the whole data set as a
// collection (.pvd) of such files.
//
// Every array is binary data (plain, or zlib-compressed blocks) with a 64-bit header: by
// default base64 text inside its DataArray element, which every reader takes (ParaView 5.11
// with an expat that defers reparsing reads no appended data), or else raw bytes appended after
// the XML at 64-bit offsets, smaller and faster where the reader is known. Values keep their own
// precision: DOUBLE as Float64, SINGLE as Float32, the integer types as Int32/Int16/UInt8, so a
// file reads back bit for bit. Points and connectivity are Float64 and Int64.
//
// Zone types become VTK cells: FEBRICK hexahedra, FETETRAHEDRON tetrahedra, FETRIANGLE
// triangles, FEQUADRILATERAL quadrilaterals, FELINESEG lines, FEPOLYGON polygons, FEPOLYHEDRON
// polyhedra with their faces, and ordered zones the hexahedra, quadrilaterals or lines of their
// grid; bricks and quadrilaterals with repeated corners become wedges, pyramids, tetrahedra
// and triangles. Nodal variables are point data, cell-centred ones cell data, each under its own
// name; the coordinates "X", "Y", "Z" are the points. In addition the six stress components appear
// as one symmetric tensor "Stress" (XX, YY, ZZ, XY, YZ, XZ) and "SHx"/"SHy"/"SHz" as one vector
// "SH". A few field-data arrays keep what the format has no place for (solution time, strand,
// the order of the variables, shared storage, the grid of an ordered zone), so that the reader
// can rebuild the data set as it was.
#pragma once

#include <string>
#include <vector>

#include "minihost/dataset.h"

namespace minihost {

// Where an array's bytes go: base64 text inside its element (header and data each a run of
// their own, as VTK writes them), or raw bytes in the appended data.
enum class VtkEncoding { Base64, Raw };

struct VtkWriteOptions {
  std::string zone;       // zone written to a .vtu (name, any letter case); empty: the last step
  bool compress = false;  // zlib-compressed blocks instead of the plain bytes
  VtkEncoding encoding = VtkEncoding::Base64;
};

// Index of the zone a .vtu holds: the named one, or the last zone of 3D elements (the last zone
// when there is none). -1 with `error` set when the name matches no zone or there are no zones.
int32_t VtuZoneIndex(const DataSet& data, const std::string& name, std::string& error);

// Writes one zone to `path` through a temporary file in the same folder that is renamed when
// complete. `error` names the file and what failed.
bool WriteVtuFile(const std::string& path, const DataSet& data, const VtkWriteOptions& options,
                  std::string& error);

// Writes every zone as a .vtu into the folder named after the collection (result.pvd ->
// result/) and the collection file that lists them with their solution times: the 3D zones
// (steps) as part 0, every other strand (surfaces, polylines) as a part of its own. The folder
// and the collection are built under a temporary name and renamed when complete, so a failed
// write leaves neither behind and an earlier result stays until the new one is whole. An
// earlier folder is replaced only when it holds nothing but the parts of a collection.
bool WritePvdFile(const std::string& path, const DataSet& data, const VtkWriteOptions& options,
                  std::string& error);

// The parts WritePvdFile writes for the data set, one per zone in zone order, as paths beside
// the collection's (result.pvd -> result/result_01.vtu, ...).
std::vector<std::string> PvdPartPaths(const std::string& path, const DataSet& data);
// Writes the zone a .vtu would hold (`options.zone`) as a multi-block file of one block: the
// .vtu in the folder named after the file (model.vtm -> model/model_03.vtu for zone 3), made and
// renamed as a collection is.
bool WriteVtmFile(const std::string& path, const DataSet& data, const VtkWriteOptions& options,
                  std::string& error);

}  // namespace minihost
