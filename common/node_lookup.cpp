#include "common/node_lookup.h"

#include <algorithm>

#include "host/tecutil.h"

namespace {

struct KeyedPos {
  uint64_t key;  // the number minus the smallest number, so unsigned order is signed order
  int64_t pos;   // 0-based input position
};

// Least-significant-digit radix sort on the keys. Each pass is stable and the entries start
// in input order, so equal numbers keep their input order. The keys span [0, maxKey]; the
// digits are chosen to cover just those bits in as few passes of at most 16 bits as possible.
void StableRadixSort(std::vector<KeyedPos>& a, uint64_t maxKey) {
  const size_t n = a.size();
  int bits = 0;
  while (bits < 64 && (maxKey >> bits) != 0) ++bits;
  if (n < 2 || bits == 0) return;
  const int passes = (bits + 15) / 16;
  const int digitBits = (bits + passes - 1) / passes;
  const uint64_t mask = (uint64_t{1} << digitBits) - 1;
  std::vector<KeyedPos> tmp(n);
  std::vector<size_t> count(size_t{1} << digitBits);
  for (int shift = 0; shift < bits; shift += digitBits) {
    std::fill(count.begin(), count.end(), 0);
    for (const KeyedPos& e : a) ++count[(e.key >> shift) & mask];
    size_t sum = 0;
    for (size_t& c : count) {
      const size_t here = c;
      c = sum;
      sum += here;
    }
    for (const KeyedPos& e : a) tmp[count[(e.key >> shift) & mask]++] = e;
    a.swap(tmp);
  }
}

}  // namespace

int64_t Get_Node_Position(const int64_t* ids, const int64_t* queries, int64_t* positions, int64_t n,
                          int64_t m) {
  std::vector<KeyedPos> sorted(n > 0 ? static_cast<size_t>(n) : 0);
  int64_t lo = n > 0 ? ids[0] : 0, hi = lo;
  for (int64_t i = 1; i < n; ++i) {
    lo = std::min(lo, ids[i]);
    hi = std::max(hi, ids[i]);
  }
  // Offsets from the smallest number, in unsigned arithmetic (no overflow for any span).
  const auto keyOf = [lo](int64_t v) {
    return static_cast<uint64_t>(v) - static_cast<uint64_t>(lo);
  };
  for (int64_t i = 0; i < n; ++i) sorted[i] = {keyOf(ids[i]), i};
  StableRadixSort(sorted, keyOf(hi));

  for (int64_t j = 0; j < m; ++j) {
    // Numbers outside [lo, hi] cannot occur; inside, the key comparison is exact.
    if (n == 0 || queries[j] < lo || queries[j] > hi) return queries[j];
    const uint64_t key = keyOf(queries[j]);
    // First entry not less than the query: among equal numbers the one of lowest position.
    auto it = std::lower_bound(sorted.begin(), sorted.end(), key,
                               [](const KeyedPos& e, uint64_t k) { return e.key < k; });
    if (it == sorted.end() || it->key != key) return queries[j];
    positions[j] = it->pos + 1;
  }
  return 0;
}

std::vector<int64_t> BuildUserIdTable() {
  std::vector<int64_t> table;
  if (!TecUtilDataSetIsAvailable() || TecUtilDataSetGetNumZones() < 1) return table;
  const int32_t var = TecUtilVarGetNumByName("Node UserID");
  if (var == 0) return table;
  int64_t numNodes = 0;
  TecUtilZoneGetInfo(1, &numNodes, nullptr, nullptr);
  FieldData_pa ref = TecUtilDataValueGetReadableNativeRef(1, var);
  if (ref == nullptr || numNodes <= 0) return table;
  table.resize(static_cast<size_t>(numNodes));
  for (int64_t i = 0; i < numNodes; ++i) {
    // Truncation toward zero, after the 0.1 that lifts 11.95 to 12 but keeps 11.85 at 11.
    table[i] = static_cast<int64_t>(TecUtilDataValueGetByRef(ref, i + 1) + 0.1);
  }
  return table;
}
