// The one way the host writes large files (data files, VTK files): in order, through a large
// aligned buffer, past the page cache (O_DIRECT) where the system and the file system allow it
// and through the cache where they do not. The bytes are the same either way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace minihost {

// Output to an open descriptor, written in whole blocks of kCapacity; blocks of at least
// kCapacity / 8 go straight to write(2) when direct writes are off.
class LargeFileWriter {
 public:
  static constexpr size_t kCapacity = size_t{8} << 20;
  static constexpr size_t kAlign = 4096;

  // `direct`: try to write past the page cache (see DirectWriteWorthIt).
  LargeFileWriter(int fd, bool direct);
  ~LargeFileWriter();
  LargeFileWriter(const LargeFileWriter&) = delete;
  LargeFileWriter& operator=(const LargeFileWriter&) = delete;

  void Put(std::string_view s);
  // Room for `n` (at most kCapacity - kAlign) bytes; Commit() says where they end.
  char* Reserve(size_t n);
  void Commit(char* end);
  // Writes a block after what the buffer holds.
  void Block(const void* p, size_t n);
  // Writes everything; the end of the output. False when a write failed.
  bool Flush();
  bool ok() const { return ok_; }
  // errno of the failed write.
  int err() const { return errno_; }

 private:
  bool SetDirect(bool on);
  void Drain();
  void WriteAll(const char* p, size_t left);
  int fd_;
  char* buf_;
  size_t used_ = 0;
  bool direct_ = false;
  bool ok_ = true;
  int errno_ = 0;
};

// Whether an output of about `size` (bytes; for data files values and text bytes) is worth
// writing past the page cache: at least the threshold, 4 MiB unless set.
bool DirectWriteWorthIt(uint64_t size);
// 0 writes every output past the cache where allowed, UINT64_MAX none.
void SetDirectWriteThreshold(uint64_t size);

}  // namespace minihost
