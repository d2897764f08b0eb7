/*
 * Computes the pore pressure and the effective-stress results at the FE nodes, then carries the
 * same results over to surface elements and polyline nodes. Pore_Pressure checks its settings,
 * resolves the result variables, runs node by node through each FE zone and last forms the
 * differences between zones from a scratch copy of dPc. Surfaces and polylines read the stored
 * "Pp" instead of computing it, so that variable must exist first. SurfacePoreResults needs a
 * fixed order of calls: Prepare once, BeginZone for each zone, then Element. Biot coefficient and
 * stress kind come from the same globals in all three.
 */
#include "compute/pore_pressure.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

#include "common/addon.h"
#include "common/geo_frame.h"
#include "common/globals.h"
#include "common/utilities.h"
#include "compute/zone_passes.h"
#include "kernels/numerics.h"
#include "kernels/stress_kernels.h"

namespace {

const char* const kTvd = "TVD";

// The lower bound is exclusive and the upper one inclusive: 0 is refused, 1 accepted. A NaN fails
// both comparisons and is refused as well.
bool BiotInRange(double biot) {
  if (biot > 0.0 && biot <= 1.0) return true;
  ShowError("The Biot coefficient must be greater than 0 and at most 1!");
  return false;
}

// The pore-pressure parameters of page 8.
PoreParams PageParams() {
  PoreParams k;
  // The cast relies on InputsValid having limited gl_pore_source to 0..2 before this is called.
  k.source = static_cast<PoreSource>(gl_pore_source);
  k.density = gl_water_density;
  k.gravity = gl_gravity;
  k.gradient = gl_pore_gradient;
  k.overpressure = gl_overpressure;
  k.variableScale = gl_pore_var_scale;
  k.biot = gl_biot;
  // Only the magnitude of the stress scale applies to a pressure. A negative scale such as -1e-6
  // also turns the sign of the stresses, but here it must give the factor 1e-6.
  k.pascalToStress = std::fabs(gl_stress_scale);
  return k;
}

// The variable the pore pressure is computed from: TVD or the model variable; 0, with a
// message, when it is missing or not node-located.
int32_t SourceVar() {
  // Sources 0 (hydrostatic) and 1 (gradient) both start from depth, so they share the TVD branch;
  // only source 2 needs the named variable.
  if (gl_pore_source != static_cast<int>(PoreSource::ModelVariable)) {
    const int32_t tvd = TecUtilVarGetNumByName(kTvd);
    if (tvd == 0) {
      ShowError("TVD is missing in the data set: calculate the true vertical depth first!");
      return 0;
    }
    // Read node by node: a cell-centred TVD (a model's own) has no depth at the nodes.
    for (int32_t z : FE_Zones())
      if (TecUtilDataValueGetLocation(z, tvd) != ValueLocation_Nodal) {
        ShowError("TVD is not node-located: the pore pressure needs the depth at every node!");
        return 0;
      }
    return tvd;
  }
  const std::string name = gl_PoreVarName;
  // An empty name is not looked up; it ends in the same 0 as an unknown name, and the message
  // below tells the two cases apart.
  const int32_t var = name.empty() ? 0 : TecUtilVarGetNumByName(name.c_str());
  if (var == 0) {
    ShowError(name.empty() ? std::string("The pore-pressure variable is not named!")
                           : "Pore-pressure variable '" + name + "' is missing in the data set!");
    return 0;
  }
  for (int32_t z : FE_Zones())
    if (TecUtilDataValueGetLocation(z, var) != ValueLocation_Nodal) {
      ShowError("Pore-pressure variable '" + name + "' is not node-located!");
      return 0;
    }
  // With Pp switched on, the run would overwrite its own input, and a repeated run would start
  // from values already converted. With the switch off Pp is only read, so it is accepted as a
  // source.
  if (var == TecUtilVarGetNumByName(pore::kPorePressure) && gl_toggle[kTogPorePressure] == 1) {
    ShowError("Pore-pressure variable '" + name + "' is the result Pp itself!");
    return 0;
  }
  return var;
}

// Runs before any variable is looked up or created, so a refused setting leaves the data set
// without new variables.
bool InputsValid() {
  if (gl_pore_source < 0 || gl_pore_source > 2) {
    ShowError("Unknown pore-pressure source " + std::to_string(gl_pore_source) +
              ": 0 hydrostatic, 1 gradient, 2 model variable!");
    return false;
  }
  if (gl_stress_kind < 0 || gl_stress_kind > 2) {
    ShowError("Unknown stress kind " + std::to_string(gl_stress_kind) +
              ": 0 as the data set says, 1 total, 2 effective!");
    return false;
  }
  return BiotInRange(gl_biot);
}

// 0 stands for "not requested" from here on: no variable is created, no reference is taken and
// nothing is stored for it.
int32_t ResultIf(int toggle, const char* name) {
  return gl_toggle[toggle] == 1 ? Require_Var_Double(name) : 0;
}

}  // namespace

