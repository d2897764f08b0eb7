// The command add-on as the host runs it, for the fuzz targets of its macro commands: the
// library loaded as the host loads it, its handler taken from the host's registration log,
// and a small demo model built anew for every run, with the demo's input files in a folder.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "host/tecutil.h"
#include "minihost/addon_loader.h"
#include "minihost/demo.h"
#include "minihost/host_state.h"

namespace fuzz {

class CommandHost {
 public:
  CommandHost() {
    options_.size = 2;
    options_.steps = 2;
    char folder[] = "/tmp/sabre_fuzz_command_XXXXXX";
    if (mkdtemp(folder) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    folder_ = folder;
    std::string error;
    if (!minihost::WriteDemoInputs(options_, folder_, &error) ||
        !minihost::LoadAddOn(SABRE_LIB_DIR "/libSabrevaneCmd.so", &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    for (const minihost::MacroCommandEntry& e : minihost::Host().macroCommands)
      if (e.addOnId == "SabrevaneCmd") handler_ = e.callback;
    if (handler_ == nullptr) {
      std::fprintf(stderr, "SabrevaneCmd registered no macro-command handler\n");
      std::abort();
    }
  }
  ~CommandHost() {
    const std::string command = "rm -rf '" + folder_ + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "cannot run %s\n", command.c_str());
  }

  // The folder of the demo's input files.
  const std::string& Folder() const { return folder_; }

  // Runs one command text on a fresh model (copies of a model would share value storage).
  void Run(const std::string& text) {
    FreshModel();
    RunOnCurrentModel(text);
  }

  // The demo model, built anew into the host's data set.
  void FreshModel() { minihost::BuildDemoDataSet(options_, &minihost::Host().data); }

  // Runs one command text on the host's data set as it is.
  void RunOnCurrentModel(const std::string& text) {
    minihost::ClearHostLogs();
    // The host hands the handler a writable, terminated copy of the command text.
    std::vector<char> command(text.begin(), text.end());
    command.push_back('\0');
    char* errMsg = nullptr;
    handler_(command.data(), &errMsg);
    if (errMsg != nullptr) TecUtilStringDealloc(&errMsg);
  }

 private:
  minihost::DemoOptions options_;
  std::string folder_;
  MacroCommandCallback_pf handler_ = nullptr;
};

// The host of a command target, made once as the fuzzer starts: standard output silenced, and
// the host (with its folder) removed when the process ends.
inline CommandHost* StartCommandHost() {
  SilenceStdout();
  static CommandHost* host = nullptr;
  host = new CommandHost;
  std::atexit([] { delete host; });
  return host;
}

}  // namespace fuzz
