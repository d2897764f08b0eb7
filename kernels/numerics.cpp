/*
 * Works without the host on symmetric 3x3 tensors, axis directions and parallel arrays. The
 * eigenvalue routines repeat Jacobi sweeps until the upper triangle is exactly zero, then sort the
 * results in descending order; the single and paired versions share one rotation step. The
 * direction routines turn trend and plunge in degrees into vectors and back, and build an
 * orthonormal axis system from two given axes. The sorting routines return the permutation they
 * applied, which is then used to bring companion arrays into the same order. No state is kept
 * between calls.
 */
#include "kernels/numerics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

const char* const kStressComponentNames[6] = {"XX Stress", "YY Stress", "ZZ Stress",
                                              "XY Stress", "YZ Stress", "ZX Stress"};

// With tau = s / (1 + c) this equals c*g - s*h and s*g + c*h, written as small corrections to the
// old values to limit rounding. Both elements are read before either is written.
void rot33(double m[3][3], double s, double tau, int i, int j, int k, int l) {
  const double g = m[i][j];
  const double h = m[k][l];
  m[i][j] = g - s * (h + g * tau);
  m[k][l] = h + s * (g - h * tau);
}

// Columns of v move with their eigenvalues. The >= picks the last of equal values, so d = {2, 2,
// 1} swaps columns 0 and 1 although d looks unchanged.
void eigsrt(double d[3], double v[3][3]) {
  for (int i = 0; i < 2; ++i) {
    int k = i;
    double m = d[i];
    for (int j = i; j < 3; ++j) {
      if (d[j] >= m) {
        m = d[j];
        k = j;
      }
    }
    if (k != i) {
      d[k] = d[i];
      d[i] = m;
      for (int r = 0; r < 3; ++r) {
        const double t = v[r][i];
        v[r][i] = v[r][k];
        v[r][k] = t;
      }
    }
  }
}

namespace {

// One Jacobi step on the element (p, q) of the upper triangle. The indices are template
// arguments so that the rotation loops over the remaining elements unroll completely.
// The exact-equality tests decide when an element has become negligible at double precision.
template <int p, int q>
inline void jacobi_pair(double a[3][3], double d[3], double z[3], double v[3][3], double tresh,
                        int sweep, int& nrot) {
  // Only the upper triangle of a is read and updated; the diagonal lives in d. For d = {2, 2} and
  // apq = 1, theta is 0, t is 1 and the eigenvalues become 1 and 3.
  const double apq = a[p][q];
  const double g = 100.0 * std::fabs(apq);
  if (sweep >= 5 && std::fabs(d[p]) + g == std::fabs(d[p]) &&
      std::fabs(d[q]) + g == std::fabs(d[q])) {
    a[p][q] = 0.0;
    return;
  }
  // Written as a negation so that NaN returns here too; eigen33 then never sees a zero sum and
  // runs through all its sweeps.
  if (!(std::fabs(apq) > tresh)) return;
  double h = d[q] - d[p];
  double t;
  // When h dwarfs apq, theta squared could overflow; t = apq / h is the limit of the full formula.
  if (std::fabs(h) + g == std::fabs(h)) {
    t = apq / h;
  } else {
    const double theta = 0.5 * h / apq;
    t = 1.0 / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
    if (theta < 0.0) t = -t;
  }
  const double c = 1.0 / std::sqrt(t * t + 1.0);
  const double s = t * c;
  const double tau = s / (1.0 + c);
  h = t * apq;
  z[p] -= h;
  z[q] += h;
  d[p] -= h;
  d[q] += h;
  a[p][q] = 0.0;
  // The three loops visit the remaining elements of rows and columns p and q, with indices ordered
  // to stay above the diagonal.
  for (int l = 0; l < p; ++l) rot33(a, s, tau, l, p, l, q);
  for (int l = p + 1; l < q; ++l) rot33(a, s, tau, p, l, l, q);
  for (int l = q + 1; l < 3; ++l) rot33(a, s, tau, p, l, q, l);
  for (int l = 0; l < 3; ++l) rot33(v, s, tau, l, p, l, q);
  ++nrot;
}

}  // namespace

// Destroys the upper triangle of a. On convergence d[0] is the largest eigenvalue, d[2] the
// smallest, and column i of v belongs to d[i].
void eigen33(double a[3][3], double d[3], double v[3][3], int& nrot) {
  double b[3], z[3];
  for (int p = 0; p < 3; ++p) {
    for (int q = 0; q < 3; ++q) v[p][q] = 0.0;
    v[p][p] = 1.0;
    b[p] = d[p] = a[p][p];
    z[p] = 0.0;
  }
  nrot = 0;
  for (int sweep = 1; sweep <= 50; ++sweep) {
    const double sm = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
    if (sm == 0.0) {
      eigsrt(d, v);
      return;
    }
    // The first three sweeps rotate only larger elements: a sum of 9 gives a threshold of 0.2.
    // Later sweeps rotate anything non-zero.
    const double tresh = sweep < 4 ? 0.2 * sm / 9.0 : 0.0;
    jacobi_pair<0, 1>(a, d, z, v, tresh, sweep, nrot);
    jacobi_pair<0, 2>(a, d, z, v, tresh, sweep, nrot);
    jacobi_pair<1, 2>(a, d, z, v, tresh, sweep, nrot);
    // Rebuilding d from b plus the sweep's summed changes keeps rounding errors of the single
    // rotations from piling up.
    for (int p = 0; p < 3; ++p) {
      b[p] += z[p];
      d[p] = b[p];
      z[p] = 0.0;
    }
  }
  // No convergence within 50 sweeps: d and v stay as they are, unsorted.
}