// An explicit choice, 1 or 2, overrides the data set; the auxiliary data are consulted only for 0.
bool StressIsEffective() {
  if (gl_stress_kind != 0) return gl_stress_kind == 2;
  // As the data set says ("StressKind": "total" or "effective", letter case ignored); total
  // when it says nothing.
  char* value = nullptr;
  bool effective = false;
  if (TecUtilAuxDataDataSetGetStr("StressKind", &value) && value) {
    std::string kind = value;
    // The cast to unsigned char is required: std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII letters.
    for (char& ch : kind) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // The whole word must match: "Effective" counts as effective, while "effective stress" falls
    // back to total.
    effective = kind == "effective";
  }
  // The caller has to release the string Tecplot hands out; the comparison above worked on a copy.
  TecUtilStringDealloc(&value);
  return effective;
}

bool Pore_Pressure(const RunContext& run) {
  const bool command = run.IsCommand();
  int64_t sum = 0;  // in 64 bits: a command may give any 32-bit values
  // The loop relies on the page's switches being numbered consecutively from kTogPorePressure to
  // kTogOptimalChange; a new switch must fall inside this range to be seen.
  for (int t = kTogPorePressure; t <= kTogOptimalChange; ++t) sum += gl_toggle[t];
  if (sum == 0) return true;
  if (command) {
    // Step and cumulative changes need at least two zones, so a command with a single FE zone has
    // them switched off rather than refused.
    if (gl_numZonesFEM == 1) gl_toggle[kTogCriticalStep] = gl_toggle[kTogCriticalCumulative] = 0;
    gl_cohesion[kSlotPore] = std::fabs(gl_cohesion[kSlotPore]);
    gl_friction[kSlotPore] = std::fabs(gl_friction[kSlotPore]);
    gl_tension[kSlotPore] = std::fabs(gl_tension[kSlotPore]);
  }
  // Both checks come before the first Require_Var_Double, so a missing input ends the run before
  // any result variable is created.
  if (!InputsValid()) return false;
  const int32_t sourceVar = SourceVar();
  if (sourceVar == 0) return false;
  Adjust_Dlg(run);

  const double scale = gl_stress_scale;
  const PoreParams pore = PageParams();
  const bool effective = StressIsEffective();
  PlaneFrame frame;
  plane_frame(gl_strike[kPlanePore], gl_dip[kPlanePore], gl_rot, frame);
  const CfsParams cfs = cfs_params(gl_friction[kSlotPore], gl_rake[kPlanePore],
                                   gl_cohesion[kSlotPore], gl_tension[kSlotPore]);
  // Takes the strengths from cfs rather than from the globals, so that dPc and CFS_eff describe
  // the same failure line.
  const CriticalChangeParams critical =
      critical_change_params(cfs.mu, cfs.cohesion, cfs.tension, gl_biot);
  // Used for dPc_opt only. A friction angle of 30 degrees gives sinPhi 0.5 and cosPhi about 0.866.
  const double phi = kPi * gl_friction[kSlotPore] / 180.0;
  const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);

  int32_t stressVar[6];
  for (int c = 0; c < 6; ++c) stressVar[c] = TecUtilVarGetNumByName(kStressComponentNames[c]);
  const int32_t ppVar = ResultIf(kTogPorePressure, pore::kPorePressure);
  // All three hang on one switch, so they are all set or all 0; later tests therefore look at the
  // first one only.
  int32_t principalVar[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i)
    principalVar[i] = ResultIf(kTogEffectivePrincipal, pore::kEffectivePrincipal[i]);
  const int32_t cfsVar = ResultIf(kTogEffectiveCfs, pore::kEffectiveCfs);
  const int32_t stVar = ResultIf(kTogEffectiveSt, pore::kEffectiveSt);
  const int32_t dpcVar = ResultIf(kTogCriticalChange, pore::kCriticalChange);
  const int32_t stepVar = ResultIf(kTogCriticalStep, pore::kCriticalStep);
  const int32_t cumVar = ResultIf(kTogCriticalCumulative, pore::kCriticalCumulative);
  const int32_t optVar = ResultIf(kTogOptimalChange, pore::kOptimalChange);
  const bool differences = stepVar != 0 || cumVar != 0;
  // Scratch: dPc of every node and zone, for the passes that combine zones.
  const ScratchVars scratch(differences ? std::initializer_list<const char*>{"dummy_dPc"}
                                        : std::initializer_list<const char*>{});
  // The scratch list is empty when no difference is requested, so scratch[0] may be taken only
  // under this condition.
  const int32_t scratchVar = differences ? scratch[0] : 0;

  run.Running(Work::PorePressure);

  // The differences need dPc even when dPc itself is not a requested result, hence the plane
  // stress is computed for them too.
  const bool plane = cfsVar || stVar || dpcVar || differences;
  // dPc_opt is built from the principal stresses, so it forces their computation even when S1_eff
  // to S3_eff are off.
  const bool principal = principalVar[0] || optVar;
  const bool fromDepth = pore.source != PoreSource::ModelVariable;
  const int64_t numNodes = gl_numNodesFEM;
  for (int32_t z : FE_Zones()) {
    FieldData_pa in[6];
    for (int c = 0; c < 6; ++c) in[c] = TecUtilDataValueGetReadableNativeRef(z, stressVar[c]);
    FieldData_pa source = TecUtilDataValueGetReadableNativeRef(z, sourceVar);
    // Turns variable 0 into a null reference, which store takes as "skip this result".
    auto writable = [z](int32_t var) {
      return var ? TecUtilDataValueGetWritableNativeRef(z, var) : nullptr;
    };
    FieldData_pa pp = writable(ppVar), cfsOut = writable(cfsVar), stOut = writable(stVar),
                 dpcOut = writable(dpcVar), optOut = writable(optVar),
                 scratchOut = writable(scratchVar);
    FieldData_pa principalOut[3] = {writable(principalVar[0]), writable(principalVar[1]),
                                    writable(principalVar[2])};
    // The values of one node, computed from what was read before anything is written, so that
    // the arithmetic of two nodes overlaps.
    struct NodeValues {
      double p, cfs, st, dpc, s[3], opt;
    };
    auto compute = [&](const double c[6], double input, NodeValues& v) {
      v.p = fromDepth ? pore_pressure(input, 0.0, pore) : model_pore_pressure(input, pore);
      // One offset per node serves both the plane and the principal results, which keeps them
      // consistent with each other.
      const double offset = effective_offset(v.p, pore.biot, effective);
      if (plane) {
        const PlaneStress ps = plane_stress(c, scale, frame);
        // Magnitude of the shear stress from its two in-plane components: ts = 3 and td = 4 give
        // tau = 5. ST_eff and dPc use this magnitude, while CFS_eff gets the components, with the
        // rake passed through cfs_params.
        const double tau = std::sqrt(ps.ts * ps.ts + ps.td * ps.td);
        if (cfsOut) v.cfs = effective_coulomb_failure_stress(ps, cfs, offset);
        if (stOut) v.st = effective_slip_tendency(ps.sn, tau, cfs.mu, cfs.cohesion, offset);
        // Not tied to dpcOut, because the scratch variable may need the value when dPc is not
        // written.
        v.dpc = critical_pressure_change(effective_stress(ps.sn, offset), tau, critical);
      }
      if (principal) {
        double s[3];
        principal_values(c, scale, s);
        // Filled even without principal outputs, since dPc_opt below reads v.s[0] and v.s[2].
        for (int i = 0; i < 3; ++i) v.s[i] = effective_stress(s[i], offset);
        if (optOut)
          v.opt = optimal_critical_pressure_change(v.s[0], v.s[2], cfs.cohesion, cosPhi, sinPhi,
                                                   cfs.tension, pore.biot);
      }
    };
    auto store = [&](int64_t k, const NodeValues& v) {
      if (pp) TecUtilDataValueSetByRef(pp, k, v.p);
      if (cfsOut) TecUtilDataValueSetByRef(cfsOut, k, v.cfs);
      if (stOut) TecUtilDataValueSetByRef(stOut, k, v.st);
      if (dpcOut) TecUtilDataValueSetByRef(dpcOut, k, v.dpc);
      // Same value as dPc, kept separately so that the difference passes work whether or not dPc
      // is a result.
      if (scratchOut) TecUtilDataValueSetByRef(scratchOut, k, v.dpc);
      if (principalOut[0])
        for (int i = 0; i < 3; ++i) TecUtilDataValueSetByRef(principalOut[i], k, v.s[i]);
      if (optOut) TecUtilDataValueSetByRef(optOut, k, v.opt);
    };
    TecUtilStatusStartPercentDone("Running ...", false, true);
    Node_Progress progress(numNodes);
    // The first callback takes nodes k and k + 1 together, the second a single node, such as the
    // one left over by an odd count. Both go through compute and store, so a new result has to be
    // added only there.
    For_Node_Pairs(
        in, numNodes,
        [&](int64_t k, const double c0[6], const double c1[6]) {
          const double in0 = TecUtilDataValueGetByRef(source, k);
          const double in1 = TecUtilDataValueGetByRef(source, k + 1);
          NodeValues v0{}, v1{};
          compute(c0, in0, v0);
          compute(c1, in1, v1);
          store(k, v0);
          store(k + 1, v1);
          progress(k + 1);
        },
        [&](int64_t k, const double c0[6]) {
          NodeValues v{};
          compute(c0, TecUtilDataValueGetByRef(source, k), v);
          store(k, v);
          progress(k);
        });
    TecUtilStatusFinishPercentDone();
  }

  // Has to wait until the loop above has filled the scratch variable in every listed zone, because
  // a difference reads two zones.
  if (stepVar) Step_Differences(scratchVar, stepVar, DiffRule::Marker);
  bool cumulativeDone = false;
  if (cumVar) {
    bool found = true;
    // A command gives the range by zone names, which must be resolved before gl_firstZone and
    // gl_secondZone are read below.
    if (command) found = Lookup_Range_Zones(gl_firstZone[kPairPore], gl_secondZone[kPairPore]);
    if (found) {
      Cumulative_Differences(scratchVar, cumVar, gl_firstZone[kPairPore], gl_secondZone[kPairPore],
                             DiffRule::Marker);
      cumulativeDone = true;
    }
  }
  // An unresolved range fails the run, yet the other results are already written and are still
  // announced below.
  const bool ok = cumVar == 0 || cumulativeDone;
  run.Finished(Work::PorePressure, ok);
  // Entries of 0 stand for results not computed; the cumulative variable is listed only if it was
  // really filled.
  Notify_Vars_Altered({ppVar, principalVar[0], principalVar[1], principalVar[2], cfsVar, stVar,
                       dpcVar, stepVar, cumulativeDone ? cumVar : 0, optVar});
  return ok;
}

