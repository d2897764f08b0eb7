// Maps: a variable on the horizontal section of a volume zone at one depth, with SHmax
// direction ticks from SHazi.
//
// Every element that the plane depth = Z cuts gives a convex polygon: the points where the
// plane crosses the element's edges, with the values there interpolated linearly along the
// edge (node-located variables) or the element's value (cell-centred ones). The polygons are
// rasterised on a regular grid in the horizontal geo plane (east, north), interpolating
// linearly inside each polygon; an element with a no-value marker at one of its points is
// drawn with the marker.
#pragma once

#include <string>
#include <vector>

#include "minihost/plot/plot_data.h"
#include "minihost/plot/scene.h"

namespace minihost::plot {

struct SectionRaster {
  int columns = 0, rows = 0;
  double east0 = 0, east1 = 0, north0 = 0, north1 = 0;  // extent of the cut
  // Cell (row, column): row 0 at the north edge. Not a number where no element is cut.
  std::vector<double> values;
  // cos and sin of twice SHazi, interpolated the same way (doubled angles, so that 0 and 180
  // degrees are one direction); empty without SHazi.
  std::vector<double> cos2, sin2;
  int64_t elementsCut = 0;
  double Value(int row, int column) const { return values[size_t(row) * columns + column]; }
  double CellEast(int column) const { return east0 + (column + 0.5) * (east1 - east0) / columns; }
  double CellNorth(int row) const { return north1 - (row + 0.5) * (north1 - north0) / rows; }
  // SHazi (degrees, 0 to 180) at a cell; not a number where there is none.
  double Azimuth(int row, int column) const;
};

// The section of a volume zone at depth (down component of the geo position); `cells` is the
// number of cells along the longer side. False with a message when the zone is not a volume
// zone, the variable is missing, or the depth misses the zone.
bool ComputeSection(const DataSet& data, int zone, double depth, const std::string& var,
                    const GeoFrame& frame, int cells, SectionRaster* out, std::string* error);

struct MapLabels {
  std::string title;
  std::string barTitle;  // the variable with its unit
  bool diverging = false;
};
Scene MapScene(const SectionRaster& s, const MapLabels& labels, int width, int height);

}  // namespace minihost::plot
