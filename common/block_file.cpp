/*
 * Walks a text file line by line, tracks whether a block is open, and hands each data line to the
 * caller's parser. The count from a first pass becomes the capacity of the storing pass.
 */
#include "common/block_file.h"

#include "common/addon.h"
#include "common/line_reader.h"

namespace {

void ShowFileChanged() {
  ShowError("The file has changed since it was loaded. Load it again!");
}

}  // namespace

bool Read_Block_File(const char* fileName, const char* head, bool store, int64_t capacity,
                     const std::function<bool(std::string& line, int64_t index)>& take,
                     int64_t* count) {
  LineReader in(fileName);
  if (!in.IsOpen()) {
    ShowError("Cannot open file for reading", "File cannot be opened for reading");
    return false;
  }
  bool inBlock = false;
  int64_t found = 0;
  std::string line;
  while (in.Next(line)) {
    if (StartsWith(line, "**")) {
      inBlock = false;
    } else if (StartsWith(line, head)) {
      inBlock = true;
    } else if (inBlock) {
      // With capacity 3, a fourth data line gets index -1: it is parsed but not stored, then
      // reported as a change.
      if (!take(line, store && found < capacity ? found : -1)) {
        ShowError("Wrong file structure");
        return false;
      }
      if (store && found >= capacity) {
        ShowFileChanged();
        return false;
      }
      ++found;
    }
  }
  // Catches a file that has shrunk; growth has already returned above.
  if (store && found != capacity) {
    ShowFileChanged();
    return false;
  }
  *count = found;
  return true;
}
