#include "common/node_lookup.h"

#include <algorithm>
#include <memory>

#include "host/tecutil.h"

namespace {

int BitWidth(uint64_t v) {
  int bits = 0;
  while (bits < 64 && (v >> bits) != 0) ++bits;
  return bits;
}

// Stable least-significant-digit radix sort of a[0..n) on the key bits
// [lowBit, lowBit + keyBits) of each entry, in as few passes of at most 16 bits as possible.
// keyOf extracts the whole entry's 64-bit word that holds the key.
template <class T, class KeyOf>
void RadixSort(T*& a, T*& tmp, size_t n, int lowBit, int keyBits, KeyOf keyOf) {
  if (n < 2 || keyBits == 0) return;
  const int passes = (keyBits + 15) / 16;
  const int digitBits = (keyBits + passes - 1) / passes;
  const uint64_t mask = (uint64_t{1} << digitBits) - 1;
  std::unique_ptr<size_t[]> count(new size_t[size_t{1} << digitBits]);
  for (int shift = lowBit; shift < lowBit + keyBits; shift += digitBits) {
    std::fill(count.get(), count.get() + (size_t{1} << digitBits), 0);
    for (size_t i = 0; i < n; ++i) ++count[(keyOf(a[i]) >> shift) & mask];
    size_t sum = 0;
    for (size_t d = 0; d < (size_t{1} << digitBits); ++d) {
      const size_t here = count[d];
      count[d] = sum;
      sum += here;
    }
    for (size_t i = 0; i < n; ++i) tmp[count[(keyOf(a[i]) >> shift) & mask]++] = a[i];
    std::swap(a, tmp);
  }
}

struct KeyedPos {
  uint64_t key;
  int64_t pos;
};

}  // namespace

int64_t Get_Node_Position(const int64_t* ids, const int64_t* queries, int64_t* positions, int64_t n,
                          int64_t m) {
  if (n <= 0) return m > 0 ? queries[0] : 0;

  // Keys are offsets from the smallest number (unsigned arithmetic: no overflow for any
  // span), so their unsigned order is the numbers' order.
  int64_t lo = ids[0], hi = ids[0];
  for (int64_t i = 1; i < n; ++i) {
    lo = std::min(lo, ids[i]);
    hi = std::max(hi, ids[i]);
  }
  const auto keyOf = [lo](int64_t v) {
    return static_cast<uint64_t>(v) - static_cast<uint64_t>(lo);
  };
  const int keyBits = BitWidth(keyOf(hi));
  const int posBits = BitWidth(static_cast<uint64_t>(n - 1));
  const size_t count = static_cast<size_t>(n);

  // The sorted copy: entries ordered by number and, among equal numbers, by input position
  // (each radix pass is stable and the entries start in input order). Bisection to the first
  // entry not below the query then finds its first occurrence.
  if (keyBits + posBits <= 64) {
    // Key and position packed into one word: half the memory traffic.
    std::unique_ptr<uint64_t[]> buf(new uint64_t[2 * count]);
    uint64_t* a = buf.get();
    uint64_t* tmp = a + count;
    for (size_t i = 0; i < count; ++i) a[i] = keyOf(ids[i]) << posBits | i;
    RadixSort(a, tmp, count, posBits, keyBits, [](uint64_t e) { return e; });
    const uint64_t posMask = posBits == 64 ? ~uint64_t{0} : (uint64_t{1} << posBits) - 1;
    for (int64_t j = 0; j < m; ++j) {
      if (queries[j] < lo || queries[j] > hi) return queries[j];
      const uint64_t key = keyOf(queries[j]);
      const uint64_t* it = std::lower_bound(a, a + count, key << posBits);
      if (it == a + count || (*it >> posBits) != key) return queries[j];
      positions[j] = static_cast<int64_t>(*it & posMask) + 1;
    }
    return 0;
  }

  std::unique_ptr<KeyedPos[]> buf(new KeyedPos[2 * count]);
  KeyedPos* a = buf.get();
  KeyedPos* tmp = a + count;
  for (size_t i = 0; i < count; ++i) a[i] = {keyOf(ids[i]), static_cast<int64_t>(i)};
  RadixSort(a, tmp, count, 0, keyBits, [](const KeyedPos& e) { return e.key; });
  for (int64_t j = 0; j < m; ++j) {
    if (queries[j] < lo || queries[j] > hi) return queries[j];
    const uint64_t key = keyOf(queries[j]);
    const KeyedPos* it = std::lower_bound(a, a + count, key,
                                          [](const KeyedPos& e, uint64_t k) { return e.key < k; });
    if (it == a + count || it->key != key) return queries[j];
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
    table[i] = StoredNumber(TecUtilDataValueGetByRef(ref, i + 1));
  }
  return table;
}

bool Find_Node_Positions(const std::vector<int64_t>& ids, const std::vector<int64_t>& queries,
                         std::vector<int64_t>& positions, int64_t* missing) {
  // Positions start at 0: a query 0 that is not in ids (the lookup answers 0 for it, as for
  // success) stays 0 and is caught below.
  positions.assign(queries.size(), 0);
  *missing =
      Get_Node_Position(ids.data(), queries.data(), positions.data(),
                        static_cast<int64_t>(ids.size()), static_cast<int64_t>(queries.size()));
  if (*missing != 0) return false;
  for (size_t i = 0; i < positions.size(); ++i) {
    if (positions[i] < 1) {
      *missing = queries[i];
      return false;
    }
  }
  return true;
}
