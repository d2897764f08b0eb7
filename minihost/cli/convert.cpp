#include "minihost/convert.h"

#include <cstdio>
#include <new>
#include <stdexcept>
#include <vector>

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

std::string Plural(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string WrittenText(const std::string& in, const std::string& out, const DataSet& data,
                        const DataFormatOptions& options) {
  const std::string variables = Plural(data.varNames.size(), "variable", "variables");
  switch (FormatOfPath(out)) {
#if SABRE_VTK_FILES
    case DataFormat::Vtu: {
      std::string error;
      const int32_t z = VtuZoneIndex(data, options.write.zone, error);
      if (z < 0) break;
      return in + ": zone " + std::to_string(z + 1) + " of " + std::to_string(data.zones.size()) +
             " (" + data.zones[static_cast<size_t>(z)].name + "), " + variables + " written to " +
             out;
    }
    case DataFormat::Pvd: {
      const std::vector<std::string> parts = PvdPartPaths(out, data);
      const std::string files =
          parts.size() == 1 ? parts.front() : parts.front() + " ... " + parts.back();
      return in + ": " + Plural(data.zones.size(), "zone", "zones") + ", " + variables +
             " written to " + out + " and " + Plural(parts.size(), "file", "files") +
             ", one per zone: " + files;
    }
#endif
    default:
      break;
  }
  (void)options;
  return in + ": " + Plural(data.zones.size(), "zone", "zones") + ", " + variables +
         " written to " + out;
}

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
  std::fprintf(stderr, "%s\n", WrittenText(in, out, data, options).c_str());
  return 0;
}

}  // namespace minihost
