#include "minihost/plot/demo_pictures.h"

#include "minihost/plot/plot.h"

namespace minihost::plot {

bool WriteDemoPictures(const DataSet& data, const DemoPictureSpec& spec,
                       std::vector<std::string>* lines, std::string* error) {
  const std::string node = std::to_string(spec.faultNode);
  struct Picture {
    const char* file;
    PlotRequest request;
    std::string what;
  };
  PlotRequest mohr;
  mohr.kind = PlotKind::Mohr;
  mohr.zone = spec.zone;
  mohr.node = spec.faultNode;
  mohr.plane = true;
  mohr.strike = spec.strike;
  mohr.dip = spec.dip;
  PlotRequest net = mohr;
  net.kind = PlotKind::Stereonet;
  net.dilation = true;
  PlotRequest profile;
  profile.kind = PlotKind::Profile;
  profile.zone = spec.zone;
  profile.polyline = spec.well;
  const Picture pictures[] = {
      {"mohr.png", mohr,
       "Mohr circles of fault node " + node + " (" + spec.zone + ") with the fault plane"},
      {"stereonet.png", net,
       "slip and dilation tendency of every plane at fault node " + node + " (" + spec.zone +
           "), the fault's pole marked"},
      {"profile.png", profile,
       "principal and horizontal stresses along the well " + spec.well + " (" + spec.zone + ")"}};
  for (const Picture& p : pictures) {
    const std::string path = spec.folder + "/" + p.file;
    if (!WritePlot(p.request, data, path, error)) return false;
    lines->push_back(path + ": " + p.what);
  }
  return true;
}

}  // namespace minihost::plot
