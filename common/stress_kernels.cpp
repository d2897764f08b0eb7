/*
 * Turns the six stress components of a node into principal and horizontal stresses, tendencies on
 * a plane and a fracture potential. For the attributes, the scaled tensor is rotated into the geo
 * frame and decomposed; the rotated tensor and its eigenpairs then pass through one finishing
 * routine, shared by the single and the paired call. The plane functions stay in model axes and
 * need a frame from plane_frame first. Results go to the caller, and no function keeps state
 * between calls.
 */
#include "common/stress_kernels.h"

#include "common/globals.h"
#include "common/numerics.h"
#include "common/result_catalogue.h"

// The existence table in common/stress_prep.cpp is indexed by row position, so a new row needs
// kNumStressResults raised with it. With fewer rows than that count, the remaining ones would hold
// null names.
const StressResult kStressResults[kNumStressResults] = {
    {kTogPrincipal, ResultName(ResultId::S1), &StressAttributes::S1},
    {kTogPrincipal, ResultName(ResultId::S1tr), &StressAttributes::S1tr},
    {kTogPrincipal, ResultName(ResultId::S1pl), &StressAttributes::S1pl},
    {kTogPrincipal, ResultName(ResultId::S2), &StressAttributes::S2},
    {kTogPrincipal, ResultName(ResultId::S2tr), &StressAttributes::S2tr},
    {kTogPrincipal, ResultName(ResultId::S2pl), &StressAttributes::S2pl},
    {kTogPrincipal, ResultName(ResultId::S3), &StressAttributes::S3},
    {kTogPrincipal, ResultName(ResultId::S3tr), &StressAttributes::S3tr},
    {kTogPrincipal, ResultName(ResultId::S3pl), &StressAttributes::S3pl},
    {kTogMean, ResultName(ResultId::MeanStress), &StressAttributes::mean},
    {kTogDifferential, ResultName(ResultId::S1MinusS3), &StressAttributes::S1mS3},
    {kTogStressRatio, ResultName(ResultId::StressRatio), &StressAttributes::R},
    {kTogRegimeRatio, ResultName(ResultId::Rsr), &StressAttributes::RSR},
    {kTogHorizontal, ResultName(ResultId::SHmax), &StressAttributes::SHmax},
    {kTogHorizontal, ResultName(ResultId::SHazi), &StressAttributes::SHazi},
    {kTogHorizontal, ResultName(ResultId::Shmin), &StressAttributes::Shmin},
    {kTogHorizontal, ResultName(ResultId::SV), &StressAttributes::SV},
    {kTogShmaxDirection, ResultName(ResultId::SHx), &StressAttributes::SHx},
    {kTogShmaxDirection, ResultName(ResultId::SHy), &StressAttributes::SHy},
    {kTogShmaxDirection, ResultName(ResultId::SHz), &StressAttributes::SHz},
    {kTogHorizontalDifference, ResultName(ResultId::SHmaxMinusShmin),
     &StressAttributes::SHmaxMinusShmin},
    {kTogRatios, ResultName(ResultId::SHmaxOverShmin), &StressAttributes::SHmaxOverShmin},
    {kTogRatios, ResultName(ResultId::SHmaxOverSV), &StressAttributes::SHmaxOverSV},
    {kTogRatios, ResultName(ResultId::ShminOverSV), &StressAttributes::ShminOverSV},
    {kTogRatios, ResultName(ResultId::HalfSumOverSV), &StressAttributes::HalfSumOverSV},
};

