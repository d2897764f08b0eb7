// Polyline file: counting pass, then the reading pass into arrays of the counted sizes (and of
// smaller ones, as for a file that changed in between).
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/addon.h"
#include "common/globals.h"
#include "common/surface_files.h"
#include "fuzz/fuzz_input.h"
#include "minihost/host_state.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SilenceStdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = fuzz::StartReaderRun(data, size);
  int64_t numNodes = 0, numSegments = 0;
  if (!Read_Polyline_Data_Dim(path, &numNodes, &numSegments)) return 0;
  if (std::memchr(gl_PolylineName, '\0', sizeof gl_PolylineName) == nullptr) __builtin_trap();
  if (numNodes < 2) return 0;
  for (int64_t n = numNodes; n >= numNodes - 1 && n >= 2; --n) {
    std::vector<int64_t> ids(n), segments(2 * (n - 1));
    std::vector<double> coords(3 * n);
    Read_Polyline_Data(path, n, ids.data(), segments.data(), coords.data());
  }
  return 0;
}
