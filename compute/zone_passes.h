// Passes over the FE zone list shared by the Coulomb and the slip/dilation computations:
// copying a scratch variable into its result, step differences between consecutive entries
// and cumulative differences against a reference zone, and the command add-on's lookup of the
// cumulative range by zone names.
#pragma once

#include <cstdint>

// Difference of two stored values: with the no-value marker rule, or plain subtraction.
enum class DiffRule { Marker, Plain };

// dst = src at every node of every listed zone.
void Copy_Var_FE_Zones(int32_t src, int32_t dst);
// For list positions k = 2 .. gl_numZonesFEM: dst of entry k = src of entry k minus src of
// entry k - 1. The first listed zone is not written.
void Step_Differences(int32_t src, int32_t dst, DiffRule rule);
// For every listed zone z (host zone numbers): 0 when z <= reference or z > last, otherwise
// src of z minus src of the reference zone.
void Cumulative_Differences(int32_t src, int32_t dst, int32_t reference, int32_t last,
                            DiffRule rule);

// Command add-on: looks up gl_firstZoneName and gl_secondZoneName among zones 1 ..
// gl_numZonesFEM, stores the numbers found (0 for a missing name) and prints "First zone does
// not exist!" / "Second zone does not exist!" for missing ones. True when both exist.
bool Lookup_Range_Zones(int32_t& first, int32_t& second);
