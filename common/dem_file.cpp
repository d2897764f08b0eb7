#include "common/dem_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "common/addon.h"
#include "common/input_messages.h"
#include "common/line_reader.h"

namespace {

// Both passes; the counting pass stores nothing. Returns false after showing the message.
bool ReadDemFile(const char* fileName, bool store, int64_t* nodes, int64_t capacity,
                 int64_t* count) {
  LineReader in(fileName);
  if (!in.IsOpen()) {
    ShowCannotOpenFile();
    return false;
  }
  bool inBlock = false;
  int64_t found = 0;
  std::string line;
  while (in.Next(line)) {
    if (StartsWith(line, "**")) {
      inBlock = false;
    } else if (StartsWith(line, "*NODE")) {
      inBlock = true;
    } else if (inBlock) {
      int64_t number = 0;
      if (!Fields(line).Int(&number)) {
        ShowError("Wrong file structure");
        return false;
      }
      if (store) {
        if (found >= capacity) {
          ShowFileChanged();
          return false;
        }
        nodes[found] = number;
      }
      ++found;
    }
  }
  *count = found;
  return true;
}

}  // namespace

bool Read_DEM_Data_Dim(const char* fileName, int64_t* count) {
  int64_t found = 0;
  if (!ReadDemFile(fileName, false, nullptr, 0, &found)) return false;
  if (found == 0) {
    ShowError("No nodes detected!");
    return false;
  }
  *count = found;
  return true;
}

bool Read_DEM_Data(const char* fileName, int64_t* nodes, int64_t capacity) {
  int64_t found = 0;
  if (!ReadDemFile(fileName, true, nodes, capacity, &found)) return false;
  if (found != capacity) {
    ShowFileChanged();
    return false;
  }
  return true;
}
