#include "compute/fracture_potential.h"

#include <cmath>
#include <cstring>
#include <string>

#include "common/addon.h"
#include "common/globals.h"
#include "common/load_attempt.h"
#include "common/material_file.h"
#include "common/utilities.h"
#include "host/tecutil.h"
#include "kernels/numerics.h"
#include "kernels/result_catalogue.h"
#include "kernels/stress_kernels.h"

namespace {

const char* const kFp = ResultName(ResultId::Fp);

// Whether the last count of the material file succeeded; the command variant computes only
// then (a failed count leaves no table size to read with).
bool materialFileCounted = false;

struct StressVars {
  int32_t v[6];
};

StressVars LookUpStress() {
  StressVars s;
  for (int c = 0; c < 6; ++c) s.v[c] = TecUtilVarGetNumByName(kStressComponentNames[c]);
  return s;
}

// Writes "FP" in every zone whose node and element counts equal those of zone 1. params(k)
// gives the parameters of 1-based node k, or false when the node has none (no-value marker).
template <class ParamsOf>
void WriteFP(const StressVars& s, ParamsOf params) {
  const int32_t fp = Require_Var_Double(kFp);
  int64_t nodes1 = 0, elems1 = 0;
  TecUtilZoneGetInfo(1, &nodes1, &elems1, nullptr);
  int32_t numZones = 0;
  TecUtilDataSetGetInfo(nullptr, &numZones, nullptr);
  const double scale = gl_stress_scale;
  for (int32_t zone = 1; zone <= numZones; ++zone) {
    int64_t nodes = 0, elems = 0;
    TecUtilZoneGetInfo(zone, &nodes, &elems, nullptr);
    if (nodes != nodes1 || elems != elems1) continue;
    FieldData_pa ref[6];
    for (int c = 0; c < 6; ++c) ref[c] = TecUtilDataValueGetReadableNativeRef(zone, s.v[c]);
    const FieldData_pa out = TecUtilDataValueGetWritableNativeRef(zone, fp);
    TecUtilStatusStartPercentDone("Running ...", false, true);
    Node_Progress progress(nodes);
    For_FP_Values(
        1, nodes,
        [&](int64_t k, double a[3][3]) {
          double c[6];
          for (int i = 0; i < 6; ++i) c[i] = TecUtilDataValueGetByRef(ref[i], k);
          stress_tensor_from_components(c, scale, a);
        },
        [&](int64_t k, FpParams& p) {
          progress(k);
          return params(k, p);
        },
        [&](int64_t k, double v) { TecUtilDataValueSetByRef(out, k, v); });
    TecUtilStatusFinishPercentDone();
  }
  Notify_Vars_Altered({fp});
}

bool RunUniform(const RunContext& run) {
  const bool allSixRequired = run.IsCommand();
  const StressVars s = LookUpStress();
  bool present = s.v[0] != 0 && s.v[1] != 0 && s.v[2] != 0;
  if (allSixRequired) present = present && s.v[3] != 0 && s.v[4] != 0 && s.v[5] != 0;
  if (!present) {
    ShowError("At least one stress component is missing in the data set! ");
    return false;
  }
  run.Running(Work::UniformFp);
  const FpParams uniform{gl_friction[kSlotFp], gl_cohesion[kSlotFp], gl_tension[kSlotFp]};
  WriteFP(s, [&uniform](int64_t, FpParams& p) {
    p = uniform;
    return true;
  });
  return true;
}

// Per-material computation after the "Material ID" check; false after showing why.
bool RunPerMaterial(int32_t materialVar, const StressVars& s) {
  const int64_t n = gl_numMat;
  if (n <= 0) return false;  // no table size: the load has reported its failure
  std::vector<int64_t> ids(static_cast<size_t>(n), 0);
  std::vector<double> cohesion(static_cast<size_t>(n), 0.0), friction(cohesion), tension(cohesion);
  char fileName[kFileNameSize];
  std::memcpy(fileName, gl_FileName, sizeof fileName);
  if (!Read_FP_Data(fileName, ids.data(), cohesion.data(), friction.data(), tension.data(), n)) {
    return false;
  }

  int64_t numNodes = 0, numElems = 0;
  TecUtilZoneGetInfo(1, &numNodes, &numElems, nullptr);
  const FieldData_pa idRef = TecUtilDataValueGetReadableNativeRef(1, materialVar);
  std::vector<int64_t> material(static_cast<size_t>(numElems));
  int64_t lo = 100000, hi = -100000;
  for (int64_t e = 0; e < numElems; ++e) {
    material[e] = MaterialNumber(TecUtilDataValueGetByRef(idRef, e + 1));
    if (lo >= material[e]) lo = material[e];
    if (material[e] >= hi) hi = material[e];
  }
  // The table holds 1 .. n; the element IDs must reach both ends (not every material in between).
  if (ids.front() != lo || ids.back() != hi) {
    ShowError("At least one Material ID is missing in the input file! ");
    return false;
  }

  const NodeToElemMap_pa map = TecUtilDataNodeToElemMapGetReadableRef(1);
  const NodeMaterials avg = AverageMaterialsPerNode(
      numNodes, material, friction.data(), cohesion.data(), tension.data(),
      [map](int64_t k, std::vector<int64_t>& out) {
        const int64_t count = TecUtilDataNodeToElemMapGetNumElems(map, k + 1);
        for (int64_t j = 1; j <= count; ++j) {
          out.push_back(TecUtilDataNodeToElemMapGetElem(map, k + 1, j) - 1);
        }
      });
  WriteFP(s, [&avg](int64_t k, FpParams& p) {
    const size_t i = static_cast<size_t>(k - 1);
    if (i >= avg.inElement.size() || !avg.inElement[i]) return false;
    p = {avg.friction[i], avg.cohesion[i], avg.tension[i]};
    return true;
  });
  return true;
}

// A file that does not count leaves the count of the last one that did.
bool CountMaterialFile() {
  int64_t count = 0;
  if (!Read_FP_Data_Dim(gl_FileName, &count)) return false;
  gl_numMat = count;
  materialFileCounted = true;
  return true;
}

}  // namespace

