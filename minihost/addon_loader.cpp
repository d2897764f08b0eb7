/*
 * Finds add-on libraries on disk, loads each once per process and runs its entry function. A name
 * becomes a path through the add-on folder, the path is resolved, and the resolved form is the key
 * under which the handle is kept. The folder setting and the table of handles are function-local
 * statics shared by all callers, with no locking of their own, so a folder must be set before the
 * loads that rely on it.
 */
#include "minihost/addon_loader.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <map>

namespace minihost {
namespace {

std::string& FolderSetting() {
  static std::string folder;
  return folder;
}

// Libraries loaded so far, by resolved path; never unloaded, since the host keeps pointers to
// the callbacks they registered.
std::map<std::string, void*>& Loaded() {
  static std::map<std::string, void*> loaded;
  return loaded;
}

std::string ProgramFolder() {
  char buffer[PATH_MAX];
  // readlink adds no terminator, hence the byte held back for it.
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  buffer[n] = '\0';
  std::string path(buffer);
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

std::string AddOnFolder() {
  if (!FolderSetting().empty()) return FolderSetting();
  return ProgramFolder() + "/../lib";
}

void SetAddOnFolder(const std::string& folder) {
  FolderSetting() = folder;
}

std::string AddOnLibraryPath(const std::string& nameOrPath) {
  if (nameOrPath.find('/') != std::string::npos) return nameOrPath;
  // "foo" gives lib + foo + .so in the add-on folder, while "foo.so" is kept as the file name.
  const bool isFile =
      nameOrPath.size() > 3 && nameOrPath.compare(nameOrPath.size() - 3, 3, ".so") == 0;
  return AddOnFolder() + (isFile ? "/" + nameOrPath : "/lib" + nameOrPath + ".so");
}

bool LoadAddOn(const std::string& nameOrPath, std::string* error) {
  const std::string path = AddOnLibraryPath(nameOrPath);
  char resolved[PATH_MAX];
  // Resolving links and ".." gives two spellings of one file the same key, so its entry function
  // is not run twice.
  if (realpath(path.c_str(), resolved) == nullptr) {
    *error = "add-on '" + nameOrPath + "' not found: no library " + path;
    return false;
  }
  const std::string key(resolved);
  if (Loaded().count(key) != 0) return true;
  void* handle = dlopen(resolved, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    *error = "cannot load add-on library " + key + ": " + (why != nullptr ? why : "unknown error");
    return false;
  }
  using Init = void (*)();
  Init init = reinterpret_cast<Init>(dlsym(handle, "InitTecAddOn113"));
  if (init == nullptr) {
    dlclose(handle);
    *error = "add-on library " + key + " has no InitTecAddOn113";
    return false;
  }
  // Recorded before init runs, so a nested request for the same library returns at once instead of
  // initialising it again.
  Loaded()[key] = handle;
  init();
  return true;
}

}  // namespace minihost
