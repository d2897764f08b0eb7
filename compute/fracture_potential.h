// Fracture potential "FP": the Mohr circle radius of the principal stresses over the largest
// radius the Coulomb envelope allows at the same centre (fracture_potential of
// common/stress_kernels.h), at every node of every zone shaped like zone 1. Uniform
// parameters come from page 3 of the parameter set (slot 0); per-material parameters from
// the material parameter file and the element variable "Material ID", averaged per node over
// the elements that contain the node.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/node_lookup.h"
#include "common/run_context.h"

// Uniform parameters; the command variant takes the absolute values of gl_friction[kSlotFp],
// gl_cohesion[kSlotFp] and gl_tension[kSlotFp] and needs all six stress components. True when "FP"
// was written.
bool Uniform_FP(const RunContext& run);

// Material file load: the file (the dialog's file dialog, "Fracture potential (material
// ID)"; the command's gl_FileName), counted into gl_numMat; the command variant shows "wrong
// input file!" when it cannot be counted. True when the file was counted.
bool Load_Material_File(const RunContext& run);

// Per-material parameters from gl_FileName (gl_numMat entries). True when "FP" was written;
// the command variant does not compute after a failed count of the file.
bool Per_Material_FP(const RunContext& run);

// The command add-on's runs (the dialog's, Calculate_Dlg31, Load_Dlg3 and Calculate_Dlg32,
// are in gui/).
bool CmdCalculate_Dlg31();
bool CmdLoad_Dlg3();
bool CmdCalculate_Dlg32();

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
