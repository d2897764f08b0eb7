#include "compute/internal_surfaces.h"

#include <cmath>
#include <string>
#include <vector>

#include "common/addon.h"
#include "common/globals.h"
#include "common/load_attempt.h"
#include "common/node_lookup.h"
#include "common/surface_files.h"
#include "common/surface_zones.h"
#include "common/utilities.h"
#include "compute/pore_pressure.h"
#include "compute/surface_common.h"
#include "kernels/result_catalogue.h"
#include "kernels/stress_kernels.h"
#include "kernels/surface_kernels.h"

namespace {

using surface::VarsByName;

const char* const kSlipNames[6] = {
    ResultName(ResultId::XSlip),      ResultName(ResultId::YSlip),
    ResultName(ResultId::ZSlip),      ResultName(ResultId::DipSlip),
    ResultName(ResultId::StrikeSlip), ResultName(ResultId::SlipRake)};
const char* const kScratchNames[3] = {"X Disp", "Y Disp", "Z Disp"};
constexpr const char* kNormalContact = ResultName(ResultId::NormalContactStress);
constexpr const char* kShearContact = ResultName(ResultId::ShearContactStress);

// Contact output of the model: the X and Y traction under either of their names, the pressure.
struct ContactVars {
  int32_t x = 0, y = 0, pressure = 0;
  bool Complete() const { return x && y && pressure; }
};

ContactVars LookUpContactVars() {
  ContactVars c;
  c.x = TecUtilVarGetNumByName("Contact, X Component Traction");
  if (!c.x) c.x = TecUtilVarGetNumByName("X Contact Traction");
  c.y = TecUtilVarGetNumByName("Contact, Y Component Traction");
  if (!c.y) c.y = TecUtilVarGetNumByName("Y Contact Traction");
  c.pressure = TecUtilVarGetNumByName("Contact Pressure");
  return c;
}

// Nodes of an element of a quadrilateral surface zone and their count (QuadCorners); 0 when
// the element names no node of the zone (a zone made elsewhere under the surface's name).
int ElementNodes(NodeMap_pa map, int64_t element, int64_t numNodes, int64_t nodes[4]) {
  for (int c = 0; c < 4; ++c) nodes[c] = TecUtilDataNodeGetByRef(map, element, c + 1);
  return surface::QuadCorners(nodes, numNodes);
}

// Undeformed positions (x, y, z per node) of a zone: coordinates minus the plot scaling factor
// times the displacement.
std::vector<double> ReferenceGeometry(int32_t zone, int64_t numNodes) {
  const std::vector<FieldData_pa> xyz = surface::ReadRefs(zone, surface::CoordinateVars());
  const std::vector<FieldData_pa> disp = surface::ReadRefs(zone, surface::DisplacementVars());
  std::vector<double> p(3 * numNodes);
  for (int64_t k = 0; k < numNodes; ++k)
    for (int c = 0; c < 3; ++c)
      p[3 * k + c] = TecUtilDataValueGetByRef(xyz[c], k + 1) -
                     gl_deform_scale * TecUtilDataValueGetByRef(disp[c], k + 1);
  return p;
}

void CopyNodeValues(const std::vector<int32_t>& zoneMap, const std::vector<int64_t>& modelNode) {
  const int32_t numVars = TecUtilDataSetGetNumVars();
  for (int32_t i = 1; i <= gl_numZonesFEM; ++i) {
    const int32_t fe = FE_Zone(i);
    const int32_t dest = zoneMap[i - 1];
    if (!dest) continue;
    for (int32_t v = 1; v <= numVars; ++v) {
      if (TecUtilDataValueGetLocation(fe, v) != ValueLocation_Nodal) continue;
      FieldData_pa from = TecUtilDataValueGetReadableNativeRef(fe, v);
      FieldData_pa to = TecUtilDataValueGetWritableNativeRef(dest, v);
      if (!from || !to) continue;
      for (size_t k = 0; k < modelNode.size(); ++k)
        TecUtilDataValueSetByRef(to, static_cast<int64_t>(k) + 1,
                                 TecUtilDataValueGetByRef(from, modelNode[k]));
    }
  }
}

// Mean contact stresses per element, from the surface zone's own node values.
void ContactStresses(const std::vector<int32_t>& zoneMap, const ContactVars& contact,
                     int64_t numNodes, int64_t numElems) {
  const int32_t normalVar = TecUtilVarGetNumByName(kNormalContact);
  const int32_t shearVar = TecUtilVarGetNumByName(kShearContact);
  const double scale = std::fabs(gl_stress_scale);
  surface::StatusLine status(true);
  for (size_t i = 0; i < zoneMap.size(); ++i) {
    const int32_t z = zoneMap[i];
    if (!z) continue;
    NodeMap_pa map = TecUtilDataNodeGetReadableRef(z);
    FieldData_pa tx = TecUtilDataValueGetReadableNativeRef(z, contact.x);
    FieldData_pa ty = TecUtilDataValueGetReadableNativeRef(z, contact.y);
    FieldData_pa pr = TecUtilDataValueGetReadableNativeRef(z, contact.pressure);
    FieldData_pa normal = TecUtilDataValueGetWritableNativeRef(z, normalVar);
    FieldData_pa shear = TecUtilDataValueGetWritableNativeRef(z, shearVar);
    for (int64_t e = 1; e <= numElems; ++e) {
      int64_t nodes[4];
      const int n = ElementNodes(map, e, numNodes, nodes);
      if (n == 0) continue;
      double s = 0, p = 0;
      for (int c = 0; c < n; ++c) {
        const double x = TecUtilDataValueGetByRef(tx, nodes[c]);
        const double y = TecUtilDataValueGetByRef(ty, nodes[c]);
        s += std::sqrt(x * x + y * y);
        p += TecUtilDataValueGetByRef(pr, nodes[c]);
      }
      TecUtilDataValueSetByRef(shear, e, s / n * scale);
      TecUtilDataValueSetByRef(normal, e, p / n * scale);
    }
    percent(static_cast<int64_t>(i) + 1, static_cast<int64_t>(zoneMap.size()));
  }
}

// Normal and shear stress per element: the mean tensor of its nodes resolved on the plane of
// its first three nodes in the undeformed geometry of the first surface zone.
// With `stresses` false only the effective results of `pore` are written.
void SurfaceStresses(const std::vector<int32_t>& zoneMap, int64_t numNodes, int64_t numElems,
                     bool stresses, SurfacePoreResults& pore) {
  const int32_t normalVar = stresses ? TecUtilVarGetNumByName(surface::kNormalStress) : 0;
  const int32_t shearVar = stresses ? TecUtilVarGetNumByName(surface::kShearStress) : 0;
  const std::vector<int32_t> stressVars = VarsByName(kStressComponentNames, 6);
  const std::vector<double> ref = ReferenceGeometry(zoneMap[0], numNodes);
  surface::StatusLine status(true);
  for (size_t i = 0; i < zoneMap.size(); ++i) {
    const int32_t z = zoneMap[i];
    if (!z) continue;
    NodeMap_pa map = TecUtilDataNodeGetReadableRef(z);
    const std::vector<FieldData_pa> stress = surface::ReadRefs(z, stressVars);
    FieldData_pa normal = normalVar ? TecUtilDataValueGetWritableNativeRef(z, normalVar) : nullptr;
    FieldData_pa shear = shearVar ? TecUtilDataValueGetWritableNativeRef(z, shearVar) : nullptr;
    pore.BeginZone(z);
    for (int64_t e = 1; e <= numElems; ++e) {
      int64_t nodes[4];
      const int n = ElementNodes(map, e, numNodes, nodes);
      if (n == 0) continue;
      double tensor[6] = {0, 0, 0, 0, 0, 0};
      for (int c = 0; c < n; ++c)
        for (int j = 0; j < 6; ++j) tensor[j] += TecUtilDataValueGetByRef(stress[j], nodes[c]);
      for (double& t : tensor) t /= n;
      double points[3][3];
      for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c) points[c][k] = ref[3 * (nodes[k] - 1) + c];
      double unitNormal[3], traction[3], sigmaN = 0, tau = 0;
      Normal_Shear_Stress_Tri_New(tensor, points, gl_stress_scale, unitNormal, traction, sigmaN,
                                  tau);
      if (normal) TecUtilDataValueSetByRef(normal, e, sigmaN);
      if (shear) TecUtilDataValueSetByRef(shear, e, tau);
      pore.Element(e, nodes, n, sigmaN, tau);
    }
    percent(static_cast<int64_t>(i) + 1, static_cast<int64_t>(zoneMap.size()));
  }
}

