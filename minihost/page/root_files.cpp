/*
 * Opens, lists, reads and writes files by names relative to one root folder, keeping each access
 * beneath it. WalkBeneath is the core: it goes from one open folder to the next and resolves links
 * itself, and the FileRoot methods and the read hook build on it. Names travel as keys, valid
 * UTF-8 text that PathBytes turns back into the file system's raw bytes before a walk.
 * FileRoot::Open must succeed before the other FileRoot methods are used. WriteBeneath obtains an
 * open parent folder first and does its work relative to that descriptor, not to a path.
 */
#include "minihost/root_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>

#include "minihost/data_formats.h"

namespace minihost {

namespace fs = std::filesystem;

namespace {

// Separators are semicolons, commas, blanks and tabs: "*.vtu; *.pvd" gives two patterns. The added
// ";" flushes the last one, and runs of separators give no empty patterns.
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

// No patterns means that every name matches. Otherwise one matching pattern is enough, and case
// counts.
bool Matches(const std::vector<std::string>& patterns, const std::string& name) {
  if (patterns.empty()) return true;
  for (const std::string& p : patterns)
    if (fnmatch(p.c_str(), name.c_str(), 0) == 0) return true;
  return false;
}

// The length of the valid UTF-8 sequence at `at`, or 0.
size_t Utf8Length(const std::string& s, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = byte(at);
  if (c < 0x80) return 1;
  // The lead bytes C0 and C1 could only begin overlong forms and those above F4 would pass
  // U+10FFFF, so they count as invalid, as does a continuation byte standing alone.
  size_t n = c >= 0xc2 && c <= 0xdf   ? 2
             : c >= 0xe0 && c <= 0xef ? 3
             : c >= 0xf0 && c <= 0xf4 ? 4
                                      : 0;
  if (n == 0 || at + n > s.size()) return 0;
  for (size_t i = 1; i < n; ++i)
    if ((byte(at + i) & 0xc0) != 0x80) return 0;
  const unsigned char d = byte(at + 1);
  // The second byte has a narrower range after four lead bytes: E0 and F0 would otherwise admit
  // overlong forms, ED the surrogates, and F4 values above U+10FFFF.
  if ((c == 0xe0 && d < 0xa0) || (c == 0xed && d > 0x9f) || (c == 0xf0 && d < 0x90) ||
      (c == 0xf4 && d > 0x8f))
    return 0;
  return n;
}

// `bytes` with every byte outside valid UTF-8 replaced by what `replace` gives for it.
template <typename Replace>
std::string ReplaceInvalid(const std::string& bytes, Replace replace) {
  std::string out;
  for (size_t at = 0; at < bytes.size();) {
    const size_t n = Utf8Length(bytes, at);
    // Only one byte is consumed, so the next is judged afresh: a cut-off E2 82 gives two
    // replacements, and a valid character after a bad byte survives.
    if (n == 0) {
      out += replace(static_cast<unsigned char>(bytes[at]));
      ++at;
    } else {
      out.append(bytes, at, n);
      at += n;
    }
  }
  return out;
}

// Keeps empty parts: "a//b/" gives a, an empty part, b and an empty part. WalkBeneath skips them.
std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char ch : path) {
    if (ch == '/') {
      parts.push_back(part);
      part.clear();
    } else {
      part += ch;
    }
  }
  parts.push_back(part);
  return parts;
}

std::string Join(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : "/") + n;
  return out;
}

// The part of `path` under the folder `name`, true when it lies there by its name.
bool Under(const std::string& name, const std::string& path, std::string* rest) {
  // The root folder already ends in its slash, so the general test for a slash after the name
  // would not fit it.
  if (name == "/") {
    if (path.empty() || path[0] != '/') return false;
    *rest = path.substr(1);
    return true;
  }
  if (path.compare(0, name.size(), name) != 0) return false;
  if (path.size() == name.size()) {
    rest->clear();
    return true;
  }
  // Without this test "/data" would also claim "/database/x". The comparison is purely textual and
  // looks at neither links nor "..".
  if (path[name.size()] != '/') return false;
  *rest = path.substr(name.size() + 1);
  return true;
}

