// Surface geometry file in one mode: counting pass, then the reading pass into arrays of the
// counted sizes (and of smaller ones, as for a file that changed in between).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "common/addon.h"
#include "common/globals.h"
#include "common/surface_files.h"
#include "fuzz/fuzz_input.h"
#include "minihost/host_state.h"

namespace fuzz {

inline void ReadSurface(const uint8_t* data, size_t size, bool nodeNumberMode) {
  const char* path = StartReaderRun(data, size);
  int64_t numNodes = 0, numElems = 0;
  if (!Read_Fault_Data_Dim(path, nodeNumberMode, &numNodes, &numElems)) return;
  // The name stays inside its field.
  if (std::memchr(gl_FaultName, '\0', sizeof gl_FaultName) == nullptr) __builtin_trap();
  if (numNodes <= 0 || numElems <= 0) return;
  const int64_t perElem = nodeNumberMode ? 4 : 3;
  for (int64_t shrink = 0; shrink <= 1; ++shrink) {
    const int64_t n = numNodes - shrink, e = numElems - shrink;
    std::vector<int64_t> ids(n > 0 ? n : 1), conn(e > 0 ? perElem * e : 1);
    std::vector<double> coords(nodeNumberMode ? 1 : 3 * (n > 0 ? n : 1));
    Read_Fault_Data(path, nodeNumberMode, n, e, ids.data(), conn.data(), coords.data());
  }
}

}  // namespace fuzz
