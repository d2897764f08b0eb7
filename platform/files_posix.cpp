/*
 * Implements the file, memory page and file mapping calls of the platform headers on POSIX.
 * OpenFile lets the calling thread's hook decide first, and MappedFile::Open goes through it, so
 * mapped files obey the same hook. Where cleanup or a second check could overwrite errno, it is
 * saved and restored or set last, so that the caller sees the real reason.
 */
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "platform/mapped_file.h"
#include "platform/memory.h"

namespace platform {

std::FILE* OpenFile(const std::string& path, const char* mode) {
  std::FILE* hooked = nullptr;
  // A hook that takes the path settles the matter: a null stream is its refusal and is not retried
  // with fopen.
  if (OpenedByThreadHook(path, mode, &hooked)) return hooked;
  // "e": the descriptor is not inherited by programs the host starts.
  const std::string m = std::string(mode) + "e";
  std::FILE* f = std::fopen(path.c_str(), m.c_str());
  // A folder opens for reading here (reads then fail); it is not a file to read, as on Windows.
  struct stat st;
  if (f != nullptr && fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(f);
    errno = EISDIR;
    return nullptr;
  }
  return f;
}

std::FILE* CreateUniqueFile(const std::string& prefix, std::string* path) {
  // mkostemp overwrites the six X in place, so name is a writable copy.
  std::string name = prefix + "XXXXXX";
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return nullptr;
  // mkostemp creates the file for the owner only; give it the permissions a new file gets.
  const mode_t mask = umask(0);
  // umask can be read only by setting it, so the old value is put back at once. With a mask of 022
  // the file gets 0666 & ~022 = 0644.
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  std::FILE* f = fdopen(fd, "wb");
  if (f == nullptr) {
    const int err = errno;
    ::close(fd);
    ::unlink(name.c_str());
    errno = err;
    return nullptr;
  }
  *path = name;
  return f;
}

int FileNumber(std::FILE* stream) {
  return fileno(stream);
}

long long WriteSome(int fd, const char* data, size_t size) {
  return ::write(fd, data, size);
}

bool SetDirectWrites(int fd, bool on) {
#ifdef O_DIRECT
  // F_SETFL replaces the status flags as a set, so the present ones are read first and only
  // O_DIRECT changes.
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return false;
  return fcntl(fd, F_SETFL, on ? flags | O_DIRECT : flags & ~O_DIRECT) == 0;
#else
  (void)fd;
  return !on;
#endif
}

void* AllocateAligned(size_t alignment, size_t size) {
  return std::aligned_alloc(alignment, size);
}

void FreeAligned(void* memory) {
  std::free(memory);
}

bool RenameReplacing(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool RemoveFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) == 0) return true;
  // IsDirectory calls stat, which can change errno; the reason mkdir gave is the one to return.
  const int err = errno;
  if (IsDirectory(path)) return true;
  errno = err;
  return false;
}

bool IsPathSeparator(char c) {
  return c == '/';
}

size_t LastPathSeparator(const std::string& path) {
  return path.rfind('/');
}

bool IsTerminal(std::FILE* stream) {
  return isatty(fileno(stream)) != 0;
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void* MapZeroedPages(size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // mmap reports failure as MAP_FAILED, which is not null.
  return p == MAP_FAILED ? nullptr : p;
}

void UnmapPages(void* block, size_t bytes) {
  munmap(block, bytes);
}

bool MapBlocksFrom(size_t bytes) {
#ifdef M_MMAP_THRESHOLD
  return mallopt(M_MMAP_THRESHOLD, static_cast<int>(bytes)) == 1;
#else
  (void)bytes;
  return false;
#endif
}

MappedFile::~MappedFile() {
  if (map_) munmap(map_, size_);
}

bool MappedFile::Open(const std::string& path, std::string& error) {
  std::FILE* f = OpenFile(path, "rb");
  if (f == nullptr) {
    error = path + ": cannot open the file: " + std::strerror(errno);
    return false;
  }
  const int fd = fileno(f);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = path + ": not a readable file";
    std::fclose(f);
    return false;
  }
  size_ = static_cast<size_t>(st.st_size);
  // mmap rejects a length of zero, so an empty file succeeds with map_ null, and data() then gives
  // "".
  if (size_ > 0) {
#ifdef MAP_POPULATE
    // Mapped in one go: threads that parse the file then take no page faults on it.
    const int flags = MAP_PRIVATE | MAP_POPULATE;
#else
    const int flags = MAP_PRIVATE;
#endif
    void* m = mmap(nullptr, size_, PROT_READ, flags, fd, 0);
    if (m == MAP_FAILED) {
      error = path + ": cannot read the file: " + std::strerror(errno);
      std::fclose(f);
      // size() must not claim bytes that map_ does not hold.
      size_ = 0;
      return false;
    }
    map_ = m;
    madvise(map_, size_, MADV_SEQUENTIAL);
  }
  // The mapping stays valid after the descriptor is closed.
  std::fclose(f);
  return true;
}

}  // namespace platform
