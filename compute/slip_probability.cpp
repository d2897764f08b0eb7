#include "compute/slip_probability.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/addon.h"
#include "common/geo_frame.h"
#include "common/globals.h"
#include "common/slip_probability_settings.h"
#include "common/utilities.h"
#include "compute/pore_pressure.h"
#include "compute/surface_common.h"
#include "host/tecutil.h"
#include "kernels/numerics.h"
#include "kernels/slip_probability_kernels.h"
#include "kernels/stress_kernels.h"

namespace {

constexpr int64_t kChunk = 64;
// Generator domain of the model nodes (surface zones: SurfaceDomain).
constexpr uint32_t kDomainModel = 0;

// The result variables of one target: one per pressure increase, then the three percentiles.
struct TargetVars {
  std::vector<int32_t> vars;
};

// The names of a target's variables in that order.
std::vector<std::string> TargetNames(const SlipResults& results) {
  std::vector<std::string> names;
  for (double dp : gl_slipProbability.model.pressureIncreases)
    names.push_back(slip_result_name(results.probability, dp));
  for (ResultId id : results.percentile) names.push_back(ResultName(id));
  return names;
}

TargetVars CreateTargetVars(const SlipResults& results, bool cell) {
  TargetVars t;
  for (const std::string& name : TargetNames(results))
    t.vars.push_back(cell ? Require_Var_Double_Cell(name.c_str())
                          : Require_Var_Double(name.c_str()));
  return t;
}

// The values of a variable in a zone, copied on the host's thread.
std::vector<double> CopyValues(int32_t zone, int32_t var, int64_t count) {
  std::vector<double> values(count);
  FieldData_pa ref = TecUtilDataValueGetReadableNativeRef(zone, var);
  for (int64_t k = 0; k < count; ++k) values[k] = TecUtilDataValueGetByRef(ref, k + 1);
  return values;
}

// The estimates of count items, written into the target's variables of a zone.
void WriteEstimates(int32_t zone, const TargetVars& target, const std::vector<SlipEstimate>& est) {
  const size_t numDp = gl_slipProbability.model.pressureIncreases.size();
  for (size_t v = 0; v < target.vars.size(); ++v) {
    FieldData_pa ref = TecUtilDataValueGetWritableNativeRef(zone, target.vars[v]);
    for (size_t k = 0; k < est.size(); ++k)
      TecUtilDataValueSetByRef(ref, static_cast<int64_t>(k) + 1,
                               v < numDp ? est[k].probability[v] : est[k].percentile[v - numDp]);
  }
}

// Runs the samples of count items: item(i, stress, key) fills the stress and identity of item
// i; the estimates go into plane and optimal (sized count when asked). The status line shows
// the progress.
template <class Item>
void EstimateItems(const SlipSampler& sampler, int64_t count, const SlipTargets& targets, Item item,
                   std::vector<SlipEstimate>& plane, std::vector<SlipEstimate>& optimal) {
  plane.assign(targets.plane ? count : 0, SlipEstimate{});
  optimal.assign(targets.optimal ? count : 0, SlipEstimate{});
  const int workers = worker_threads(gl_slipProbability.threads);
  std::vector<SampleScratch> scratch(workers);
  const surface::StatusLine status(true);
  parallel_chunks(
      count, kChunk, workers,
      [&](int64_t begin, int64_t end, int worker) {
        for (int64_t i = begin; i < end; ++i) {
          NodeStress stress;
          NodeKey key;
          item(i, stress, key);
          sampler.estimate(stress, key, targets, scratch[worker],
                           targets.plane ? &plane[i] : nullptr,
                           targets.optimal ? &optimal[i] : nullptr);
        }
      },
      [&](int64_t done) { percent(done, count); });
}

// Node identities: the model's "Node UserID" where it exists, the node number otherwise.
std::vector<uint64_t> NodeNumbers(int32_t zone, int64_t numNodes) {
  std::vector<uint64_t> ids(numNodes);
  const int32_t userVar = TecUtilVarGetNumByName("Node UserID");
  if (userVar > 0) {
    const std::vector<double> user = CopyValues(zone, userVar, numNodes);
    for (int64_t k = 0; k < numNodes; ++k)
      ids[k] = static_cast<uint64_t>(static_cast<int64_t>(std::llround(user[k])));
  } else {
    for (int64_t k = 0; k < numNodes; ++k) ids[k] = static_cast<uint64_t>(k + 1);
  }
  return ids;
}

// The model nodes of every FE zone, for the given plane and the most unstable plane.
void ModelNodes(const SlipSampler& sampler, const int32_t stressVar[6], int32_t poreVar) {
  const SlipProbabilitySettings& s = gl_slipProbability;
  const SlipTargets targets{s.planeResults == 1, s.optimalResults == 1};
  if (!targets.plane && !targets.optimal) return;
  TargetVars planeVars, optimalVars;
  if (targets.plane) planeVars = CreateTargetVars(kPlaneResults, false);
  if (targets.optimal) optimalVars = CreateTargetVars(kOptimalResults, false);
  PlaneFrame frame;
  plane_frame(s.strike, s.dip, gl_rot, frame);
  const double scale = gl_stress_scale;
  const int64_t numNodes = gl_numNodesFEM;
  for (int32_t z : FE_Zones()) {
    std::vector<double> c[6];
    for (int j = 0; j < 6; ++j) c[j] = CopyValues(z, stressVar[j], numNodes);
    const std::vector<double> pore = CopyValues(z, poreVar, numNodes);
    const std::vector<uint64_t> ids = NodeNumbers(z, numNodes);
    std::vector<SlipEstimate> plane, optimal;
    EstimateItems(
        sampler, numNodes, targets,
        [&](int64_t i, NodeStress& ns, NodeKey& key) {
          const double comp[6] = {c[0][i], c[1][i], c[2][i], c[3][i], c[4][i], c[5][i]};
          const PlaneStress ps = plane_stress(comp, scale, frame);
          ns.sn = ps.sn;
          ns.tau = std::sqrt(ps.ts * ps.ts + ps.td * ps.td);
          ns.strike = s.strike;
          ns.dip = s.dip;
          ns.P = pore[i];
          node_principal_stress(comp, scale, gl_rot, ns);
          key = {kDomainModel, ids[i]};
        },
        plane, optimal);
    if (targets.plane) WriteEstimates(z, planeVars, plane);
    if (targets.optimal) WriteEstimates(z, optimalVars, optimal);
  }
}

// The generator domain of a surface zone, from its name (so that it does not depend on the
// zone's place in the data set): 1 + the name's FNV-1a hash modulo 2^30 - 1.
uint32_t SurfaceDomain(int32_t zone) {
  char* name = nullptr;
  uint32_t h = 2166136261u;
  if (TecUtilZoneGetName(zone, &name) && name != nullptr)
    for (const char* c = name; *c; ++c) h = (h ^ static_cast<unsigned char>(*c)) * 16777619u;
  TecUtilStringDealloc(&name);
  return 1 + h % ((1u << 30) - 1);
}

// The surface zones: triangle and quadrilateral zones beyond the FE zones.
std::vector<int32_t> SurfaceZones() {
  std::vector<int32_t> zones;
  const int32_t numZones = TecUtilDataSetGetNumZones();
  std::vector<bool> fe(numZones + 1, false);
  for (int32_t z : FE_Zones())
    if (z >= 1 && z <= numZones) fe[z] = true;
  for (int32_t z = 1; z <= numZones; ++z) {
    const ZoneType_e type = TecUtilZoneGetType(z);
    if (!fe[z] && (type == ZoneType_FETriangle || type == ZoneType_FEQuad)) zones.push_back(z);
  }
  return zones;
}

// Every element of the surface zones for its own plane: the mean of its nodes' tensors and pore
// pressures, the plane of its first three nodes at the zone's positions (surface_element_stress:
// normal and shear stress resolved as the surface commands resolve them).
void SurfaceElements(const SlipSampler& sampler, const int32_t stressVar[6], int32_t poreVar) {
  if (gl_slipProbability.surfaceResults != 1) return;
  const std::vector<int32_t> zones = SurfaceZones();
  if (zones.empty()) return;
  const TargetVars vars = CreateTargetVars(kSurfaceResults, true);
  const SlipTargets targets{true, false};
  const double scale = gl_stress_scale;
  const int32_t xyzVar[3] = {TecUtilVarGetNumByName("X"), TecUtilVarGetNumByName("Y"),
                             TecUtilVarGetNumByName("Z")};
  for (int32_t z : zones) {
    int64_t numNodes = 0, numElems = 0, corners = 0;
    TecUtilZoneGetInfo(z, &numNodes, &numElems, &corners);
    corners = TecUtilZoneGetType(z) == ZoneType_FETriangle ? 3 : 4;
    std::vector<double> c[6], xyz[3];
    for (int j = 0; j < 6; ++j) c[j] = CopyValues(z, stressVar[j], numNodes);
    const std::vector<double> pore = CopyValues(z, poreVar, numNodes);
    for (int j = 0; j < 3; ++j) xyz[j] = CopyValues(z, xyzVar[j], numNodes);
    std::vector<int64_t> conn(numElems * corners);
    NodeMap_pa map = TecUtilDataNodeGetReadableRef(z);
    for (int64_t e = 0; e < numElems; ++e)
      for (int64_t k = 0; k < corners; ++k)
        conn[e * corners + k] = TecUtilDataNodeGetByRef(map, e + 1, static_cast<int32_t>(k + 1));
    const uint32_t domain = SurfaceDomain(z);
    std::vector<SlipEstimate> plane, unused;
    EstimateItems(
        sampler, numElems, targets,
        [&](int64_t e, NodeStress& ns, NodeKey& key) {
          const int64_t* nodes = &conn[e * corners];
          // A quadrilateral with its last corner repeated is a triangle.
          const int64_t n = (corners == 4 && nodes[3] == nodes[2]) ? 3 : corners;
          double tensor[6] = {0, 0, 0, 0, 0, 0}, p = 0;
          for (int64_t k = 0; k < n; ++k) {
            for (int j = 0; j < 6; ++j) tensor[j] += c[j][nodes[k] - 1];
            p += pore[nodes[k] - 1];
          }
          for (double& t : tensor) t /= static_cast<double>(n);
          double points[3][3];
          for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) points[j][k] = xyz[j][nodes[k] - 1];
          surface_element_stress(tensor, points, scale, gl_rot, p / static_cast<double>(n), ns);
          key = {domain, static_cast<uint64_t>(e + 1)};
        },
        plane, unused);
    WriteEstimates(z, vars, plane);
  }
}

