// Helpers shared by the fuzz targets: the readers take file names, so each run's input is put
// into an in-memory file that has a path.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/addon.h"
#include "minihost/host_state.h"

namespace fuzz {

// One in-memory file, rewritten for every run; Path() names it for readers that open files.
class InputFile {
 public:
  InputFile() {
    fd_ = memfd_create("sabre_fuzz_input", 0);
    if (fd_ < 0) {
      std::perror("memfd_create");
      std::abort();
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  const char* Write(const uint8_t* data, size_t size) {
    if (ftruncate(fd_, 0) != 0 || (size > 0 && pwrite(fd_, data, size, 0) != ssize_t(size))) {
      std::perror("memfd write");
      std::abort();
    }
    return path_.c_str();
  }

 private:
  int fd_ = -1;
  std::string path_;
};

// The add-ons write their messages to standard output; the fuzzer's own report goes to
// standard error, so standard output is silenced.
inline void SilenceStdout() {
  std::fflush(stdout);
  std::FILE* null = std::freopen("/dev/null", "w", stdout);
  (void)null;
}

// Start of one run of a reader target: the input goes into the run's file, the host's logs are
// emptied and the input's size picks the add-on whose wording the messages take. Returns the
// file's path.
inline const char* StartReaderRun(const uint8_t* data, size_t size) {
  static InputFile file;
  minihost::ClearHostLogs();
  SetCurrentAddOn(size % 2 ? AddOnKind::Command : AddOnKind::Dialog);
  return file.Write(data, size);
}

}  // namespace fuzz
