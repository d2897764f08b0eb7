// Depth profiles: values of variables against depth along a polyline zone or down a vertical
// line of nodes, depth increasing downwards.
#pragma once

#include <string>
#include <vector>

#include "minihost/plot/plot_data.h"
#include "minihost/plot/scene.h"

namespace minihost::plot {

struct ProfileSeries {
  std::string name;
  std::vector<double> depth, values;  // sorted by depth; no-value markers left out
  int axis = 0;                       // 0: the value axis on top; 1: the second one below
};

struct ProfileData {
  std::string depthLabel;  // "TVD (m)" or "Depth (m)"
  std::string where;       // what the profile follows, for the title
  std::vector<ProfileSeries> series;
};

// The nodes of a zone (a polyline zone, or any zone) in depth order with the values of the
// variables there.
bool ProfileOfZone(const DataSet& data, int zone, const std::vector<std::string>& vars,
                   const GeoFrame& frame, ProfileData* out, std::string* error);

// The profile down the vertical line through model (x, y): the points where the line crosses
// the faces of the zone's volume elements, with the values there interpolated linearly on the
// face (each quadrilateral face split into two triangles). A point on the face of two elements
// counts once; where the elements on either side of a face have nodes of their own (a fault),
// both values are kept. False with a message when the line misses the zone.
bool ProfileAtXY(const DataSet& data, int zone, double x, double y,
                 const std::vector<std::string>& vars, const GeoFrame& frame, ProfileData* out,
                 std::string* error);

struct ProfileLabels {
  std::string title;
  std::string valueTitle;   // e.g. "Stress (MPa)"
  std::string secondTitle;  // of the axis below, for series with axis 1 (e.g. "Ratio")
};
Scene ProfileScene(const ProfileData& p, const ProfileLabels& labels, int width, int height);

}  // namespace minihost::plot
