// Topography file: the model nodes that form the ground surface, listed by their user-visible
// numbers in "*NODE" blocks. Only the first field of each node line (the node number) is read.
//
//   ** comment: closes an open node block
//   *NODE[anything]: opens a node block
//   a line inside a block: optional blanks, a signed integer, then anything (commas count as
//   blanks, so "17, 1.0, 2.0, 3.0" and "17 1.0 2.0 3.0" both give node 17)
//   any other line outside a block is ignored
//
// Failures show their message (the add-on's wording) and return false.
#pragma once

#include <cstdint>

// Counting pass: true when the file was read to its end and holds at least one node line;
// *count is then the number of node lines.
bool Read_DEM_Data_Dim(const char* fileName, int64_t* count);

// Storing pass: writes the node numbers in file order into nodes[0 .. capacity - 1], where
// capacity is the count of the counting pass. A file that no longer holds exactly that many
// node lines is reported as changed and gives false; nothing is written beyond the capacity.
bool Read_DEM_Data(const char* fileName, int64_t* nodes, int64_t capacity);