namespace {

// The tensor in north, east, down components, G = rot * S * rot_t, and a copy of it for the
// eigen-decomposition.
inline void geo_tensor(const double c[6], double scale, const double rot[3][3],
                       const double rot_t[3][3], double G[3][3], double a[3][3]) {
  double S[3][3], T[3][3];
  stress_tensor_from_components(c, scale, S);
  Mat_Mult_Mat(S, rot_t, T);
  Mat_Mult_Mat(rot, T, G);
  // finish_attributes still reads G for the horizontal stresses after the decomposition, so the
  // solver gets an array of its own.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i][j] = G[i][j];
}

// Everything after the eigen-decomposition (d, v) of G.
void finish_attributes(const double G[3][3], const double d[3], const double v[3][3],
                       const double rot_t[3][3], StressAttributes& out) {
  double* trend[3] = {&out.S1tr, &out.S2tr, &out.S3tr};
  double* plunge[3] = {&out.S1pl, &out.S2pl, &out.S3pl};
  for (int j = 0; j < 3; ++j) {
    double axis[3] = {v[0][j], v[1][j], v[2][j]};
    // An eigenvector and its opposite describe the same axis. Choosing the one with a non-negative
    // down component keeps the plunge within 0 to 90: (0.6, 0, -0.8) becomes (-0.6, 0, 0.8), which
    // plunges about 53 degrees to the south.
    if (axis[2] < 0.0) {
      axis[0] = -axis[0];
      axis[1] = -axis[1];
      axis[2] = -axis[2];
    }
    azi_dip(axis, *trend[j], *plunge[j]);
  }
  const double s1 = d[0], s2 = d[1], s3 = d[2];
  out.S1 = s1;
  out.S2 = s2;
  out.S3 = s3;
  out.mean = (s1 + s2 + s3) / 3.0;
  out.S1mS3 = s1 - s3;
  // Spreads and shears within the rounding size are noise of a degenerate state, which gets
  // the values of the exactly degenerate one.
  const double eps = stress_rounding(s1, s3);
  const bool isotropic = std::fabs(s1 - s3) <= eps;  // false for not-a-number values
  // Principal values 50, 30, 10 give 20 / 40 = 0.5. A not-a-number spread fails the comparison as
  // well and gives 1.
  const double R = std::fabs(s1 - s3) > eps ? (s2 - s3) / (s1 - s3) : 1.0;
  out.R = R;

  // Horizontal stresses: rotate about the vertical by theta so that the horizontal shear
  // vanishes; H = Q * (G * Qt) with Q = [[c, s, 0], [-s, c, 0], [0, 0, 1]]. The elements
  // below are those of the two products, in their summation order, without the zero terms.
  const double x = G[0][0] - G[1][1];
  const double y = G[0][1];
  // This is half of atan2(2 Gxy, Gxx - Gyy), whose quadrant puts the larger horizontal stress on
  // the rotated first axis. With Gxx = 30, Gyy = 10 and Gxy = 10, theta is 22.5 degrees, SHmax
  // about 34.1 and Shmin about 5.9. The test compares squares with eps squared, and a horizontally
  // isotropic state keeps theta at 0.
  const double theta = (x * x + y * y > eps * eps) ? 0.5 * std::atan2(y, 0.5 * x) : 0.0;
  const double ct = std::cos(theta), st = std::sin(theta);
  const double SHmax = ct * (G[0][0] * ct + G[0][1] * st) + st * (G[1][0] * ct + G[1][1] * st);
  const double Shmin = -st * (G[0][0] * -st + G[0][1] * ct) + ct * (G[1][0] * -st + G[1][1] * ct);
  const double SV = G[2][2];
  out.SHmax = SHmax;
  out.Shmin = Shmin;
  out.SV = SV;

  double azi = 180.0 * theta / kPi;
  // theta lies within -90 to 90 degrees, and a direction and its reverse are the same axis, so -30
  // becomes 330 and then 150.
  if (azi < 0.0) azi += 360.0;
  if (azi > 180.0) azi -= 180.0;
  out.SHazi = azi;
  const double th = kPi * azi / 180.0;
  const double dirGeo[3] = {std::cos(th), std::sin(th), 0.0};
  double dirModel[3];
  Mat_Mult_Vec(rot_t, dirGeo, dirModel);
  out.SHx = dirModel[0];
  out.SHy = dirModel[1];
  out.SHz = dirModel[2];

  // An isotropic state passes both regime tests (the second wins).
  int n = 0;
  if (Shmin <= SV && SV <= SHmax) n = 1;
  if ((SV <= Shmin && Shmin <= SHmax) || isotropic) n = 2;
  // With n = 0, 1 or 2 this reduces to R, 2 - R or 2 + R, so R = 0.3 gives 0.3, 1.7 or 2.3. The
  // alternating sign makes neighbouring regimes meet without a jump: at SV = SHmax, with R = 1,
  // both sides give 1.
  out.RSR = (n + 0.5) + ((n & 1) ? -1.0 : 1.0) * (R - 0.5);

  out.SHmaxMinusShmin = SHmax - Shmin;
  // A zero or not-a-number denominator gives the marker.
  const bool shminOk = Shmin != 0.0 && !std::isnan(Shmin);
  const bool svOk = SV != 0.0 && !std::isnan(SV);
  out.SHmaxOverShmin = shminOk ? SHmax / Shmin : kNoValue;
  out.SHmaxOverSV = svOk ? SHmax / SV : kNoValue;
  out.ShminOverSV = svOk ? Shmin / SV : kNoValue;
  out.HalfSumOverSV = svOk ? 0.5 * (SHmax + Shmin) / SV : kNoValue;
}

}  // namespace

