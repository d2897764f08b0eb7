// Pictures of the Monte Carlo of slip on surfaces: for every surface zone of a step, the
// probability of slip against the pressure increase (the mean over the surface's elements,
// with the spread over its elements and the standard error of the estimate), and the
// cumulative distribution of the critical pore-pressure change over its samples and elements.
// The samples are those of the slipprob command (common/slip_probability_kernels).
#pragma once

#include <string>
#include <vector>

#include "kernels/slip_probability_kernels.h"
#include "minihost/plot/plot_data.h"
#include "minihost/plot/scene.h"

namespace minihost::plot {

struct SurfaceSlipCurve {
  std::string name;      // the surface zone
  int64_t elements = 0;  // elements with a value
  // On the grid of pressure increases: the mean over the elements of their probability of slip
  // (the expected fraction of the surface that slips, also the distribution of dPc over all
  // samples and elements), and its 10th and 90th percentile over the elements.
  std::vector<double> mean, low, high;
  double percentile[kNumPercentiles] = {};  // of dPc over all samples and elements
};

struct SlipCurves {
  std::vector<double> grid;  // pressure increases, ascending
  int64_t samples = 0;
  std::vector<SurfaceSlipCurve> surfaces;
};

// The curves of the named surfaces (every surface zone of the step when names is empty): the
// zones named "SURFACE STEP" of triangles or quadrilaterals. Each element's stress is the mean
// of its nodes' stress components and pore pressures (poreVar), its plane that of its first
// three nodes. False with a message when the step, a surface, a variable is missing or the
// model does not check.
bool ComputeSlipCurves(const DataSet& data, const std::string& step,
                       const std::vector<std::string>& names, const SlipModel& model,
                       const std::string& poreVar, const GeoFrame& frame, double scale,
                       SlipCurves* out, std::string* error);

struct SlipCurveLabels {
  std::string title;
  std::string unit;                 // of the pressures
  std::vector<std::string> inputs;  // one line per input and its distribution
};
// Probability of slip against the pressure increase.
Scene SlipCurveScene(const SlipCurves& c, const SlipCurveLabels& labels, int width, int height);
// Cumulative distribution of dPc, with its percentiles marked.
Scene DpcDistributionScene(const SlipCurves& c, const SlipCurveLabels& labels, int width,
                           int height);

// The lines that name the inputs of a model and their distributions, with units.
std::vector<std::string> SlipInputLines(const SlipModel& model, const std::string& poreVar,
                                        const std::string& unit);

}  // namespace minihost::plot
