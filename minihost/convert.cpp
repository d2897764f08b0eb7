/*
 * Converts a data file by reading it whole into memory and writing it again under the output name.
 * The extension of the output picks the partitioned writer or the general one, and a piece count
 * is accepted only for the former. Failures of either step end up in one error text, printed once,
 * with exit code 2.
 */
#include "minihost/convert.h"

#include <cctype>
#include <cstdio>
#include <new>
#include <stdexcept>

#if SABRE_VTK_FILES
#include "minihost/vtk_pieces.h"
#endif

namespace minihost {

namespace {

// Runs a read or a write; a model too large for the memory is an error of its file.
template <typename Step>
bool WithinMemory(const std::string& file, const char* doing, std::string& error, Step step) {
  // Both exceptions fall through their empty handlers to the shared message below; other
  // exceptions pass on to the caller.
  try {
    return step();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  error = file + ": not enough memory to " + doing + " the model";
  return false;
}

// A partitioned grid by its extension, in any letter case.
bool IsPvtuPath(const std::string& path) {
  // Without this test the unsigned subtraction below would wrap for a short path, and substr would
  // throw.
  if (path.size() < 5) return false;
  std::string ext = path.substr(path.size() - 5);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".pvtu";
}

}  // namespace

int RunConvert(const std::string& in, const std::string& out, const DataFormatOptions& options,
               int pieces) {
  const bool partitioned = SABRE_VTK_FILES && IsPvtuPath(out);
  if (pieces != 0 && !partitioned) {
    std::fprintf(stderr, "minihost: --pieces writes a partitioned grid: name the output .pvtu\n");
    return 2;
  }
  DataSet data;
  std::string error;
  // The && keeps the output from being touched after a failed read, and the error stays that of
  // the read.
  const bool ok =
      WithinMemory(in, "read", error, [&] { return ReadDataSetFile(in, data, error, options); }) &&
      WithinMemory(out, "write", error, [&] {
#if SABRE_VTK_FILES
        // A count of 0 stands for no --pieces given and writes a single piece.
        if (partitioned) return WritePvtuFile(out, data, options.write, pieces ? pieces : 1, error);
#endif
        return WriteDataSetFile(out, data, error, options);
      });
  if (!ok) {
    std::fprintf(stderr, "minihost: %s\n", error.c_str());
    return 2;
  }
  std::fprintf(stderr, "%s: %zu zones, %zu variables written to %s\n", in.c_str(),
               data.zones.size(), data.varNames.size(), out.c_str());
  return 0;
}

}  // namespace minihost
