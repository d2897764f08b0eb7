// The command text of the command add-on's macro-command handler, run on a small demo model.
// "|MFBD|" in the input stands for a folder that holds the demo's input files, so seeds can
// name them.
#include <cstdint>
#include <string>

#include "fuzz/command_host.h"

namespace {
fuzz::CommandHost* host = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  host = fuzz::StartCommandHost();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  const std::string& folder = host->Folder();
  for (size_t at = text.find("|MFBD|"); at != std::string::npos;
       at = text.find("|MFBD|", at + folder.size()))
    text.replace(at, 6, folder);
  host->Run(text);
  return 0;
}
