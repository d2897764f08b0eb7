// The parameter set: user parameters and load results that every computation reads. Each
// add-on library holds its own instance, initialised when the library is loaded.
#pragma once

#include <cstdint>

#include "kernels/switches.h"

// Output switches: gl_toggle[kTog...] (the numbers in common/switches.h).
extern int32_t gl_toggle[kSwitchCount];

// Trend and plunge of the model X, Y and Z axes, degrees.
extern double gl_xyz_dir[6];
extern double gl_stress_scale;
extern double gl_deform_scale;
// Material parameters, one slot per page.
extern double gl_cohesion[4];
extern double gl_friction[4];
extern double gl_tension[4];
constexpr int kSlotFp = 0, kSlotCoulomb = 1, kSlotTendency = 2, kSlotExtSurface = 3;
// Fault plane of pages 4 and 5.
extern double gl_strike[2];
extern double gl_dip[2];
extern double gl_rake[2];
constexpr int kPlaneCoulomb = 0, kPlaneTendency = 1;
// Zone pair: the cumulative range of pages 4 and 5, the blocks of the fault slip on page 6.
extern int32_t gl_firstZone[3];
extern int32_t gl_secondZone[3];
constexpr int kPairCoulomb = 0, kPairTendency = 1, kPairBlocks = 2;

constexpr int kFileNameSize = 1024;
constexpr int kSurfaceNameSize = 24;
constexpr int kZoneNameSize = 100;
extern char gl_FileName[kFileNameSize];
extern char gl_FaultName[kSurfaceNameSize];
extern char gl_PolylineName[kSurfaceNameSize];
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
