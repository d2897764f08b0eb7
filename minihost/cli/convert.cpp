#include "minihost/convert.h"

#include <cctype>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <vector>

#if SABRE_VTK_FILES
#include "minihost/vtk_pieces.h"
#endif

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

// "IN: zone Z of N (name), K variables written to OUT": the one zone a VTK grid holds.
std::string ZoneWrittenText(const std::string& in, const std::string& out, const DataSet& data,
                            int32_t z) {
  return in + ": zone " + std::to_string(z + 1) + " of " + std::to_string(data.zones.size()) +
         " (" + data.zones[static_cast<size_t>(z)].name + "), " +
         Plural(data.varNames.size(), "variable", "variables") + " written to " + out;
}

// A partitioned grid by its extension, in any letter case.
bool IsPvtuPath(const std::string& path) {
  if (path.size() < 5) return false;
  std::string ext = path.substr(path.size() - 5);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".pvtu";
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
      return ZoneWrittenText(in, out, data, z);
    }
    case DataFormat::Vtm: {
      // One block: the zone a .vtu would hold, in the folder named after the file.
      std::string error;
      const int32_t z = VtuZoneIndex(data, options.write.zone, error);
      if (z < 0) break;
      return ZoneWrittenText(in, out, data, z) + " and its block " +
             PvdPartPaths(out, data)[static_cast<size_t>(z)];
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

int RunConvert(const std::string& in, const std::string& out, const DataFormatOptions& options,
               int pieces) {
  const bool partitioned = SABRE_VTK_FILES && IsPvtuPath(out);
  if (pieces != 0 && !partitioned) {
    std::fprintf(stderr, "minihost: --pieces writes a partitioned grid: name the output .pvtu\n");
    return 2;
  }
  DataSet data;
  std::string error;
  const bool ok =
      WithinMemory(in, "read", error, [&] { return ReadDataSetFile(in, data, error, options); }) &&
      WithinMemory(out, "write", error, [&] {
#if SABRE_VTK_FILES
        if (partitioned) return WritePvtuFile(out, data, options.write, pieces ? pieces : 1, error);
#endif
        return WriteDataSetFile(out, data, error, options);
      });
  if (!ok) {
    std::fprintf(stderr, "minihost: %s\n", error.c_str());
    return 2;
  }
  std::string written = WrittenText(in, out, data, options);
#if SABRE_VTK_FILES
  if (partitioned) {
    // One zone, cut into pieces in the folder named after the .pvtu.
    std::string zoneError;
    const int32_t z = VtuZoneIndex(data, options.write.zone, zoneError);
    if (z >= 0)
      written = ZoneWrittenText(in, out, data, z) + " in " +
                Plural(static_cast<size_t>(pieces ? pieces : 1), "piece", "pieces");
  }
#endif
  std::fprintf(stderr, "%s\n", written.c_str());
  return 0;
}

}  // namespace minihost