// A surface zone whose pore pressure is zero at every node while the model zones hold a
// pressure: the surface was made before the pore pressure was computed and never received it.
// Its name, or empty when every surface has its pressure.
std::string SurfaceWithoutPorePressure(int32_t poreVar) {
  bool modelHasPressure = false;
  for (int32_t z : FE_Zones()) {
    for (double p : CopyValues(z, poreVar, gl_numNodesFEM))
      if (p != 0.0) modelHasPressure = true;
    if (modelHasPressure) break;
  }
  if (!modelHasPressure) return "";
  for (int32_t z : SurfaceZones()) {
    int64_t numNodes = 0, numElems = 0, corners = 0;
    TecUtilZoneGetInfo(z, &numNodes, &numElems, &corners);
    const std::vector<double> pore = CopyValues(z, poreVar, numNodes);
    if (std::any_of(pore.begin(), pore.end(), [](double p) { return p != 0.0; })) continue;
    char* name = nullptr;
    std::string zoneName = "zone " + std::to_string(z);
    if (TecUtilZoneGetName(z, &name) && name != nullptr) zoneName = name;
    TecUtilStringDealloc(&name);
    return zoneName;
  }
  return "";
}

}  // namespace

bool Slip_Probability(const RunContext& run) {
  SlipProbabilitySettings& s = gl_slipProbability;
  const std::string fault = check_slip_model(s.model);
  if (!fault.empty()) {
    ShowError(fault);
    return false;
  }
  int32_t stressVar[6];
  for (int c = 0; c < 6; ++c) {
    stressVar[c] = TecUtilVarGetNumByName(kStressComponentNames[c]);
    if (stressVar[c] <= 0) {
      ShowError(std::string("The stress component '") + kStressComponentNames[c] + "' is missing.");
      return false;
    }
  }
  const int32_t poreVar = TecUtilVarGetNumByName(s.poreVariable);
  if (poreVar <= 0) {
    ShowError(std::string("The pore-pressure variable '") + s.poreVariable +
              "' does not exist: compute the pore pressure first.");
    return false;
  }
  // The pressure is read node by node, in the model and on the surfaces.
  std::vector<int32_t> zones;
  for (int32_t z : FE_Zones()) zones.push_back(z);
  if (s.surfaceResults == 1)
    for (int32_t z : SurfaceZones()) zones.push_back(z);
  for (int32_t z : zones)
    if (TecUtilDataValueGetLocation(z, poreVar) != ValueLocation_Nodal) {
      ShowError(std::string("The pore-pressure variable '") + s.poreVariable +
                "' is not node-located: the pressure is read at the nodes.");
      return false;
    }
  if (s.surfaceResults == 1) {
    const std::string surface = SurfaceWithoutPorePressure(poreVar);
    if (!surface.empty()) {
      ShowError("The pore pressure '" + std::string(s.poreVariable) +
                "' is zero at every node of the surface zone '" + surface +
                "', which was made before the pore pressure was computed. Compute the pore "
                "pressure first, then load the surfaces again!");
      return false;
    }
  }
  Adjust_Dlg(run);
  s.model.stressIsEffective = StressIsEffective();
  run.Running(Work::SlipProbability);
  const SlipSampler sampler(s.model);
  ModelNodes(sampler, stressVar, poreVar);
  SurfaceElements(sampler, stressVar, poreVar);
  std::vector<int32_t> changed;
  for (const SlipResults* r : {&kPlaneResults, &kOptimalResults, &kSurfaceResults}) {
    for (const std::string& name : TargetNames(*r)) {
      const int32_t v = TecUtilVarGetNumByName(name.c_str());
      if (v > 0) changed.push_back(v);
    }
  }
  run.Finished(Work::SlipProbability, true);
  Notify_Vars_Altered(changed.data(), static_cast<int>(changed.size()));
  return true;
}

bool CmdCalculate_SlipProbability() {
  return Slip_Probability(RunContext::Command());
}
