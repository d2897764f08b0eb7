/*
 * Loads add-on libraries through the platform layer, each once per process, and runs their entry
 * function. A bare name is looked up in the add-on folder, and the canonical path is the key to
 * the table of loaded handles. The folder setting and that table are function-local statics
 * without locking.
 */
#include "minihost/addon_loader.h"

#include <map>

#include "platform/files.h"
#include "platform/library.h"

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

}  // namespace

std::string AddOnFolder() {
  // An empty setting means the default, so SetAddOnFolder("") restores the folder relative to the
  // program.
  if (!FolderSetting().empty()) return FolderSetting();
  return platform::ProgramFolder() + "/../lib";
}

void SetAddOnFolder(const std::string& folder) {
  FolderSetting() = folder;
}

std::string AddOnLibraryPath(const std::string& nameOrPath) {
  // A name with a path separator is taken as a path as it stands, bypassing the add-on folder.
  if (platform::LastPathSeparator(nameOrPath) != std::string::npos) return nameOrPath;
  const bool isFile = platform::IsLibraryFileName(nameOrPath);
  return AddOnFolder() + "/" + (isFile ? nameOrPath : platform::LibraryFileName(nameOrPath));
}

// `error` is written through on every failure and so must not be null; on success it is left
// alone.
bool LoadAddOn(const std::string& nameOrPath, std::string* error) {
  const std::string path = AddOnLibraryPath(nameOrPath);
  const std::string key = platform::CanonicalPath(path);
  // An empty canonical path is taken to mean that the library does not exist.
  if (key.empty()) {
    *error = "add-on '" + nameOrPath + "' not found: no library " + path;
    return false;
  }
  if (Loaded().count(key) != 0) return true;
  std::string why;
  void* handle = platform::OpenLibrary(key, &why);
  if (handle == nullptr) {
    *error = "cannot load add-on library " + key + ": " + why;
    return false;
  }
  using Init = void (*)();
  Init init = reinterpret_cast<Init>(platform::LibrarySymbol(handle, "InitTecAddOn113"));
  if (init == nullptr) {
    // The handle was never recorded, so it is closed here, and a later call tries the library
    // afresh.
    platform::CloseLibrary(handle);
    *error = "add-on library " + key + " has no InitTecAddOn113";
    return false;
  }
  // Entered before init, so that a nested load of the same library finds it and does not start
  // init again.
  Loaded()[key] = handle;
  init();
  return true;
}

}  // namespace minihost