bool RunIntSurface(const RunContext& run) {
  if (!TecUtilVarGetNumByName("Node UserID")) {
    ShowError("Node UserID is missing in the data set!");
    return false;
  }
  if (!Check_Node_Located({"X Displacement", "Y Displacement", "Z Displacement"}, "displacement"))
    return false;
  const bool stresses = gl_toggle[kTogSurfaceStress] == 1;
  ContactVars contact;
  if (stresses) {
    contact = LookUpContactVars();
    if (!contact.Complete())
      ShowInfo(
          "Some contact stress data are missing. Only Shear Stress and Normal Stress will be "
          "created.");
  }

  SurfacePoreResults pore(kTogIntSurfacePore, gl_friction[kSlotPore], gl_cohesion[kSlotPore],
                          gl_tension[kSlotPore]);
  if (pore.On() && !PoreInputsReady()) return false;

  const int64_t numNodes = gl_numNodesFault, numElems = gl_numElemsFault;
  std::vector<int64_t> ids(numNodes > 0 ? numNodes : 0);
  std::vector<int64_t> conn(numElems > 0 ? 4 * numElems : 0);
  if (numNodes <= 0 || numElems <= 0 ||
      !Read_Fault_Data(gl_FileName, true, numNodes, numElems, ids.data(), conn.data(), nullptr)) {
    ShowError("wrong input file!");
    return false;
  }

  run.Running(Work::IntSurface);
  std::vector<int64_t> modelNode = ids;
  {
    surface::StatusLine status(false);
    if (!surface::LookUpNodes(ids, conn, " is missing in the fault node set!")) return false;
    if (!surface::LookUpNodes(BuildUserIdTable(), modelNode, " is missing in the FE model!"))
      return false;
  }

  std::vector<int32_t> zoneMap;
  if (!Create_New_Surface_Zones(gl_FaultName, numNodes, numElems, conn.data(), 4, zoneMap)) {
    ShowError("A zone with same name but different geometry exists!");
    return false;
  }
  CopyNodeValues(zoneMap, modelNode);

  const bool zones = !zoneMap.empty() && zoneMap[0];
  if (stresses && zones && contact.Complete() && Create_Var_Double_Cell(kNormalContact) &&
      Create_Var_Double_Cell(kShearContact))
    ContactStresses(zoneMap, contact, numNodes, numElems);
  const bool surfaceStresses = stresses && zones &&
                               Create_Var_Double_Cell(surface::kNormalStress) &&
                               Create_Var_Double_Cell(surface::kShearStress);
  if (zones && (surfaceStresses || pore.On())) {
    pore.Prepare();
    SurfaceStresses(zoneMap, numNodes, numElems, surfaceStresses, pore);
  }
  Notify_All_Vars_Altered();
  return true;
}

