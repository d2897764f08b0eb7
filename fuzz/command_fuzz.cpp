// The command text of the command add-on's macro-command handler, run on a small demo model
// built in memory. The add-on library is loaded as the host loads it, and its handler is
// called through the host's registration log. "|MFBD|" in the input stands for a folder that
// holds the demo's input files, so seeds can name them.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "host/tecutil.h"
#include "minihost/addon_loader.h"
#include "minihost/dataset.h"
#include "minihost/demo.h"
#include "minihost/host_state.h"

namespace {

MacroCommandCallback_pf handler = nullptr;
minihost::DemoOptions options;
std::string inputFolder;

void RemoveInputFolder() {
  if (inputFolder.empty()) return;
  const std::string command = "rm -rf '" + inputFolder + "'";
  if (std::system(command.c_str()) != 0)
    std::fprintf(stderr, "cannot remove %s\n", command.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SilenceStdout();
  options.size = 2;
  options.steps = 2;
  char folder[] = "/tmp/sabre_fuzz_command_XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  inputFolder = folder;
  std::atexit(RemoveInputFolder);
  std::string error;
  if (!minihost::WriteDemoInputs(options, inputFolder, &error) ||
      !minihost::LoadAddOn(SABRE_LIB_DIR "/libSabrevaneCmd.so", &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::abort();
  }
  for (const minihost::MacroCommandEntry& e : minihost::Host().macroCommands)
    if (e.addOnId == "SabrevaneCmd") handler = e.callback;
  if (handler == nullptr) {
    std::fprintf(stderr, "SabrevaneCmd registered no macro-command handler\n");
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (size_t at = text.find("|MFBD|"); at != std::string::npos;
       at = text.find("|MFBD|", at + inputFolder.size()))
    text.replace(at, 6, inputFolder);
  // The host hands the handler a writable, terminated copy of the command text.
  std::vector<char> command(text.begin(), text.end());
  command.push_back('\0');

  // Each run starts from the same model, built anew (copies would share value storage).
  minihost::BuildDemoDataSet(options, &minihost::Host().data);
  minihost::ClearHostLogs();
  char* errMsg = nullptr;
  handler(command.data(), &errMsg);
  if (errMsg != nullptr) TecUtilStringDealloc(&errMsg);
  return 0;
}