// Missing means that a folder on the way is absent. If only the last name is absent the walk still
// ends in Ok, so that a new file can be placed there.
enum class Walked { Ok, Outside, Missing, NotFolder, Loop, Failed };

struct WalkEnd {
  int folder = -1;                   // holds `name` (the caller closes it)
  std::string name;                  // the last name; empty when the path is the base itself
  std::vector<std::string> folders;  // from the base to `folder`
};

// Follows `relative` from the open folder `base` (named `baseName`) one name at a time: each
// folder is opened without following a link; a link is read and followed only where it stays
// beneath the base (an absolute one by the base's own name). The last name is left unopened;
// it is no link when the walk ends (a caller opens it without following links and walks again
// when a link took its place since).
Walked WalkBeneath(int base, const std::string& baseName, const std::string& relative,
                   WalkEnd* end) {
  const std::vector<std::string> parts = Split(relative);
  std::deque<std::string> todo(parts.begin(), parts.end());
  // The base is duplicated so that each descriptor in `folders` can be closed alike while the
  // caller's own stays open. `folders` always has one entry more than `names`: the base has no
  // name.
  std::vector<int> folders = {fcntl(base, F_DUPFD_CLOEXEC, 0)};
  std::vector<std::string> names;
  if (folders[0] < 0) return Walked::Failed;
  const auto closeAll = [&](Walked result) {
    for (int fd : folders) close(fd);
    return result;
  };
  int links = 0;
  while (!todo.empty()) {
    const std::string name = todo.front();
    todo.pop_front();
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      // ".." steps back to the folder actually reached, also after a link. "a/../b" is fine, but a
      // step above the base ends the walk.
      if (names.empty()) return closeAll(Walked::Outside);
      close(folders.back());
      folders.pop_back();
      names.pop_back();
      continue;
    }
    // Trailing slashes and dots do not count as further names, so in "runs/" the name runs is the
    // last.
    const bool last = std::all_of(todo.begin(), todo.end(),
                                  [](const std::string& n) { return n.empty() || n == "."; });
    struct stat st;
    if (fstatat(folders.back(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT && last) {
        end->name = name;
        break;
      }
      return closeAll(errno == ENOENT    ? Walked::Missing
                      : errno == ENOTDIR ? Walked::NotFolder
                                         : Walked::Failed);
    }
    if (S_ISLNK(st.st_mode)) {
      if (++links > 40) return closeAll(Walked::Loop);
      std::string target(4096, '\0');
      const ssize_t n = readlinkat(folders.back(), name.c_str(), &target[0], target.size());
      // readlinkat does not report truncation, so a target that fills the whole buffer is refused
      // as possibly cut short.
      if (n <= 0 || static_cast<size_t>(n) >= target.size()) return closeAll(Walked::Failed);
      target.resize(static_cast<size_t>(n));
      if (target[0] == '/') {
        std::string rest;
        if (!Under(baseName, target, &rest)) return closeAll(Walked::Outside);
        target = rest;
        // An absolute target starts again at the base: with the base /data, a link to /data/runs/7
        // leaves runs/7 to walk from there.
        while (folders.size() > 1) {
          close(folders.back());
          folders.pop_back();
        }
        names.clear();
      }
      const std::vector<std::string> more = Split(target);
      // The target's names go before those still to come: with latest linking to runs/7,
      // "latest/a.vtu" goes on as runs, 7, a.vtu. They get the same checks as typed names,
      // including for "..".
      todo.insert(todo.begin(), more.begin(), more.end());
      continue;
    }
    if (last) {
      end->name = name;
      break;
    }
    if (!S_ISDIR(st.st_mode)) return closeAll(Walked::NotFolder);
    const int fd =
        openat(folders.back(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      // The entry may have changed between fstatat and openat. Counting the retry as a link bounds
      // the loop even if the entry keeps changing.
      if ((errno == ELOOP || errno == ENOTDIR) && ++links <= 40) {
        todo.push_front(name);  // became a link since: read it as one
        continue;
      }
      return closeAll(errno == ENOENT ? Walked::Missing : Walked::Failed);
    }
    folders.push_back(fd);
    names.push_back(name);
  }
  // The last folder must leave the list before closeAll, or the caller would receive a closed
  // descriptor. On any result but Ok nothing is left open.
  end->folder = folders.back();
  folders.pop_back();
  closeAll(Walked::Ok);
  end->folders = std::move(names);
  return Walked::Ok;
}

int ErrnoOf(Walked w) {
  switch (w) {
    case Walked::Outside:
      return EACCES;
    case Walked::Missing:
      return ENOENT;
    case Walked::NotFolder:
      return ENOTDIR;
    case Walked::Loop:
      return ELOOP;
    default:
      return EIO;
  }
}

// Opens `relative` beneath `base` with `flags` (never through a link); -1 with errno set.
int OpenBeneath(int base, const std::string& baseName, const std::string& relative, int flags) {
  // ELOOP from the open means that a link has taken the last name since the walk, so the whole
  // walk is repeated to check where it leads. The limit ends a race that never settles.
  for (int attempt = 0; attempt < 8; ++attempt) {
    WalkEnd end;
    const Walked w = WalkBeneath(base, baseName, relative, &end);
    if (w != Walked::Ok) {
      errno = ErrnoOf(w);
      return -1;
    }
    // The folder itself is opened anew: a listing reads from its own position.
    const int fd = openat(end.folder, end.name.empty() ? "." : end.name.c_str(),
                          flags | O_NOFOLLOW | O_CLOEXEC);
    // Saved because close may change errno, which callers turn into their message.
    const int err = errno;
    close(end.folder);
    if (fd >= 0 || err != ELOOP) {
      errno = err;
      return fd;
    }
  }
  errno = ELOOP;
  return -1;
}

bool IsSpecial(const std::string& name) {
  return name == "." || name == "..";
}

// Removes the folder `name` in `parent` with everything in it, never through a link.
void RemoveTreeAt(int parent, const std::string& name) {
  const int fd = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    if (DIR* d = fdopendir(fd)) {
      // The names are collected first, so the folder is not changed while it is being read.
      std::vector<std::string> children;
      while (dirent* e = readdir(d))
        if (!IsSpecial(e->d_name)) children.push_back(e->d_name);
      for (const std::string& child : children) {
        struct stat st;
        // A link to a folder is not itself a folder here, so the link is unlinked and its target
        // left alone.
        if (fstatat(dirfd(d), child.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
          RemoveTreeAt(dirfd(d), child);
        else
          unlinkat(dirfd(d), child.c_str(), 0);
      }
      // fdopendir took over the descriptor, so closedir closes it too; a separate close is needed
      // only where fdopendir failed.
      closedir(d);
    } else {
      close(fd);
    }
  }
  unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

// Continues after the inserted text, so a replacement that contains `from` is not replaced again.
// `from` must not be empty.
void ReplaceAll(std::string* text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text->find(from, at)) != std::string::npos; at += to.size())
    text->replace(at, from.size(), to);
}

// Moves `name` from one open folder into another unless something of that name is there at the
// moment of the move (a rename that does not replace; a hard link where the file system has no
// such rename).
bool MoveWithoutReplacing(int from, int to, const std::string& name) {
  if (renameat2(from, name.c_str(), to, name.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Only a missing rename feature leads to the fallback. Other errors, such as EEXIST, stay in
  // errno for the caller's message.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // linkat also fails when the name is taken, so the fallback does not replace anything either.
  // The old name goes only once the new one exists.
  if (linkat(from, name.c_str(), to, name.c_str(), 0) != 0) return false;
  unlinkat(from, name.c_str(), 0);
  return true;
}

}  // namespace

// For display only: different names can look the same afterwards, so NameKey serves to find the
// file again.
std::string ShownName(const std::string& bytes) {
  return ReplaceInvalid(bytes, [](unsigned char) { return std::string("\xef\xbf\xbd"); });
}

// Encodes each invalid byte reversibly as one character, leaving valid text alone. Byte E9 becomes
// F4 8F BF A9: BC | 3 is BF, and 80 | 29 is A9.
std::string NameKey(const std::string& bytes) {
  // U+10FF00 + b as UTF-8: F4 8F (BC | b >> 6) (80 | b & 63).
  return ReplaceInvalid(bytes, [](unsigned char b) {
    return std::string{'\xf4', '\x8f', static_cast<char>(0xbc | (b >> 6)),
                       static_cast<char>(0x80 | (b & 63))};
  });
}

// Undoes NameKey: from F4 8F BF A9, (BF & 3) << 6 is C0 and A9 & 63 is 29, together E9. Invalid
// bytes are 80 or higher, so the third byte of an encoded one can only be BE or BF.
std::string PathBytes(const std::string& key) {
  std::string out;
  for (size_t at = 0; at < key.size();) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(key[i]); };
    if (at + 3 < key.size() && byte(at) == 0xf4 && byte(at + 1) == 0x8f && byte(at + 2) >= 0xbe &&
        byte(at + 2) <= 0xbf && (byte(at + 3) & 0xc0) == 0x80) {
      out += static_cast<char>(((byte(at + 2) & 3) << 6) | (byte(at + 3) & 63));
      at += 4;
    } else {
      out += key[at++];
    }
  }
  return out;
}

