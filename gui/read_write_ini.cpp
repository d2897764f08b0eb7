#include "gui/read_write_ini.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/globals.h"
#include "common/line_reader.h"
#include "common/parameter_pages.h"
#include "host/tecutil.h"
#include "platform/files.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

constexpr size_t kPathBufferSize = 1024;

// One value of a settings line: an integer, a switch (an integer that is 0 or 1) or a double
// parameter.
struct Field {
  int32_t* integer = nullptr;
  double* real = nullptr;
  bool toggle = false;
  double initial = 0;  // what a file without the field's line gives it
};
// A stored integer that the field accepts: a switch only takes 0 or 1, since any other value
// would show as on while counting as off.
bool Accepts(const Field& f, long v) {
  return !f.toggle || v == 0 || v == 1;
}

// The field of a parameter of the page tables.
Field FieldOf(const PageParam& p) {
  return Field{p.integer, p.real, p.kind == ParamKind::Toggle, p.initial};
}

// A line of the settings file: a fixed text, or the values written on it.
struct Line {
  const char* text;
  std::vector<Field> fields;
};

const char* TimeStamp() {
  // When this source file was last modified, in the form "Thu Feb 20 13:38:09 2020".
  return __TIMESTAMP__;
}

// The file's lines from the page tables: the title, then every section ("[page N]", its
// lines, each a heading and the values written on it), sections apart by an empty line. A
// line keeps its place for good: new lines only ever come after the last section.
std::vector<Line> Layout() {
  static const std::string title =
      std::string("['Sabrevane' configuration file (") + TimeStamp() + ")]";
  std::vector<Line> lines = {{title.c_str(), {}}};
  for (int section = 1; section <= NumSettingsSections(); ++section) {
    lines.push_back({"", {}});
    lines.push_back({SettingsSectionTitle(section), {}});
    for (int line = 1;; ++line) {
      Line values{nullptr, {}};
      const char* heading = nullptr;
      for (const ParamPage& page : ParameterPages())
        for (const PageParam& p : page.params) {
          if (p.settingsSection != section || p.settingsLine != line) continue;
          heading = p.settingsHeading;
          values.fields.push_back(FieldOf(p));
        }
      if (values.fields.empty()) break;
      lines.push_back({heading, {}});
      lines.push_back(values);
    }
  }
  return lines;
}

// Converts the fields of one value line in order; stops at the first that does not convert.
void ReadFields(const std::string& text, const std::vector<Field>& fields) {
  const char* p = text.c_str();
  for (const Field& f : fields) {
    char* end = nullptr;
    errno = 0;
    if (f.integer) {
      const long v = std::strtol(p, &end, 10);
      if (end == p || errno == ERANGE || v < INT32_MIN || v > INT32_MAX || !Accepts(f, v)) return;
      *f.integer = static_cast<int32_t>(v);
    } else {
      const double v = std::strtod(p, &end);
      if (end == p) return;
      *f.real = v;
    }
    p = end;
  }
}

#ifndef _WIN32
// Where the Linux store keeps its files.

// A string the host returned, released here; false for a null one.
bool HostString(char* s, std::string* out) {
  if (!s) return false;
  *out = s;
  TecUtilStringDealloc(&s);
  return true;
}

// The directory of a layout file the host named (released here); false when the host reports
// no base path for it.
bool BaseDirectory(char* layout, std::string* directory) {
  char* base = TecUtilGetBasePath(layout);
  TecUtilStringDealloc(&layout);
  return HostString(base, directory) && !directory->empty();
}

// The directory of the current layout file; false when no layout is current or it has no
// base path.
bool LayoutDirectory(std::string* directory) {
  char* layout = TecUtilGetCurLayoutFName();
  return layout && BaseDirectory(layout, directory);
}

bool HomeDirectory(std::string* directory) {
  return HostString(TecUtilTecplotGetHomeDirectory(), directory) && !directory->empty();
}

