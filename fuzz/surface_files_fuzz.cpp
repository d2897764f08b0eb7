// Surface geometry and polyline readers on arbitrary bytes: both passes in both modes, the
// storing pass into arrays sized exactly from the counting pass, with guard entries after them.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/globals.h"
#include "common/surface_files.h"

namespace {

std::string InputPath() {
  static const std::string path = "/tmp/surface_files_fuzz_" + std::to_string(getpid()) + ".txt";
  return path;
}

constexpr int64_t kGuard = 0x5a5a5a5a;

void CheckGuard(const std::vector<int64_t>& v, size_t used) {
  // Entries from used onwards must still hold the fill value; those before it belong to the reader
  // and are not looked at.
  for (size_t i = used; i < v.size(); ++i)
    if (v[i] != kGuard) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = InputPath();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  // The modes are independent: a file refused in one is still tried in the other.
  for (bool nodeNumberMode : {true, false}) {
    int64_t nodes = 0, elems = 0;
    if (!Read_Fault_Data_Dim(path.c_str(), nodeNumberMode, &nodes, &elems)) continue;
    const int per = nodeNumberMode ? 4 : 3;
    // One guard entry follows each array. With 10 nodes and 5 elements in node-number mode, ids
    // has 11 entries and conn 21, and the guards are ids[10] and conn[20].
    std::vector<int64_t> ids(nodes + 1, kGuard), conn(per * elems + 1, kGuard);
    // Node-number mode gets a single placeholder coordinate, so data() still points at an element.
    std::vector<double> xyz(nodeNumberMode ? 1 : 3 * nodes + 1);
    Read_Fault_Data(path.c_str(), nodeNumberMode, nodes, elems, ids.data(), conn.data(),
                    xyz.data());
    CheckGuard(ids, nodes);
    CheckGuard(conn, per * elems);
  }
  int64_t nodes = 0, segments = 0;
  if (Read_Polyline_Data_Dim(path.c_str(), &nodes, &segments)) {
    // Each segment takes two entries in seg, with the guard after them.
    std::vector<int64_t> ids(nodes + 1, kGuard), seg(2 * segments + 1, kGuard);
    std::vector<double> xyz(3 * nodes);
    Read_Polyline_Data(path.c_str(), nodes, ids.data(), seg.data(), xyz.data());
    CheckGuard(ids, nodes);
    CheckGuard(seg, 2 * segments);
  }
  std::remove(path.c_str());
  return 0;
}
