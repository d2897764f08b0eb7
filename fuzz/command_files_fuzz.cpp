// The input files of the command add-on's file commands, read and used by the whole command
// on a small demo model: the first byte chooses the command (topography, material, internal
// surface, external surface, polyline), the rest is the file.
#include <cstdint>
#include <string>

#include "fuzz/command_host.h"
#include "fuzz/fuzz_input.h"

namespace {
fuzz::CommandHost* host = nullptr;

const char* const kCommands[] = {
    "tvd, 90, 0, 0, 0, 1, ",   "fp, -1e-6, 1, ",
    "intsurface, -1e-6, 1, ",  "extsurface, -1e-6, 1, 1, 1, 1, 30, 5, 0, ",
    "extpolyline, -1e-6, 1, ",
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  host = fuzz::StartCommandHost();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static fuzz::InputFile file;
  const char* path = file.Write(data + 1, size - 1);
  const std::string command = kCommands[data[0] % (sizeof kCommands / sizeof kCommands[0])];
  host->Run(command + path);
  return 0;
}
