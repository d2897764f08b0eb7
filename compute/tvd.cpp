/*
 * Computes the depth of each model node below the topography. Loading a DEM file only stores its
 * node count; the calculation reads the node numbers from that file again, turns them into
 * positions in the model and hands them to Generate_TVD. There, all nodes and the surface nodes
 * are laid flat in two scratch zones, the surface's vertical coordinate is interpolated to every
 * node's horizontal position, and the difference is stored. A successful load must therefore come
 * before the calculation, with gl_FileName and gl_numNodesDEM still belonging together.
 */
#include "compute/tvd.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/addon.h"
#include "common/dem_file.h"
#include "common/geo_frame.h"
#include "common/globals.h"
#include "common/load_attempt.h"
#include "common/node_lookup.h"
#include "common/utilities.h"
#include "host/tecutil.h"
#include "kernels/numerics.h"
#include "kernels/result_catalogue.h"

namespace {

const char* const kTvd = ResultName(ResultId::Tvd);

bool CountTopography() {
  int64_t count = 0;
  // The count goes through a local, so this function changes gl_numNodesDEM only after a
  // successful read.
  if (!Read_DEM_Data_Dim(gl_FileName, &count)) return false;
  gl_numNodesDEM = count;
  return true;
}

// Both variants up to Generate_TVD; messages shown, false on every failure.
bool RunTVD(const RunContext& run) {
  if (TecUtilVarGetNumByName("Node UserID") == 0) {
    ShowError("Node UserID is missing in the data set! Cannot proceed.");
    return false;
  }
  if (!Check_Node_Located({"X Displacement", "Y Displacement", "Z Displacement"}, "displacement"))
    return false;
  // Without a successful count there is nothing to read; the load has said why.
  const int64_t m = gl_numNodesDEM;
  if (m <= 0) return false;
  std::vector<int64_t> nodes(static_cast<size_t>(m));
  if (!Read_DEM_Data(gl_FileName, nodes.data(), m)) return false;

  const std::vector<int64_t> userIds = BuildUserIdTable();
  TecUtilStatusStartPercentDone("Running ...", false, false);
  std::vector<int64_t> positions;
  int64_t missing = 0;
  const bool found = Find_Node_Positions(userIds, nodes, positions, &missing);
  if (!found) {
    // The message comes while the status line still shows the run.
    ShowError("Node " + std::to_string(missing) + " is missing in the FE model!");
    TecUtilStatusFinishPercentDone();
    return false;
  }
  TecUtilStatusFinishPercentDone();
  // Generate_TVD rotates every position with gl_rot, so the frame is brought up to date first.
  Adjust_Dlg(run);
  return Generate_TVD(m, positions.data());
}

struct ZoneRefs {
  FieldData_pa x, y, z, tvd;
};

ZoneRefs WritableRefs(int32_t zone, int32_t vx, int32_t vy, int32_t vz, int32_t vt) {
  return {TecUtilDataValueGetWritableNativeRef(zone, vx),
          TecUtilDataValueGetWritableNativeRef(zone, vy),
          TecUtilDataValueGetWritableNativeRef(zone, vz),
          TecUtilDataValueGetWritableNativeRef(zone, vt)};
}

}  // namespace

bool Load_Topography(const RunContext& run) {
  LoadAttempt attempt(run);
  if (!run.ChooseInputFile("DEM (surface nodes)") || !CountTopography()) return false;
  // Marked only once a file has been chosen and its nodes counted; both failures leave through the
  // return above.
  attempt.Succeeded();
  run.Loaded(Work::Tvd);
  return true;
}

bool True_Vertical_Depth(const RunContext& run) {
  const bool ok = RunTVD(run);
  // Reported on failure too, with ok carrying the outcome.
  run.Finished(Work::Tvd, ok);
  return ok;
}

bool CmdLoad_Dlg1() {
  return Load_Topography(RunContext::Command());
}

bool CmdCalculate_Dlg12() {
  return True_Vertical_Depth(RunContext::Command());
}

