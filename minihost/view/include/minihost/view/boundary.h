// What the page's 3D view draws of a zone: the outer boundary of a volume zone (the faces that
// belong to one element only), every face of a surface zone, and the segments of a polyline,
// as triangles and lines over the zone's nodes that they use. Pure code over the data set, so
// that tests check it without a server.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "minihost/dataset.h"

namespace minihost::view {

enum class SurfaceKind : uint32_t { Volume = 0, Surface = 1, Lines = 2 };

// The drawn part of a zone. Vertices are the zone's nodes that the faces or lines use, in
// increasing node order; triangles and lines index the vertices.
struct ZoneSurface {
  SurfaceKind kind = SurfaceKind::Surface;
  std::vector<uint32_t> vertexNodes;    // 0-based node of each vertex
  std::vector<uint32_t> triangles;      // three vertices per triangle
  std::vector<uint32_t> triangleElems;  // 0-based element of each triangle
  std::vector<uint32_t> lines;          // two vertices per segment
  std::vector<uint32_t> lineElems;      // 0-based element of each segment
  int64_t faces = 0;                    // boundary or surface faces before triangulation
};

// The drawn part of a zone from its connectivity alone (no values are read). False with a
// message for a zone whose nodes or elements do not fit 32-bit indices or whose connectivity
// names a node outside the zone.
bool ExtractSurface(const Zone& zone, ZoneSurface* out, std::string* error);

// Surfaces of the zones, computed once per connectivity: zones that share their connectivity
// (the steps of a model) share one surface. A connectivity written since (its revision) or
// replaced is computed again.
class SurfaceCache {
 public:
  // Null with a message when the zone cannot be drawn.
  std::shared_ptr<const ZoneSurface> Get(const Zone& zone, std::string* error);
  int64_t Extractions() const { return extractions_; }  // how many were computed

 private:
  struct Entry {
    std::weak_ptr<Connectivity> conn;
    int64_t revision = 0;
    ZoneType_e type = ZoneType_Invalid;
    int64_t nodes = 0, iMax = 0, jMax = 0, kMax = 0;
    std::shared_ptr<const ZoneSurface> surface;
  };
  std::map<const void*, Entry> entries_;
  int64_t extractions_ = 0;
};

}  // namespace minihost::view