void stress_attributes(const double c[6], double scale, const double rot[3][3],
                       const double rot_t[3][3], StressAttributes& out) {
  double G[3][3], a[3][3], d[3], v[3][3];
  geo_tensor(c, scale, rot, rot_t, G, a);
  int nrot;
  eigen33(a, d, v, nrot);
  finish_attributes(G, d, v, rot_t, out);
}

void stress_attributes_pair(const double c0[6], const double c1[6], double scale,
                            const double rot[3][3], const double rot_t[3][3],
                            StressAttributes& out0, StressAttributes& out1) {
  double G0[3][3], a0[3][3], d0[3], v0[3][3];
  double G1[3][3], a1[3][3], d1[3], v1[3][3];
  geo_tensor(c0, scale, rot, rot_t, G0, a0);
  geo_tensor(c1, scale, rot, rot_t, G1, a1);
  int nrot0, nrot1;
  // Each node has its own arrays, so the agreement with stress_attributes rests only on
  // eigen33_pair matching eigen33.
  eigen33_pair(a0, d0, v0, nrot0, a1, d1, v1, nrot1);
  finish_attributes(G0, d0, v0, rot_t, out0);
  finish_attributes(G1, d1, v1, rot_t, out1);
}

void plane_frame(double strikeDeg, double dipDeg, const double rot[3][3], PlaneFrame& out) {
  // Strike 45 and dip 60 give the pairs (45, 0) and (135, 60), so the plane dips to the right of
  // its strike. The column order strike, down dip, normal is what plane_stress relies on when it
  // picks row elements 0, 1 and 2.
  double angles[6] = {strikeDeg, 0.0, strikeDeg + 90.0, dipDeg, 0.0, 0.0};
  double F[3][3], Rt[3][3];
  adjust_sys(angles, F);
  // F holds geo components; a geo direction g has model components transpose(rot) * g.
  Mat_Transpose(rot, Rt);
  Mat_Mult_Mat(Rt, F, out.M);
  Mat_Transpose(out.M, out.Mt);
}

CfsParams cfs_params(double frictionDeg, double rakeDeg, double cohesion, double tension) {
  CfsParams k;
  k.mu = std::tan(kPi * frictionDeg / 180.0);
  // Rake 0 points along strike and -90 down dip, since coulomb_failure_stress subtracts td * sr.
  // The rake that tendencies reports has the same sign.
  k.cr = std::cos(kPi * rakeDeg / 180.0);
  k.sr = std::sin(kPi * rakeDeg / 180.0);
  k.cohesion = cohesion;
  k.tension = tension;
  return k;
}

namespace {

inline Tendencies tendencies(const double c[6], double scale, const PlaneFrame& frame, double mu,
                             double cohesion, double e1, double e3) {
  const PlaneStress p = plane_stress(c, scale, frame);
  const double tau = std::sqrt(p.ts * p.ts + p.td * p.td);
  Tendencies r;
  // The result is negative where the shear is below the cohesion. With sn = 20, tau = 10, mu = 0.5
  // and cohesion 2 it is (8 / 20) / 0.5 = 0.8.
  r.ST = slip_tendency(p.sn, tau, mu, cohesion);
  // A shear within the rounding size has no direction of its own.
  r.STrake = tau <= stress_rounding(e1, e3) ? 0.0 : std::atan2(-p.td, p.ts) * 180.0 / kPi;
  r.DT = dilation_tendency(e1, e3, p.sn);
  return r;
}

}  // namespace

