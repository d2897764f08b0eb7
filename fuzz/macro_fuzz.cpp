// Macro files: the parser (running a macro would load libraries and write files it names).
#include <cstdint>
#include <string>

#include "minihost/macro.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  minihost::Macro macro;
  std::string error;
  minihost::ParseMacro(text, "fuzz.mcr", &macro, &error);
  return 0;
}
