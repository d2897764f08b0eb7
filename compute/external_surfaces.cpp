/*
 * Carries the results of the FE zones over to a triangulated surface or a polyline read from a
 * file, and evaluates stresses there. Loading counts the file and stores the counts in gl_
 * globals; calculating reads the same file again into arrays of those sizes, so loading has to
 * come first. RunExternal serves both geometries: it turns node numbers into positions, creates
 * one zone per FE zone, interpolates the node values and then derives the results. zoneMap links
 * the FE list entries to the new zones, and an entry of 0 is passed over in each loop.
 */
#include "compute/external_surfaces.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "common/addon.h"
#include "common/globals.h"
#include "common/load_attempt.h"
#include "common/stress_prep.h"
#include "common/surface_files.h"
#include "common/surface_zones.h"
#include "common/utilities.h"
#include "compute/pore_pressure.h"
#include "compute/surface_common.h"
#include "kernels/numerics.h"
#include "kernels/result_catalogue.h"
#include "kernels/stress_kernels.h"
#include "kernels/surface_kernels.h"

namespace {

// Holds the exact coordinates of an FE zone while the zone is moved to its undeformed
// geometry for the interpolation, and puts them back bit for bit, also when the run stops
// early.
class UndeformedZone {
 public:
  // Subtracts the scaled displacement from the coordinates: x = 105 with displacement 0.5 and
  // scale 10 becomes 100. The FE zone stays in this state for the lifetime of the object, so that
  // lifetime should cover just the interpolation.
  explicit UndeformedZone(int32_t zone) {
    Zone_Counts(zone, &numNodes_, nullptr);
    const std::vector<int32_t> xyzVars = surface::CoordinateVars();
    const std::vector<FieldData_pa> disp = surface::ReadRefs(zone, surface::DisplacementVars());
    xyz_ = surface::WriteRefs(zone, xyzVars);
    const std::vector<FieldData_pa> read = surface::ReadRefs(zone, xyzVars);
    saved_.resize(3 * numNodes_);
    // All three components are saved before the first write, as the references for reading and
    // writing address the same coordinate variables.
    for (int c = 0; c < 3; ++c)
      for (int64_t k = 0; k < numNodes_; ++k)
        saved_[c * numNodes_ + k] = TecUtilDataValueGetByRef(read[c], k + 1);
    for (int c = 0; c < 3; ++c)
      for (int64_t k = 0; k < numNodes_; ++k)
        TecUtilDataValueSetByRef(
            xyz_[c], k + 1,
            saved_[c * numNodes_ + k] - gl_deform_scale * TecUtilDataValueGetByRef(disp[c], k + 1));
  }
  // Writes the saved values instead of adding the displacement again, because subtracting and
  // adding in floating point need not return the same bits.
  ~UndeformedZone() {
    for (int c = 0; c < 3; ++c)
      for (int64_t k = 0; k < numNodes_; ++k)
        TecUtilDataValueSetByRef(xyz_[c], k + 1, saved_[c * numNodes_ + k]);
  }
  // A copy would write the saved coordinates back a second time, possibly after they had changed
  // again.
  UndeformedZone(const UndeformedZone&) = delete;
  UndeformedZone& operator=(const UndeformedZone&) = delete;