bool FileExists(const std::string& path) {
  std::FILE* f = platform::OpenFile(path, "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

// Restores from a directory: its settings file, or the file of the earlier name.
void ReadFrom(const std::string& directory) {
  const std::string path = SettingsPath(directory);
  if (!path.empty() && FileExists(path)) {
    read_txt_ini(path);
    return;
  }
  const std::string legacy = LegacySettingsPath(directory);
  if (!legacy.empty()) read_txt_ini(legacy);
}

void WriteTo(const std::string& directory) {
  const std::string path = SettingsPath(directory);
  if (!path.empty()) write_txt_ini(path);
}
#endif

}  // namespace

std::string SettingsPath(const std::string& directory) {
#ifdef _WIN32
  const bool endsWithSeparator =
      !directory.empty() && (directory.back() == '\\' || directory.back() == '/');
  const char* separator = "\\";
#else
  const bool endsWithSeparator = !directory.empty() && directory.back() == '/';
  const char* separator = "/";
#endif
  std::string path = directory + (endsWithSeparator ? "" : separator) + kSettingsFileName;
  return path.size() < kPathBufferSize ? path : std::string();
}

std::string LegacySettingsPath(const std::string& directory) {
  std::string path = directory + "\\" + kSettingsFileName;
  return path.size() < kPathBufferSize ? path : std::string();
}

void read_txt_ini(const std::string& path) {
  LineReader in(path.c_str());
  if (!in.IsOpen()) return;
  const std::vector<Line> layout = Layout();
  std::string text;
  size_t line = 0;
  for (; line < layout.size() && in.Next(text); ++line) {
    if (!layout[line].fields.empty()) ReadFields(text, layout[line].fields);
  }
  // A file of an earlier build ends before the lines added since: those take their initial
  // values. Lines past the layout (a later build's) are not read.
  for (; line < layout.size(); ++line)
    for (const Field& f : layout[line].fields) {
      if (f.integer) *f.integer = static_cast<int32_t>(f.initial);
      if (f.real) *f.real = f.initial;
    }
}

std::string SettingsText() {
  std::string out;
  const std::vector<Line> layout = Layout();
  for (size_t line = 0; line < layout.size(); ++line) {
    if (line) out += '\n';
    if (layout[line].text) {
      out += layout[line].text;
      continue;
    }
    bool first = true;
    for (const Field& f : layout[line].fields) {
      char buf[64];
      if (f.integer) {
        std::snprintf(buf, sizeof buf, "%4i", *f.integer);
      } else {
        std::snprintf(buf, sizeof buf, "%16.8e", *f.real);
      }
      if (!first) out += ' ';
      out += buf;
      first = false;
    }
  }
  return out;
}

void write_txt_ini(const std::string& path) {
  std::FILE* out = platform::OpenFile(path, "wb");
  if (out == nullptr) return;
  const std::string text = SettingsText();
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
}

#ifndef _WIN32

void Read_ini() {
  char* layout = TecUtilGetCurLayoutFName();
  if (!layout) return;
  std::string directory;
  if (BaseDirectory(layout, &directory)) {
    ReadFrom(directory);
    return;
  }
  if (HomeDirectory(&directory)) ReadFrom(directory);
}

void Write_ini() {
  std::string directory;
  if (HomeDirectory(&directory)) WriteTo(directory);
  if (LayoutDirectory(&directory)) WriteTo(directory);
}

#else  // _WIN32: the registry key of the current user

namespace {

const wchar_t* const kSettingsKey = L"Software\\TecPlot\\Sabrevane";

// One value of the key: its name and the parameter, in the order the key is read and written.
struct RegistryValue {
  std::wstring name;
  Field field;
};

// Every parameter the registry holds, from the page tables.
std::vector<RegistryValue> RegistryValues() {
  std::vector<RegistryValue> values;
  for (const ParamPage& page : ParameterPages())
    for (const PageParam& p : page.params) {
      if (!p.registryName) continue;
      const std::string name = p.registryName;
      values.push_back({std::wstring(name.begin(), name.end()), FieldOf(p)});
    }
  return values;
}

bool OpenSettingsKey(HKEY* key) {
  DWORD disposition = 0;
  return RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                         KEY_ALL_ACCESS, nullptr, key, &disposition) == ERROR_SUCCESS;
}

}  // namespace

// Restore: every value that is there with its type and size sets its parameter; a value that
// is missing, of another type or of another size leaves the parameter as it is.
void Read_ini() {
  HKEY key;
  if (!OpenSettingsKey(&key)) return;
  for (const RegistryValue& v : RegistryValues()) {
    const DWORD expectedType = v.field.integer ? REG_DWORD : REG_BINARY;
    BYTE buffer[8];
    DWORD size = v.field.integer ? 4 : 8, type = 0;
    const DWORD expectedSize = size;
    if (RegQueryValueExW(key, v.name.c_str(), nullptr, &type, buffer, &size) != ERROR_SUCCESS ||
        type != expectedType || size != expectedSize)
      continue;
    if (v.field.integer) {
      DWORD value;
      std::memcpy(&value, buffer, sizeof value);
      if (Accepts(v.field, static_cast<int32_t>(value)))
        *v.field.integer = static_cast<int32_t>(value);
    } else {
      std::memcpy(v.field.real, buffer, sizeof(double));
    }
  }
  RegCloseKey(key);
}

void Write_ini() {
  HKEY key;
  if (!OpenSettingsKey(&key)) return;
  for (const RegistryValue& v : RegistryValues()) {
    if (v.field.integer) {
      const DWORD value = static_cast<DWORD>(*v.field.integer);
      RegSetValueExW(key, v.name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                     sizeof value);
    } else {
      const double value = *v.field.real;
      RegSetValueExW(key, v.name.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(&value),
                     sizeof value);
    }
  }
  RegCloseKey(key);
}

#endif
