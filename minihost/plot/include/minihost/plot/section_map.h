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
  std::string levelTitle;  // "TVD 1500 m", "depth 1500 m below Z = 0" or "elevation -1500 m"
  double Value(int row, int column) const { return values[size_t(row) * columns + column]; }
  double CellEast(int column) const { return east0 + (column + 0.5) * (east1 - east0) / columns; }
  double CellNorth(int row) const { return north1 - (row + 0.5) * (north1 - north0) / rows; }
  // SHazi (degrees, 0 to 180) at a cell; not a number where there is none.
  double Azimuth(int row, int column) const;
};

// What the level of a section measures: Depth is the TVD where the zone holds it and else the
// depth below Z = 0 (the down component of the geo position); Elevation is the up component.
enum class SectionLevel { Depth, Elevation };

// The section of a volume zone at a level (metres); `cells` is the number of cells along the
// longer side. False with a message when the zone is not a volume zone, the variable is
// missing or not held by the zone, or the level misses the zone.
bool ComputeSection(const DataSet& data, int zone, double level, const std::string& var,
                    const GeoFrame& frame, int cells, SectionRaster* out, std::string* error,
                    SectionLevel kind = SectionLevel::Depth);

struct MapLabels {
  std::string title;
  std::string barTitle;  // the variable with its unit
  std::string unit;      // of the values, for the caption; may be empty
  bool diverging = false;
  bool fixedRange = false;  // range: the colour scale's ends, instead of the values' range
  double range[2] = {0, 1};
};
Scene MapScene(const SectionRaster& s, const MapLabels& labels, int width, int height);

}  // namespace minihost::plot
