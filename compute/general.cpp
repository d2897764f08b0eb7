#include "compute/general.h"

#include <cstdint>

#include "common/addon.h"
#include "common/geo_frame.h"
#include "common/globals.h"
#include "common/numerics.h"
#include "common/result_catalogue.h"
#include "common/utilities.h"
#include "host/tecutil.h"

// ---- Geo-coordinates ------------------------------------------------------------------------

namespace {

struct GeoCoordinate {
  int toggle;
  const char* name;
  const char* failure;
};
constexpr GeoCoordinate kGeoCoordinates[3] = {
    {kTogNorth, ResultName(ResultId::NCoordinate), "Geo-coordinate N could not created!"},
    {kTogEast, ResultName(ResultId::ECoordinate), "Geo-coordinate E could not created!"},
    {kTogVertical, ResultName(ResultId::VCoordinate), "Geo-coordinate V could not created!"},
};

}  // namespace

bool Geo_Coordinates(const RunContext& run) {
  Adjust_Dlg(run);
  const int32_t xyzVar[3] = {TecUtilVarGetNumByName("X"), TecUtilVarGetNumByName("Y"),
                             TecUtilVarGetNumByName("Z")};
  bool on[3];
  for (int c = 0; c < 3; ++c) {
    on[c] = gl_toggle[kGeoCoordinates[c].toggle] == 1;
    // Creation stops at the first failure. If E cannot be created, an N variable made just before
    // it stays in the data set, not filled by this run.
    if (on[c] && !Create_Var_Double(kGeoCoordinates[c].name)) {
      ShowError(kGeoCoordinates[c].failure);
      return false;
    }
  }
  TecUtilStatusStartPercentDone("Running ...", false, true);
  int64_t numNodes, numElems;
  Zone_Counts(1, &numNodes, &numElems);
  const int32_t numZones = TecUtilDataSetGetNumZones();
  int32_t resultVar[3];
  // Looked up for switched-off coordinates too, so an entry may name no variable; on[c] guards its
  // use in the zone loop.
  for (int c = 0; c < 3; ++c) resultVar[c] = TecUtilVarGetNumByName(kGeoCoordinates[c].name);

  for (int32_t z = 1; z <= numZones; ++z) {
    int64_t nodes, elems;
    Zone_Counts(z, &nodes, &elems);
    if (nodes != numNodes || elems != numElems) continue;
    FieldData_pa in[3], out[3] = {nullptr, nullptr, nullptr};
    for (int c = 0; c < 3; ++c) {
      in[c] = TecUtilDataValueGetReadableNativeRef(z, xyzVar[c]);
      if (on[c]) out[c] = TecUtilDataValueGetWritableNativeRef(z, resultVar[c]);
    }
    for (int64_t k = 1; k <= numNodes; ++k) {
      // All three inputs are read even when one switch is on, because a rotated coordinate depends
      // on the whole vector.
      const double m[3] = {TecUtilDataValueGetByRef(in[0], k), TecUtilDataValueGetByRef(in[1], k),
                           TecUtilDataValueGetByRef(in[2], k)};
      double g[3];
      Mat_Mult_Vec(gl_rot, m, g);
      for (int c = 0; c < 3; ++c)
        if (on[c]) TecUtilDataValueSetByRef(out[c], k, g[c]);
    }
    percent(z, numZones);
  }
  TecUtilStatusFinishPercentDone();
  // Every existing geo-coordinate is named, switched on in this run or not.
  Notify_Vars_Altered(resultVar, 3);
  return true;
}

bool CmdCalculate_Dlg11() {
  return Geo_Coordinates(RunContext::Command());
}
