// Surface geometry file, node-number mode (internal surfaces).
#include "fuzz/surface_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SilenceStdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ReadSurface(data, size, true);
  return 0;
}
