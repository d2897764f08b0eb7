// Inverse-distance interpolation of the stand-in host: the pure algorithm over point clouds
// (InterpolateInverseDistance) and the host operation built on it
// (TecUtilInverseDistInterpolation, declared in host/tecutil.h).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/tecutil.h"

namespace minihost {

using Point3 = std::array<double, 3>;

struct IdwOptions {
  double exponent = 3.5;
  // Points closer than this are weighted as if they lay at this distance.
  double minRadius = 0.0;
  PtSelection_e selection = PtSelection_OctantN;
  // Number of points used by the nearest-N and octant-N selections.
  int32_t numPoints = 8;
  // Worker threads; 0 chooses by the machine and the amount of work.
  int32_t threads = 0;
  // Keep the k-d tree of the source points and use it again for the same points (see
  // InterpolationTreeStats); the results are the same either way.
  bool reuseTrees = false;
};

// How often interpolation with reuseTrees built a tree, used one as it was, or used one after
// recomputing its boxes for points that moved.
struct TreeCacheStats {
  int64_t builds = 0, reuses = 0, refits = 0;
};
TreeCacheStats InterpolationTreeStats();
// Drops the kept trees (when zones are deleted or the data set is replaced).
void ClearInterpolationTrees();

// For each query point q, the value of every variable is sum(w_i v_i) / sum(w_i) over the
// selected source points i, with w_i = 1 / max(|p_i - q|, minRadius)^exponent. A source point
// that coincides with q gives its value exactly (the mean when several coincide).
//
// Selections:
//   All: every source point.
//   NearestN: the numPoints nearest source points.
//   OctantN: the numPoints points are taken nearest first and spread over the eight octants
//     around q (octant of p: the signs of p - q per axis, a zero difference counting as
//     positive): at most max(1, numPoints / 8) come from one octant while other octants still
//     offer points; when octants are empty (for example for points in one plane) the nearest
//     remaining points fill up to numPoints.
// Ties in distance go to the lower source index.
//
// values[v] holds one value per source point, results[v] receives one value per query. Source
// points with a coordinate that is not finite are left out; a query point that is not finite
// gets not-a-number. Returns false (and writes nothing) when there is no finite source point,
// when a nearest-N or octant-N selection asks for fewer than one point, or when the counts of
// values and results differ.
// Cost: a k-d tree over the sources, then about log(sources) per query for the N-point
// selections; queries are shared among threads.
bool InterpolateInverseDistance(const std::vector<Point3>& points,
                                const std::vector<const double*>& values,
                                const std::vector<Point3>& queries,
                                const std::vector<double*>& results, const IdwOptions& options);

}  // namespace minihost
