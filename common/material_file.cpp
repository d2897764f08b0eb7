/*
 * Loads material parameters in two passes over the same file. Read_FP_Data_Dim counts the data
 * lines so that the caller can size its arrays, and Read_FP_Data then fills them, sorts them by ID
 * and checks the values. Both passes go through one parser, so they accept the same lines.
 */
#include "common/material_file.h"

#include <string>
#include <vector>

#include "common/addon.h"
#include "common/block_file.h"
#include "common/line_reader.h"
#include "kernels/numerics.h"

namespace {

// Both passes; the counting pass stores nothing.
bool ReadMaterialFile(const char* fileName, bool store, int64_t* ids, double* cohesion,
                      double* friction, double* tension, int64_t capacity, int64_t* count) {
  return Read_Block_File(
      fileName, "*FP", store, capacity,
      [&](std::string& line, int64_t index) {
        int64_t id = 0;
        double phi = 0, c = 0, t = 0;
        Fields f(line);
        // Friction comes before cohesion in the file: "3 30 5 1" is material 3 with friction 30,
        // cohesion 5 and tension 1.
        if (!(f.Int(&id) && f.Real(&phi) && f.Real(&c) && f.Real(&t))) return false;
        // The counting pass gives -1 and null arrays, so nothing may be written then.
        if (index >= 0) {
          ids[index] = id;
          friction[index] = phi;
          cohesion[index] = c;
          tension[index] = t;
        }
        return true;
      },
      count);
}

}  // namespace

bool Read_FP_Data_Dim(const char* fileName, int64_t* count) {
  int64_t found = 0;
  if (!ReadMaterialFile(fileName, false, nullptr, nullptr, nullptr, nullptr, 0, &found)) {
    return false;
  }
  if (found == 0) {
    ShowError("No material parameters  detected!", "No material parameters detected!");
    return false;
  }
  *count = found;
  return true;
}

bool Read_FP_Data(const char* fileName, int64_t* ids, double* cohesion, double* friction,
                  double* tension, int64_t capacity) {
  int64_t found = 0;
  if (!ReadMaterialFile(fileName, true, ids, cohesion, friction, tension, capacity, &found)) {
    return false;
  }
  if (found == 0) return true;

  // Sort by ID and carry the parameters along.
  std::vector<int64_t> index(static_cast<size_t>(found));
  sort_vector(ids, index.data(), found);
  resort_vector(cohesion, index.data(), found);
  resort_vector(friction, index.data(), found);
  resort_vector(tension, index.data(), found);

  // After sorting, entry i must hold ID i + 1, which catches gaps and duplicates: IDs 1, 2, 2 fail
  // at i = 2, where 3 is expected.
  for (int64_t i = 0; i < found; ++i) {
    // Written so that a NaN parameter fails as well.
    const bool ok = ids[i] == i + 1 && cohesion[i] >= 0 && friction[i] >= 0 && friction[i] <= 90 &&
                    tension[i] >= 0;
    if (!ok) {
      ShowError("Anything is missing or wrong in the input file");
      return false;
    }
  }
  return true;
}
