// Mohr circles of one stress tensor: the three circles of the principal stresses, the Coulomb
// envelope with its tension cut-off, and optionally the stress on one plane as a point; with a
// pore pressure also the effective circles (shifted left by alpha P) and, for the plane, the
// critical pore-pressure change as the horizontal distance from its effective point to the
// envelope.
// Stresses are the tensor times the stress scale (compression positive for a negative scale,
// as the add-ons compute them).
#pragma once

#include <string>
#include <vector>

#include "minihost/plot/plot_data.h"
#include "minihost/plot/scene.h"

namespace minihost::plot {

struct MohrOptions {
  double scale = -1e-6;  // stress scale
  double friction = 30;  // degrees
  double cohesion = 0;   // scaled stress unit
  double tension = 0;    // tensile strength, scaled stress unit (cut-off at sigma_n = -T)
  bool plane = false;    // draw the plane of strike/dip
  double strike = 0, dip = 0;
  GeoFrame frame = MakeGeoFrame(90, 0, 0, 0);
  // Pore pressure P (scaled stress unit) and Biot coefficient: the effective circles.
  bool effective = false;
  double porePressure = 0, biot = 1;
};

struct MohrCircle {
  double centre = 0, radius = 0;
};

struct MohrData {
  double S1 = 0, S2 = 0, S3 = 0;  // principal stresses, S1 >= S2 >= S3
  // The circles of (S1, S3), (S1, S2) and (S2, S3), in that order.
  MohrCircle circles[3];
  // Envelope tau = cohesion + mu sigma_n from sigma_n = envelopeStart on; the tension cut-off
  // is the vertical line sigma_n = -tension up to the envelope.
  double mu = 0, cohesion = 0, tension = 0;
  double envelopeStart = 0;  // max(-tension, -cohesion / mu)
  // The plane: normal and shear stress (magnitude), slip and dilation tendency of the kernels.
  // CFS = tau - mu sn - cohesion with tau resolved along the plane's shear (the no-value
  // marker below the tension cut-off).
  bool plane = false;
  double sn = 0, tau = 0, ST = 0, DT = 0, CFS = 0;
  // With a pore pressure: the shift alpha P, the effective circles, the plane's effective
  // normal stress, its critical pore-pressure change and that of the most unstable plane (the
  // no-value marker where not defined, kernels/pore_pressure_kernels.h).
  bool effective = false;
  double porePressure = 0, biot = 1, offset = 0;
  MohrCircle effectiveCircles[3];
  double snEff = 0, dPc = 0, dPcOpt = 0;
};

MohrData ComputeMohr(const double c[6], const MohrOptions& o);

// Text of the picture: title lines and the stress unit.
struct MohrLabels {
  std::string title;  // e.g. "Mohr circles, node 1234, zone 'Step 3'"
  std::string unit;   // e.g. "MPa"
  double strike = 0, dip = 0;
  double friction = 30;
  // Names of the steps when several are drawn over each other (one per MohrData).
  std::vector<std::string> steps;
};
// The circles of one or more stress states (steps of one node) in one frame, the envelope and
// the plane's points; the legend lies below the plot area, so that it covers nothing.
Scene MohrScene(const std::vector<MohrData>& steps, const MohrLabels& labels, int width,
                int height);
inline Scene MohrScene(const MohrData& m, const MohrLabels& labels, int width, int height) {
  return MohrScene(std::vector<MohrData>{m}, labels, width, height);
}
// Rows of the legend MohrScene draws, so that a caller can size the picture for it.
int MohrLegendRows(const std::vector<MohrData>& steps);

}  // namespace minihost::plot
