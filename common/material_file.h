// Material parameter file: friction angle, cohesion and tensile strength per material ID, in
// "*FP" blocks.
//
//   ** comment: closes an open block (tested first)
//   *FP[anything]: opens a block
//   a line inside a block: "ID friction cohesion tension" (commas count as blanks); text after
//   the fourth field is ignored
//   any other line outside a block is ignored
//
// The IDs of all data lines together must be 1 .. n, each once, in any order; friction lies in
// [0, 90], cohesion and tension are not negative. Failures show their message (the add-on's
// wording) and return false.
#pragma once

#include <cstdint>

// Counting pass: true when the file could be read and holds at least one data line; *count is
// then the number of data lines.
bool Read_FP_Data_Dim(const char* fileName, int64_t* count);

// Storing pass into caller arrays of capacity entries (the count of the counting pass), sorted
// by ascending ID so that entry i holds material i + 1. A file that no longer holds exactly
// capacity data lines is reported as changed and gives false; nothing is written beyond the
// capacity. The arrays may be left partly filled on failure.
bool Read_FP_Data(const char* fileName, int64_t* ids, double* cohesion, double* friction,
                  double* tension, int64_t capacity);
