// Topography file: counting pass, then the storing pass into an array of the counted size.
#include <cstdint>
#include <vector>

#include "common/addon.h"
#include "common/dem_file.h"
#include "fuzz/fuzz_input.h"
#include "minihost/host_state.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SilenceStdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = fuzz::StartReaderRun(data, size);
  int64_t count = 0;
  if (Read_DEM_Data_Dim(path, &count) && count > 0) {
    std::vector<int64_t> nodes(count);
    Read_DEM_Data(path, nodes.data(), count);
    // A file that changed between the passes: a smaller array must not be overrun.
    if (count > 1) Read_DEM_Data(path, nodes.data(), count - 1);
  }
  return 0;
}
