/*
 * Holds the storage of the shared parameter set and gives it its starting state. ResetParameterSet
 * clears the switches, applies the page-table values, then empties names, counts, zone list and
 * frame, and finally resets the slip probability settings. A static object at the end of the file
 * runs it once during library load, and later calls repeat the same steps.
 */
#include "common/globals.h"

#include <cstring>

#include "common/page_schema.h"
#include "common/slip_probability_settings.h"

int32_t gl_toggle[kSwitchCount];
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
int32_t gl_slip_spread[kSlipInputs];
double gl_slip_first[kSlipInputs];
double gl_slip_second[kSlipInputs];
double gl_slip_strike;
double gl_slip_dip;
double gl_slip_tension;
double gl_slip_biot;
int32_t gl_slip_samples;
int32_t gl_slip_seed;
int32_t gl_slip_threads;
int32_t gl_slip_mode;
int32_t gl_slip_independent;
int32_t gl_slip_results[3];
int32_t gl_slip_dp_count;
double gl_slip_dp[kSlipPressureIncreases];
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
  // The user's parameters take the initial values of their rows in the page tables.
  std::memset(gl_toggle, 0, sizeof gl_toggle);
  // Runs after the switches are zeroed; the other order would wipe any switch value the tables
  // set.
  ApplyInitialValues();
  gl_FileName[0] = gl_FaultName[0] = gl_PolylineName[0] = gl_PoreVarName[0] = '\0';
  gl_firstZoneName[0] = gl_secondZoneName[0] = gl_movBlock[0] = gl_refBlock[0] = '\0';
  gl_numNodesDEM = gl_numMat = 0;
  gl_numNodesFault = gl_numElemsFault = gl_numNodesPolyline = gl_numElemsPolyline = 0;
  gl_numNodesFEM = gl_numElemsFEM = 0;
  gl_numZonesFEM = 0;
  // Static storage starts as null, so the first call deletes nothing; clearing the pointer
  // afterwards keeps a repeated reset from freeing the array twice.
  delete[] gl_numZonesFEM_arr;
  gl_numZonesFEM_arr = nullptr;
  // An all-zero matrix is no rotation: Adjust_Dlg has to build the frame before anything is
  // rotated with it.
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
