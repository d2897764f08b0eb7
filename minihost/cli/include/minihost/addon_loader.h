// Loading add-on libraries into the stand-in host. An add-on is named by its name, found as
// lib<Name>.so (Windows: <Name>.dll) in the add-on folder (by default the build's library
// folder, ../lib next to the minihost program), by the file name of its library in that folder,
// or by a path (a name with a folder separator). Loading calls the library's one
// export InitTecAddOn113, through which the add-on registers itself, its menu entries, macro
// command handlers and listeners with the host (kept in the host state). A library is loaded
// and initialised once; later requests for it succeed without a second initialisation.
//
// An add-on names no host library: its host operations are bound, with immediate binding, to
// those of the host library that minihost links (loaded with the program, so in the process's
// global scope). An add-on calling an operation the host lacks fails to load, naming it.
#pragma once

#include <string>

namespace minihost {

// Folder searched for add-ons given by name.
std::string AddOnFolder();
void SetAddOnFolder(const std::string& folder);

// Path of the library for an add-on name or path.
std::string AddOnLibraryPath(const std::string& nameOrPath);

// Loads and initialises the add-on; false with a message that says what failed.
bool LoadAddOn(const std::string& nameOrPath, std::string* error);

}  // namespace minihost
