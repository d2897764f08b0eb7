// The settings key of the current user (Windows): removed so that a test starts like a first
// use, and its values read back as they are stored.
#pragma once

#ifdef _WIN32
#include <windows.h>

#include <cstring>
#include <limits>
#include <vector>

namespace settingskey {

constexpr const wchar_t* kPath = L"Software\\TecPlot\\Sabrevane";

inline void Remove() {
  RegDeleteTreeW(HKEY_CURRENT_USER, kPath);
  RegDeleteKeyW(HKEY_CURRENT_USER, kPath);
}

// A stored value: its type and bytes; false when the key or the value is missing.
struct Stored {
  DWORD type = 0;
  std::vector<unsigned char> bytes;
};
inline bool Get(const wchar_t* name, Stored* out) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD size = 0;
  LONG r = RegQueryValueExW(key, name, nullptr, &out->type, nullptr, &size);
  if (r == ERROR_SUCCESS) {
    out->bytes.resize(size);
    r = RegQueryValueExW(key, name, nullptr, &out->type, out->bytes.data(), &size);
  }
  RegCloseKey(key);
  return r == ERROR_SUCCESS;
}

inline bool Set(const wchar_t* name, DWORD type, const void* bytes, DWORD size) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return false;
  const LONG r = RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(bytes), size);
  RegCloseKey(key);
  return r == ERROR_SUCCESS;
}

inline bool Delete(const wchar_t* name) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kPath, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
    return false;
  const LONG r = RegDeleteValueW(key, name);
  RegCloseKey(key);
  return r == ERROR_SUCCESS;
}

// A REG_BINARY double; NaN when it is missing or not 8 bytes of REG_BINARY.
inline double Double(const wchar_t* name) {
  Stored s;
  double v = std::numeric_limits<double>::quiet_NaN();
  if (Get(name, &s) && s.type == REG_BINARY && s.bytes.size() == sizeof v)
    std::memcpy(&v, s.bytes.data(), sizeof v);
  return v;
}

}  // namespace settingskey
#endif
