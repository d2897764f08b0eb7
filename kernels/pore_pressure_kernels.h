// Per-node kernels of the pore-pressure results: the pore pressure from its source, effective
// principal stresses, the effective normal stress, Coulomb failure stress and slip tendency on
// a plane, and the critical pore-pressure change of a plane and of the most unstable plane.
// Pure functions: no host calls, no allocation.
//
// Sign and unit: compression positive, in the stress unit after the stress scale, as every
// stress of the tool; a pore pressure P is positive when the fluid pushes the grains apart.
// Effective stress (Terzaghi, with Biot's coefficient alpha): sigma' = sigma - alpha P I, so
// every normal stress and principal stress drops by alpha P; shear stresses, principal axes,
// the stress ratio, the regime and the dilation tendency do not change.
//
// The no-value marker (common/no_value.h) is what a kernel returns where its quantity is not
// defined; it is never mistaken for a value by the difference rule (marker_difference).
#pragma once

#include <cmath>

#include "kernels/no_value.h"
#include "kernels/stress_kernels.h"

// ---- Pore pressure ---------------------------------------------------------------------------

// Where the pore pressure of a run comes from (the value of the source argument).
enum class PoreSource : int {
  Hydrostatic = 0,    // rho_w g TVD (Pa, TVD in metres) plus a uniform overpressure
  Gradient = 1,       // gradient (MPa/km) times TVD plus a uniform overpressure
  ModelVariable = 2,  // a nodal variable of the model times its own scale factor
};

// The parameters of a run, computed once.
struct PoreParams {
  PoreSource source = PoreSource::Hydrostatic;
  double density = 1000;      // rho_w, kg/m^3
  double gravity = 9.81;      // g, m/s^2
  double gradient = 10;       // MPa/km
  double overpressure = 0;    // in the stress unit, added to the hydrostatic or gradient P
  double variableScale = 1;   // factor of the model variable (1e-6 for a variable in Pa to MPa)
  double biot = 1;            // alpha, 0 < alpha <= 1 (checked by the caller)
  double pascalToStress = 1;  // one pascal in the stress unit: |stress scale|
};

// Hydrostatic pore pressure rho_w g tvd converted to the stress unit, plus the overpressure.
inline double hydrostatic_pore_pressure(double tvd, const PoreParams& k) {
  return k.density * k.gravity * tvd * k.pascalToStress + k.overpressure;
}

// Pore pressure of a gradient in MPa/km (= 1000 Pa/m) at depth tvd (m), in the stress unit,
// plus the overpressure.
inline double gradient_pore_pressure(double tvd, const PoreParams& k) {
  return k.gradient * 1000.0 * tvd * k.pascalToStress + k.overpressure;
}

// Pore pressure from a model variable's value: value times the variable's scale factor.
inline double model_pore_pressure(double value, const PoreParams& k) {
  return value * k.variableScale;
}

// The pore pressure of the run's source: tvd is read for the first two, value for the third.
inline double pore_pressure(double tvd, double value, const PoreParams& k) {
  switch (k.source) {
    case PoreSource::Gradient:
      return gradient_pore_pressure(tvd, k);
    case PoreSource::ModelVariable:
      return model_pore_pressure(value, k);
    default:
      return hydrostatic_pore_pressure(tvd, k);
  }
}

// ---- Effective stresses ----------------------------------------------------------------------

// What must be taken off a stress to make it effective: alpha P for a total stress, 0 for a
// stress that is already effective (the model's stress kind).
inline double effective_offset(double p, double biot, bool stressIsEffective) {
  return stressIsEffective ? 0.0 : biot * p;
}

// An effective normal or principal stress: s - offset (offset from effective_offset).
inline double effective_stress(double s, double offset) {
  return s - offset;
}

// Effective Coulomb failure stress on a plane: tau_r - mu sn' - cohesion with sn' = sn -
// offset, tau_r the shear on the rake direction; the no-value marker where sn' < -tension
// (strict, as coulomb_failure_stress). Effective CFS - total CFS = mu offset wherever both
// exist.
inline double effective_coulomb_failure_stress(const PlaneStress& p, const CfsParams& k,
                                               double offset) {
  return coulomb_failure_stress(PlaneStress{p.sn - offset, p.ts, p.td}, k);
}

// Effective slip tendency ((tau - cohesion) / sn') / mu with the tool's rule: the no-value
// marker where sn' < 1e-20.
inline double effective_slip_tendency(double sn, double tau, double mu, double cohesion,
                                      double offset) {
  return slip_tendency(sn - offset, tau, mu, cohesion);
}

// ---- Critical pore-pressure change -----------------------------------------------------------

// The parameters of the critical change on a plane, computed once per run: the reciprocals of
// mu and of the Biot coefficient (the node loop multiplies rather than divides), the cohesion
// and the tension cut-off.
struct CriticalChangeParams {
  double invMu = 0;  // 1 / mu; 0 where mu <= 0
  double cohesion = 0;
  double tension = 0;
  double invBiot = 1;     // 1 / alpha
  bool friction = false;  // mu > 0
};
inline CriticalChangeParams critical_change_params(double mu, double cohesion, double tension,
                                                   double biot) {
  const bool friction = mu > 0.0;
  return {friction ? 1.0 / mu : 0.0, cohesion, tension, 1.0 / biot, friction};
}

// The rise of P that brings a plane of effective normal stress snEff and shear magnitude tau
// onto the Coulomb line tau = cohesion + mu sn': (snEff - (tau - cohesion) / mu) / biot, taken
// with the reciprocals (within a few ulps of the quotients). Negative where the plane is
// already beyond failure at the present pressure; 0 where the effective CFS with the rake
// along the shear is 0. The no-value marker where snEff < -tension (the tension cut-off of the
// CFS) and where mu <= 0 (no line to reach).
inline double critical_pressure_change(double snEff, double tau, const CriticalChangeParams& k) {
  if (snEff < -k.tension || !k.friction) return kNoValue;
  return (snEff - (tau - k.cohesion) * k.invMu) * k.invBiot;
}

// The critical pore-pressure change of the most unstable plane: the rise of P that shifts the
// Mohr circle of the effective s1', s3' onto the envelope, (C' - (R - cohesion cos phi) / sin
// phi) / biot with C' = (s1' + s3') / 2 and R = (s1' - s3') / 2. Never larger than the
// critical change of any plane of the same state. The no-value marker where C' < -tension (as
// the fracture potential cuts off) and where sin phi <= 0.
inline double optimal_critical_pressure_change(double s1Eff, double s3Eff, double cohesion,
                                               double cosPhi, double sinPhi, double tension,
                                               double biot) {
  const double centre = 0.5 * (s1Eff + s3Eff);
  const double radius = 0.5 * (s1Eff - s3Eff);
  if (centre < -tension || !(sinPhi > 0.0)) return kNoValue;
  return (centre - (radius - cohesion * cosPhi) / sinPhi) / biot;
}

// Principal values s[0] >= s[1] >= s[2] of the tensor of components c times scale (model
// axes; the values do not depend on the frame). A tensor with not-a-number components gives
// not-a-number or unsorted values (see eigen33).
void principal_values(const double c[6], double scale, double s[3]);