// positions holds m entries, each a 1-based node position that is used unchanged in every FE zone.
bool Generate_TVD(int64_t m, const int64_t* positions) {
  if (!Create_Var_Double(kTvd)) {
    ShowError("TVD could not created!");
    return false;
  }
  const int32_t vx = TecUtilVarGetNumByName("X");
  const int32_t vy = TecUtilVarGetNumByName("Y");
  const int32_t vz = TecUtilVarGetNumByName("Z");
  const int32_t vdx = TecUtilVarGetNumByName("X Displacement");
  const int32_t vdy = TecUtilVarGetNumByName("Y Displacement");
  const int32_t vdz = TecUtilVarGetNumByName("Z Displacement");
  const int32_t vt = TecUtilVarGetNumByName(kTvd);
  int64_t n = 0;
  // Zone 1's node count sizes the scratch zone and bounds the node loops of all FE zones, so they
  // must share its node numbering.
  TecUtilZoneGetInfo(1, &n, nullptr, nullptr);
  const int32_t numZones = TecUtilDataSetGetNumZones();

  // Scratch zones in the plane Z = 0: every model node, and the surface nodes.
  const int32_t all = numZones + 1, surface = numZones + 2;
  TecUtilDataSetAddZone("dummy_1", n, 1, 1, ZoneType_Ordered, nullptr);
  TecUtilDataSetAddZone("dummy_2", m, 1, 1, ZoneType_Ordered, nullptr);
  // Taken only after both zones have been added, because the numbers name zones that do not exist
  // before. With 5 zones in the data set, all is 6 and surface is 7.
  const ZoneRefs allRef = WritableRefs(all, vx, vy, vz, vt);
  const ZoneRefs surfRef = WritableRefs(surface, vx, vy, vz, vt);
  // The same values that allRef.tvd writes: the interpolation puts its result there, and this
  // reference reads it back.
  const FieldData_pa interpolated = TecUtilDataValueGetReadableNativeRef(all, vt);
  auto removeScratch = [&] {
    // The higher number goes first, so that removing it leaves the number of the other scratch
    // zone valid.
    Delete_Zone(surface);
    Delete_Zone(all);
  };

  // Keeps each node's own vertical coordinate, because the interpolation overwrites the copy in
  // the scratch zone.
  std::vector<double> down(static_cast<size_t>(n), 0.0);
  const double s = gl_deform_scale;
  // Without a built list (the dialog has released it) there is no zone to write.
  const FE_Zone_Range zones = gl_numZonesFEM_arr != nullptr ? FE_Zones() : FE_Zone_Range::Empty();
  for (int32_t zone : zones) {
    const FieldData_pa x = TecUtilDataValueGetReadableNativeRef(zone, vx);
    const FieldData_pa y = TecUtilDataValueGetReadableNativeRef(zone, vy);
    const FieldData_pa z = TecUtilDataValueGetReadableNativeRef(zone, vz);
    const FieldData_pa dx = TecUtilDataValueGetReadableNativeRef(zone, vdx);
    const FieldData_pa dy = TecUtilDataValueGetReadableNativeRef(zone, vdy);
    const FieldData_pa dz = TecUtilDataValueGetReadableNativeRef(zone, vdz);
    const FieldData_pa tvd = TecUtilDataValueGetWritableNativeRef(zone, vt);
    // Position k of the current zone in the geo frame, with its displacement taken into account:
    // g[0] and g[1] are horizontal, g[2] vertical.
    auto geo = [&](int64_t k, double g[3]) {
      TVD_GeoPosition(gl_rot, s, TecUtilDataValueGetByRef(x, k), TecUtilDataValueGetByRef(y, k),
                      TecUtilDataValueGetByRef(z, k), TecUtilDataValueGetByRef(dx, k),
                      TecUtilDataValueGetByRef(dy, k), TecUtilDataValueGetByRef(dz, k), g);
    };
    double g[3];
    // Both scratch zones are refilled for each FE zone, since coordinates and displacements are
    // read per zone and may differ between them.
    for (int64_t i = 1; i <= m; ++i) {
      geo(positions[i - 1], g);
      TecUtilDataValueSetByRef(surfRef.x, i, g[0]);
      TecUtilDataValueSetByRef(surfRef.y, i, g[1]);
      // A constant Z in both scratch zones makes the interpolation distance purely horizontal;
      // real depths would make deep nodes favour the wrong surface points.
      TecUtilDataValueSetByRef(surfRef.z, i, 0.0);
      TecUtilDataValueSetByRef(surfRef.tvd, i, g[2]);
    }
    for (int64_t k = 1; k <= n; ++k) {
      geo(k, g);
      down[k - 1] = g[2];
      TecUtilDataValueSetByRef(allRef.x, k, g[0]);
      TecUtilDataValueSetByRef(allRef.y, k, g[1]);
      TecUtilDataValueSetByRef(allRef.z, k, 0.0);
      TecUtilDataValueSetByRef(allRef.tvd, k, g[2]);
    }

    // The surface depth at every node's north/east position.
    bool ok = false;
    {
      const ScopedSet sources, vars;
      TecUtilSetAddMember(sources, surface, true);
      TecUtilSetAddMember(vars, vt, true);
      // Inverse-distance weighting with exponent 3.5 and no minimum radius, from 8 source points
      // picked by octant, so that they surround the node rather than cluster on one side.
      ok = TecUtilInverseDistInterpolation(sources, all, vars, 3.5, 0.0, PtSelection_OctantN, 8);
    }
    if (!ok) {
      removeScratch();
      return false;
    }
    for (int64_t k = 1; k <= n; ++k) {
      // A node at 2500 under a surface interpolated to 100 gets 2400; a node lying on the surface
      // gets about 0.
      TecUtilDataValueSetByRef(tvd, k, down[k - 1] - TecUtilDataValueGetByRef(interpolated, k));
    }
  }
  // The scratch zones go before the host is told of the change, so that they are no longer in the
  // data set at that point.
  removeScratch();
  Notify_Vars_Altered({vt});
  return true;
}
