// Pore pressure and effective stress (page 8) at every node of the FE zone list: the pore
// pressure "Pp" (gl_toggle[kTogPorePressure]) from the source gl_pore_source, the effective
// principal stresses "S1_eff", "S2_eff", "S3_eff" (kTogEffectivePrincipal), on the plane
// gl_strike[kPlanePore], gl_dip[kPlanePore], rake gl_rake[kPlanePore] the effective Coulomb
// failure stress "CFS_eff" (kTogEffectiveCfs) and slip tendency "ST_eff" (kTogEffectiveSt), the
// critical pore-pressure change "dPc" (kTogCriticalChange) with its change between consecutive
// listed zones "D_dPc_S" (kTogCriticalStep) and against the reference zone
// gl_firstZone[kPairPore] up to gl_secondZone[kPairPore] "D_dPc_C" (kTogCriticalCumulative),
// and the critical change of the most unstable plane "dPc_opt" (kTogOptimalChange).
//
// On surfaces (the switches kTogIntSurfacePore, kTogExtSurfacePore of the surface runs): the
// effective normal stress, Coulomb failure stress, slip tendency and critical change per element
// from the element's own normal and shear stress and the mean "Pp" of its nodes; on polylines the
// effective principal stresses and "dPc_opt" at the nodes, from the interpolated stress and "Pp"
// (kTogPolylinePore).
#pragma once

#include <cstdint>

#include "common/run_context.h"
#include "host/tecutil.h"
#include "kernels/pore_pressure_kernels.h"
#include "kernels/result_catalogue.h"

// Result names, from the catalogue.
namespace pore {
constexpr const char* kPorePressure = ResultName(ResultId::PorePressure);
constexpr const char* kEffectivePrincipal[3] = {
    ResultName(ResultId::S1Eff), ResultName(ResultId::S2Eff), ResultName(ResultId::S3Eff)};
constexpr const char* kEffectiveCfs = ResultName(ResultId::CfsEff);
constexpr const char* kEffectiveSt = ResultName(ResultId::StEff);
constexpr const char* kCriticalChange = ResultName(ResultId::CriticalChange);
constexpr const char* kCriticalStep = ResultName(ResultId::CriticalChangeStep);
constexpr const char* kCriticalCumulative = ResultName(ResultId::CriticalChangeCumulative);
constexpr const char* kOptimalChange = ResultName(ResultId::OptimalCriticalChange);
// Per element of a surface.
constexpr const char* kSurfaceNormal = ResultName(ResultId::NormalStressEff);
constexpr const char* kSurfaceCoulomb = ResultName(ResultId::CoulombFsEff);
constexpr const char* kSurfaceSlip = ResultName(ResultId::SlipTendencyEff);
constexpr const char* kSurfaceCritical = ResultName(ResultId::CriticalChangeSurface);
}  // namespace pore

// The computation: the command variant takes friction, cohesion and tension as absolute values
// and the cumulative range by zone names. False, with a message, when an input is missing or
// out of range (Biot coefficient, source, stress kind, TVD or the model variable) or the
// cumulative range names a zone that does not exist.
bool Pore_Pressure(const RunContext& run);
// The command add-on's run (the dialog's, Calculate_Dlg8, is in gui/).
bool CmdCalculate_Dlg8();

// True when the model's stress is effective: gl_stress_kind 2, or 0 and the data set says so.
bool StressIsEffective();

// The inputs of the effective results on surfaces and polylines: a Biot coefficient in range
// and the pore pressure "Pp" in the data set; false, with a message, otherwise.
bool PoreInputsReady();

// Effective results on the elements of the surface zones of one surface run, with page 8's
// Biot coefficient and stress kind and the strengths given. Off (nothing created, nothing
// written) unless the run's switch gl_toggle[toggle] is 1.
class SurfacePoreResults {
 public:
  SurfacePoreResults(int toggle, double frictionDeg, double cohesion, double tension);
  // With the switch on: creates the cell-centred results (PoreInputsReady checked before).
  void Prepare();
  bool On() const { return on_; }
  // The references of one surface zone.
  void BeginZone(int32_t zone);
  // Element e (1-based) with its n nodes (1-based node numbers of the zone), its normal
  // stress sigmaN and shear stress tau (scaled, compression positive).
  void Element(int64_t e, const int64_t* nodes, int n, double sigmaN, double tau);

 private:
  bool on_;
  double mu_, cohesion_, tension_, biot_;
  CriticalChangeParams critical_;
  bool effective_ = false;
  int32_t ppVar_ = 0, vars_[4] = {};
  FieldData_pa pp_ = nullptr, out_[4] = {};
};

// Polyline nodes (gl_toggle[kTogPolylinePore] on): "S1_eff", "S2_eff", "S3_eff" and
// "dPc_opt", where they exist, from the zone's stress and "Pp" with page 8's parameters
// (PoreInputsReady checked before).
void Recalculate_Effective(int32_t zone, int64_t numNodes);
