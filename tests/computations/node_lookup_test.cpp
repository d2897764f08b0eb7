// Position lookup of user-visible node numbers.
#include "common/node_lookup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Found positions start at 1, so a slot that still holds this negative value was never written.
constexpr int64_t kUntouched = -77;

// Reference: the first position of each query by a plain scan.
int64_t ScanFirstPosition(const std::vector<int64_t>& ids, int64_t q) {
  for (size_t i = 0; i < ids.size(); ++i) {
    // Converts the zero-based index to a one-based position, which leaves 0 free to mean not
    // found.
    if (ids[i] == q) return static_cast<int64_t>(i) + 1;
  }
  return 0;
}

TEST(GetNodePosition, FirstMissingQueryIsReportedAfterEarlierPositionsWereWritten) {
  const std::vector<int64_t> ids{7, 5};
  const std::vector<int64_t> queries{5, 9, 7};
  std::vector<int64_t> pos(3, kUntouched);
  // The result is the missing number itself, 9, not its index. The search ends there: 7 is present
  // in ids, yet its slot stays unwritten.
  EXPECT_EQ(Get_Node_Position(ids.data(), queries.data(), pos.data(), 2, 3), 9);
  EXPECT_EQ(pos[0], 2);
  EXPECT_EQ(pos[1], kUntouched);
  EXPECT_EQ(pos[2], kUntouched);
}

TEST(GetNodePosition, DuplicatesGiveTheFirstOccurrenceAndInputsStayUnchanged) {
  const std::vector<int64_t> ids{40, 7, 40, 12, 7, 3};
  const std::vector<int64_t> queries{7, 3, 40, 12, 7};
  const auto idsBefore = ids, queriesBefore = queries;
  std::vector<int64_t> pos(queries.size(), kUntouched);
  EXPECT_EQ(Get_Node_Position(ids.data(), queries.data(), pos.data(), 6, 5), 0);
  // For example 7 stands at indices 1 and 4 and gives 2 both times it is asked for; 40 stands at 0
  // and 2 and gives 1.
  EXPECT_EQ(pos, (std::vector<int64_t>{2, 6, 1, 4, 2}));
  EXPECT_EQ(ids, idsBefore);
  EXPECT_EQ(queries, queriesBefore);
}

TEST(GetNodePosition, NegativeAndWideNumbersSortInSignedOrder) {
  // The powers of two exceed 32 bits: cut to 32 bits, both would become 0 and be confused with the
  // real 0 at position 5. An unsigned order would place the negative numbers after INT64_MAX.
  const std::vector<int64_t> ids{5, -3,        int64_t{1} << 40, -(int64_t{1} << 50),
                                 0, INT64_MAX, INT64_MIN,        -3};
  const std::vector<int64_t> queries{INT64_MIN,          -3, 0, int64_t{1} << 40, INT64_MAX, 5,
                                     -(int64_t{1} << 50)};
  std::vector<int64_t> pos(queries.size(), kUntouched);
  EXPECT_EQ(Get_Node_Position(ids.data(), queries.data(), pos.data(), 8, 7), 0);
  EXPECT_EQ(pos, (std::vector<int64_t>{7, 2, 5, 3, 6, 1, 4}));
  // A close neighbour of the stored -3, so only an exact match counts, and a negative missing
  // number comes back unchanged.
  const int64_t missing = -4;
  EXPECT_EQ(Get_Node_Position(ids.data(), &missing, pos.data(), 8, 1), -4);
}

TEST(GetNodePosition, EmptyArrays) {
  const int64_t q = 4;
  int64_t pos = kUntouched;
  // With a count of 0 the matching pointer may be null. No ids means the first query is missing;
  // no queries means success, 0.
  EXPECT_EQ(Get_Node_Position(nullptr, &q, &pos, 0, 1), 4);
  EXPECT_EQ(Get_Node_Position(&q, nullptr, nullptr, 1, 0), 0);
  EXPECT_EQ(pos, kUntouched);
}

TEST(GetNodePosition, AgreesWithAPlainScanOnRandomNumbersWithManyDuplicates) {
  std::mt19937_64 rng(11);
  for (int round = 0; round < 20; ++round) {
    // Narrow ranges force duplicates; wide ones exercise every radix digit.
    const int64_t span = round % 2 == 0 ? 300 : (int64_t{1} << 62);
    // The narrow range has 601 possible values for at least 1000 ids, so duplicates are certain.
    std::uniform_int_distribution<int64_t> pick(-span, span);
    std::vector<int64_t> ids(1000 + round * 37);
    for (auto& v : ids) v = pick(rng);
    std::vector<int64_t> queries(200);
    // Queries are drawn from ids, so none can be missing and the call must return 0.
    for (auto& q : queries) q = ids[rng() % ids.size()];
    std::vector<int64_t> pos(queries.size(), kUntouched);
    ASSERT_EQ(Get_Node_Position(ids.data(), queries.data(), pos.data(), ids.size(), queries.size()),
              0);
    for (size_t j = 0; j < queries.size(); ++j) {
      ASSERT_EQ(pos[j], ScanFirstPosition(ids, queries[j])) << "query " << queries[j];
    }
  }
}

}  // namespace

namespace {

TEST(StoredNumber, AddsAByTenthAndTruncatesTowardZero) {
  EXPECT_EQ(StoredNumber(11.95), 12);
  // 11.85 + 0.1 = 11.95 truncates to 11, while 11.95 + 0.1 = 12.05 gives 12.
  EXPECT_EQ(StoredNumber(11.85), 11);
  EXPECT_EQ(StoredNumber(12.0), 12);
  EXPECT_EQ(StoredNumber(-3.95), -3);  // -3.85 truncated toward zero
  // Converting NaN or a value beyond the int64_t range is undefined in C++, so these inputs need a
  // fixed result; it is INT64_MIN for either sign.
  EXPECT_EQ(StoredNumber(std::nan("")), INT64_MIN);
  EXPECT_EQ(StoredNumber(1e300), INT64_MIN);
  EXPECT_EQ(StoredNumber(-1e300), INT64_MIN);
}

}  // namespace
