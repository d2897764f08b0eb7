// The files the page of `minihost gui` may name: paths relative to one root folder, which no
// request leaves (no "..", no absolute path, no symbolic link that points outside).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace minihost {

enum class RootUse {
  Folder,    // a folder to list
  ReadFile,  // an existing regular file
  WriteFile  // a file to write: its folder exists; the file itself may not
};

class FileRoot {
 public:
  // False with the reason when `root` is not a folder.
  bool Open(const std::string& root, std::string* error);
  const std::filesystem::path& Path() const { return root_; }

  // The full path of `relative` (which uses "/" between names; "" is the root itself) for a
  // use; false with a message for the user when the path leaves the root or does not fit the
  // use.
  bool Resolve(const std::string& relative, RootUse use, std::filesystem::path* out,
               std::string* error) const;
  // The path of a full path inside the root, relative to it ("" for the root).
  std::string Relative(const std::filesystem::path& full) const;

  struct Entry {
    std::string name;
    bool folder = false;
    long long size = 0;  // bytes of a file
  };
  // The folders and the files that match `filter` in a folder under the root, folders first,
  // each group by name. The filter is one or more shell patterns separated by ';' or blanks
  // ("*.txt;*.dat"); empty or "*" matches every file.
  bool List(const std::string& relative, const std::string& filter, std::vector<Entry>* entries,
            std::string* error) const;

 private:
  bool Inside(const std::filesystem::path& full) const;
  std::filesystem::path root_;  // canonical
};

}  // namespace minihost
