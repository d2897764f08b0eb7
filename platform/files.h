// The file operations that differ between Linux and Windows. Every path is UTF-8 text; on
// Windows it is converted to UTF-16 and handed to the wide API, so drive letters, backslashes,
// blanks and names in any script open as the user typed them.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Opens a file with a C stdio mode ("rb", "wb", ...). Null when it cannot be opened, with
// errno set. The one way the programs and add-ons open a file by name.
std::FILE* OpenFile(const std::string& path, const char* mode);

// A way of opening files that the calling thread's OpenFile asks first: it returns true when it
// took the path, with the stream in *out (null, errno set, when it refused the file), or false
// to leave the path to OpenFile. Installed for the calling thread, one thread at a time (a
// server confines the files a request names); returns the calling thread's hook it replaces.
using OpenFileHook =
    std::function<bool(const std::string& path, const char* mode, std::FILE** out)>;
OpenFileHook SetThreadOpenFileHook(OpenFileHook hook);
// True with *out when the calling thread's hook took the path.
bool OpenedByThreadHook(const std::string& path, const char* mode, std::FILE** out);

// The whole content of a file, read as bytes.
enum class ReadResult { Ok, CannotOpen, CannotRead };
ReadResult ReadFileText(const std::string& path, std::string* text);

// Creates a new file whose name is `prefix` followed by a unique suffix, open for writing;
// its name goes to *path. Null when no file can be created there.
std::FILE* CreateUniqueFile(const std::string& prefix, std::string* path);

// Writing through the descriptor of an open stream (large outputs bypass the stream's buffer):
// the descriptor, one write (the count written, or -1 with errno set), writes that bypass the
// page cache (false where the system has none for the file; always on Windows), and memory
// aligned for them.
int FileNumber(std::FILE* stream);
long long WriteSome(int fd, const char* data, size_t size);
bool SetDirectWrites(int fd, bool on);
void* AllocateAligned(size_t alignment, size_t size);
void FreeAligned(void* memory);

// Renames a file, replacing the target when it exists.
bool RenameReplacing(const std::string& from, const std::string& to);
bool RemoveFile(const std::string& path);

bool IsDirectory(const std::string& path);
// Creates one folder; true when it exists afterwards (also when it existed before).
bool MakeDirectory(const std::string& path);

// Whether the character separates folders in a path: '/' everywhere, and '\' on Windows.
bool IsPathSeparator(char c);
// Position of the last folder separator of the path; npos when there is none.
size_t LastPathSeparator(const std::string& path);

// Whether the stream goes to a terminal (a console on Windows).
bool IsTerminal(std::FILE* stream);

// The program's arguments as UTF-8 (on Windows read again from the wide command line, since
// argv holds them in the local code page).
std::vector<std::string> Utf8Arguments(int argc, char** argv);

}  // namespace platform
