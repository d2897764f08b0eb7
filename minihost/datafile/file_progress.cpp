/*
 * Draws a one-line progress bar on stderr, redrawn in place at most every 100 ms and erased on
 * destruction if it was ever drawn.
 */
#include "minihost/file_progress.h"

#include <algorithm>
#include <cstdio>

#include "minihost/host_state.h"

namespace minihost {

FileProgress::FileProgress(const char* verb, const std::string& path, uint64_t total)
    : on_(Host().progressBar),
      label_(std::string(verb) + " " + path),
      total_(total),
      last_(std::chrono::steady_clock::now()) {}

FileProgress::~FileProgress() {
  if (!drawn_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
}

void FileProgress::Update(uint64_t done, uint64_t bytes) {
  if (!on_) return;
  const auto now = std::chrono::steady_clock::now();
  // last_ starts at construction, so work done within 100 ms draws nothing.
  if (now - last_ < std::chrono::milliseconds(100)) return;
  last_ = now;
  drawn_ = true;
  const int width = 30;
  // Capping done at total_ keeps percent within 100; otherwise width - bar.size() would wrap
  // around. 50 of 200 gives 25%, so 7 '#' and 23 '.'.
  const int percent =
      total_ == 0 ? 100 : static_cast<int>(std::min<uint64_t>(done, total_) * 100 / total_);
  std::string bar(static_cast<size_t>(percent * width / 100), '#');
  bar.append(static_cast<size_t>(width) - bar.size(), '.');
  std::fprintf(stderr, "\r%s: %.1f MB [%s] %3d%%", label_.c_str(), static_cast<double>(bytes) / 1e6,
               bar.c_str(), percent);
  std::fflush(stderr);
}

}  // namespace minihost