bool CmdCalculate_Dlg8() {
  return Pore_Pressure(RunContext::Command());
}

// ---- Surfaces and polylines ------------------------------------------------------------------

SurfacePoreResults::SurfacePoreResults(int toggle, double frictionDeg, double cohesion,
                                       double tension)
    : on_(gl_toggle[toggle] == 1),
      mu_(std::tan(kPi * std::fabs(frictionDeg) / 180.0)),
      cohesion_(std::fabs(cohesion)),
      tension_(std::fabs(tension)),
      biot_(gl_biot),
      critical_(critical_change_params(mu_, cohesion_, tension_, biot_)) {}

// To be called before Prepare and Recalculate_Effective. It tests only that Pp exists and does not
// compute it.
bool PoreInputsReady() {
  if (!BiotInRange(gl_biot)) return false;
  if (TecUtilVarGetNumByName(pore::kPorePressure) != 0) return true;
  ShowError("Pp is missing in the data set: calculate the pore pressure first!");
  return false;
}

void SurfacePoreResults::Prepare() {
  if (!on_) return;
  ppVar_ = TecUtilVarGetNumByName(pore::kPorePressure);
  effective_ = StressIsEffective();
  // The order here fixes the index shared by vars_, out_ and the values array in Element; change
  // all of them together.
  const char* const names[4] = {pore::kSurfaceNormal, pore::kSurfaceCoulomb, pore::kSurfaceSlip,
                                pore::kSurfaceCritical};
  for (int i = 0; i < 4; ++i) vars_[i] = Require_Var_Double_Cell(names[i]);
}