FileRoot::~FileRoot() {
  if (fd_ >= 0) close(fd_);
}

// The canonical path matters because Under compares names as text, also for absolute links. The
// new folder is opened before the old one is closed, so a failed call keeps the former root. An
// empty root means the current folder.
bool FileRoot::Open(const std::string& root, std::string* error) {
  std::error_code ec;
  const fs::path full = fs::canonical(root.empty() ? "." : root, ec);
  const int fd = ec ? -1 : open(full.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *error = root + ": not a folder";
    return false;
  }
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
  root_ = full;
  return true;
}

// Gives an empty string both for the root itself and for a path outside it.
std::string FileRoot::Relative(const fs::path& full) const {
  std::string rest;
  return Under(root_.string(), full.string(), &rest) ? rest : "";
}

// Checks a key against its intended use and gives the path with links resolved. A missing file is
// accepted for WriteFile only, and an empty name, meaning the root, for Folder only.
bool FileRoot::Resolve(const std::string& relative, RootUse use, fs::path* out,
                       std::string* error) const {
  const std::string shown = "'" + ShownName(PathBytes(relative)) + "'";
  // The system calls take C strings, which would end at the null and so act on a shorter name.
  if (relative.find('\0') != std::string::npos) {
    *error = "The file name holds a null character.";
    return false;
  }
  if (!relative.empty() && (relative[0] == '/' || relative[0] == '\\')) {
    *error = shown + " is an absolute path; choose a file inside " + root_.string() + ".";
    return false;
  }
  if (relative.empty() && use != RootUse::Folder) {
    *error = "No file name given.";
    return false;
  }
  WalkEnd end;
  const Walked w = WalkBeneath(fd_, root_.string(), PathBytes(relative), &end);
  const std::string missing = use == RootUse::WriteFile
                                  ? "The folder of " + shown + " does not exist."
                                  : shown + " does not exist.";
  switch (w) {
    case Walked::Ok:
      break;
    case Walked::Outside:
      *error = shown + " leads out of " + root_.string() + ".";
      return false;
    case Walked::Missing:
    case Walked::NotFolder:
      *error = missing;
      return false;
    case Walked::Loop:
      *error = shown + " goes through too many links.";
      return false;
    case Walked::Failed:
      *error = shown + " cannot be read: " + std::strerror(errno) + ".";
      return false;
  }
  struct stat st;
  // The walk leaves the last name unchecked, so its type is read here without following a link; a
  // link that has just appeared there fails the type tests. `st` is meaningful only when `exists`
  // is true.
  const bool exists = end.name.empty()
                          ? fstat(end.folder, &st) == 0
                          : fstatat(end.folder, end.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  close(end.folder);
  switch (use) {
    case RootUse::Folder:
      if (!exists || !S_ISDIR(st.st_mode)) {
        *error = exists ? shown + " is not a folder." : shown + " does not exist.";
        return false;
      }
      break;
    case RootUse::ReadFile:
      if (!exists || !S_ISREG(st.st_mode)) {
        *error = exists ? shown + " is not a file." : shown + " does not exist.";
        return false;
      }
      break;
    case RootUse::WriteFile:
      if (exists && !S_ISREG(st.st_mode)) {
        *error = shown + " is not a file.";
        return false;
      }
      break;
  }
  // Built from the folders actually reached, so the result can differ from the request:
  // "latest/a.vtu" may come out as runs/7/a.vtu.
  std::vector<std::string> names = end.folders;
  if (!end.name.empty()) names.push_back(end.name);
  *out = names.empty() ? root_ : root_ / Join(names);
  return true;
}

// On success the caller owns *folder and must close it. *name and *underRoot are raw bytes, not
// keys, with the links on the way already resolved.
bool FileRoot::OpenParent(const std::string& relative, int* folder, std::string* name,
                          std::string* underRoot, std::string* error) const {
  const std::string shown = "'" + ShownName(PathBytes(relative)) + "'";
  WalkEnd end;
  const Walked w = relative.empty() || relative[0] == '/'
                       ? Walked::Outside
                       : WalkBeneath(fd_, root_.string(), PathBytes(relative), &end);
  if (w != Walked::Ok) {
    *error = w == Walked::Outside ? shown + " leads out of " + root_.string() + "."
                                  : "The folder of " + shown + " does not exist any more.";
    return false;
  }
  std::vector<std::string> names = end.folders;
  names.push_back(end.name);
  *folder = end.folder;
  *name = end.name;
  *underRoot = Join(names);
  return true;
}

bool FileRoot::List(const std::string& relative, const std::string& filter,
                    std::vector<Entry>* entries, std::string* error) const {
  fs::path checked;
  // Resolve supplies the precise error messages; its path is not used, because OpenBeneath walks
  // again to get a descriptor.
  if (!Resolve(relative, RootUse::Folder, &checked, error)) return false;
  const int fd = OpenBeneath(fd_, root_.string(), PathBytes(relative), O_RDONLY | O_DIRECTORY);
  DIR* d = fd < 0 ? nullptr : fdopendir(fd);
  if (!d) {
    *error = "'" + ShownName(PathBytes(relative)) + "' cannot be read: " + std::strerror(errno);
    if (fd >= 0) close(fd);
    return false;
  }
  const std::vector<std::string> patterns = Patterns(filter == "*" ? "" : filter);
  std::vector<std::pair<std::string, Entry>> found;  // by the name's bytes
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (IsSpecial(name)) continue;
    Entry entry;
    entry.name = ShownName(name);
    entry.key = NameKey(name);
    struct stat st;
    // Links are followed here so that a link to a folder is listed as one. When this fails, as for
    // a dangling link, the entry counts as a file without a size.
    const bool known = fstatat(dirfd(d), name.c_str(), &st, 0) == 0;  // follows links
    entry.folder = known && S_ISDIR(st.st_mode);
    // The filter applies to files only; folders stay listed so that a user can still go into them.
    if (!entry.folder && !Matches(patterns, name)) continue;
    if (known && S_ISREG(st.st_mode)) entry.size = static_cast<long long>(st.st_size);
    found.emplace_back(name, std::move(entry));
  }
  closedir(d);
  // Folders come first, then names in byte order. The raw names are compared because different
  // ones may be shown alike.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    if (a.second.folder != b.second.folder) return a.second.folder;
    return a.first < b.first;
  });
  entries->clear();
  for (auto& f : found) entries->push_back(std::move(f.second));
  return true;
}

