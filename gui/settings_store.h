// The settings store: the saved part of the parameter set, restored when the dialog opens and
// saved when it closes. Linux: a settings file in the host's home directory and, when a layout
// is current, beside the layout. Windows: the registry key Software\TecPlot\Sabrevane of the
// current user.
#pragma once

#include <string>

// Name of the settings file.
constexpr const char* kSettingsFileName = "Sabrevane.ini";

// Restore: from the settings file beside the current layout (or, when the host reports no base
// path for it, in the home directory); nothing without a current layout. Windows: the key.
void Read_ini();
// Save: into the home directory and, when a layout is current, beside it as well. Windows: the
// key.
void Write_ini();

// The settings file in a directory: the directory and the file name joined by the platform
// separator (one separator, also when the directory text ends with one). Empty when the path
// would not fit a 1024-character buffer.
std::string SettingsPath(const std::string& directory);
// The name earlier versions used: the directory text followed by a backslash and the file
// name, on every platform. Restores read it when the settings file itself is absent.
std::string LegacySettingsPath(const std::string& directory);

// One settings file: read by line position (a missing or unreadable file changes nothing; a
// field that does not convert keeps its value, as does every later field of its line) and
// write (49 lines, no line end after the last; a file that cannot be created is skipped).
void read_txt_ini(const std::string& path);
void write_txt_ini(const std::string& path);
// The text write_txt_ini writes for the current parameters.
std::string SettingsText();