// Relative displacement of the moving block at the reference block's nodes, per FE zone, into
// the scratch variables of the reference zones.
void RelativeDisplacements(const std::vector<int32_t>& moving,
                           const std::vector<int32_t>& reference, int32_t moveZone,
                           int32_t refZone) {
  const std::vector<int32_t> disp = surface::DisplacementVars();
  const std::vector<int32_t> scratch = VarsByName(kScratchNames, 3);
  int64_t moveNodes = 0, refNodes = 0;
  Zone_Counts(moveZone, &moveNodes, nullptr);
  Zone_Counts(refZone, &refNodes, nullptr);

  const ScopedSet sources;
  TecUtilSetAddMember(sources, moveZone, true);
  const ScopedSet vars;
  for (int32_t v : scratch) TecUtilSetAddMember(vars, v, true);

  for (size_t j = 0; j < moving.size(); ++j) {
    if (!moving[j] || !reference[j]) continue;
    const std::vector<FieldData_pa> from = surface::ReadRefs(moving[j], disp);
    const std::vector<FieldData_pa> into = surface::WriteRefs(moveZone, scratch);
    for (int64_t k = 1; k <= moveNodes; ++k)
      for (int c = 0; c < 3; ++c)
        TecUtilDataValueSetByRef(into[c], k, TecUtilDataValueGetByRef(from[c], k));

    TecUtilInverseDistInterpolation(sources, refZone, vars, 3.5, 0.0, PtSelection_NearestN, 3);

    const std::vector<FieldData_pa> interpolated = surface::ReadRefs(refZone, scratch);
    const std::vector<FieldData_pa> own = surface::ReadRefs(reference[j], disp);
    const std::vector<FieldData_pa> out = surface::WriteRefs(reference[j], scratch);
    for (int64_t k = 1; k <= refNodes; ++k)
      for (int c = 0; c < 3; ++c)
        TecUtilDataValueSetByRef(
            out[c], k,
            TecUtilDataValueGetByRef(interpolated[c], k) - TecUtilDataValueGetByRef(own[c], k));
  }
}