// Needed again for each zone: the references belong to one zone, and Element would otherwise keep
// writing into the previous one. Without a preceding Prepare ppVar_ is 0 and nothing happens.
void SurfacePoreResults::BeginZone(int32_t zone) {
  if (!on_ || !ppVar_) return;
  pp_ = TecUtilDataValueGetReadableNativeRef(zone, ppVar_);
  for (int i = 0; i < 4; ++i) out_[i] = TecUtilDataValueGetWritableNativeRef(zone, vars_[i]);
}

void SurfacePoreResults::Element(int64_t e, const int64_t* nodes, int n, double sigmaN,
                                 double tau) {
  if (!on_ || !pp_) return;
  // Plain mean over the element's nodes, so n must be at least 1: pressures 10, 20 and 30 give 20.
  double p = 0;
  for (int c = 0; c < n; ++c) p += TecUtilDataValueGetByRef(pp_, nodes[c]);
  p /= n;
  const double offset = effective_offset(p, biot_, effective_);
  // Compression is positive, so a value below -tension_ lies beyond the tensile strength and the
  // Coulomb stress becomes kNoValue. With tension 5, mu 0.6, cohesion 1 and tau 3, snEff = -6
  // gives the marker and snEff = -4 gives 3 + 2.4 - 1 = 4.4.
  const double snEff = effective_stress(sigmaN, offset);
  // The surfaces' Coulomb failure stress takes the whole shear stress, as "Coulomb_FS" does.
  const double cfs = snEff < -tension_ ? kNoValue : tau - snEff * mu_ - cohesion_;
  const double values[4] = {snEff, cfs, slip_tendency(snEff, tau, mu_, cohesion_),
                            critical_pressure_change(snEff, tau, critical_)};
  for (int i = 0; i < 4; ++i)
    if (out_[i]) TecUtilDataValueSetByRef(out_[i], e, values[i]);
}

