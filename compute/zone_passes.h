// Passes over the FE zone list shared by the Coulomb and the slip/dilation computations: step
// differences between consecutive entries, cumulative differences against a reference zone,
// the command add-on's lookup of the cumulative range by zone names, and the node-pair loop.
#pragma once

#include <cstdint>

#include "host/tecutil.h"

// Difference of two stored values: with the no-value marker rule, or plain subtraction.
enum class DiffRule { Marker, Plain };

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

// Visits nodes 1 .. numNodes of a zone two at a time, so that the two eigen-decompositions of
// a pair overlap (their results are those of one by one), then the last node alone when the
// count is odd: pair(k, c0, c1) for nodes k and k + 1, single(k, c), with the six stress
// components read through the zone's references.
template <class Pair, class Single>
void For_Node_Pairs(FieldData_pa const in[6], int64_t numNodes, Pair pair, Single single) {
  int64_t k = 1;
  for (; k < numNodes; k += 2) {
    double c0[6], c1[6];
    for (int c = 0; c < 6; ++c) c0[c] = TecUtilDataValueGetByRef(in[c], k);
    for (int c = 0; c < 6; ++c) c1[c] = TecUtilDataValueGetByRef(in[c], k + 1);
    pair(k, c0, c1);
  }
  if (k == numNodes) {
    double c0[6];
    for (int c = 0; c < 6; ++c) c0[c] = TecUtilDataValueGetByRef(in[c], k);
    single(k, c0);
  }
}
