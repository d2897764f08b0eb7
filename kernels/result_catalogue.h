// The catalogue of the result variables the add-ons write: for each its name (written here
// once; the computations take it from here), where it lives, its unit, the command and page
// that make it, the switch that asks for it and how it relates to the steps. The pictures'
// unit labels, the 3D view, `minihost info --ranges`, the page and the manual's check read the
// same table. Host-free, constant-initialised.
//
// A new result: a value of ResultId before kCount and its row at the same place of
// kResultCatalogue (the static_assert below and the catalogue test check the order).
#pragma once

#include <cstdlib>
#include <cstring>

#include "kernels/switches.h"

enum class ResultLocation { Node, Cell };

enum class ResultUnit {
  Stress,         // the model's stress times the stress scaling factor (MPa for Pa and -1e-6)
  Length,         // the model's length unit
  Degrees,        // an angle
  Dimensionless,  // a ratio or a tendency
  UnitVector,     // a component of a unit vector
};

enum class StepRule {
  EachStep,        // a value for every step from that step's stress
  StepDifference,  // a step's value minus the previous step's
  Cumulative,      // the last step of a range minus its first
  Surface,         // on the zones a surface command makes, one per step
};

// clang-format off
enum class ResultId {
  NCoordinate, ECoordinate, VCoordinate, Tvd,
  S1, S1tr, S1pl, S2, S2tr, S2pl, S3, S3tr, S3pl, MeanStress, S1MinusS3, StressRatio, Rsr,
  SHmax, SHazi, Shmin, SV, SHx, SHy, SHz, SHmaxMinusShmin, SHmaxOverShmin, SHmaxOverSV,
  ShminOverSV, HalfSumOverSV,
  Fp,
  Cfs, CfsStep, CfsCumulative,
  St, Dt, StRake, StStep, DtStep, StCumulative, DtCumulative,
  NormalStress, ShearStress, NormalContactStress, ShearContactStress,
  XSlip, YSlip, ZSlip, DipSlip, StrikeSlip, SlipRake,
  SlipTendency, DilationTendency, CoulombFs,
  PorePressure, S1Eff, S2Eff, S3Eff, CfsEff, StEff, CriticalChange, CriticalChangeStep,
  CriticalChangeCumulative, OptimalCriticalChange,
  NormalStressEff, CoulombFsEff, SlipTendencyEff, CriticalChangeSurface,
  SlipProbability, SlipProbabilityOptimal, SlipProbabilitySurface,
  DpcP10, DpcP50, DpcP90, DpcOptimalP10, DpcOptimalP50, DpcOptimalP90,
  DpcSurfaceP10, DpcSurfaceP50, DpcSurfaceP90,
  kCount
};
// clang-format on

struct ResultVariable {
  ResultId id;
  const char* name;
  ResultLocation location;
  ResultUnit unit;
  const char* commands;  // the macro commands that write it, comma-separated
  int page;              // the dialog page that writes it (the first, when two do)
  int switches[2];       // the switches that ask for it; 0: none, the command always writes it
  StepRule rule;
};

namespace result_catalogue_rows {
using L = ResultLocation;
using U = ResultUnit;
using R = StepRule;
using I = ResultId;
}  // namespace result_catalogue_rows

