/*
 * Takes a file choice from the host's dialog into fixed-size name buffers, whole or not at all.
 * Choose_Input_File replaces gl_FileName after every choice, so a cancelled one also clears the
 * earlier name.
 */
#include "gui/browse_file.h"

#include <cstring>

#include "common/addon.h"
#include "host/tecutil.h"

bool Browse_FileName(char (&name)[kFileNameSize], const char* fileType, const char* filter) {
  name[0] = '\0';
  char* chosen = nullptr;
  if (!TecUtilDialogGetFileName(SelectFileOption_ReadSingleFile, &chosen, fileType, nullptr,
                                filter) ||
      chosen == nullptr) {
    if (chosen) TecUtilStringDealloc(&chosen);
    return false;
  }
  const size_t length = std::strlen(chosen);
  // Strictly less, because the terminator needs the last place.
  const bool fits = length < sizeof name;
  if (fits) std::memcpy(name, chosen, length + 1);
  TecUtilStringDealloc(&chosen);
  if (!fits) {
    ShowError("The file name is too long: at most " + std::to_string(kFileNameSize - 1) +
              " characters are possible.");
    return false;
  }
  return true;
}

bool Choose_Input_File(const char* fileType) {
  char name[kFileNameSize];
  // The result can be ignored: a failed choice leaves name empty.
  Browse_FileName(name, fileType, "*.txt");
  std::memcpy(gl_FileName, name, sizeof gl_FileName);
  return gl_FileName[0] != '\0';
}
