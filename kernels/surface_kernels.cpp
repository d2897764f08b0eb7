#include "kernels/surface_kernels.h"

#include <algorithm>
#include <cmath>

#include "kernels/numerics.h"
#include "kernels/stress_kernels.h"

namespace {

void NormaliseIfPositive(double v[3]) {
  const double len = std::sqrt(dot_product(v, v));
  if (len > 0)
    for (int i = 0; i < 3; ++i) v[i] /= len;
}

// Turns a geo-frame normal (north, east, down) downward, so that the strike direction formed
// from it follows the right-hand rule whatever the order of the element's nodes. A vertical
// normal (down component within 1e-10 of 0) is turned east, or north when its east component
// is within 1e-10 of 0 too.
void OrientNormalDown(double g[3]) {
  constexpr double kLevel = 1e-10;
  const int decisive = std::fabs(g[2]) > kLevel ? 2 : std::fabs(g[1]) > kLevel ? 1 : 0;
  if (g[decisive] < 0)
    for (int i = 0; i < 3; ++i) g[i] = -g[i];
}

}  // namespace

ElementSlip FaultSlipOnElement(const double relDisp[3], const double p1[3], const double p2[3],
                               const double p3[3], const double rot[3][3]) {
  ElementSlip r{};
  double a[3], b[3], n[3];
  for (int i = 0; i < 3; ++i) {
    a[i] = p2[i] - p1[i];
    b[i] = p3[i] - p1[i];
  }
  cross_product(a, b, n);
  NormaliseIfPositive(n);

  const double sn = dot_product(relDisp, n);
  for (int i = 0; i < 3; ++i) r.tangential[i] = relDisp[i] - sn * n[i];

  double g[3], u[3];
  Mat_Mult_Vec(rot, n, g);
  Mat_Mult_Vec(rot, r.tangential, u);
  OrientNormalDown(g);
  if (g[0] * g[0] + g[1] * g[1] < 1e-20) g[0] = g[1] = 1e-10;

  double d[3] = {-g[0] * g[2], -g[1] * g[2], 1 - g[2] * g[2]};
  NormaliseIfPositive(d);
  double h[3];
  cross_product(d, g, h);

  r.dip = dot_product(u, d);
  r.strike = dot_product(u, h);
  const double len = std::sqrt(dot_product(u, u));
  // Rounding can put the cosine a hair outside [-1, 1]; clamp rather than produce NaN.
  r.rake = len > 0 ? std::acos(std::clamp(r.strike / len, -1.0, 1.0)) * 180 / kPi : 0;
  if (r.dip > 0) r.rake = -r.rake;
  return r;
}

TriangleTendencies TendenciesOnTriangle(double sigmaN, double tau, double s1, double s3, double mu,
                                        double cohesion, double tension) {
  TriangleTendencies r;
  r.slipTendency = slip_tendency(sigmaN, tau, mu, cohesion);
  r.dilationTendency = dilation_tendency(s1, s3, sigmaN);
  r.coulomb = sigmaN < -tension ? kNoValue : tau - sigmaN * mu - cohesion;
  return r;
}

void ScaledPrincipalRange(const double c[6], double scale, double* s1, double* s3) {
  double S[3][3], d[3], v[3][3];
  int rotations = 0;
  stress_tensor_from_components(c, scale, S);
  eigen33(S, d, v, rotations);
  *s1 = d[0];
  *s3 = d[2];
}
