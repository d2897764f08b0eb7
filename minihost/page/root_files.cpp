#include "minihost/root_files.h"

#include <fnmatch.h>

#include <algorithm>
#include <sstream>

namespace minihost {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Patterns(const std::string& filter) {
  std::vector<std::string> out;
  std::string p;
  for (char ch : filter + ";") {
    if (ch == ';' || ch == ' ' || ch == '\t' || ch == ',') {
      if (!p.empty()) out.push_back(p);
      p.clear();
    } else {
      p += ch;
    }
  }
  return out;
}

bool Matches(const std::vector<std::string>& patterns, const std::string& name) {
  if (patterns.empty()) return true;
  for (const std::string& p : patterns)
    if (fnmatch(p.c_str(), name.c_str(), 0) == 0) return true;
  return false;
}

}  // namespace

bool FileRoot::Open(const std::string& root, std::string* error) {
  std::error_code ec;
  const fs::path full = fs::canonical(root.empty() ? "." : root, ec);
  if (ec || !fs::is_directory(full, ec)) {
    *error = root + ": not a folder";
    return false;
  }
  root_ = full;
  return true;
}

bool FileRoot::Inside(const fs::path& full) const {
  auto r = root_.begin();
  auto f = full.begin();
  for (; r != root_.end(); ++r, ++f)
    if (f == full.end() || *f != *r) return false;
  return true;
}

std::string FileRoot::Relative(const fs::path& full) const {
  if (!Inside(full)) return "";
  std::string out;
  auto f = full.begin();
  for (auto r = root_.begin(); r != root_.end(); ++r) ++f;
  for (; f != full.end(); ++f) {
    if (f->empty()) continue;
    if (!out.empty()) out += "/";
    out += f->string();
  }
  return out;
}

bool FileRoot::Resolve(const std::string& relative, RootUse use, fs::path* out,
                       std::string* error) const {
  const std::string shown = "'" + relative + "'";
  if (relative.find('\0') != std::string::npos) {
    *error = "The file name holds a null character.";
    return false;
  }
  if (!relative.empty() && (relative[0] == '/' || relative[0] == '\\')) {
    *error = shown + " is an absolute path; choose a file inside " + root_.string() + ".";
    return false;
  }
  const fs::path rel(relative);
  for (const fs::path& part : rel) {
    if (part == "..") {
      *error = shown + " leads out of " + root_.string() + ".";
      return false;
    }
  }
  if (relative.empty() && use != RootUse::Folder) {
    *error = "No file name given.";
    return false;
  }
  std::error_code ec;
  // Symbolic links are followed: their targets must lie inside the root as well.
  const fs::path full = fs::weakly_canonical(root_ / rel, ec);
  if (ec || !Inside(full)) {
    *error = shown + " leads out of " + root_.string() + ".";
    return false;
  }
  const fs::file_status st = fs::status(full, ec);
  switch (use) {
    case RootUse::Folder:
      if (!fs::is_directory(st)) {
        *error = shown + " is not a folder.";
        return false;
      }
      break;
    case RootUse::ReadFile:
      if (!fs::is_regular_file(st)) {
        *error = fs::exists(st) ? shown + " is not a file." : shown + " does not exist.";
        return false;
      }
      break;
    case RootUse::WriteFile:
      if (fs::exists(st) && !fs::is_regular_file(st)) {
        *error = shown + " is not a file.";
        return false;
      }
      if (!fs::is_directory(full.parent_path(), ec)) {
        *error = "The folder of " + shown + " does not exist.";
        return false;
      }
      break;
  }
  *out = full;
  return true;
}

bool FileRoot::List(const std::string& relative, const std::string& filter,
                    std::vector<Entry>* entries, std::string* error) const {
  fs::path folder;
  if (!Resolve(relative, RootUse::Folder, &folder, error)) return false;
  const std::vector<std::string> patterns = Patterns(filter == "*" ? "" : filter);
  std::error_code ec;
  entries->clear();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    Entry e;
    e.name = it->path().filename().string();
    std::error_code statError;
    const fs::file_status st = it->status(statError);  // follows links
    e.folder = fs::is_directory(st);
    if (!e.folder && !Matches(patterns, e.name)) continue;
    if (!e.folder && fs::is_regular_file(st))
      e.size = static_cast<long long>(it->file_size(statError));
    entries->push_back(std::move(e));
  }
  if (ec) {
    *error = "'" + relative + "' cannot be read: " + ec.message();
    return false;
  }
  std::sort(entries->begin(), entries->end(), [](const Entry& a, const Entry& b) {
    if (a.folder != b.folder) return a.folder;
    return a.name < b.name;
  });
  return true;
}

}  // namespace minihost
