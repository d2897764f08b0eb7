// Stereonet of one stress tensor: slip tendency (and optionally dilation tendency) of every
// plane orientation, drawn at the plane's pole on a lower-hemisphere equal-area net, with the
// principal stress axes.
#pragma once

#include <string>
#include <vector>

#include "minihost/plot/plot_data.h"
#include "minihost/plot/scene.h"

namespace minihost::plot {

// Lower-hemisphere equal-area projection of a direction (trend, plunge in degrees, plunge
// >= 0) onto the unit disc: x east, y north, radius sqrt(2) sin((90 - plunge) / 2), so the
// vertical is the centre and the horizontal the rim.
void EqualArea(double trend, double plunge, double* x, double* y);
// The direction of a point of the unit disc; false outside the disc.
bool FromEqualArea(double x, double y, double* trend, double* plunge);
// The plane whose downward pole is (trend, plunge): strike by the right-hand rule (dip
// direction = strike + 90) and dip, in degrees; and the pole of a plane.
void PlaneOfPole(double trend, double plunge, double* strike, double* dip);
void PoleOfPlane(double strike, double dip, double* trend, double* plunge);

struct StereonetOptions {
  double scale = -1e-6;
  double friction = 30;  // degrees
  double cohesion = 0;
  GeoFrame frame = MakeGeoFrame(90, 0, 0, 0);
  bool dilation = false;  // also the net of dilation tendency
  bool plane = false;     // mark the pole of the plane of strike/dip
  double strike = 0, dip = 0;
  int cells = 181;  // cells across the net
};

// Values at the cell centres of a square grid over the net, row 0 at the north edge, column 0
// at the west edge. Cells whose centre lies just outside the rim hold the value at the rim
// (so that the drawn net is filled to its edge); cells further out hold not a number.
struct NetGrid {
  int cells = 0;
  std::vector<double> values;
  // Centre of cell (row, column) on the unit disc.
  double CellX(int column) const { return -1 + (column + 0.5) * 2.0 / cells; }
  double CellY(int row) const { return 1 - (row + 0.5) * 2.0 / cells; }
};

struct NetExtreme {
  double value = 0;
  double poleTrend = 0, polePlunge = 0;
  double strike = 0, dip = 0;
};

struct StereonetData {
  double S[3] = {0, 0, 0};                             // S1, S2, S3
  double trend[3] = {0, 0, 0}, plunge[3] = {0, 0, 0};  // their axes, plunge >= 0
  NetGrid slip, dilation;
  bool hasDilation = false;
  NetExtreme slipMax;  // the largest slip tendency on the grid
  // The plane of strike/dip: its pole and its slip and dilation tendency.
  bool plane = false;
  NetExtreme planePole;
  double planeDT = 0;
};

StereonetData ComputeStereonet(const double c[6], const StereonetOptions& o);

struct StereonetLabels {
  std::string title;
  std::string unit;  // of the cohesion
  double friction = 30, cohesion = 0;
};
Scene StereonetScene(const StereonetData& d, const StereonetLabels& labels, int width, int height);

}  // namespace minihost::plot
