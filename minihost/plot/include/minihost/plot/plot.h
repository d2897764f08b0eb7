// Pictures of results for reports and for the page: Mohr circles and a stereonet of one node,
// depth profiles and horizontal maps, as SVG or PNG.
//
//   minihost plot mohr      --data R --out F --zone Z [--zone Z2 ...] --node N
//                           [--friction DEG --cohesion C --tension T --strike S --dip D]
//   minihost plot stereonet --data R --out F --zone Z --node N [--friction DEG --cohesion C
//                           --dilation --strike S --dip D]
//   minihost plot profile   --data R --out F --zone Z [--vars A,B,... | --var A --var B ...]
//                           (--polyline NAME | --x X --y Y)
//   minihost plot map       --data R --out F --zone Z (--depth D | --elevation E) --var NAME
//                           [--range MIN,MAX]
//   minihost plot slipprob  --data R --out F --zone Z [--surfaces A,B,...] [the inputs]
//   minihost plot dpc-cdf   --data R --out F --zone Z [--surfaces A,B,...] [the inputs]
//     inputs: --friction --cohesion --pore-factor --pore-shift --stress-factor --azimuth
//     --strike-change --dip-change (each "30", "uniform 25 35" or "normal 30 2"), --deviatoric,
//     --biot, --tension, --samples, --seed, --independent, --pore-var NAME
//   every kind also: [--scale S --axes XT,XP,YT,YP --width W --height H --unit TEXT]
//
// The page asks for the same pictures through RenderPlotSvg.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kernels/slip_probability_kernels.h"
#include "minihost/dataset.h"
#include "minihost/plot/scene.h"

namespace minihost::plot {

enum class PlotKind { Mohr, Stereonet, Profile, Map, SlipProbability, DpcDistribution };

// The inputs of the slip pictures when no option names them: friction normal, mean 30, sd 3
// degrees, every other input fixed (cohesion 0, pore pressure as it is, no changes), Biot 1,
// 1000 samples, seed 1.
SlipModel DefaultSlipModel();

struct PlotRequest {
  PlotKind kind = PlotKind::Mohr;
  std::string zone;  // zone name (a step)
  // Mohr: further steps whose circles are drawn over those of `zone`, at the same node.
  std::vector<std::string> moreZones;
  int64_t node = 0;  // 1-based node number in the zone (mohr, stereonet)
  // Strength and plane (mohr; friction, cohesion and the plane also stereonet).
  double friction = 30, cohesion = 0, tension = 0;
  bool plane = false;
  double strike = 0, dip = 0;
  bool dilation = false;  // stereonet: also the net of dilation tendency
  // Mohr: the pore pressure, a number (scaled stress unit) or a node variable's name ("Pp"),
  // and the Biot coefficient; empty: total stresses only.
  std::string porePressure;
  double biot = 1;
  // Profile: the variables, and a polyline or a vertical line at model X, Y.
  std::vector<std::string> vars = {"S1", "S2", "S3", "SV", "SHmax", "Shmin"};
  std::string polyline;
  bool atXY = false;
  double x = 0, y = 0;
  // Map: level of the section (m; TVD or depth below Z = 0, down, or the elevation, up), the
  // variable and optionally the colour scale's range.
  double depth = 0;
  bool elevation = false;
  std::string var;
  bool fixedRange = false;
  double range[2] = {0, 1};
  // Slip probability and dPc distribution: the surfaces (every surface of the step when
  // empty), the model of the samples and the pore-pressure variable.
  std::vector<std::string> surfaces;
  SlipModel slip = DefaultSlipModel();
  std::string poreVar = "Pp";
  // Stress scale and model axes (trend, plunge of X and of Y), as the add-ons take them.
  double scale = -1e-6;
  double axes[4] = {90, 0, 0, 0};
  int width = 0, height = 0;  // 0: the kind's default size
  std::string unit;           // stress unit in labels; empty: from the scale
};

const char* PlotKindName(PlotKind kind);
// The kind of a name ("mohr", ...); false for an unknown name.
bool PlotKindOf(const std::string& name, PlotKind* kind);

// Reads the arguments after the kind's name into a request. Returns false with a message on
// an unknown option, a missing or malformed value, or an option the kind does not take.
// dataFile and outFile receive --data and --out (both required then); when they are null
// (a request of the page, on the data set in memory) --data and --out are not accepted.
bool ParsePlotArgs(PlotKind kind, const std::vector<std::string>& args, PlotRequest* request,
                   std::string* dataFile, std::string* outFile, std::string* error);

// The picture of a request; false with a message naming what is missing (zone, node,
// variable).
bool BuildPlotScene(const PlotRequest& request, const DataSet& data, Scene* scene,
                    std::string* error);

// The picture as an SVG document; empty with a message on failure.
std::string RenderPlotSvg(const PlotRequest& request, const DataSet& data, std::string* error);

// Writes the picture of a request to a file, SVG or PNG by the extension, through a temporary
// file beside it: nothing is left behind on failure.
bool WritePlot(const PlotRequest& request, const DataSet& data, const std::string& path,
               std::string* error);

// minihost plot: args are the words after "plot". The data file is read with `read` (the
// reader of every minihost command). Exit codes 0 done, 2 a usage error, a request that the
// data cannot meet, or a file that cannot be read or written.
using DataReader = std::function<bool(const std::string& path, DataSet* out, std::string* error)>;
int RunPlot(const std::vector<std::string>& args, const DataReader& read);

}  // namespace minihost::plot
