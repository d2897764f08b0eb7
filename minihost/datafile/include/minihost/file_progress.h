// Progress of reading or writing a data file, drawn on standard error when the host draws
// progress bars and standard error is a terminal: the verb, the file name, the bytes done and a
// bar. Redrawn at most ten times a second; the line is cleared when the work ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace minihost {

class FileProgress {
 public:
  // `total` is the amount of work in the units Update() counts (bytes, or values when the
  // bytes are not known in advance).
  FileProgress(const char* verb, const std::string& path, uint64_t total);
  ~FileProgress();
  FileProgress(const FileProgress&) = delete;
  FileProgress& operator=(const FileProgress&) = delete;

  // `done` of the total, `bytes` the bytes read or written so far.
  void Update(uint64_t done, uint64_t bytes);
  bool shown() const { return on_; }

 private:
  bool on_ = false;
  bool drawn_ = false;
  std::string label_;
  uint64_t total_ = 0;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace minihost
