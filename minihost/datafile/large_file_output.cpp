#include "minihost/large_file_output.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/files.h"

namespace minihost {

namespace {
std::atomic<uint64_t> g_directSize{uint64_t{1} << 22};

}  // namespace

bool DirectWriteWorthIt(uint64_t size) {
  return size >= g_directSize.load(std::memory_order_relaxed);
}

void SetDirectWriteThreshold(uint64_t size) {
  g_directSize.store(size, std::memory_order_relaxed);
}

LargeFileWriter::LargeFileWriter(int fd, bool direct)
    : fd_(fd), buf_(static_cast<char*>(platform::AllocateAligned(kAlign, kCapacity))) {
  if (!buf_) {
    ok_ = false;
    errno_ = ENOMEM;
  }
  direct_ = direct && buf_ && SetDirect(true);
}

LargeFileWriter::~LargeFileWriter() {
  platform::FreeAligned(buf_);
}

void LargeFileWriter::Put(std::string_view s) {
  while (!s.empty() && ok_) {
    if (used_ == kCapacity) Drain();
    const size_t n = std::min(s.size(), kCapacity - used_);
    std::memcpy(buf_ + used_, s.data(), n);
    used_ += n;
    s.remove_prefix(n);
  }
}

char* LargeFileWriter::Reserve(size_t n) {
  if (used_ + n > kCapacity) Drain();
  return buf_ + used_;
}

void LargeFileWriter::Commit(char* end) {
  used_ = static_cast<size_t>(end - buf_);
}

// Small blocks, and all under direct writes (which need the aligned buffer), are buffered.
void LargeFileWriter::Block(const void* p, size_t n) {
  if (direct_ || n < kCapacity / 8) {
    Put(std::string_view(static_cast<const char*>(p), n));
    return;
  }
  Drain();
  WriteAll(static_cast<const char*>(p), n);
}

// The tail after the last whole block is written through the cache.
bool LargeFileWriter::Flush() {
  Drain();
  if (direct_ && used_ > 0) {
    SetDirect(false);
    WriteAll(buf_, used_);
    used_ = 0;
  }
  return ok_;
}

bool LargeFileWriter::SetDirect(bool on) {
  if (!platform::SetDirectWrites(fd_, on)) return false;
  direct_ = on;
  return true;
}

// Writes what the buffer holds; under direct writes the whole blocks only, the rest moves to
// the front.
void LargeFileWriter::Drain() {
  const size_t n = direct_ ? used_ & ~(kAlign - 1) : used_;
  WriteAll(buf_, n);
  if (n < used_) std::memmove(buf_, buf_ + n, used_ - n);
  used_ -= n;
}

void LargeFileWriter::WriteAll(const char* p, size_t left) {
  while (left > 0 && ok_) {
    const long long w = platform::WriteSome(fd_, p, std::min<size_t>(left, size_t{1} << 30));
    if (w < 0) {
      if (errno == EINTR) continue;
      // A file system that takes no direct writes (or not at this size) gets cached ones.
      if (errno == EINVAL && direct_ && SetDirect(false)) continue;
      ok_ = false;
      errno_ = errno;
      break;
    }
    if (w == 0) {
      ok_ = false;
      errno_ = EIO;
      break;
    }
    p += w;
    left -= static_cast<size_t>(w);
  }
}

}  // namespace minihost
