// The numbers of the output switches, the elements of the parameter set's gl_toggle that the
// computations read and the result catalogue names. Host-free.
#pragma once

// Output switches. Element ij (i = 1..7, j = 1..9) belongs to toggle j of dialog page i; a
// switch added later takes the next element after them, and its control number and registry
// name come from its row in the page tables (common/page_schema.h).
constexpr int kSwitchCount = 85;
// Page 1: geo-coordinates.
constexpr int kTogNorth = 11, kTogEast = 12, kTogVertical = 13;
// Page 2: the groups of stress attributes.
constexpr int kTogPrincipal = 21;             // S1, S2, S3 with trend and plunge
constexpr int kTogMean = 22;                  // (S1+S2+S3)/3
constexpr int kTogDifferential = 23;          // S1-S3
constexpr int kTogStressRatio = 24;           // (S2-S3)/(S1-S3)
constexpr int kTogRegimeRatio = 25;           // RSR
constexpr int kTogHorizontal = 26;            // SHmax, SHazi, Shmin, SV
constexpr int kTogShmaxDirection = 27;        // SHx, SHy, SHz
constexpr int kTogHorizontalDifference = 28;  // SHmax-Shmin
constexpr int kTogRatios = 29;                // the four stress ratios
// Page 4: Coulomb failure stress, its step and cumulative changes.
constexpr int kTogCfs = 41, kTogCfsStep = 42, kTogCfsCumulative = 43;
// Page 5: slip and dilation tendency, their step and cumulative changes.
constexpr int kTogTendency = 51, kTogTendencyStep = 52, kTogTendencyCumulative = 53;
// Page 6: normal and shear stress on internal surfaces.
constexpr int kTogSurfaceStress = 61;
// Page 7: stresses, tendencies and Coulomb failure stress on external surfaces.
constexpr int kTogExtStress = 71, kTogExtTendency = 72, kTogExtCoulomb = 73;
// Page 8: pore pressure and effective stress (controls and registry names 81 to 88).
constexpr int kTogPorePressure = 74;        // Pp
constexpr int kTogEffectivePrincipal = 75;  // S1_eff, S2_eff, S3_eff
constexpr int kTogEffectiveCfs = 76;        // CFS_eff
constexpr int kTogEffectiveSt = 77;         // ST_eff
constexpr int kTogCriticalChange = 78;      // dPc
constexpr int kTogCriticalStep = 79;        // D_dPc_S
constexpr int kTogCriticalCumulative = 80;  // D_dPc_C
constexpr int kTogOptimalChange = 81;       // dPc_opt
// Effective results of the surface runs with the pore pressure "Pp" and the parameters of
// page 8: internal surfaces (page 6, control 62), external surfaces and polylines (page 7,
// controls 74 and 75); each the trailing argument of its command.
constexpr int kTogIntSurfacePore = 82;
constexpr int kTogExtSurfacePore = 83;
constexpr int kTogPolylinePore = 84;
