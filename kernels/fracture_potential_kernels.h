// The host-free part of the fracture potential: the per-node means of the material parameters
// and the loop over the values of one zone, for the add-ons' zone loop and the ParaView filter
// alike.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kernels/numerics.h"
#include "kernels/stress_kernels.h"

// Material number of an element from its stored "Material ID": the value plus 0.1, truncated
// (a value that is no number gives a number outside every table).
inline int64_t MaterialNumber(double storedId) {
  return StoredNumber(storedId);
}

// Per-node means of the material parameters over the elements that contain each node.
struct NodeMaterials {
  std::vector<double> friction, cohesion, tension;
  std::vector<char> inElement;  // 0 for a node of no element: it has no parameters
};

// elemsOf(k, out) lists the 0-based elements of 0-based node k; material[e] is the 1-based
// material number of element e, an entry of the tables (entry i: material i + 1).
template <class ElemsOf>
NodeMaterials AverageMaterialsPerNode(int64_t numNodes, const std::vector<int64_t>& material,
                                      const double* friction, const double* cohesion,
                                      const double* tension, ElemsOf elemsOf) {
  NodeMaterials out;
  out.friction.assign(static_cast<size_t>(numNodes), 0.0);
  out.cohesion.assign(static_cast<size_t>(numNodes), 0.0);
  out.tension.assign(static_cast<size_t>(numNodes), 0.0);
  out.inElement.assign(static_cast<size_t>(numNodes), 0);
  std::vector<int64_t> elems;
  for (int64_t k = 0; k < numNodes; ++k) {
    elems.clear();
    elemsOf(k, elems);
    if (elems.empty()) continue;
    double f = 0, c = 0, t = 0;
    for (int64_t e : elems) {
      const int64_t i = material[static_cast<size_t>(e)] - 1;
      f += friction[i];
      c += cohesion[i];
      t += tension[i];
    }
    const double n = static_cast<double>(elems.size());
    out.friction[k] = f / n;
    out.cohesion[k] = c / n;
    out.tension[k] = t / n;
    out.inElement[k] = 1;
  }
  return out;
}

// Parameters of the fracture potential at one node.
struct FpParams {
  double friction, cohesion, tension;
};

// Fracture potential of the values k = first .. last: read(k, a) gives the scaled tensor,
// params(k, p) the parameters, or false where the value has none (the no-value marker), and
// write(k, v) takes the result. Values in pairs where both have parameters, so that the two
// decompositions overlap (eigen33_pair; the results are those of one by one); cos and sin of
// the friction angle are evaluated again only when the angle changes (uniform parameters: once;
// per material: at material boundaries).
template <class Read, class ParamsOf, class Write>
void For_FP_Values(int64_t first, int64_t last, Read read, ParamsOf params, Write write) {
  double cosPhi = 1.0, sinPhi = 0.0, frictionOf = 0.0;
  bool trig = false;
  auto value = [&](const double d[3], const FpParams& p) {
    if (!trig || std::memcmp(&p.friction, &frictionOf, sizeof frictionOf) != 0) {
      const double phi = kPi * p.friction / 180.0;
      cosPhi = std::cos(phi);
      sinPhi = std::sin(phi);
      frictionOf = p.friction;
      trig = true;
    }
    return fracture_potential(d[0], d[2], p.cohesion, cosPhi, sinPhi, p.tension);
  };
  auto one = [&](int64_t k, bool has, const FpParams& p) {
    if (!has) {
      write(k, kNoValue);
      return;
    }
    double a[3][3], d[3], v[3][3];
    int nrot;
    read(k, a);
    eigen33(a, d, v, nrot);
    write(k, value(d, p));
  };
  int64_t k = first;
  for (; k < last; k += 2) {
    FpParams p0, p1;
    const bool has0 = params(k, p0);
    const bool has1 = params(k + 1, p1);
    if (!has0 || !has1) {
      one(k, has0, p0);
      one(k + 1, has1, p1);
      continue;
    }
    double a0[3][3], d0[3], v0[3][3], a1[3][3], d1[3], v1[3][3];
    int nrot0, nrot1;
    read(k, a0);
    read(k + 1, a1);
    eigen33_pair(a0, d0, v0, nrot0, a1, d1, v1, nrot1);
    write(k, value(d0, p0));
    write(k + 1, value(d1, p1));
  }
  if (k == last) {
    FpParams p0;
    const bool has0 = params(k, p0);
    one(k, has0, p0);
  }
}
