// The reading loop shared by the topography and the material file: data lines in blocks that a
// head line opens and a "**" line closes, read twice (a counting and a storing pass).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Reads every data line of the blocks of the file: a line beginning with "**" closes the open
// block, a line beginning with `head` opens one, any other line inside a block is a data line
// and any other line outside is ignored. take(line, index) parses a data line (false: the
// message "Wrong file structure") and stores it at that index when the index is 0 or more
// (the storing pass, within its capacity); -1 asks for the parse alone. A storing pass that
// finds another number of data lines than `capacity` reports the file as changed. Returns false
// after showing its message; count receives the number of data lines.
bool Read_Block_File(const char* fileName, const char* head, bool store, int64_t capacity,
                     const std::function<bool(std::string& line, int64_t index)>& take,
                     int64_t* count);
