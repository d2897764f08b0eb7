// The no-value rule, the one place that says which stored values are not results. Host-free,
// for the kernels, the host loops, the pictures, the 3D view and (through the page server) the
// page alike.
//
// The add-ons write two markers: kNoValue where a result is undefined (a difference with an
// undefined end, a plane in tension past the cut-off, a ratio over zero) and kNoEnvelope where
// the fracture-potential envelope admits no circle. A stored value within kMarkerTolerance of
// a marker counts as that marker, so values that went through a text file still match. NaN
// is never a result either.
#pragma once

#include <cmath>

constexpr double kNoValue = -999.0;
constexpr double kNoEnvelope = -9999.0;
constexpr double kMarkerTolerance = 1e-10;

// The undefined-result marker (the one that differences and kernels propagate).
inline bool IsNoValue(double v) {
  return std::fabs(v - kNoValue) < kMarkerTolerance;
}

// Any value that is not a result: either marker, or NaN. Ranges, colour bars, the node list
// and pictures leave these out.
inline bool IsNoResult(double v) {
  return IsNoValue(v) || std::fabs(v - kNoEnvelope) < kMarkerTolerance || std::isnan(v);
}
