#include "minihost/convert.h"

#include <cstdio>
#include <new>
#include <stdexcept>

namespace minihost {

namespace {

// Runs a read or a write; a model too large for the memory is an error of its file.
template <typename Step>
bool WithinMemory(const std::string& file, const char* doing, std::string& error, Step step) {
  try {
    return step();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  error = file + ": not enough memory to " + doing + " the model";
  return false;
}

}  // namespace

int RunConvert(const std::string& in, const std::string& out, const DataFormatOptions& options) {
  DataSet data;
  std::string error;
  const bool ok =
      WithinMemory(in, "read", error, [&] { return ReadDataSetFile(in, data, error, options); }) &&
      WithinMemory(out, "write", error,
                   [&] { return WriteDataSetFile(out, data, error, options); });
  if (!ok) {
    std::fprintf(stderr, "minihost: %s\n", error.c_str());
    return 2;
  }
  std::fprintf(stderr, "%s: %zu zones, %zu variables written to %s\n", in.c_str(),
               data.zones.size(), data.varNames.size(), out.c_str());
  return 0;
}

}  // namespace minihost
