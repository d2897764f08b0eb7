// Per-node stress kernels: attributes of one stress tensor, the stress resolved on a fault
// plane with its Coulomb failure stress, slip and dilation tendency, the fracture potential,
// the difference rule of the no-value marker, and the stress on a triangle. Pure functions:
// no host calls, no allocation. The host loops of both add-ons call them node by node.
//
// Stress components come as six doubles in the order XX, YY, ZZ, XY, YZ, ZX (model axes) and
// are multiplied by the stress scale before use.
#pragma once

#include <algorithm>
#include <cmath>

#include "common/no_value.h"
#include "common/numerics.h"

// ---- No-value marker (kNoValue, IsNoValue: common/no_value.h) -------------------------------

// Change of a value against an earlier one: the marker when either is the marker, v - w
// otherwise.
inline double marker_difference(double v, double w) {
  return (IsNoValue(w) || IsNoValue(v)) ? kNoValue : v - w;
}

// Rounding size of the stresses of one node: 1e-12 of the larger of |s1| and |s3|, its largest
// and smallest principal value. A principal spread or a shear stress within it is rounding
// noise of a degenerate state and is treated as zero.
inline double stress_rounding(double s1, double s3) {
  return 1e-12 * std::max(std::fabs(s1), std::fabs(s3));
}

// Slip tendency ((tau - cohesion) / sn) / mu on a plane of normal stress sn and shear stress
// tau; the no-value marker where sn is not compressive.
inline double slip_tendency(double sn, double tau, double mu, double cohesion) {
  return sn < 1e-20 ? kNoValue : ((tau - cohesion) / sn) / mu;
}

// Dilation tendency (e1 - sn) / (e1 - e3) on a plane of normal stress sn, kept within [0, 1]
// (rounding can put sn a few ulps outside [e3, e1]); 1 where e1 - e3 is within the rounding
// size. A not-a-number stays not-a-number.
inline double dilation_tendency(double e1, double e3, double sn) {
  if (!(std::fabs(e1 - e3) > stress_rounding(e1, e3))) return 1.0;
  const double dt = (e1 - sn) / (e1 - e3);
  if (dt < 0.0) return 0.0;
  if (dt > 1.0) return 1.0;
  return dt;
}

// ---- Stress attributes ----------------------------------------------------------------------

struct StressAttributes {
  // Principal stresses S1 >= S2 >= S3 with trend and plunge (degrees) of their axes; every
  // axis points downward or lies horizontal (plunge 0 to 90).
  double S1, S1tr, S1pl;
  double S2, S2tr, S2pl;
  double S3, S3tr, S3pl;
  double mean;   // (S1 + S2 + S3) / 3
  double S1mS3;  // S1 - S3
  // (S2 - S3) / (S1 - S3); 1 when S1 - S3 is within the rounding size (stress_rounding).
  double R;
  double RSR;                      // regime stress ratio, [0, 3]; 3 where R is 1 by that rule
  double SHmax, SHazi, Shmin, SV;  // SHazi in degrees, [0, 180]; 0 for an isotropic horizontal
  double SHx, SHy, SHz;            // SHmax direction, model components
  double SHmaxMinusShmin;
  // Ratios; the no-value marker where the denominator is 0 or not a number. The last is
  // half the sum of the horizontal stresses over SV.
  double SHmaxOverShmin, SHmaxOverSV, ShminOverSV, HalfSumOverSV;
};

// The 25 result variables of the stress attributes in creation order: the page-2 switch that
// creates each, its name and the attribute it receives. The stress-field preparation keeps
// one element of its existence table per entry, in this order.
struct StressResult {
  int toggle;
  const char* name;
  double StressAttributes::*value;
};
constexpr int kNumStressResults = 25;
extern const StressResult kStressResults[kNumStressResults];

// Attributes of the tensor of components c times scale. rot is the geo frame (columns: the
// model axes in north, east, down components) and rot_t its transpose. The tensor is brought
// into the geo frame as G = rot * S * rot_t (a model vector m has geo components rot * m).
// A tensor with not-a-number shear components does not converge in the eigen-decomposition
// and gives unsorted principal values (see eigen33).
void stress_attributes(const double c[6], double scale, const double rot[3][3],
                       const double rot_t[3][3], StressAttributes& out);
// Two nodes at once, each with exactly the results of stress_attributes; faster, since the
// two decompositions overlap (eigen33_pair).
void stress_attributes_pair(const double c0[6], const double c1[6], double scale,
                            const double rot[3][3], const double rot_t[3][3],
                            StressAttributes& out0, StressAttributes& out1);

