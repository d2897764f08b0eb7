// A plane section through the zones of the 3D view: the cut of every element of a volume
// (bricks and tetrahedra, each brick split into six tetrahedra) as triangles with the field's
// values interpolated along the cut edges, and the SHmax direction (SHx, SHy, SHz) per cut
// element; the trace of a surface (triangles, quadrilaterals) as segments.
#pragma once

#include <string>

#include "minihost/dataset.h"
#include "minihost/view/view_data.h"

namespace minihost::view {

struct SectionPlane {
  double point[3] = {0, 0, 0};
  double normal[3] = {0, 0, 1};  // need not be of unit length
};

// "positions" (x, y, z per vertex, three vertices per triangle), "values" (per vertex; NaN
// where the zone holds no values of `var` or `var` is -1), "range" (of those values without
// the no-value markers; empty when there is none) and, with `glyphs`, "glyphPositions" and
// "glyphDirections" (x, y, z each: the centre of an element's cut and the unit SHmax
// direction there; empty when the data set has no SHx, SHy and SHz). A surface zone gives
// "segments" (x, y, z of both ends per segment) and "segmentValues" (per end) instead, and
// "range" of those. Other zones have no section. False with a message for an unknown
// variable or a plane without a direction.
bool SectionArrays(const DataSet& data, int32_t zone, int32_t var, const SectionPlane& plane,
                   bool glyphs, BinaryArrays* out, std::string* error);

}  // namespace minihost::view