// Zone that copies the layout of a block zone and holds its undeformed geometry.
bool AddGeometryZone(const char* name, int32_t block) {
  int64_t nodes = 0, elems = 0;
  Zone_Counts(block, &nodes, &elems);
  const int32_t before = TecUtilDataSetGetNumZones();
  Add_Zone_to_DataSet(name, nodes, elems, ZoneType_FEQuad, 1, block);
  const int32_t zone = TecUtilDataSetGetNumZones();
  if (zone != before + 1) return false;
  const std::vector<double> ref = ReferenceGeometry(block, nodes);
  const std::vector<FieldData_pa> xyz = surface::WriteRefs(zone, surface::CoordinateVars());
  for (int64_t k = 0; k < nodes; ++k)
    for (int c = 0; c < 3; ++c) TecUtilDataValueSetByRef(xyz[c], k + 1, ref[3 * k + c]);
  return true;
}

// Removes the scratch zones and variables of the slip run whatever way the run ends.
class SlipScratch {
 public:
  explicit SlipScratch(int32_t zonesBefore) : zonesBefore_(zonesBefore) {}
  ~SlipScratch() {
    try {
      DropZones();
      DropVars();
    } catch (...) {
      // The entry point's guard removes what is left of the work.
    }
  }
  void DropZones() {
    for (int32_t z = TecUtilDataSetGetNumZones(); z > zonesBefore_; --z) Delete_Zone(z);
  }
  void DropVars() {
    for (int i = 2; i >= 0; --i)
      if (const int32_t v = TecUtilVarGetNumByName(kScratchNames[i])) Delete_Var(v);
  }

 private:
  int32_t zonesBefore_;
};

void SlipPerElement(const std::vector<int32_t>& reference) {
  const std::vector<int32_t> slipVars = VarsByName(kSlipNames, 6);
  const std::vector<int32_t> scratch = VarsByName(kScratchNames, 3);
  int32_t r1 = reference[0];
  int64_t refNodes = 0, numElems = 0;
  Zone_Counts(r1, &refNodes, &numElems);
  NodeMap_pa map = TecUtilDataNodeGetReadableRef(r1);
  std::vector<int64_t> conn(4 * numElems);
  for (int64_t e = 0; e < numElems; ++e)
    for (int c = 0; c < 4; ++c) conn[4 * e + c] = TecUtilDataNodeGetByRef(map, e + 1, c + 1);

  surface::StatusLine status(true);
  const int64_t numFe = static_cast<int64_t>(reference.size());
  for (size_t j = 0; j < reference.size(); ++j) {
    const int32_t z = reference[j];
    if (!z) continue;
    const std::vector<double> ref = ReferenceGeometry(z, refNodes);
    const std::vector<FieldData_pa> rel = surface::ReadRefs(z, scratch);
    const std::vector<FieldData_pa> out = surface::WriteRefs(z, slipVars);
    for (int64_t e = 0; e < numElems; ++e) {
      const int64_t* nodes = &conn[4 * e];
      const int n = surface::QuadCorners(nodes, refNodes);
      if (n == 0) continue;
      double s[3] = {0, 0, 0};
      for (int k = 0; k < n; ++k)
        for (int c = 0; c < 3; ++c) s[c] += TecUtilDataValueGetByRef(rel[c], nodes[k]);
      for (double& c : s) c /= n;
      const ElementSlip slip = FaultSlipOnElement(
          s, &ref[3 * (nodes[0] - 1)], &ref[3 * (nodes[1] - 1)], &ref[3 * (nodes[2] - 1)], gl_rot);
      const double values[6] = {slip.tangential[0], slip.tangential[1], slip.tangential[2],
                                slip.dip,           slip.strike,        slip.rake};
      for (int k = 0; k < 6; ++k) TecUtilDataValueSetByRef(out[k], e + 1, values[k]);
    }
    percent(static_cast<int64_t>(j) + 1, numFe);
  }
}

// Name of the surface a selector names; false when it names none. Dialog: item `selector` of
// the page-6 lists; command add-on: 1 the moving block (gl_movBlock), 2 the reference block
// (gl_refBlock).
bool SelectedSurface(const RunContext& run, int32_t selector, std::string& name) {
  if (run.IsCommand()) {
    if (selector != 1 && selector != 2) return false;
    name = selector == 1 ? gl_movBlock : gl_refBlock;
    return true;
  }
  // The dialog's lists hold these names in this order (Fault_to_List).
  const std::vector<std::string> names = InternalSurfaceNames();
  if (selector < 1 || selector > static_cast<int32_t>(names.size())) return false;
  name = names[selector - 1];
  return true;
}

