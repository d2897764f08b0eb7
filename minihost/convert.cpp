#include "minihost/convert.h"

#include <cstdio>

namespace minihost {

int RunConvert(const std::string& in, const std::string& out, const DataFormatOptions& options) {
  DataSet data;
  std::string error;
  if (!ReadDataSetFile(in, data, error, options) || !WriteDataSetFile(out, data, error, options)) {
    std::fprintf(stderr, "minihost: %s\n", error.c_str());
    return 2;
  }
  std::fprintf(stderr, "%s: %zu zones, %zu variables written to %s\n", in.c_str(),
               data.zones.size(), data.varNames.size(), out.c_str());
  return 0;
}

}  // namespace minihost