// Routes this thread's file opens through OpenBeneath while the object lives. The hook borrows
// `folder`, which must stay open that long. With `only` set, writes and names outside the folder
// are refused; otherwise the hook declines them by returning false.
ReadBeneath::ReadBeneath(int folder, std::string folderName, bool only) {
  previous_ = platform::SetThreadOpenFileHook(
      [folder, name = std::move(folderName), only, refused = refused_](
          const std::string& path, const char* mode, std::FILE** out) {
        // "rb" counts as reading, but "r+" also allows writing and does not.
        const bool reading = mode[0] == 'r' && !std::strchr(mode, '+');
        std::string rest;
        if (!reading || !Under(name, path, &rest)) {
          if (!only) return false;
          *out = nullptr;
          *refused = true;
          errno = EACCES;
          return true;
        }
        // A name that climbs out of the folder ("../x.vtu") is refused by the walk below.
        const std::filesystem::path normal = std::filesystem::path(rest).lexically_normal();
        // Recorded from the text alone, so it is noted even if the folders named do not exist:
        // "a/../../x" normalizes to "../x", while "a/../x" stays inside.
        if (!normal.empty() && *normal.begin() == "..") *refused = true;
        const int fd = OpenBeneath(folder, name, rest, O_RDONLY);
        struct stat st;
        // Opening a folder read-only succeeds on Linux, so its type has to be checked on the
        // descriptor.
        if (fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
          close(fd);
          errno = EISDIR;  // a folder is no file to read (as OpenFile)
          *out = nullptr;
          return true;
        }
        *out = fd < 0 ? nullptr : fdopen(fd, "rb");
        // fdopen takes over the descriptor only when it succeeds.
        if (fd >= 0 && !*out) close(fd);
        return true;
      });
}