// ---- Fault plane ----------------------------------------------------------------------------

// The plane frame, built once per run. F has as columns the strike direction, the down-dip
// direction and the plane normal in geo components (from the trend/plunge pairs (strike, 0),
// (strike + 90, dip), (0, 0)). rot is the geo frame. M = transpose(rot) * F holds the plane
// axes in model components (columns), Mt is its transpose. The frame is the same for either
// sign of the stress scale: values on the plane depend only on the scaled tensor.
struct PlaneFrame {
  double M[3][3];
  double Mt[3][3];
};
void plane_frame(double strikeDeg, double dipDeg, const double rot[3][3], PlaneFrame& out);

// Stress on the plane from S' = Mt * (scale * S) * M: normal stress S'[2][2], shear along
// strike S'[2][0] and down dip S'[2][1].
struct PlaneStress {
  double sn, ts, td;
};
// Inline: the Coulomb zone loop spends most of its time here.
inline PlaneStress plane_stress(const double c[6], double scale, const PlaneFrame& frame) {
  double S[3][3], T[3][3];
  stress_tensor_from_components(c, scale, S);
  Mat_Mult_Mat(S, frame.M, T);
  // Only the last row of Mt * T is needed.
  double row[3];
  for (int j = 0; j < 3; ++j) {
    double sum = 0.0;
    for (int k = 0; k < 3; ++k) sum += frame.Mt[2][k] * T[k][j];
    row[j] = sum;
  }
  return PlaneStress{row[2], row[0], row[1]};
}

// Coulomb failure stress parameters, computed once per run.
struct CfsParams {
  double mu;  // tan(friction angle)
  double cr;  // cos(rake)
  double sr;  // sin(rake)
  double cohesion;
  double tension;
};
CfsParams cfs_params(double frictionDeg, double rakeDeg, double cohesion, double tension);

// Shear resolved on the rake direction minus friction times normal stress minus cohesion; the
// no-value marker when sn < -tension (strict: sn equal to -tension is not cut off).
inline double coulomb_failure_stress(const PlaneStress& p, const CfsParams& k) {
  if (p.sn < -k.tension) return kNoValue;
  return (p.ts * k.cr - p.td * k.sr) - p.sn * k.mu - k.cohesion;
}

// Slip tendency, rake of the shear stress and dilation tendency on a plane.
struct Tendencies {
  double ST;  // ((tau - cohesion) / sn) / mu; the no-value marker when sn < 1e-20
  // atan2(-td, ts) in degrees, [-180, 180]; 0 along strike, -90 down dip; 0 where the shear
  // stress is within the rounding size (stress_rounding)
  double STrake;
  double DT;  // dilation_tendency(e1, e3, sn)
};
// mu = tan(friction angle), computed once per run.
Tendencies slip_dilation_tendency(const double c[6], double scale, const PlaneFrame& frame,
                                  double mu, double cohesion);
// Two nodes at once, each with exactly the results of slip_dilation_tendency.
void slip_dilation_tendency_pair(const double c0[6], const double c1[6], double scale,
                                 const PlaneFrame& frame, double mu, double cohesion,
                                 Tendencies& out0, Tendencies& out1);

// ---- Fracture potential ---------------------------------------------------------------------

// kNoEnvelope (common/no_value.h): where the envelope admits no circle at the centre of the
// Mohr circle.

// Fracture potential from the largest and smallest principal stress, the cohesion, cos and
// sin of the friction angle and the tensile strength: the Mohr circle radius over the
// largest admissible radius D at its centre C. D within 1e-20 of 0 counts as -1e-20; D < 0
// gives kNoEnvelope, or the no-value marker when moreover C < -tension.
double fracture_potential(double e1, double e3, double cohesion, double cosPhi, double sinPhi,
                          double tension);
// The same from the stress components (eigen-decomposition included).
double fracture_potential(const double c[6], double scale, double frictionDeg, double cohesion,
                          double tension);

// ---- Stress on a triangle -------------------------------------------------------------------

// Resolves the tensor of components stress on the plane of three points P (P[c][k]:
// coordinate c of point k). n is the unit normal (P1 - P0) x (P2 - P0), left 0 for a
// degenerate triangle; t = scale * S n; sn = n . t; tau = sqrt(|t|^2 - sn^2), taken as 0 when
// rounding makes the radicand slightly negative. sn and tau do not depend on the direction of
// n.
void Normal_Shear_Stress_Tri_New(const double stress[6], const double P[3][3], double scale,
                                 double n[3], double t[3], double& sn, double& tau);