Tendencies slip_dilation_tendency(const double c[6], double scale, const PlaneFrame& frame,
                                  double mu, double cohesion) {
  double a[3][3], d[3], v[3][3];
  // Principal values do not depend on the axes, so the tensor is decomposed in model components
  // without a rotation. d[0] and d[2] serve as the largest and smallest, which relies on the
  // solver's descending order.
  stress_tensor_from_components(c, scale, a);
  int nrot;
  eigen33(a, d, v, nrot);
  return tendencies(c, scale, frame, mu, cohesion, d[0], d[2]);
}

void slip_dilation_tendency_pair(const double c0[6], const double c1[6], double scale,
                                 const PlaneFrame& frame, double mu, double cohesion,
                                 Tendencies& out0, Tendencies& out1) {
  double a0[3][3], d0[3], v0[3][3], a1[3][3], d1[3], v1[3][3];
  stress_tensor_from_components(c0, scale, a0);
  stress_tensor_from_components(c1, scale, a1);
  int nrot0, nrot1;
  eigen33_pair(a0, d0, v0, nrot0, a1, d1, v1, nrot1);
  out0 = tendencies(c0, scale, frame, mu, cohesion, d0[0], d0[2]);
  out1 = tendencies(c1, scale, frame, mu, cohesion, d1[0], d1[2]);
}

double fracture_potential(double e1, double e3, double cohesion, double cosPhi, double sinPhi,
                          double tension) {
  const double radius = (e1 - e3) * 0.5;
  const double centre = (e1 + e3) * 0.5;
  // D is the distance from the circle's centre to the line tau = cohesion + sn * tan(phi). For 50
  // and 10, cohesion 5 and 30 degrees, D is about 4.33 + 15 = 19.33 and the potential 20 / 19.33,
  // about 1.03: above 1 the circle crosses the line.
  double D = cohesion * cosPhi + sinPhi * centre;
  // Moving a near-zero D to the negative side sends it to the markers below instead of into a
  // division that would blow up.
  if (std::fabs(D) < 1e-20) D = -1e-20;
  // With cohesion 5, 30 degrees and tension 10, a centre of -9 gives D of about -0.17 and
  // kNoEnvelope, while a centre of -20 gives kNoValue.
  if (D < 0.0) return centre < -tension ? kNoValue : kNoEnvelope;
  return radius / D;
}

double fracture_potential(const double c[6], double scale, double frictionDeg, double cohesion,
                          double tension) {
  double a[3][3], d[3], v[3][3];
  stress_tensor_from_components(c, scale, a);
  int nrot;
  eigen33(a, d, v, nrot);
  // The angle is converted on every call; a loop with one friction angle can compute cosine and
  // sine once and use the other overload.
  const double p = kPi * frictionDeg / 180.0;
  return fracture_potential(d[0], d[2], cohesion, std::cos(p), std::sin(p), tension);
}

void Normal_Shear_Stress_Tri_New(const double stress[6], const double P[3][3], double scale,
                                 double n[3], double t[3], double& sn, double& tau) {
  double S[3][3];
  // The tensor is built unscaled because the scale is applied to the traction below; passing it
  // here too would count it twice.
  stress_tensor_from_components(stress, 1.0, S);
  const double a[3] = {P[0][1] - P[0][0], P[1][1] - P[1][0], P[2][1] - P[2][0]};
  const double b[3] = {P[0][2] - P[0][0], P[1][2] - P[1][0], P[2][2] - P[2][0]};
  cross_product(a, b, n);
  const double len = std::sqrt(dot_product(n, n));
  // Points on one line give a zero cross product. Skipping the division leaves n at 0, and then t,
  // sn and tau come out 0 for a finite tensor.
  if (len > 0.0) {
    for (int i = 0; i < 3; ++i) n[i] /= len;
  }
  for (int i = 0; i < 3; ++i) {
    double sum = 0.0;
    for (int j = 0; j < 3; ++j) sum += S[i][j] * n[j];
    t[i] = scale * sum;
  }
  sn = dot_product(n, t);
  // By Pythagoras, a traction (3, 0, 4) on the normal (0, 0, 1) gives sn = 4 and tau = sqrt(25 -
  // 16) = 3.
  double q = dot_product(t, t) - sn * sn;
  // A traction almost normal to the plane can leave a tiny negative radicand.
  if (q < 0.0) q = 0.0;
  tau = std::sqrt(q);
}