// clang-format off
inline constexpr ResultVariable kResultCatalogue[] = {
#define SABRE_ROW(id, name, loc, unit, cmd, page, s0, s1, rule)                           \
  {result_catalogue_rows::I::id, name, result_catalogue_rows::L::loc,                     \
   result_catalogue_rows::U::unit, cmd, page, {s0, s1}, result_catalogue_rows::R::rule}
    SABRE_ROW(NCoordinate, "N Coordinate", Node, Length, "geo-coordinates", 1, kTogNorth, 0, EachStep),
    SABRE_ROW(ECoordinate, "E Coordinate", Node, Length, "geo-coordinates", 1, kTogEast, 0, EachStep),
    SABRE_ROW(VCoordinate, "V Coordinate", Node, Length, "geo-coordinates", 1, kTogVertical, 0, EachStep),
    SABRE_ROW(Tvd, "TVD", Node, Length, "tvd", 1, 0, 0, EachStep),
    SABRE_ROW(S1, "S1", Node, Stress, "stress", 2, kTogPrincipal, 0, EachStep),
    SABRE_ROW(S1tr, "S1tr", Node, Degrees, "stress", 2, kTogPrincipal, 0, EachStep),
    SABRE_ROW(S1pl, "S1pl", Node, Degrees, "stress", 2, kTogPrincipal, 0, EachStep),
    SABRE_ROW(S2, "S2", Node, Stress, "stress", 2, kTogPrincipal, 0, EachStep),
    SABRE_ROW(S2tr, "S2tr", Node, Degrees, "stress", 2, kTogPrincipal, 0, EachStep),
    SABRE_ROW(S2pl, "S2pl", Node, Degrees, "stress", 2, kTogPrincipal, 0, EachStep),
    SABRE_ROW(S3, "S3", Node, Stress, "stress", 2, kTogPrincipal, 0, EachStep),
    SABRE_ROW(S3tr, "S3tr", Node, Degrees, "stress", 2, kTogPrincipal, 0, EachStep),
    SABRE_ROW(S3pl, "S3pl", Node, Degrees, "stress", 2, kTogPrincipal, 0, EachStep),
    SABRE_ROW(MeanStress, "(S1+S2+S3)/3", Node, Stress, "stress", 2, kTogMean, 0, EachStep),
    SABRE_ROW(S1MinusS3, "S1-S3", Node, Stress, "stress", 2, kTogDifferential, 0, EachStep),
    SABRE_ROW(StressRatio, "(S2-S3)/(S1-S3)", Node, Dimensionless, "stress", 2, kTogStressRatio, 0, EachStep),
    SABRE_ROW(Rsr, "RSR", Node, Dimensionless, "stress", 2, kTogRegimeRatio, 0, EachStep),
    SABRE_ROW(SHmax, "SHmax", Node, Stress, "stress", 2, kTogHorizontal, 0, EachStep),
    SABRE_ROW(SHazi, "SHazi", Node, Degrees, "stress", 2, kTogHorizontal, 0, EachStep),
    SABRE_ROW(Shmin, "Shmin", Node, Stress, "stress", 2, kTogHorizontal, 0, EachStep),
    SABRE_ROW(SV, "SV", Node, Stress, "stress", 2, kTogHorizontal, 0, EachStep),
    SABRE_ROW(SHx, "SHx", Node, UnitVector, "stress", 2, kTogShmaxDirection, 0, EachStep),
    SABRE_ROW(SHy, "SHy", Node, UnitVector, "stress", 2, kTogShmaxDirection, 0, EachStep),
    SABRE_ROW(SHz, "SHz", Node, UnitVector, "stress", 2, kTogShmaxDirection, 0, EachStep),
    SABRE_ROW(SHmaxMinusShmin, "SHmax-Shmin", Node, Stress, "stress", 2, kTogHorizontalDifference, 0, EachStep),
    SABRE_ROW(SHmaxOverShmin, "SHmax/Shmin", Node, Dimensionless, "stress", 2, kTogRatios, 0, EachStep),
    SABRE_ROW(SHmaxOverSV, "SHmax/SV", Node, Dimensionless, "stress", 2, kTogRatios, 0, EachStep),
    SABRE_ROW(ShminOverSV, "Shmin/SV", Node, Dimensionless, "stress", 2, kTogRatios, 0, EachStep),
    // Holds half the sum of the horizontal stresses over SV, whatever its name says.
    SABRE_ROW(HalfSumOverSV, "0.5(SHmax-Shmin)/SV", Node, Dimensionless, "stress", 2, kTogRatios, 0, EachStep),
    SABRE_ROW(Fp, "FP", Node, Dimensionless, "fp", 3, 0, 0, EachStep),
    SABRE_ROW(Cfs, "CFS", Node, Stress, "cfs", 4, kTogCfs, 0, EachStep),
    SABRE_ROW(CfsStep, "D_CFS_S", Node, Stress, "cfs", 4, kTogCfsStep, 0, StepDifference),
    SABRE_ROW(CfsCumulative, "D_CFS_C", Node, Stress, "cfs", 4, kTogCfsCumulative, 0, Cumulative),
    SABRE_ROW(St, "ST", Node, Dimensionless, "sdt", 5, kTogTendency, 0, EachStep),
    SABRE_ROW(Dt, "DT", Node, Dimensionless, "sdt", 5, kTogTendency, 0, EachStep),
    SABRE_ROW(StRake, "ST_rake", Node, Degrees, "sdt", 5, kTogTendency, 0, EachStep),
    SABRE_ROW(StStep, "D_ST_S", Node, Dimensionless, "sdt", 5, kTogTendencyStep, 0, StepDifference),
    SABRE_ROW(DtStep, "D_DT_S", Node, Dimensionless, "sdt", 5, kTogTendencyStep, 0, StepDifference),
    SABRE_ROW(StCumulative, "D_ST_C", Node, Dimensionless, "sdt", 5, kTogTendencyCumulative, 0, Cumulative),
    SABRE_ROW(DtCumulative, "D_DT_C", Node, Dimensionless, "sdt", 5, kTogTendencyCumulative, 0, Cumulative),
    SABRE_ROW(NormalStress, "Normal Stress", Cell, Stress, "intsurface, extsurface", 6, kTogSurfaceStress, kTogExtStress, Surface),
    SABRE_ROW(ShearStress, "Shear Stress", Cell, Stress, "intsurface, extsurface", 6, kTogSurfaceStress, kTogExtStress, Surface),
    SABRE_ROW(NormalContactStress, "Normal CStress", Cell, Stress, "intsurface", 6, kTogSurfaceStress, 0, Surface),
    SABRE_ROW(ShearContactStress, "Shear CStress", Cell, Stress, "intsurface", 6, kTogSurfaceStress, 0, Surface),
    SABRE_ROW(XSlip, "X Slip", Cell, Length, "intsurfaceslip", 6, 0, 0, Surface),
    SABRE_ROW(YSlip, "Y Slip", Cell, Length, "intsurfaceslip", 6, 0, 0, Surface),
    SABRE_ROW(ZSlip, "Z Slip", Cell, Length, "intsurfaceslip", 6, 0, 0, Surface),
    SABRE_ROW(DipSlip, "Dip Slip", Cell, Length, "intsurfaceslip", 6, 0, 0, Surface),
    SABRE_ROW(StrikeSlip, "Strike Slip", Cell, Length, "intsurfaceslip", 6, 0, 0, Surface),
    SABRE_ROW(SlipRake, "Slip Rake", Cell, Degrees, "intsurfaceslip", 6, 0, 0, Surface),
    SABRE_ROW(SlipTendency, "Slip_T", Cell, Dimensionless, "extsurface", 7, kTogExtTendency, 0, Surface),
    SABRE_ROW(DilationTendency, "Dilation_T", Cell, Dimensionless, "extsurface", 7, kTogExtTendency, 0, Surface),
    SABRE_ROW(CoulombFs, "Coulomb_FS", Cell, Stress, "extsurface", 7, kTogExtCoulomb, 0, Surface),
    SABRE_ROW(PorePressure, "Pp", Node, Stress, "porepressure", 8, kTogPorePressure, 0, EachStep),
    SABRE_ROW(S1Eff, "S1_eff", Node, Stress, "porepressure, extpolyline", 8, kTogEffectivePrincipal, kTogPolylinePore, EachStep),
    SABRE_ROW(S2Eff, "S2_eff", Node, Stress, "porepressure, extpolyline", 8, kTogEffectivePrincipal, kTogPolylinePore, EachStep),
    SABRE_ROW(S3Eff, "S3_eff", Node, Stress, "porepressure, extpolyline", 8, kTogEffectivePrincipal, kTogPolylinePore, EachStep),
    SABRE_ROW(CfsEff, "CFS_eff", Node, Stress, "porepressure", 8, kTogEffectiveCfs, 0, EachStep),
    SABRE_ROW(StEff, "ST_eff", Node, Dimensionless, "porepressure", 8, kTogEffectiveSt, 0, EachStep),
    SABRE_ROW(CriticalChange, "dPc", Node, Stress, "porepressure", 8, kTogCriticalChange, 0, EachStep),
    SABRE_ROW(CriticalChangeStep, "D_dPc_S", Node, Stress, "porepressure", 8, kTogCriticalStep, 0, StepDifference),
    SABRE_ROW(CriticalChangeCumulative, "D_dPc_C", Node, Stress, "porepressure", 8, kTogCriticalCumulative, 0, Cumulative),
    SABRE_ROW(OptimalCriticalChange, "dPc_opt", Node, Stress, "porepressure, extpolyline", 8, kTogOptimalChange, kTogPolylinePore, EachStep),
    SABRE_ROW(NormalStressEff, "Normal Stress_eff", Cell, Stress, "intsurface, extsurface", 6, kTogIntSurfacePore, kTogExtSurfacePore, Surface),
    SABRE_ROW(CoulombFsEff, "Coulomb_FS_eff", Cell, Stress, "intsurface, extsurface", 6, kTogIntSurfacePore, kTogExtSurfacePore, Surface),
    SABRE_ROW(SlipTendencyEff, "Slip_T_eff", Cell, Dimensionless, "intsurface, extsurface", 6, kTogIntSurfacePore, kTogExtSurfacePore, Surface),
    SABRE_ROW(CriticalChangeSurface, "dPc_Surf", Cell, Stress, "intsurface, extsurface", 6, kTogIntSurfacePore, kTogExtSurfacePore, Surface),
    // The probabilities of slip carry the pressure increase in their names (kPressureIncreaseField).
    SABRE_ROW(SlipProbability, "Pslip_<dP>", Node, Dimensionless, "slipprob", 8, 0, 0, EachStep),
    SABRE_ROW(SlipProbabilityOptimal, "Pslip_opt_<dP>", Node, Dimensionless, "slipprob", 8, 0, 0, EachStep),
    SABRE_ROW(SlipProbabilitySurface, "Slip_Prob_<dP>", Cell, Dimensionless, "slipprob", 8, 0, 0, Surface),
    SABRE_ROW(DpcP10, "dPc_P10", Node, Stress, "slipprob", 8, 0, 0, EachStep),
    SABRE_ROW(DpcP50, "dPc_P50", Node, Stress, "slipprob", 8, 0, 0, EachStep),
    SABRE_ROW(DpcP90, "dPc_P90", Node, Stress, "slipprob", 8, 0, 0, EachStep),
    SABRE_ROW(DpcOptimalP10, "dPc_opt_P10", Node, Stress, "slipprob", 8, 0, 0, EachStep),
    SABRE_ROW(DpcOptimalP50, "dPc_opt_P50", Node, Stress, "slipprob", 8, 0, 0, EachStep),
    SABRE_ROW(DpcOptimalP90, "dPc_opt_P90", Node, Stress, "slipprob", 8, 0, 0, EachStep),
    SABRE_ROW(DpcSurfaceP10, "Surf_dPc_P10", Cell, Stress, "slipprob", 8, 0, 0, Surface),
    SABRE_ROW(DpcSurfaceP50, "Surf_dPc_P50", Cell, Stress, "slipprob", 8, 0, 0, Surface),
    SABRE_ROW(DpcSurfaceP90, "Surf_dPc_P90", Cell, Stress, "slipprob", 8, 0, 0, Surface),
#undef SABRE_ROW
};
// clang-format on

