/*
 * Implements the platform calls on the Windows API. Paths pass through Widen to the wide
 * functions, and SetErrnoFromLastError turns a system error into errno where a message or caller
 * is to use strerror. OpenFile gives the calling thread's hook the first say, and MappedFile::Open
 * goes through it. An open MappedFile keeps only its view, since the file and mapping handles are
 * closed before Open returns.
 */
#include <windows.h>
// After windows.h, which declares what these need.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "platform/mapped_file.h"
#include "platform/memory.h"
#include "platform/windows_text.h"

namespace platform {
namespace {

// errno for the last failed Windows call, for messages made with strerror.
void SetErrnoFromLastError() {
  // This must run before another Windows call replaces the last error. Codes without an entry
  // become EIO, so errno is set in every case.
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      errno = ENOENT;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      errno = EACCES;
      break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      errno = EEXIST;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      errno = ENOSPC;
      break;
    default:
      errno = EIO;
  }
}

}  // namespace

std::FILE* OpenFile(const std::string& path, const char* mode) {
  std::FILE* hooked = nullptr;
  if (OpenedByThreadHook(path, mode, &hooked)) return hooked;
  // "N": the handle is not inherited by programs the host starts.
  return _wfopen(Widen(path).c_str(), Widen(std::string(mode) + "N").c_str());
}

// The name joins the process id with the tick count plus a counter. For process 1234, tick 5000
// and counter 0 the prefix is followed by "1234-5000.tmp"; a retry within the same tick takes
// 5001.
std::FILE* CreateUniqueFile(const std::string& prefix, std::string* path) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = prefix + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(GetTickCount() + counter++) + ".tmp";
    // CREATE_NEW fails when the name exists, so an existing file is not overwritten; share mode 0
    // keeps others from opening the file until it is closed.
    HANDLE h = CreateFileW(Widen(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      SetErrnoFromLastError();
      return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | _O_WRONLY);
    std::FILE* f = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
    if (f == nullptr) {
      // Once _open_osfhandle succeeds the descriptor owns the handle and _close closes both;
      // closing h as well would close it twice.
      if (fd >= 0)
        _close(fd);
      else
        CloseHandle(h);
      DeleteFileW(Widen(name).c_str());
      errno = EIO;
      return nullptr;
    }
    *path = name;
    return f;
  }
  errno = EEXIST;
  return nullptr;
}

int FileNumber(std::FILE* stream) {
  return _fileno(stream);
}

long long WriteSome(int fd, const char* data, size_t size) {
  // _write takes at most an unsigned int of bytes at a time.
  const unsigned n = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
  return _write(fd, data, n);
}

bool SetDirectWrites(int, bool on) {
  return !on;  // writes go through the system cache
}

void* AllocateAligned(size_t alignment, size_t size) {
  // The arguments are in the reverse order of aligned_alloc, and the block must be released with
  // _aligned_free, not free.
  return _aligned_malloc(size, alignment);
}

void FreeAligned(void* memory) {
  _aligned_free(memory);
}

bool RenameReplacing(const std::string& from, const std::string& to) {
  if (MoveFileExW(Widen(from).c_str(), Widen(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  SetErrnoFromLastError();
  return false;
}

bool RemoveFile(const std::string& path) {
  return DeleteFileW(Widen(path).c_str()) != 0;
}

bool IsDirectory(const std::string& path) {
  const DWORD a = GetFileAttributesW(Widen(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool MakeDirectory(const std::string& path) {
  // A folder that exists already, a drive ("C:") included, is what was asked for.
  if (CreateDirectoryW(Widen(path).c_str(), nullptr)) return true;
  // CreateDirectoryW does not set errno, and the IsDirectory call below can replace the last
  // error, so it is translated first.
  SetErrnoFromLastError();
  const int err = errno;
  if (IsDirectory(path)) return true;
  errno = err;
  return false;
}

bool IsPathSeparator(char c) {
  return c == '/' || c == '\\';
}

size_t LastPathSeparator(const std::string& path) {
  return path.find_last_of("/\\");
}

bool IsTerminal(std::FILE* stream) {
  return _isatty(_fileno(stream)) != 0;
}

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int n = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
  // When the wide command line does not split into argc arguments, argv is returned as it stands.
  if (wide == nullptr || n != argc) {
    if (wide != nullptr) LocalFree(wide);
    return std::vector<std::string>(argv, argv + argc);
  }
  std::vector<std::string> args;
  for (int i = 0; i < n; ++i) args.push_back(Narrow(wide[i]));
  LocalFree(wide);
  return args;
}

void* MapZeroedPages(size_t bytes) {
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void UnmapPages(void* block, size_t) {
  // MEM_RELEASE requires a size of 0 and frees the whole reservation, so the caller's size is not
  // needed.
  VirtualFree(block, 0, MEM_RELEASE);
}

bool MapBlocksFrom(size_t) {
  return false;  // the C library's heap cannot be asked
}

MappedFile::~MappedFile() {
  if (map_) UnmapViewOfFile(map_);
}

bool MappedFile::Open(const std::string& path, std::string& error) {
  if (IsDirectory(path)) {
    error = path + ": not a readable file";
    return false;
  }
  std::FILE* f = OpenFile(path, "rb");
  if (f == nullptr) {
    error = path + ": cannot open the file: " + std::strerror(errno);
    return false;
  }
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
  LARGE_INTEGER size;
  // Pipes and consoles can be opened by name too; only a disk file has a size to map.
  if (h == INVALID_HANDLE_VALUE || GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &size)) {
    error = path + ": not a readable file";
    std::fclose(f);
    return false;
  }
  size_ = static_cast<size_t>(size.QuadPart);
  // Windows cannot map a file of zero length, so an empty file succeeds with map_ null and size()
  // 0.
  if (size_ > 0) {
    HANDLE mapping = CreateFileMappingW(h, nullptr, PAGE_READONLY, 0, 0, nullptr);
    // Zero for the offset and length maps the file from its start to its end.
    void* m = mapping != nullptr ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
    if (mapping != nullptr) CloseHandle(mapping);  // the view keeps the mapping alive
    if (m == nullptr) {
      SetErrnoFromLastError();
      error = path + ": cannot read the file: " + std::strerror(errno);
      std::fclose(f);
      size_ = 0;
      return false;
    }
    map_ = m;
  }
  std::fclose(f);
  return true;
}

}  // namespace platform
