/*
 * Reads node numbers in two passes through one shared block reader: the first counts the node
 * lines, the caller provides an array of that size, and the second fills it.
 */
#include "common/dem_file.h"

#include <string>

#include "common/addon.h"
#include "common/block_file.h"
#include "common/line_reader.h"

namespace {

// Both passes; the counting pass stores nothing.
bool ReadDemFile(const char* fileName, bool store, int64_t* nodes, int64_t capacity,
                 int64_t* count) {
  return Read_Block_File(
      fileName, "*NODE", store, capacity,
      [nodes](std::string& line, int64_t index) {
        int64_t number = 0;
        if (!Fields(line).Int(&number)) return false;
        // The counting pass gets only index -1, so its null array is never touched.
        if (index >= 0) nodes[index] = number;
        return true;
      },
      count);
}

}  // namespace

bool Read_DEM_Data_Dim(const char* fileName, int64_t* count) {
  // A local count leaves the caller's value unchanged on failure.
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
  return ReadDemFile(fileName, true, nodes, capacity, &found);
}
