// Passes over the FE zone list shared by the Coulomb and the slip/dilation computations: the
// scratch variables of a pass, the node loop of a fault-plane pass, step differences between
// consecutive entries, cumulative differences against a reference zone, the command add-on's
// lookup of the cumulative range by zone names, and the node-pair loop.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "common/globals.h"
#include "common/utilities.h"
#include "host/tecutil.h"

// The scratch variables of one pass: created (double, node-located, unless a variable of the
// name exists) when constructed, deleted together when the pass ends, also when it stops
// early. The host's name lookup ignores letter case.
class ScratchVars {
 public:
  explicit ScratchVars(std::initializer_list<const char*> names);
  ~ScratchVars();
  ScratchVars(const ScratchVars&) = delete;
  ScratchVars& operator=(const ScratchVars&) = delete;

  int32_t operator[](size_t i) const { return vars_[i]; }
  size_t size() const { return vars_.size(); }
  // True when the zone stores every scratch variable as double (a variable of that name left
  // in the data set may have another type).
  bool AllDouble(int32_t zone) const;

 private:
  std::vector<int32_t> vars_;
};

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

// The node loop of a fault-plane pass over the FE zone list. At every node the kernel gives N
// values from the six stress components (pair(c0, c1, v0, v1) for two nodes, single(c, v) for
// one); they go into the N scratch variables and, where results[i] is not 0, into that result
// variable as the scratch variable stored them (read back unless every scratch variable of the
// zone is double). The status line shows the progress per zone.
template <size_t N, class Pair, class Single>
void Plane_Pass(const int32_t stressVar[6], const ScratchVars& scratch, const int32_t results[N],
                Pair pair, Single single) {
  const int64_t numNodes = gl_numNodesFEM;
  for (int32_t z : FE_Zones()) {
    FieldData_pa in[6];
    for (int c = 0; c < 6; ++c) in[c] = TecUtilDataValueGetReadableNativeRef(z, stressVar[c]);
    FieldData_pa out[N], result[N];
    for (size_t i = 0; i < N; ++i) {
      out[i] = TecUtilDataValueGetWritableNativeRef(z, scratch[i]);
      result[i] = results[i] ? TecUtilDataValueGetWritableNativeRef(z, results[i]) : nullptr;
    }
    const bool exact = scratch.AllDouble(z);
    TecUtilStatusStartPercentDone("Running ...", false, true);
    Node_Progress progress(numNodes);
    auto store = [&](int64_t k, const double v[N]) {
      for (size_t i = 0; i < N; ++i) {
        TecUtilDataValueSetByRef(out[i], k, v[i]);
        if (result[i])
          TecUtilDataValueSetByRef(result[i], k,
                                   exact ? v[i] : TecUtilDataValueGetByRef(out[i], k));
      }
      progress(k);
    };
    For_Node_Pairs(
        in, numNodes,
        [&](int64_t k, const double c0[6], const double c1[6]) {
          double v0[N], v1[N];
          pair(c0, c1, v0, v1);
          store(k, v0);
          store(k + 1, v1);
        },
        [&](int64_t k, const double c0[6]) {
          double v[N];
          single(c0, v);
          store(k, v);
        });
    TecUtilStatusFinishPercentDone();
  }
}
