// The settings file of the interactive add-on: read into the parameter set.
#include <cstdint>

#include "common/globals.h"
#include "fuzz/fuzz_input.h"
#include "gui/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::InputFile file;
  const char* path = file.Write(data, size);
  ResetParameterSet();
  read_txt_ini(path);
  SettingsText();
  return 0;
}
