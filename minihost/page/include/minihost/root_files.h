// The files the page of `minihost gui` may name: paths relative to one root folder, which no
// request leaves (no "..", no absolute path, no symbolic link that points outside). A path is
// checked when a request names it and opened again, beneath the root's open folder one name at
// a time, when it is used, so that a folder swapped for a link in between leads nowhere.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"

namespace minihost {

enum class RootUse {
  Folder,    // a folder to list
  ReadFile,  // an existing regular file
  WriteFile  // a file to write: its folder exists; the file itself may not
};

// Names as the page shows and sends them. Valid UTF-8 stays as it is; a byte that is no part of
// valid UTF-8 is shown as U+FFFD and sent as the code point U+10FF00 + byte, which PathBytes
// turns back into the byte, so that such a file still opens.
std::string ShownName(const std::string& bytes);
std::string NameKey(const std::string& bytes);
std::string PathBytes(const std::string& key);

class FileRoot {
 public:
  FileRoot() = default;
  ~FileRoot();
  FileRoot(const FileRoot&) = delete;
  FileRoot& operator=(const FileRoot&) = delete;

  // False with the reason when `root` is not a folder.
  bool Open(const std::string& root, std::string* error);
  const std::filesystem::path& Path() const { return root_; }

  // The full path of `relative` (names as the page sends them, "/" between them; "" is the root
  // itself) for a use, checked now; false with a message for the user when the path leaves the
  // root or does not fit the use. Links that stay inside are followed.
  bool Resolve(const std::string& relative, RootUse use, std::filesystem::path* out,
               std::string* error) const;
  // The path of a full path inside the root, relative to it ("" for the root).
  std::string Relative(const std::filesystem::path& full) const;

  struct Entry {
    std::string name;  // as shown
    std::string key;   // as the page sends it back
    bool folder = false;
    long long size = 0;  // bytes of a file
  };
  // The folders and the files that match `filter` in a folder under the root, folders first,
  // each group by name. The filter is one or more shell patterns separated by ';' or blanks
  // ("*.txt;*.dat"); empty or "*" matches every file.
  bool List(const std::string& relative, const std::string& filter, std::vector<Entry>* entries,
            std::string* error) const;

  // At the moment of use: the folder that holds the last name of `relative`, opened beneath the
  // root (the caller closes it), that name (empty when the path is the root) and the path as it
  // lies under the root; false with a message for the user.
  bool OpenParent(const std::string& relative, int* folder, std::string* name,
                  std::string* underRoot, std::string* error) const;

 private:
  std::filesystem::path root_;  // canonical
  int fd_ = -1;
};

// While it lives, the calling thread's platform::OpenFile reads every file named under
// `folderName` beneath the open folder `folder`, one name at a time, never through a link that
// leads out of it. With `only`, every other file (and every write) is refused (EACCES).
class ReadBeneath {
 public:
  ReadBeneath(int folder, std::string folderName, bool only);
  ~ReadBeneath();
  ReadBeneath(const ReadBeneath&) = delete;
  ReadBeneath& operator=(const ReadBeneath&) = delete;
  // Whether a file was refused because its name lies outside the folder.
  bool RefusedOne() const { return *refused_; }

 private:
  platform::OpenFileHook previous_;
  std::shared_ptr<bool> refused_ = std::make_shared<bool>(false);
};

// Writes the file `relative` under the root through `write` (which writes the file it is given,
// as WriteDataSetFile does), into the folder that holds it as it is at the moment of the call.
// Without `replace`, the file is written in a folder of its own beside the target and moved in
// only where nothing of that name exists at the moment of the move (for a collection .pvd, its
// file and its folder of parts); with `replace`, it replaces what is there. `underRoot` gets
// the path under the root; false with a message for the user.
bool WriteBeneath(const FileRoot& root, const std::string& relative, bool replace,
                  const std::function<bool(const std::string& path, std::string& error)>& write,
                  std::string* underRoot, std::string* error);

}  // namespace minihost