 private:
  int64_t numNodes_ = 0;
  std::vector<FieldData_pa> xyz_;
  // Stored component by component, unlike the file coordinates, which are stored node by node:
  // with 100 nodes, y of the third node is at 1 * 100 + 2 = 102.
  std::vector<double> saved_;
};

// Variables that are not interpolated, by variable number: the coordinates, which come from the
// file, and the existing derived stress attributes, which are recomputed. Found once per run.
std::vector<bool> NotInterpolated() {
  const int32_t numVars = TecUtilDataSetGetNumVars();
  // Indexed by variable number, so entry 0 is unused and the size is one more than the number of
  // variables. TransferResults derives its loop limit from this size.
  std::vector<bool> skip(numVars + 1, false);
  for (int32_t v = 1; v <= numVars; ++v) skip[v] = Index_exist(v);
  for (int32_t v : surface::CoordinateVars())
    if (v >= 1 && v <= numVars) skip[v] = true;
  return skip;
}

// Puts the results of FE zone `fe` onto the new zone `dest`: file coordinates, interpolation
// of every node-located variable not in `skip` from the undeformed model, then the deformation
// of the new zone by its interpolated displacement.
void TransferResults(int32_t fe, int32_t dest, const std::vector<double>& coords,
                     const std::vector<bool>& skip) {
  const std::vector<int32_t> xyzVars = surface::CoordinateVars();
  const int64_t numNodes = static_cast<int64_t>(coords.size() / 3);
  // The file describes the undeformed geometry, so its coordinates go in first: the interpolation
  // has to find source and target in the same, undeformed state.
  std::vector<FieldData_pa> xyz = surface::WriteRefs(dest, xyzVars);
  for (int64_t k = 0; k < numNodes; ++k)
    for (int c = 0; c < 3; ++c) TecUtilDataValueSetByRef(xyz[c], k + 1, coords[3 * k + c]);

  {
    const ScopedSet vars;
    const int32_t numVars = static_cast<int32_t>(skip.size()) - 1;
    for (int32_t v = 1; v <= numVars; ++v) {
      // Cell-centred variables are left out. The displacements must come through here, since the
      // new zone is deformed by them afterwards; RunExternal therefore checks beforehand that they
      // are node-located.
      if (skip[v] || TecUtilDataValueGetLocation(fe, v) != ValueLocation_Nodal) continue;
      TecUtilSetAddMember(vars, v, true);
    }
    const ScopedSet sources;
    TecUtilSetAddMember(sources, fe, true);
    // Declared last in this block and so destroyed first: the FE zone has its deformed coordinates
    // back before the new zone is deformed below.
    UndeformedZone undeformed(fe);
    if (!TecUtilSetIsEmpty(vars))
      TecUtilInverseDistInterpolation(sources, dest, vars, 3.5, 0.0, PtSelection_OctantN, 8);
  }

  // These values exist only after the interpolation. A file coordinate of 100 with displacement
  // 0.5 and scale 10 ends at 105, in line with the deformed FE model.
  const std::vector<FieldData_pa> disp = surface::ReadRefs(dest, surface::DisplacementVars());
  xyz = surface::WriteRefs(dest, xyzVars);
  for (int64_t k = 0; k < numNodes; ++k)
    for (int c = 0; c < 3; ++c)
      TecUtilDataValueSetByRef(
          xyz[c], k + 1,
          coords[3 * k + c] + gl_deform_scale * TecUtilDataValueGetByRef(disp[c], k + 1));
}

// Per-triangle results on every surface zone, and the derived stress attributes at its nodes.
void TriangleResults(const std::vector<int32_t>& zoneMap, const std::vector<double>& coords,
                     const std::vector<int64_t>& conn, const int32_t exist[kExistTableSize],
                     SurfacePoreResults& pore) {
  const bool stresses = gl_toggle[kTogExtStress] == 1, tendencies = gl_toggle[kTogExtTendency] == 1,
             coulomb = gl_toggle[kTogExtCoulomb] == 1;
  const std::vector<int32_t> stressVars = surface::VarsByName(kStressComponentNames, 6);
  // Result variables of the switches that are on; a variable the host refuses has no
  // reference below and is not written.
  const std::vector<std::pair<bool, const char*>> results = {
      {stresses, surface::kNormalStress},
      {stresses, surface::kShearStress},
      {tendencies, ResultName(ResultId::SlipTendency)},
      {tendencies, ResultName(ResultId::DilationTendency)},
      {coulomb, ResultName(ResultId::CoulombFs)}};
  for (const auto& r : results)
    if (r.first) Create_Var_Double_Cell(r.second);
  // A switched-off result keeps its place with number 0, so the positions stay fixed: 0 normal
  // stress, 1 shear stress, 2 slip tendency, 3 dilation tendency, 4 Coulomb. The writes below rely
  // on this order.
  std::vector<int32_t> outVars;
  for (const auto& r : results) outVars.push_back(r.first ? TecUtilVarGetNumByName(r.second) : 0);
  // The friction setting is an angle in degrees: 30 gives a coefficient of about 0.577.
  const double mu = std::tan(kPi * gl_friction[kSlotExtSurface] / 180);
  const int64_t numElems = static_cast<int64_t>(conn.size() / 3);
  const int64_t numNodes = static_cast<int64_t>(coords.size() / 3);

  surface::StatusLine status(false);
  for (int32_t z : zoneMap) {
    if (!z) continue;
    const std::vector<FieldData_pa> stress = surface::ReadRefs(z, stressVars);
    std::vector<FieldData_pa> out;
    for (int32_t v : outVars)
      out.push_back(v ? TecUtilDataValueGetWritableNativeRef(z, v) : nullptr);
    pore.BeginZone(z);
    if (stresses || tendencies || coulomb || pore.On()) {
      for (int64_t e = 0; e < numElems; ++e) {
        const int64_t* nodes = &conn[3 * e];
        // The element tensor is the mean of its three node tensors: node values 10, 20 and 30 give
        // 20. It stays unscaled here; the stress scale is handed to the functions that use it.
        double tensor[6] = {0, 0, 0, 0, 0, 0};
        for (int j = 0; j < 6; ++j) {
          for (int k = 0; k < 3; ++k) tensor[j] += TecUtilDataValueGetByRef(stress[j], nodes[k]);
          tensor[j] /= 3;
        }
        double points[3][3];
        // Node positions count from 1 and points is indexed component first: y of position 5 is
        // coords[3 * 4 + 1], entry 13. The normal thus comes from the file coordinates, not from
        // the deformed zone.
        for (int k = 0; k < 3; ++k)
          for (int c = 0; c < 3; ++c) points[c][k] = coords[3 * (nodes[k] - 1) + c];
        double unitNormal[3], traction[3], sigmaN = 0, tau = 0;
        Normal_Shear_Stress_Tri_New(tensor, points, gl_stress_scale, unitNormal, traction, sigmaN,
                                    tau);
        if (stresses) {
          TecUtilDataValueSetByRef(out[0], e + 1, sigmaN);
          TecUtilDataValueSetByRef(out[1], e + 1, tau);
        }
        if (tendencies || coulomb) {
          double s1 = 0, s3 = 0;
          // The tendencies relate the traction on the triangle to the largest and smallest
          // principal stresses, so these are worked out just for the switches that need them.
          ScaledPrincipalRange(tensor, gl_stress_scale, &s1, &s3);
          const TriangleTendencies t = TendenciesOnTriangle(
              sigmaN, tau, s1, s3, mu, gl_cohesion[kSlotExtSurface], gl_tension[kSlotExtSurface]);
          if (tendencies) {
            TecUtilDataValueSetByRef(out[2], e + 1, t.slipTendency);
            TecUtilDataValueSetByRef(out[3], e + 1, t.dilationTendency);
          }
          if (coulomb) TecUtilDataValueSetByRef(out[4], e + 1, t.coulomb);
        }
        // Normal and shear stress are computed for each triangle even when their own switch is
        // off, because the pore-pressure results take them from here.
        pore.Element(e + 1, nodes, 3, sigmaN, tau);
      }
    }
    // Outside the test above, so the existing derived attributes at the nodes are renewed even
    // when no triangle result is switched on.
    Recalculate_Stress(z, numNodes, exist);
  }
}

// What differs between the surface and the polyline runs.
struct Geometry {
  bool surface;
  std::vector<int64_t> ids;
  std::vector<int64_t> conn;  // 3 per triangle or 2 per segment, node numbers then positions
  std::vector<double> coords;
};

// Sizes the arrays from the counts of the loading step. The counts are tested before any resize,
// so a run without a loaded file ends with the message and not with empty or negative sizes.
bool ReadGeometry(Geometry& g) {
  bool ok;
  if (g.surface) {
    const int64_t nodes = gl_numNodesFault, elems = gl_numElemsFault;
    ok = nodes > 0 && elems > 0;
    if (ok) {
      g.ids.resize(nodes);
      g.conn.resize(3 * elems);
      g.coords.resize(3 * nodes);
      ok = Read_Fault_Data(gl_FileName, false, nodes, elems, g.ids.data(), g.conn.data(),
                           g.coords.data());
    }
  } else {
    const int64_t nodes = gl_numNodesPolyline;
    // A polyline has one segment fewer than nodes: 5 nodes need a stored count of 4 and give 8
    // connectivity entries.
    ok = nodes >= 2 && gl_numElemsPolyline == nodes - 1;
    if (ok) {
      g.ids.resize(nodes);
      g.conn.resize(2 * (nodes - 1));
      g.coords.resize(3 * nodes);
      ok = Read_Polyline_Data(gl_FileName, nodes, g.ids.data(), g.conn.data(), g.coords.data());
    }
  }
  if (!ok) ShowError("wrong input file!");
  return ok;
}

bool RunExternal(const RunContext& run, bool surfaceRun) {
  // The surface takes its own strengths; the polyline's nodes those of the pore-pressure page.
  SurfacePoreResults pore(surfaceRun ? kTogExtSurfacePore : kTogPolylinePore,
                          gl_friction[kSlotExtSurface], gl_cohesion[kSlotExtSurface],
                          gl_tension[kSlotExtSurface]);
  // Tested before the file is read, so that missing pore-pressure input ends the run while the
  // data set is still unchanged.
  if (gl_toggle[surfaceRun ? kTogExtSurfacePore : kTogPolylinePore] == 1 && !PoreInputsReady())
    return false;
  Geometry g;
  g.surface = surfaceRun;
  if (!ReadGeometry(g) ||
      !Check_Node_Located({"X Displacement", "Y Displacement", "Z Displacement"}, "displacement"))
    return false;
  run.Running(surfaceRun ? Work::ExtSurface : Work::Polyline);
  surface::EnsureGeoFrame(run);
  {
    surface::StatusLine status(false);
    // Replaces the node numbers in g.conn by 1-based positions in g.ids, which the zone
    // connectivity and the coordinate lookup need. With ids 10, 20, 30 the triangle 30, 10, 20
    // becomes 3, 1, 2; a number that is not in the list ends the run.
    if (!surface::LookUpNodes(g.ids, g.conn,
                              surfaceRun ? " is missing in the surface node set!"
                                         : " is missing in the polyline node set!"))
      return false;
  }
  const int64_t numNodes = static_cast<int64_t>(g.ids.size());
  std::vector<int32_t> zoneMap;
  const bool created = surfaceRun
                           ? Create_New_Surface_Zones(gl_FaultName, numNodes, gl_numElemsFault,
                                                      g.conn.data(), 3, zoneMap)
                           : Create_New_Polyline_Zones(gl_PolylineName, numNodes, numNodes - 1,
                                                       g.conn.data(), zoneMap);
  if (!created) {
    ShowError("A zone with same name but different geometry exists!");
    return false;
  }
  const std::vector<bool> skip = NotInterpolated();
  // i counts entries of the FE zone list and is not a zone number: with the list 1, 2, 4, entry 3
  // reads zone 4 and writes to zoneMap[2].
  for (int32_t i = 1; i <= gl_numZonesFEM; ++i)
    if (zoneMap[i - 1]) TransferResults(FE_Zone(i), zoneMap[i - 1], g.coords, skip);

  int32_t exist[kExistTableSize] = {};
  const int numExisting = Get_exist_var_(exist);
  if (surfaceRun) {
    // The switches are summed in 64 bits so that large values cannot overflow. Existing derived
    // attributes are reason enough to go on, since they were left out of the interpolation and
    // still have to be computed for the new zones.
    if (int64_t{gl_toggle[kTogExtStress]} + gl_toggle[kTogExtTendency] + gl_toggle[kTogExtCoulomb] +
                numExisting >
            0 ||
        pore.On()) {
      pore.Prepare();
      TriangleResults(zoneMap, g.coords, g.conn, exist, pore);
    }
  } else {
    // Segments have no plane to resolve stress on, so a polyline gets node values only.
    if (numExisting > 0)
      for (int32_t z : zoneMap)
        if (z) Recalculate_Stress(z, numNodes, exist);
    for (int32_t z : zoneMap)
      if (z) Recalculate_Effective(z, numNodes);
  }
  Notify_All_Vars_Altered();
  return true;
}

}  // namespace

