#include "common/globals.h"

#include <cstring>

#include "common/slip_probability_settings.h"

int32_t gl_toggle[90];
double gl_xyz_dir[6];
double gl_stress_scale;
double gl_deform_scale;
double gl_cohesion[5];
double gl_friction[5];
double gl_tension[5];
double gl_strike[3];
double gl_dip[3];
double gl_rake[3];
int32_t gl_firstZone[4];
int32_t gl_secondZone[4];
int32_t gl_pore_source;
int32_t gl_stress_kind;
double gl_water_density;
double gl_gravity;
double gl_pore_gradient;
double gl_overpressure;
double gl_pore_var_scale;
double gl_biot;
char gl_FileName[kFileNameSize];
char gl_FaultName[kSurfaceNameSize];
char gl_PolylineName[kSurfaceNameSize];
char gl_PoreVarName[kZoneNameSize];
char gl_firstZoneName[kZoneNameSize];
char gl_secondZoneName[kZoneNameSize];
char gl_movBlock[kZoneNameSize];
char gl_refBlock[kZoneNameSize];
int64_t gl_numNodesDEM;
int64_t gl_numMat;
int64_t gl_numNodesFault;
int64_t gl_numElemsFault;
int64_t gl_numNodesPolyline;
int64_t gl_numElemsPolyline;
int64_t gl_numNodesFEM;
int64_t gl_numElemsFEM;
int32_t gl_numZonesFEM;
int32_t* gl_numZonesFEM_arr;
double gl_rot[3][3];
double gl_rot_t[3][3];
// Defined here, before the initial values below are set.
SlipProbabilitySettings gl_slipProbability;

void ResetParameterSet() {
  std::memset(gl_toggle, 0, sizeof gl_toggle);
  const double axes[6] = {90, 0, 0, 0, 0, -90};
  std::memcpy(gl_xyz_dir, axes, sizeof axes);
  gl_stress_scale = -1e-06;
  gl_deform_scale = 1;
  for (int i = 0; i < 5; ++i) {
    gl_cohesion[i] = 10;
    gl_friction[i] = 30;
    gl_tension[i] = 0;
  }
  for (int i = 0; i < 3; ++i) {
    gl_strike[i] = 45;
    gl_dip[i] = 45;
    gl_rake[i] = 0;
  }
  for (int i = 0; i < 4; ++i) gl_firstZone[i] = gl_secondZone[i] = 1;
  gl_pore_source = 0;
  gl_stress_kind = 0;
  gl_water_density = 1000;
  gl_gravity = 9.81;
  gl_pore_gradient = 10;
  gl_overpressure = 0;
  gl_pore_var_scale = 1e-06;
  gl_biot = 1;
  gl_FileName[0] = gl_FaultName[0] = gl_PolylineName[0] = gl_PoreVarName[0] = '\0';
  gl_firstZoneName[0] = gl_secondZoneName[0] = gl_movBlock[0] = gl_refBlock[0] = '\0';
  gl_numNodesDEM = gl_numMat = 0;
  gl_numNodesFault = gl_numElemsFault = gl_numNodesPolyline = gl_numElemsPolyline = 0;
  gl_numNodesFEM = gl_numElemsFEM = 0;
  gl_numZonesFEM = 0;
  delete[] gl_numZonesFEM_arr;
  gl_numZonesFEM_arr = nullptr;
  std::memset(gl_rot, 0, sizeof gl_rot);
  std::memset(gl_rot_t, 0, sizeof gl_rot_t);
  ResetSlipProbabilitySettings();
}

namespace {
// The parameter set takes its initial values when the library is loaded.
struct InitialValues {
  InitialValues() { ResetParameterSet(); }
} initialValues;
}  // namespace