// Zone of the selected surface for each entry of the FE zone list (0 where there is none),
// with the surface's name resolved once rather than per entry.
std::vector<int32_t> SurfaceZones(const RunContext& run, int32_t selector) {
  std::vector<int32_t> zones(gl_numZonesFEM);
  std::string name;
  if (!SelectedSurface(run, selector, name)) return zones;
  for (int32_t j = 1; j <= gl_numZonesFEM; ++j) zones[j - 1] = FindSurfaceZone(name, FE_Zone(j));
  return zones;
}

bool RunFaultSlip(const RunContext& run) {
  const bool command = run.IsCommand();
  surface::EnsureGeoFrame(run);
  const int32_t zonesBefore = TecUtilDataSetGetNumZones();
  std::vector<int32_t> moving = SurfaceZones(run, command ? 1 : gl_firstZone[kPairBlocks]);
  std::vector<int32_t> reference = SurfaceZones(run, command ? 2 : gl_secondZone[kPairBlocks]);
  // Both blocks are looked up before either is reported, so a command naming two unknown
  // surfaces hears of both.
  const bool noMoving = moving.empty() || !moving[0];
  const bool noReference = reference.empty() || !reference[0];
  if (command && noMoving) ConsoleLine("moving block does not exist!");
  if (command && noReference) ConsoleLine("reference block does not exist!");
  if (noMoving || noReference) return false;
  // A block has no slip relative to itself: the same surface twice is a wrong choice, not a
  // result of zeros.
  if (moving[0] == reference[0]) {
    std::string name;
    SelectedSurface(run, command ? 1 : gl_firstZone[kPairBlocks], name);
    ShowError("The moving block and the reference block are the same surface, " + name +
              ". Choose two different blocks!");
    return false;
  }

  // Zones of one surface share their sizes; a zone of a block's name but another size (made
  // elsewhere) is not one of its zones.
  int64_t moveNodes = 0, moveElems = 0, refNodes = 0, refElems = 0;
  Zone_Counts(moving[0], &moveNodes, &moveElems);
  Zone_Counts(reference[0], &refNodes, &refElems);
  for (int32_t j = 1; j < gl_numZonesFEM; ++j) {
    int64_t nodes = 0, elems = 0;
    if (moving[j]) Zone_Counts(moving[j], &nodes, &elems);
    if (moving[j] && (nodes != moveNodes || elems != moveElems)) moving[j] = 0;
    if (reference[j]) Zone_Counts(reference[j], &nodes, &elems);
    if (reference[j] && (nodes != refNodes || elems != refElems)) reference[j] = 0;
  }

  SlipScratch scratch(zonesBefore);
  if (!AddGeometryZone("move", moving[0]) || !AddGeometryZone("ref", reference[0])) return false;
  for (const char* name : kScratchNames) Require_Var_Double(name);
  RelativeDisplacements(moving, reference, zonesBefore + 1, zonesBefore + 2);
  scratch.DropZones();

  for (const char* name : kSlipNames) Require_Var_Double_Cell(name);
  SlipPerElement(reference);
  Notify_Vars_Altered(VarsByName(kSlipNames, 6).data(), 6);
  return true;
}

}  // namespace

bool Load_Internal_Surface(const RunContext& run) {
  LoadAttempt attempt(run);
  if (!run.ChooseInputFile("Internal surface")) return false;
  int64_t nodes = 0, elems = 0;
  if (!Read_Fault_Data_Dim(gl_FileName, true, &nodes, &elems)) {
    ShowError("wrong input file!");
    return false;
  }
  if (gl_FaultName[0] == '\0') {
    ShowError("Fault name is missing in the input file");
    return false;
  }
  attempt.Succeeded();
  gl_numNodesFault = nodes;
  gl_numElemsFault = elems;
  run.Loaded(Work::IntSurface);
  return true;
}

bool Internal_Surface(const RunContext& run) {
  const bool ok = RunIntSurface(run);
  run.Finished(Work::IntSurface, ok);
  return ok;
}

bool Fault_Slip(const RunContext& run) {
  return RunFaultSlip(run);
}

bool CmdLoad_Dlg61() {
  return Load_Internal_Surface(RunContext::Command());
}

bool CmdCalculate_Dlg61() {
  return Internal_Surface(RunContext::Command());
}

bool CmdCalculate_Dlg62() {
  return Fault_Slip(RunContext::Command());
}