inline constexpr int kNumResults = static_cast<int>(ResultId::kCount);
static_assert(sizeof kResultCatalogue / sizeof kResultCatalogue[0] == kNumResults,
              "one catalogue row per ResultId");

constexpr const ResultVariable& Result(ResultId id) {
  return kResultCatalogue[static_cast<int>(id)];
}
constexpr const char* ResultName(ResultId id) {
  return Result(id).name;
}

// The field of a name that stands for a pressure increase, written as "%g" writes it
// ("Pslip_<dP>" is "Pslip_2" for 2, "Pslip_0.5" for 0.5).
inline constexpr const char* kPressureIncreaseField = "<dP>";

// The row of a variable name (exact, as the add-ons write it, with a number in place of
// kPressureIncreaseField); null for a name the add-ons do not write.
inline const ResultVariable* FindResult(const char* name) {
  for (const ResultVariable& r : kResultCatalogue)
    if (std::strcmp(r.name, name) == 0) return &r;
  const size_t fieldSize = std::strlen(kPressureIncreaseField);
  for (const ResultVariable& r : kResultCatalogue) {
    const size_t size = std::strlen(r.name);
    if (size < fieldSize || std::strcmp(r.name + size - fieldSize, kPressureIncreaseField) != 0)
      continue;
    const size_t prefix = size - fieldSize;
    if (std::strncmp(r.name, name, prefix) != 0 || name[prefix] == '\0') continue;
    char* end = nullptr;
    std::strtod(name + prefix, &end);
    if (*end == '\0' && (name[prefix] == '-' || name[prefix] == '.' ||
                         (name[prefix] >= '0' && name[prefix] <= '9')))
      return &r;
  }
  return nullptr;
}

// The unit as a label: stresses in `stressUnit` (for example "MPa"; empty when unknown).
inline const char* UnitLabel(ResultUnit unit, const char* stressUnit) {
  switch (unit) {
    case ResultUnit::Stress:
      return stressUnit;
    case ResultUnit::Length:
      return "model length";
    case ResultUnit::Degrees:
      return "degrees";
    case ResultUnit::Dimensionless:
      return "dimensionless";
    case ResultUnit::UnitVector:
      return "unit vector";
  }
  return "";
}
