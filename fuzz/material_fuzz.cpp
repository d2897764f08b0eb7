// Material parameter file: counting pass, then the storing pass into arrays of the counted size.
#include <cstdint>
#include <vector>

#include "common/addon.h"
#include "common/material_file.h"
#include "fuzz/fuzz_input.h"
#include "minihost/host_state.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SilenceStdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = fuzz::StartReaderRun(data, size);
  int64_t count = 0;
  // The count sizes every array below, so a failed or empty counting pass ends the run here.
  if (Read_FP_Data_Dim(path, &count) && count > 0) {
    std::vector<int64_t> ids(count);
    std::vector<double> cohesion(count), friction(count), tension(count);
    Read_FP_Data(path, ids.data(), cohesion.data(), friction.data(), tension.data(), count);
    // With count 5 this passes a limit of 4, so the file holds one entry more than the reader may
    // store. Count 1 is left out because its limit would be 0.
    if (count > 1)
      Read_FP_Data(path, ids.data(), cohesion.data(), friction.data(), tension.data(), count - 1);
  }
  return 0;
}