// The two argument sets must not share storage, because their steps alternate.
void eigen33_pair(double a0[3][3], double d0[3], double v0[3][3], int& nrot0, double a1[3][3],
                  double d1[3], double v1[3][3], int& nrot1) {
  double(*a[2])[3] = {a0, a1};
  double* d[2] = {d0, d1};
  double(*v[2])[3] = {v0, v1};
  int* nrot[2] = {&nrot0, &nrot1};
  double b[2][3], z[2][3];
  bool active[2] = {true, true};
  for (int t = 0; t < 2; ++t) {
    for (int p = 0; p < 3; ++p) {
      for (int q = 0; q < 3; ++q) v[t][p][q] = 0.0;
      v[t][p][p] = 1.0;
      b[t][p] = d[t][p] = a[t][p][p];
      z[t][p] = 0.0;
    }
    *nrot[t] = 0;
  }
  // The same steps as eigen33, tensor by tensor; only the order of independent work between
  // the two tensors changes, so that their dependency chains overlap.
  for (int sweep = 1; sweep <= 50; ++sweep) {
    double tresh[2] = {0.0, 0.0};
    for (int t = 0; t < 2; ++t) {
      if (!active[t]) continue;
      const double sm = std::fabs(a[t][0][1]) + std::fabs(a[t][0][2]) + std::fabs(a[t][1][2]);
      if (sm == 0.0) {
        eigsrt(d[t], v[t]);
        // A converged tensor must be left alone from here on: its d is already sorted and no
        // longer matches z and b.
        active[t] = false;
        continue;
      }
      tresh[t] = sweep < 4 ? 0.2 * sm / 9.0 : 0.0;
    }
    if (!active[0] && !active[1]) return;
    if (active[0]) jacobi_pair<0, 1>(a[0], d[0], z[0], v[0], tresh[0], sweep, *nrot[0]);
    if (active[1]) jacobi_pair<0, 1>(a[1], d[1], z[1], v[1], tresh[1], sweep, *nrot[1]);
    if (active[0]) jacobi_pair<0, 2>(a[0], d[0], z[0], v[0], tresh[0], sweep, *nrot[0]);
    if (active[1]) jacobi_pair<0, 2>(a[1], d[1], z[1], v[1], tresh[1], sweep, *nrot[1]);
    if (active[0]) jacobi_pair<1, 2>(a[0], d[0], z[0], v[0], tresh[0], sweep, *nrot[0]);
    if (active[1]) jacobi_pair<1, 2>(a[1], d[1], z[1], v[1], tresh[1], sweep, *nrot[1]);
    for (int t = 0; t < 2; ++t) {
      if (!active[t]) continue;
      for (int p = 0; p < 3; ++p) {
        b[t][p] += z[t][p];
        d[t][p] = b[t][p];
        z[t][p] = 0.0;
      }
    }
  }
}

// Components are north, east and down: trend 90, plunge 0 gives (0, 1, 0), and plunge 90 gives (0,
// 0, 1), up to rounding.
void dir_vec(double trend, double plunge, double v[3]) {
  const double t = trend * kDegToRad;
  const double p = plunge * kDegToRad;
  v[0] = std::cos(p) * std::cos(t);
  v[1] = std::cos(p) * std::sin(t);
  v[2] = std::sin(p);
  const double len2 = dot_product(v, v);
  for (int i = 0; i < 3; ++i) v[i] /= len2;
}

// Expects a unit vector, since plunge comes from the third component alone. A vertical direction
// has no trend and gets 0.
void azi_dip(const double v[3], double& trend, double& plunge) {
  const double n = v[0], e = v[1], dn = v[2];
  double t = 0.0;
  if (n * n + e * e > 1e-20) {
    t = std::atan2(e, n);
    // Moves the range to 0 .. 360 degrees: due west comes out of atan2 as -90 and becomes 270.
    if (t < 0.0) t += kTwoPi;
  }
  double p;
  if (std::fabs(dn) < 1.0) {
    p = std::asin(dn);
  } else {
    // Rounding can push a vertical component to 1 or beyond, where asin would fail.
    p = dn >= 0.0 ? kHalfPi : -kHalfPi;
  }
  trend = t * kRadToDeg;
  plunge = p * kRadToDeg;
  // A tiny negative angle plus a full turn rounds to 360, which is reported as 0.
  if (std::fabs(trend - 360.0) < 1e-13) trend = 0.0;
}

