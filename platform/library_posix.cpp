/*
 * Implements the library calls with dlopen and its relatives, and finds the program's folder
 * through the /proc link to its executable.
 */
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/library.h"

namespace platform {

std::string LibraryFileName(const std::string& name) {
  return "lib" + name + ".so";
}

bool IsLibraryFileName(const std::string& fileName) {
  // The length test rejects a bare ".so" and keeps the start position from wrapping below zero.
  return fileName.size() > 3 && fileName.compare(fileName.size() - 3, 3, ".so") == 0;
}

void* OpenLibrary(const std::string& path, std::string* error) {
  // RTLD_NOW makes a missing symbol fail here instead of at its first call; RTLD_LOCAL keeps the
  // library's symbols from serving later ones.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    *error = why != nullptr ? why : "unknown error";
  }
  return handle;
}

void* LibrarySymbol(void* library, const char* name) {
  return dlsym(library, name);
}

void CloseLibrary(void* library) {
  dlclose(library);
}

std::string CanonicalPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

std::string ProgramFolder() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  // readlink writes no terminator, hence the byte held back above.
  buffer[n] = '\0';
  const std::string path(buffer);
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace platform
