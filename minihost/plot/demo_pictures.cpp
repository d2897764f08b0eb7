/*
 * Writes a fixed set of PNG pictures of one zone by filling a table of plot requests and passing
 * each to WritePlot in table order. The requests are built by copying: a base request is filled
 * first, and its variants change only what differs. A base must therefore be complete before it is
 * copied, as later changes to it do not reach the copies.
 */
#include "minihost/plot/demo_pictures.h"

#include "minihost/plot/plot.h"

namespace minihost::plot {

bool WriteDemoPictures(const DataSet& data, const DemoPictureOptions& options,
                       std::vector<std::string>* lines, std::string* error) {
  const std::string node = std::to_string(options.faultNode);
  struct Picture {
    const char* file;
    PlotRequest request;
    std::string what;
  };
  PlotRequest mohr;
  mohr.kind = PlotKind::Mohr;
  mohr.zone = options.zone;
  mohr.node = options.faultNode;
  mohr.plane = true;
  mohr.strike = options.strike;
  mohr.dip = options.dip;
  // Copied after the plane is set, so the net gets the same node, strike and dip.
  PlotRequest net = mohr;
  net.kind = PlotKind::Stereonet;
  net.dilation = true;
  PlotRequest profile;
  profile.kind = PlotKind::Profile;
  profile.zone = options.zone;
  profile.polyline = options.well;
  // The pore-pressure run of the demo: its strengths, and "Pp" at the node and along the well.
  PlotRequest effective = mohr;
  effective.friction = 30;
  // Friction 30 equals the PlotRequest default, so cohesion is the strength that differs from the
  // first Mohr picture: 5 instead of 0.
  effective.cohesion = 5;
  effective.porePressure = "Pp";
  PlotRequest poreProfile = profile;
  poreProfile.vars = {"Pp", "S3", "S3_eff", "dPc_opt"};
  const Picture pictures[] = {
      {"mohr.png", mohr,
       "Mohr circles of fault node " + node + " (" + options.zone + ") with the fault plane"},
      {"stereonet.png", net,
       "slip and dilation tendency of every plane at fault node " + node + " (" + options.zone +
           "), the fault's pole marked"},
      {"profile.png", profile,
       "principal and horizontal stresses along the well " + options.well + " (" + options.zone +
           ")"},
      {"mohr_effective.png", effective,
       "total and effective Mohr circles of fault node " + node + " (" + options.zone +
           ") with the critical pore-pressure change of the fault plane"},
      {"profile_pore_pressure.png", poreProfile,
       "pore pressure, S3, S3_eff and dPc_opt along the well " + options.well + " (" +
           options.zone + ")"}};
  for (const Picture& p : pictures) {
    // An empty folder gives "/mohr.png", a path at the root, not the working directory.
    const std::string path = options.folder + "/" + p.file;
    // Stops at the first failure; pictures already written stay on disk, and their lines stay in
    // the list.
    if (!WritePlot(p.request, data, path, error)) return false;
    // Appended only after a successful write, without clearing what the caller had in the list.
    lines->push_back(path + ": " + p.what);
  }
  return true;
}

}  // namespace minihost::plot