// The counts are read into locals and reach the globals after both checks, so this function does
// not store the counts of a rejected file.
bool Load_External_Surface(const RunContext& run) {
  LoadAttempt attempt(run);
  if (!run.ChooseInputFile("External surface")) return false;
  int64_t nodes = 0, elems = 0;
  if (!Read_Fault_Data_Dim(gl_FileName, false, &nodes, &elems)) {
    ShowError("wrong input file!");
    return false;
  }
  // The zone names are built from this name, so a file without one is refused although its
  // structure is valid.
  if (gl_FaultName[0] == '\0') {
    ShowError("Surface name is missing in the input file");
    return false;
  }
  attempt.Succeeded();
  gl_numNodesFault = nodes;
  gl_numElemsFault = elems;
  run.Loaded(Work::ExtSurface);
  return true;
}

// Follows the same steps as the surface. The segment count is stored as well, because ReadGeometry
// compares it with the node count before a run.
bool Load_External_Polyline(const RunContext& run) {
  LoadAttempt attempt(run);
  if (!run.ChooseInputFile("External polyline")) return false;
  int64_t nodes = 0, segments = 0;
  if (!Read_Polyline_Data_Dim(gl_FileName, &nodes, &segments)) {
    ShowError("wrong input file!");
    return false;
  }
  if (gl_PolylineName[0] == '\0') {
    ShowError("Polyline name is missing in the input file");
    return false;
  }
  attempt.Succeeded();
  gl_numNodesPolyline = nodes;
  gl_numElemsPolyline = segments;
  run.Loaded(Work::Polyline);
  return true;
}

// Finished is called on failure too, with the outcome passed along, so each early return of
// RunExternal is covered.
bool External_Surface(const RunContext& run) {
  const bool ok = RunExternal(run, true);
  run.Finished(Work::ExtSurface, ok);
  return ok;
}
bool External_Polyline(const RunContext& run) {
  const bool ok = RunExternal(run, false);
  run.Finished(Work::Polyline, ok);
  return ok;
}

bool CmdLoad_Dlg71() {
  return Load_External_Surface(RunContext::Command());
}
bool CmdLoad_Dlg72() {
  return Load_External_Polyline(RunContext::Command());
}
bool CmdCalculate_Dlg71() {
  return External_Surface(RunContext::Command());
}
bool CmdCalculate_Dlg72() {
  return External_Polyline(RunContext::Command());
}
