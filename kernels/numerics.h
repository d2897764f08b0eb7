// Tensor and orientation mathematics: eigen-decomposition of symmetric 3x3 tensors, trend and
// plunge directions, orthonormal frames, the geo frame of the model, small vector and matrix
// routines and index sorts.
//
// Vectors are double[3]; matrices are double[3][3] stored row by row (M[i][j] is row i,
// column j). Directions are given by trend (degrees clockwise from north) and plunge (degrees
// below the horizontal); their geo components are north, east, down.
#pragma once

#include <cstdint>
#include <string>

// ---- Symmetric tensor eigen-decomposition ---------------------------------------------------

// Cyclic Jacobi iteration with threshold for a symmetric 3x3 matrix.
// Reads the diagonal and the strict upper triangle of a; the diagonal is left unchanged, the
// strict upper triangle is destroyed (zero on normal return): pass a copy when the tensor is
// still needed. On return column j of v (v[0][j], v[1][j], v[2][j]) is the unit eigenvector
// of d[j]; nrot counts the plane rotations performed.
// Order: on convergence d[0] >= d[1] >= d[2], the columns of v permuted alike; of equal
// eigenvalues the one found later comes first (see eigsrt). The sign of each eigenvector is
// whatever the rotations produce: callers that need a sign convention apply it themselves.
// At most 50 sweeps, then d and v are returned as they stand, unsorted, without an error.
// A not-a-number off-diagonal element is never rotated away and so never converges: with it
// the only off-diagonal element, d holds the diagonal in its given order, v is the identity
// and nrot is 0. A not-a-number on the diagonal alone does not prevent convergence when its
// row and column are otherwise zero.
void eigen33(double a[3][3], double d[3], double v[3][3], int& nrot);

// Two independent decompositions in one call, each exactly as eigen33 does it (same results,
// bit for bit); their work is interleaved so that it overlaps on the processor.
void eigen33_pair(double a0[3][3], double d0[3], double v0[3][3], int& nrot0, double a1[3][3],
                  double d1[3], double v1[3][3], int& nrot1);

// One Jacobi plane rotation of two elements of m: with g = m[i][j] and h = m[k][l],
// m[i][j] = g - s*(h + g*tau) and m[k][l] = h + s*(g - h*tau).
void rot33(double m[3][3], double s, double tau, int i, int j, int k, int l);

// Sorts d descending and permutes the columns of v alike. Ties go to the later index: of
// equal values the one found last is moved forward with its column.
void eigsrt(double d[3], double v[3][3]);

// ---- Vectors and matrices -------------------------------------------------------------------
// Small enough to be inlined into the per-node kernels.

// An integer number stored as a floating-point value: the value plus 0.1, truncated toward
// zero (11.95 gives 12, 11.85 gives 11). A value that is not a number or lies beyond the 64-bit
// range gives INT64_MIN, which matches no real number.
inline int64_t StoredNumber(double value) {
  const double v = value + 0.1;
  if (!(v > -9.2e18 && v < 9.2e18)) return INT64_MIN;
  return static_cast<int64_t>(v);
}

inline double dot_product(const double a[3], const double b[3]) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// out = a x b; out may not alias a or b.
inline void cross_product(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// out = M v, each component summed from 0 in the order j = 0, 1, 2; out may not alias v.
inline void Mat_Mult_Vec(const double M[3][3], const double v[3], double out[3]) {
  for (int i = 0; i < 3; ++i) {
    double sum = 0.0;
    for (int j = 0; j < 3; ++j) sum += M[i][j] * v[j];
    out[i] = sum;
  }
}

// C = A B, each element summed from 0 in the order k = 0, 1, 2; C must be distinct from A
// and B.
inline void Mat_Mult_Mat(const double A[3][3], const double B[3][3], double C[3][3]) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 3; ++k) sum += A[i][k] * B[k][j];
      C[i][j] = sum;
    }
  }
}

