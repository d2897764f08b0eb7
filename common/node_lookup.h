// Turning user-visible node numbers into 1-based positions.
#pragma once

#include <cstdint>
#include <vector>

#include "kernels/numerics.h"

// For each of the m queries, finds the 1-based position of its first occurrence (lowest
// position) in the n numbers of ids and writes it to positions[j]. Returns 0 when every query
// was found, otherwise the first query number, in query order, that does not occur in ids;
// positions from that query on are left as they were. ids and queries are not changed.
// Cost: one stable sort of the ids (radix, linear in n) and one bisection per query.
int64_t Get_Node_Position(const int64_t* ids, const int64_t* queries, int64_t* positions, int64_t n,
                          int64_t m);

// Get_Node_Position for callers that must not mistake a missing node number 0 for success:
// positions (resized to the query count) all found, or false with the first missing query
// number in *missing.
bool Find_Node_Positions(const std::vector<int64_t>& ids, const std::vector<int64_t>& queries,
                         std::vector<int64_t>& positions, int64_t* missing);

// User-visible node numbers of the model: for node i of zone 1, trunc("Node UserID" + 0.1) at
// entry i - 1 (the variable holds floating-point values; the 0.1 absorbs representation error
// below the integer). Empty when there is no data set, no zone 1 or no "Node UserID".
std::vector<int64_t> BuildUserIdTable();
