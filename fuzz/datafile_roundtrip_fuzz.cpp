// Data files: whatever the reader accepts, the writer writes and the reader reads back the
// same: names, zone records, value types and locations, every value bit for bit, the
// connectivity, and which zones share storage.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "minihost/datafile.h"

namespace {

std::string folder;

bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "round trip changed %s\n", what);
  __builtin_trap();
}

void Compare(const minihost::DataSet& a, const minihost::DataSet& b) {
  Check(a.title == b.title, "the title");
  Check(a.varNames == b.varNames, "the variable names");
  Check(a.zones.size() == b.zones.size(), "the number of zones");
  for (size_t z = 0; z < a.zones.size(); ++z) {
    const minihost::Zone& p = a.zones[z];
    const minihost::Zone& q = b.zones[z];
    Check(p.name == q.name && p.type == q.type, "a zone name or type");
    Check(p.iMax == q.iMax && p.jMax == q.jMax && p.kMax == q.kMax, "zone dimensions");
    Check(p.strand == q.strand && SameBits(p.solutionTime, q.solutionTime),
          "a strand or solution time");
    Check(p.vars.size() == q.vars.size(), "the number of fields");
    for (size_t v = 0; v < p.vars.size(); ++v) {
      const auto& f = p.vars[v].data;
      const auto& g = q.vars[v].data;
      Check((f == nullptr) == (g == nullptr), "a field's presence");
      if (!f) continue;
      Check(f->type == g->type && f->location == g->location, "a field type or location");
      Check(f->values.size() == g->values.size(), "the number of values");
      for (size_t i = 0; i < f->values.size(); ++i)
        Check(SameBits(f->values[i], g->values[i]), "a value");
      // Shared storage reads back shared with the same zones.
      for (size_t w = 0; w < z; ++w)
        Check((a.zones[w].vars[v].data == f) == (b.zones[w].vars[v].data == g), "sharing");
    }
    Check((p.conn == nullptr) == (q.conn == nullptr), "the presence of connectivity");
    if (p.conn) {
      Check(p.conn->nodesPerElem == q.conn->nodesPerElem && p.conn->nodes == q.conn->nodes,
            "the connectivity");
      Check(p.conn->faceNodeOffsets == q.conn->faceNodeOffsets &&
                p.conn->faceNodes == q.conn->faceNodes && p.conn->leftElems == q.conn->leftElems &&
                p.conn->rightElems == q.conn->rightElems,
            "the faces");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char name[] = "/tmp/sabre_fuzz_roundtrip_XXXXXX";
  if (mkdtemp(name) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  folder = name;
  std::atexit([] {
    std::remove((folder + "/out.dat").c_str());
    rmdir(folder.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  minihost::DataSet first, second;
  std::string error;
  if (!minihost::ReadDataText(reinterpret_cast<const char*>(data), size, "fuzz.dat", first, error))
    return 0;
  const std::string path = folder + "/out.dat";
  if (!minihost::WriteDataFile(path, first, error)) return 0;  // a set the format cannot hold
  if (!minihost::ReadDataFile(path, second, error)) {
    std::fprintf(stderr, "the written file does not read back: %s\n", error.c_str());
    __builtin_trap();
  }
  Compare(first, second);
  return 0;
}
