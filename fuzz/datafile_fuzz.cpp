// Data files: the reader, from text in memory.
#include <cstdint>
#include <string>

#include "minihost/datafile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  minihost::DataSet set;
  std::string error;
  minihost::ReadDataText(reinterpret_cast<const char*>(data), size, "fuzz.dat", set, error);
  return 0;
}