// Puts the earlier hook back, so nested objects must end in reverse order and on the thread that
// made them.
ReadBeneath::~ReadBeneath() {
  platform::SetThreadOpenFileHook(std::move(previous_));
}

// With `replace` the writer gets the final name directly. Otherwise it writes into a new staging
// folder, and the result is moved into place only if the name is still free.
bool WriteBeneath(const FileRoot& root, const std::string& relative, bool replace,
                  const std::function<bool(const std::string& path, std::string& error)>& write,
                  std::string* underRoot, std::string* error) {
  int folder = -1;
  std::string name;
  if (!root.OpenParent(relative, &folder, &name, underRoot, error)) return false;
  const std::string shown = "'" + ShownName(*underRoot) + "'";
  const size_t slash = underRoot->rfind('/');
  const std::string shownFolder =
      slash == std::string::npos ? "" : ShownName(underRoot->substr(0, slash + 1));
  // The writers take names: the open folders are named through /proc, which resolves to the
  // folder itself, whatever happens to the path that led there.
  const std::string folderPath = "/proc/self/fd/" + std::to_string(folder);
  bool ok = false;
  if (replace) {
    ok = write(folderPath + "/" + name, *error);
  } else {
    // The staging folder lies inside the target folder so that the later move is a plain rename
    // within one file system. mkdtemp fills in the X's in place, so the real name is read from
    // `staging` afterwards.
    std::string staging = folderPath + "/." + name + ".XXXXXX";
    if (!mkdtemp(&staging[0])) {
      *error = shown + " cannot be written: " + std::strerror(errno) + ".";
      close(folder);
      return false;
    }
    const std::string stagingName = staging.substr(folderPath.size() + 1);
    const int own =
        openat(folder, stagingName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ok = own >= 0 && write("/proc/self/fd/" + std::to_string(own) + "/" + name, *error);
    // Messages from the writer name the /proc path; users get the folder beneath the root instead.
    // The path of the target folder is replaced in the same way at the end.
    if (own >= 0) ReplaceAll(error, "/proc/self/fd/" + std::to_string(own) + "/", shownFolder);
    if (ok) {
      // A collection is its file and its folder of parts: both new, or neither is moved in.
      const bool collection = FormatOfPath(name) == DataFormat::Pvd;
      const size_t dot = name.rfind('.');
      const std::string parts = name.substr(0, dot);
      // The parts go first, so the collection file never appears before the folder that belongs to
      // it: for run.pvd that folder is run.
      if (collection && !MoveWithoutReplacing(own, folder, parts)) {
        *error = errno == EEXIST || errno == ENOTEMPTY
                     ? "'" + ShownName(shownFolder + parts) +
                           "' exists already (the folder of the collection's parts); nothing "
                           "was written."
                     : shown + " cannot be written: " + std::strerror(errno) + ".";
        ok = false;
      } else if (!MoveWithoutReplacing(own, folder, name)) {
        *error = errno == EEXIST ? shown + " exists already; nothing was written."
                                 : shown + " cannot be written: " + std::strerror(errno) + ".";
        ok = false;
        // The file's name was taken, so the parts moved a moment ago go back into the staging
        // folder and are removed with it.
        if (collection) renameat2(folder, parts.c_str(), own, parts.c_str(), RENAME_NOREPLACE);
      }
    }
    if (own >= 0) close(own);
    // Runs after success and failure alike, so whatever was not moved out is deleted here.
    RemoveTreeAt(folder, stagingName);
  }
  ReplaceAll(error, folderPath + "/", shownFolder);
  close(folder);
  return ok;
}

}  // namespace minihost