bool Uniform_FP(const RunContext& run) {
  if (run.IsCommand()) {
    gl_friction[kSlotFp] = std::fabs(gl_friction[kSlotFp]);
    gl_cohesion[kSlotFp] = std::fabs(gl_cohesion[kSlotFp]);
    gl_tension[kSlotFp] = std::fabs(gl_tension[kSlotFp]);
  }
  const bool ok = RunUniform(run);
  run.Finished(Work::UniformFp, ok);
  return ok;
}

bool Load_Material_File(const RunContext& run) {
  LoadAttempt attempt(run);
  if (!run.ChooseInputFile("Fracture potential (material ID)")) return false;
  if (!CountMaterialFile()) {
    if (run.IsCommand()) {
      materialFileCounted = false;
      ShowError("wrong input file!");
    }
    return false;
  }
  attempt.Succeeded();
  run.Loaded(Work::MaterialFp);
  return true;
}

bool Per_Material_FP(const RunContext& run) {
  const int32_t materialVar = TecUtilVarGetNumByName("Material ID");
  if (materialVar == 0) {
    ShowError("Material ID is missing in the data set! Cannot proceed.");
    return false;
  }
  if (run.IsCommand() && !materialFileCounted) return false;
  run.Running(Work::MaterialFp);
  const bool ok = RunPerMaterial(materialVar, LookUpStress());
  run.Finished(Work::MaterialFp, ok);
  return ok;
}

bool CmdCalculate_Dlg31() {
  return Uniform_FP(RunContext::Command());
}

bool CmdLoad_Dlg3() {
  return Load_Material_File(RunContext::Command());
}

bool CmdCalculate_Dlg32() {
  return Per_Material_FP(RunContext::Command());
}
