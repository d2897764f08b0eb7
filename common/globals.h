// The parameter set: user parameters and load results that every computation reads. Each
// add-on library holds its own instance, initialised when the library is loaded.
#pragma once

#include <cstdint>

#include "kernels/switches.h"

// Output switches: gl_toggle[kTog...] (the numbers in kernels/switches.h).
extern int32_t gl_toggle[kSwitchCount];

// Trend and plunge of the model X, Y and Z axes, degrees.
extern double gl_xyz_dir[6];
extern double gl_stress_scale;
extern double gl_deform_scale;
// Material parameters, one slot per page.
extern double gl_cohesion[5];
extern double gl_friction[5];
extern double gl_tension[5];
constexpr int kSlotFp = 0, kSlotCoulomb = 1, kSlotTendency = 2, kSlotExtSurface = 3, kSlotPore = 4;
// Fault plane of pages 4, 5 and 8.
extern double gl_strike[3];
extern double gl_dip[3];
extern double gl_rake[3];
constexpr int kPlaneCoulomb = 0, kPlaneTendency = 1, kPlanePore = 2;
// Zone pair: the cumulative range of pages 4, 5 and 8, the blocks of the fault slip on page 6.
extern int32_t gl_firstZone[4];
extern int32_t gl_secondZone[4];
constexpr int kPairCoulomb = 0, kPairTendency = 1, kPairBlocks = 2, kPairPore = 3;

// Page 8: where the pore pressure comes from (0 hydrostatic, 1 gradient, 2 a model variable,
// PoreSource of common/pore_pressure_kernels.h), the kind of the model's stress (0 as the data
// set says, else total; 1 total; 2 effective), the water density (kg/m^3), gravity (m/s^2),
// gradient (MPa/km), overpressure (stress unit), the model variable's scale factor and the
// Biot coefficient.
extern int32_t gl_pore_source;
extern int32_t gl_stress_kind;
extern double gl_water_density;
extern double gl_gravity;
extern double gl_pore_gradient;
extern double gl_overpressure;
extern double gl_pore_var_scale;
extern double gl_biot;

// Page 8, the probability of slip (the run takes them through SlipSettingsOfPage of
// common/slip_probability_settings.h). Per uncertain input, in the order of the slipprob
// command (friction angle, cohesion, pore-pressure factor, pore-pressure shift, stress factor,
// azimuth change, strike change, dip change): its spread (0 fixed, 1 uniform, 2 normal) and its
// two numbers (the value; the bounds; mean and standard deviation). Then the plane (degrees),
// tensile strength and Biot coefficient; samples, seed, threads (0: every core), the
// stress-factor mode (0 each principal stress, 1 the deviatoric part), independent draws per
// node (0 or 1); the switches of the results on the plane, the most unstable plane and the
// surfaces; the pressure increases, the first gl_slip_dp_count of gl_slip_dp.
constexpr int kSlipInputs = 8;
constexpr int kSlipPressureIncreases = 8;
extern int32_t gl_slip_spread[kSlipInputs];
extern double gl_slip_first[kSlipInputs];
extern double gl_slip_second[kSlipInputs];
extern double gl_slip_strike;
extern double gl_slip_dip;
extern double gl_slip_tension;
extern double gl_slip_biot;
extern int32_t gl_slip_samples;
extern int32_t gl_slip_seed;
extern int32_t gl_slip_threads;
extern int32_t gl_slip_mode;
extern int32_t gl_slip_independent;
constexpr int kSlipPlaneResults = 0, kSlipOptimalResults = 1, kSlipSurfaceResults = 2;
extern int32_t gl_slip_results[3];
extern int32_t gl_slip_dp_count;
extern double gl_slip_dp[kSlipPressureIncreases];

constexpr int kFileNameSize = 1024;
constexpr int kSurfaceNameSize = 24;
constexpr int kZoneNameSize = 100;
extern char gl_FileName[kFileNameSize];
extern char gl_FaultName[kSurfaceNameSize];
extern char gl_PolylineName[kSurfaceNameSize];
// The model variable of the pore pressure (page 8, source 2).
extern char gl_PoreVarName[kZoneNameSize];
// Command add-on only: names given by macro commands.
extern char gl_firstZoneName[kZoneNameSize];
extern char gl_secondZoneName[kZoneNameSize];
extern char gl_movBlock[kZoneNameSize];
extern char gl_refBlock[kZoneNameSize];

// Load results.
extern int64_t gl_numNodesDEM;
extern int64_t gl_numMat;
extern int64_t gl_numNodesFault;
extern int64_t gl_numElemsFault;
extern int64_t gl_numNodesPolyline;
extern int64_t gl_numElemsPolyline;

// FE zone list: zones with the node and element counts of zone 1, entries 1..gl_numZonesFEM
// of gl_numZonesFEM_arr (entry 0 is 0).
extern int64_t gl_numNodesFEM;
extern int64_t gl_numElemsFEM;
extern int32_t gl_numZonesFEM;
extern int32_t* gl_numZonesFEM_arr;

// Geo frame: columns are the model axes in north, east, down components; and its transpose.
extern double gl_rot[3][3];
extern double gl_rot_t[3][3];

// Restores every element of the parameter set to its initial value (tests, library load).
void ResetParameterSet();