// Angles are trend and plunge pairs for X, Y and Z; the Z pair is output only. Unless the X and Y
// pairs are equal, the axes must not be parallel, which axes_parallel tests.
void adjust_sys(double a[6], double R[3][3]) {
  // Equal pairs, such as all zeros, mean Y was not given separately: it takes X's trend and a
  // plunge 90 degrees less, here 0 and -90.
  if (std::fabs(a[1] - a[3]) + std::fabs(a[0] - a[2]) < 1e-8) {
    a[2] = a[0];
    a[3] = a[1] - 90.0;
  }
  double e1[3], e2[3], e3[3];
  dir_vec(a[0], a[1], e1);
  dir_vec(a[2], a[3], e2);
  const double c = dot_product(e1, e2);
  // X keeps its direction; Y loses its part along X.
  for (int i = 0; i < 3; ++i) e2[i] -= c * e1[i];
  const double len2 = std::sqrt(dot_product(e2, e2));
  for (int i = 0; i < 3; ++i) e2[i] /= len2;
  cross_product(e1, e2, e3);
  const double len3 = std::sqrt(dot_product(e3, e3));
  for (int i = 0; i < 3; ++i) e3[i] /= len3;
  for (int i = 0; i < 3; ++i) {
    R[i][0] = e1[i];
    R[i][1] = e2[i];
    R[i][2] = e3[i];
  }
  // The caller's angles are overwritten by those of the adjusted axes, so an X trend of -90
  // returns as 270.
  azi_dip(e1, a[0], a[1]);
  azi_dip(e2, a[2], a[3]);
  azi_dip(e3, a[4], a[5]);
}

bool axes_parallel(const double a[6]) {
  // Must match the test in adjust_sys, which replaces equal pairs by a valid system. Trends 10 and
  // 370 with the same plunge are not equal here and count as parallel.
  if (std::fabs(a[1] - a[3]) + std::fabs(a[0] - a[2]) < 1e-8) return false;
  double e1[3], e2[3], n[3];
  dir_vec(a[0], a[1], e1);
  dir_vec(a[2], a[3], e2);
  cross_product(e1, e2, n);
  // |e1 x e2| is the sine of the angle between the two directions.
  return std::sqrt(dot_product(n, n)) < std::sin(kMinAxisAngleDeg * kDegToRad);
}

// The text in where follows the Y angles directly, so it brings its own leading space; an overlong
// message is cut to the buffer.
std::string ParallelAxesMessage(const double a[6], const std::string& where) {
  char text[256];
  std::snprintf(text, sizeof text,
                "The X axis (trend %g, plunge %g) and the Y axis (trend %g, plunge %g)%s are "
                "parallel or opposite (within %g degrees)",
                a[0], a[1], a[2], a[3], where.c_str(), kMinAxisAngleDeg);
  return text;
}

namespace {

// Afterwards index[i] is the 0-based old position of the value now at i: 30, 10, 20 becomes 10,
// 20, 30 with index 1, 2, 0.
template <typename T>
void insertion_sort(T* values, int64_t* index, int64_t n) {
  for (int64_t i = 0; i < n; ++i) index[i] = i;
  for (int64_t i = 1; i < n; ++i) {
    const T x = values[i];
    const int64_t xi = index[i];
    int64_t j = i - 1;
    // The strict comparison keeps equal values in their original order.
    while (j >= 0 && values[j] > x) {
      values[j + 1] = values[j];
      index[j + 1] = index[j];
      --j;
    }
    values[j + 1] = x;
    index[j + 1] = xi;
  }
}

template <typename T>
void apply_index(T* values, const int64_t* index, int64_t n) {
  // The copy is needed because writing in place would overwrite values still to be read.
  const std::vector<T> copy(values, values + n);
  for (int64_t i = 0; i < n; ++i) values[i] = copy[index[i]];
}

}  // namespace

// Time grows with the square of n for unordered input.
void sort_vector(double* values, int64_t* index, int64_t n) {
  insertion_sort(values, index, n);
}
void sort_vector(int64_t* values, int64_t* index, int64_t n) {
  // The same order as the insertion sort (stable), in n log n: a material table may be long
  // and listed in descending order.
  if (n <= 0) return;
  for (int64_t i = 0; i < n; ++i) index[i] = i;
  // Only the indices move during the sort; the comparison needs values unchanged until apply_index
  // reorders them.
  std::stable_sort(index, index + n,
                   [values](int64_t a, int64_t b) { return values[a] < values[b]; });
  apply_index(values, index, n);
}
// Takes the index from sort_vector and leaves it unchanged, so one sort can serve several
// companion arrays of the same length.
void resort_vector(double* values, const int64_t* index, int64_t n) {
  apply_index(values, index, n);
}
void resort_vector(int64_t* values, const int64_t* index, int64_t n) {
  apply_index(values, index, n);
}
