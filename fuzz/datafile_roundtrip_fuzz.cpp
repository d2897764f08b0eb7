// Data files: whatever the reader takes, the writer writes, and it reads back the same
// (values bit for bit, NaN as NaN, shared storage still shared).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "minihost/datafile.h"

namespace {

using minihost::DataSet;

// Bytes are compared, so 0.0 and -0.0 count as different although == calls them equal. The second
// test accepts two NaNs whatever their payload bits.
bool SameValue(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (a != a && b != b);
}

// Zone that first holds the storage of variable v of zone z (the sharing pattern).
size_t Owner(const DataSet& d, size_t z, size_t v) {
  // Addresses mean nothing across two data sets, so sharing is compared as zone indexes. If zones
  // 0 and 2 share variable v and zone 1 does not, the owners are 0, 1, 0.
  for (size_t s = 0; s < z; ++s)
    if (d.zones[s].vars[v].data == d.zones[z].vars[v].data) return s;
  return z;
}

size_t ConnOwner(const DataSet& d, size_t z) {
  // A zone without connectivity is its own owner, so two null pointers do not count as sharing.
  for (size_t s = 0; s < z; ++s)
    if (d.zones[z].conn && d.zones[s].conn == d.zones[z].conn) return s;
  return z;
}

bool Same(const DataSet& a, const DataSet& b) {
  if (a.title != b.title || a.varNames != b.varNames || a.zones.size() != b.zones.size())
    return false;
  for (size_t z = 0; z < a.zones.size(); ++z) {
    const minihost::Zone& x = a.zones[z];
    const minihost::Zone& y = b.zones[z];
    // The variable counts must match before the loop below indexes both zones with the same v.
    if (x.name != y.name || x.type != y.type || x.iMax != y.iMax || x.jMax != y.jMax ||
        x.kMax != y.kMax || x.strand != y.strand || !SameValue(x.solutionTime, y.solutionTime) ||
        x.vars.size() != y.vars.size() || ConnOwner(a, z) != ConnOwner(b, z))
      return false;
    for (size_t v = 0; v < x.vars.size(); ++v) {
      const minihost::FieldStore& f = *x.vars[v].data;
      const minihost::FieldStore& g = *y.vars[v].data;
      if (f.type != g.type || f.location != g.location || f.values.size() != g.values.size() ||
          Owner(a, z, v) != Owner(b, z, v))
        return false;
      for (size_t i = 0; i < f.values.size(); ++i)
        if (!SameValue(f.values[i], g.values[i])) return false;
    }
    // Both zones or neither must have connectivity; after this, a non-null x.conn also means that
    // y.conn can be dereferenced.
    if (!x.conn != !y.conn) return false;
    if (x.conn &&
        (x.conn->nodes != y.conn->nodes || x.conn->faceNodes != y.conn->faceNodes ||
         x.conn->faceNodeOffsets != y.conn->faceNodeOffsets ||
         x.conn->leftElems != y.conn->leftElems || x.conn->rightElems != y.conn->rightElems))
      return false;
  }
  return true;
}

// The file each run writes; removed when the fuzzer exits.
struct ScratchFile {
  // The process id keeps fuzzers running side by side out of each other's file.
  std::string path = (std::filesystem::temp_directory_path() /
                      ("datafile_roundtrip_" + std::to_string(getpid()) + ".dat"))
                         .string();
  ~ScratchFile() { std::remove(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Static, so all runs in the process reuse one path. std::abort runs no destructors, so the file
  // of a failing comparison stays on disk.
  static ScratchFile scratch;
  const std::string& path = scratch.path;
  DataSet read;
  std::string error;
  // Rejected input ends the run quietly. Once the reader has accepted it, any later failure
  // aborts.
  if (!minihost::ReadDataText(reinterpret_cast<const char*>(data), size, "fuzz.dat", read, error))
    return 0;
  if (!minihost::WriteDataFile(path, read, error)) {
    std::fprintf(stderr, "write failed: %s\n", error.c_str());
    std::abort();
  }
  DataSet back;
  if (!minihost::ReadDataFile(path, back, error)) {
    std::fprintf(stderr, "written file does not read back: %s\n", error.c_str());
    std::abort();
  }
  if (!Same(read, back)) {
    std::fprintf(stderr, "written file reads back different\n");
    std::abort();
  }
  return 0;
}
