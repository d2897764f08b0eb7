// Names and numbers of the VTK XML format that the reader and the writer share.
#pragma once

#include <cstddef>
#include <cstdint>

namespace minihost {

// VTK cell type numbers.
constexpr uint8_t kVtkVertex = 1;
constexpr uint8_t kVtkLine = 3;
constexpr uint8_t kVtkTriangle = 5;
constexpr uint8_t kVtkPolygon = 7;
constexpr uint8_t kVtkPixel = 8;
constexpr uint8_t kVtkQuad = 9;
constexpr uint8_t kVtkTetra = 10;
constexpr uint8_t kVtkVoxel = 11;
constexpr uint8_t kVtkHexahedron = 12;
constexpr uint8_t kVtkWedge = 13;
constexpr uint8_t kVtkPyramid = 14;
constexpr uint8_t kVtkPolyhedron = 42;

// Uncompressed size of one zlib block of the writer.
constexpr size_t kVtkBlockSize = size_t{1} << 16;

// The stress tensor and SHmax direction arrays the writer adds beside the scalar variables.
constexpr const char* kVtkStressTensorName = "Stress";
constexpr const char* kVtkShVectorName = "SH";

// Field-data arrays of a .vtu that keep what the format has no place for: the solution time
// (the name ParaView reads as the time of a file), the strand, the 1-based variable number of
// the points' three coordinates and of every point and cell array in file order (0 for a
// coordinate that is no variable), the 1-based zone whose storage each variable (and, last,
// the connectivity) shares (0 for none), the I, J, K of an ordered zone, and the data set's
// title and the zone's name as character codes.
constexpr const char* kVtkTimeArray = "TimeValue";
constexpr const char* kVtkStrandArray = "StrandID";
constexpr const char* kVtkVariableArray = "VariableNumbers";
constexpr const char* kVtkShareArray = "SharedFromZone";
constexpr const char* kVtkOrderedArray = "OrderedGrid";
constexpr const char* kVtkTitleArray = "Title";
constexpr const char* kVtkZoneNameArray = "ZoneName";

}  // namespace minihost
