// Loading shared libraries (dlopen on Linux, LoadLibraryW on Windows) and the program's own
// folder.
#pragma once

#include <string>

namespace platform {

// File name of a library called `name`: libNAME.so on Linux, NAME.dll on Windows.
std::string LibraryFileName(const std::string& name);
// Whether the file name ends like a library of this platform.
bool IsLibraryFileName(const std::string& fileName);

// Loads a library by path; null with the system's reason in *error.
void* OpenLibrary(const std::string& path, std::string* error);
void* LibrarySymbol(void* library, const char* name);
void CloseLibrary(void* library);

// The absolute path of an existing file, with links resolved on Linux; empty when missing.
std::string CanonicalPath(const std::string& path);
// Folder of the running program.
std::string ProgramFolder();

}  // namespace platform
