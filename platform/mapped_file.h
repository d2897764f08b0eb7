// A whole file mapped read-only into memory.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps a regular file (opened through OpenFile); false with a message naming the path.
  bool Open(const std::string& path, std::string& error);
  const char* data() const { return map_ ? static_cast<const char*>(map_) : ""; }
  size_t size() const { return size_; }

 private:
  void* map_ = nullptr;
  size_t size_ = 0;
};

}  // namespace platform