// out = transpose of M; out must be distinct from M.
inline void Mat_Transpose(const double M[3][3], double out[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[i][j] = M[j][i];
}

// ---- Directions and frames ------------------------------------------------------------------

constexpr double kPi = 3.141592653589793;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;

// Unit vector (north, east, down) of the direction trend/plunge in degrees.
void dir_vec(double trend, double plunge, double v[3]);

// Trend in [0, 360) and plunge in [-90, 90] (degrees) of a vector (north, east, down).
// Vertical vectors (N^2 + E^2 <= 1e-20) get trend 0; a trend within 1e-13 of 360 becomes 0.
// A negative down component gives a negative plunge. The vector need not be of unit length
// for the trend; the plunge is asin of the down component, clamped to +-90 when |D| >= 1.
void azi_dip(const double v[3], double& trend, double& plunge);

// Orthonormal right-handed frame from the first two of three trend/plunge pairs
// a = (trend X, plunge X, trend Y, plunge Y, trend Z, plunge Z). The first direction stays;
// the second is turned in the plane of the two until perpendicular to the first; the third
// is their cross product (its input angles are never read). When the second pair equals the
// first it is replaced by (trend X, plunge X - 90). The columns of R are the three unit
// vectors and a is rewritten with their angles.
// Parallel or opposite directions not caught by that rule give not-a-number entries.
void adjust_sys(double a[6], double R[3][3]);

// Smallest angle, in degrees, between the lines of the model X and Y axes that defines a
// frame: closer directions, parallel or opposite, leave the second axis undefined.
constexpr double kMinAxisAngleDeg = 0.01;

// True when the X and Y directions of a (trend/plunge pairs as for adjust_sys) lie within
// kMinAxisAngleDeg of one line, parallel or opposite, other than as equal pairs (which
// adjust_sys replaces by its coincidence rule).
bool axes_parallel(const double a[6]);

// "The X axis (trend t, plunge p) and the Y axis (trend t, plunge p)" + where + " are parallel
// or opposite (within 0.01 degrees)", the start of the messages that refuse such axes.
std::string ParallelAxesMessage(const double a[6], const std::string& where);

// ---- Index sorts ----------------------------------------------------------------------------

// Stable ascending sort of values[0..n-1] in place (equal values keep their order); index[i]
// receives the position, before the sort, of the value now at i. Doubles by insertion; 64-bit
// integers in n log n.
void sort_vector(double* values, int64_t* index, int64_t n);
void sort_vector(int64_t* values, int64_t* index, int64_t n);
// Permutes values in place so that new values[i] = old values[index[i]].
void resort_vector(double* values, const int64_t* index, int64_t n);
void resort_vector(int64_t* values, const int64_t* index, int64_t n);

// ---- Stress components ----------------------------------------------------------------------

// Position of each stress component in the six-component form used throughout:
// XX, YY, ZZ, XY, YZ, ZX.
enum StressComponent { kXX = 0, kYY = 1, kZZ = 2, kXY = 3, kYZ = 4, kZX = 5 };

// Host variable names of the six components, in the order above.
extern const char* const kStressComponentNames[6];

// S = scale * [[XX, XY, ZX], [XY, YY, YZ], [ZX, YZ, ZZ]] from the six components.
inline void stress_tensor_from_components(const double c[6], double scale, double S[3][3]) {
  const double xx = scale * c[kXX], yy = scale * c[kYY], zz = scale * c[kZZ];
  const double xy = scale * c[kXY], yz = scale * c[kYZ], zx = scale * c[kZX];
  S[0][0] = xx, S[0][1] = xy, S[0][2] = zx;
  S[1][0] = xy, S[1][1] = yy, S[1][2] = yz;
  S[2][0] = zx, S[2][1] = yz, S[2][2] = zz;
}

// The six components of a tensor: its diagonal and its upper triangle, in the order above.
inline void stress_components_from_tensor(const double S[3][3], double c[6]) {
  c[kXX] = S[0][0], c[kYY] = S[1][1], c[kZZ] = S[2][2];
  c[kXY] = S[0][1], c[kYZ] = S[1][2], c[kZX] = S[0][2];
}
