// The pictures that `minihost demo` writes beside its result: Mohr circles and a stereonet of
// a node on the fault, and a depth profile along the well path.
#pragma once

#include <string>
#include <vector>

#include "minihost/dataset.h"

namespace minihost::plot {

struct DemoPictureOptions {
  std::string folder;
  std::string zone;       // the step to draw
  int64_t faultNode = 0;  // 1-based
  double strike = 0, dip = 0;
  std::string well;  // polyline name
};

// Writes mohr.png, stereonet.png and profile.png into the folder; `lines` receives one line
// per picture saying where it is and what it shows.
bool WriteDemoPictures(const DataSet& data, const DemoPictureOptions& options,
                       std::vector<std::string>* lines, std::string* error);

}  // namespace minihost::plot
