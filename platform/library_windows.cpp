/*
 * Implements the library calls with LoadLibraryExW and its relatives, turning system errors into
 * text for the caller. Paths go through Widen on the way in and Narrow on the way out.
 * CanonicalPath and ProgramFolder both size their buffers by asking the system, each by a
 * different protocol.
 */
#include <windows.h>

#include "platform/files.h"
#include "platform/library.h"
#include "platform/windows_text.h"

namespace platform {
namespace {

std::string LastErrorMessage() {
  // Read first, since the calls below may replace it.
  const DWORD code = GetLastError();
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = n > 0 ? Narrow(text, int(n)) : std::string();
  if (text != nullptr) LocalFree(text);
  // System messages end in a full stop and a line break; stripping them lets the text sit inside a
  // longer message.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.'))
    message.pop_back();
  return message.empty() ? "system error " + std::to_string(code) : message;
}

}  // namespace

std::string LibraryFileName(const std::string& name) {
  return name + ".dll";
}

bool IsLibraryFileName(const std::string& fileName) {
  // Case is ignored, so "A.DLL" counts; a bare ".dll" does not.
  return fileName.size() > 4 && _stricmp(fileName.c_str() + fileName.size() - 4, ".dll") == 0;
}

void* OpenLibrary(const std::string& path, std::string* error) {
  // The library's own folder is searched for the libraries it needs.
  HMODULE module = LoadLibraryExW(Widen(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) *error = LastErrorMessage();
  return reinterpret_cast<void*>(module);
}

void* LibrarySymbol(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(void* library) {
  FreeLibrary(static_cast<HMODULE>(library));
}

std::string CanonicalPath(const std::string& path) {
  const std::wstring wide = Widen(path);
  // This call counts the terminator and the next one does not: for "C:\a.txt" n is 9 and m is 8.
  // So m >= n means the path outgrew the buffer between the calls.
  const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return std::string();
  std::wstring full(n, L'\0');
  const DWORD m = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  if (m == 0 || m >= n) return std::string();
  full.resize(m);
  // GetFullPathNameW works on the text alone and succeeds for missing files too.
  if (GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES) return std::string();
  return Narrow(full.c_str(), int(full.size()));
}

std::string ProgramFolder() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    if (n == 0) return ".";
    // A truncated path returns the full buffer size, so only a smaller n is complete. Otherwise
    // the buffer doubles, 260 to 520 and on.
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    buffer.resize(buffer.size() * 2);
  }
  const std::string path = Narrow(buffer.c_str(), int(buffer.size()));
  const size_t slash = LastPathSeparator(path);
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace platform
