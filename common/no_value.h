// The no-value marker of the results: written where a result is undefined. Host-free, for the
// kernels and the host loops alike.
#pragma once

#include <cmath>

// Written where a result is undefined; a stored value within 1e-10 of it counts as the marker.
constexpr double kNoValue = -999.0;
inline bool IsNoValue(double v) {
  return std::fabs(v + 999.0) < 1e-10;
}
