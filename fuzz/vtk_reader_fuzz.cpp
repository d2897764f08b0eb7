// VTK XML unstructured grids: the reader, from bytes in memory (XML, base64, appended raw and
// compressed data).
#include <cstdint>
#include <string>

#include "minihost/vtk_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  minihost::DataSet set;
  std::string error;
  minihost::ReadVtuBuffer(reinterpret_cast<const char*>(data), size, "fuzz.vtu", {}, set, error);
  return 0;
}