// Updates only results that already exist and creates none; it returns silently when the switch is
// off, Pp is missing or no target variable is found.
void Recalculate_Effective(int32_t zone, int64_t numNodes) {
  const int32_t ppVar = TecUtilVarGetNumByName(pore::kPorePressure);
  if (gl_toggle[kTogPolylinePore] != 1 || ppVar == 0) return;
  FieldData_pa principalOut[3], optOut = nullptr;
  bool any = false;
  for (int i = 0; i < 3; ++i) {
    const int32_t v = TecUtilVarGetNumByName(pore::kEffectivePrincipal[i]);
    principalOut[i] = v ? TecUtilDataValueGetWritableNativeRef(zone, v) : nullptr;
    any = any || principalOut[i];
  }
  if (const int32_t v = TecUtilVarGetNumByName(pore::kOptimalChange))
    optOut = TecUtilDataValueGetWritableNativeRef(zone, v);
  if (!any && !optOut) return;
  FieldData_pa in[6];
  for (int j = 0; j < 6; ++j)
    in[j] = TecUtilDataValueGetReadableNativeRef(zone,
                                                 TecUtilVarGetNumByName(kStressComponentNames[j]));
  FieldData_pa pp = TecUtilDataValueGetReadableNativeRef(zone, ppVar);
  const bool effective = StressIsEffective();
  // Absolute values are taken here as well, because Pore_Pressure normalizes the globals only for
  // a command.
  const double phi = kPi * std::fabs(gl_friction[kSlotPore]) / 180.0;
  const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  const double cohesion = std::fabs(gl_cohesion[kSlotPore]),
               tension = std::fabs(gl_tension[kSlotPore]);
  for (int64_t k = 1; k <= numNodes; ++k) {
    double c[6], s[3];
    for (int j = 0; j < 6; ++j) c[j] = TecUtilDataValueGetByRef(in[j], k);
    // Principal values are derived anew from the zone's stress components, then shifted by the
    // offset from the zone's own Pp.
    principal_values(c, gl_stress_scale, s);
    const double offset = effective_offset(TecUtilDataValueGetByRef(pp, k), gl_biot, effective);
    for (int i = 0; i < 3; ++i)
      if (principalOut[i])
        TecUtilDataValueSetByRef(principalOut[i], k, effective_stress(s[i], offset));
    if (optOut)
      TecUtilDataValueSetByRef(optOut, k,
                               optimal_critical_pressure_change(
                                   effective_stress(s[0], offset), effective_stress(s[2], offset),
                                   cohesion, cosPhi, sinPhi, tension, gl_biot));
  }
}
