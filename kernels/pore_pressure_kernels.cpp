/*
 * Decomposes a local copy of the tensor, because eigen33 destroys its input, discarding
 * eigenvectors.
 */
#include "kernels/pore_pressure_kernels.h"

#include "kernels/numerics.h"

void principal_values(const double c[6], double scale, double s[3]) {
  double a[3][3], v[3][3];
  stress_tensor_from_components(c, scale, a);
  int nrot;
  eigen33(a, s, v, nrot);
}
