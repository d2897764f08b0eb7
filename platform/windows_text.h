// UTF-8 and UTF-16 text for the wide Windows API (Windows builds only).
#pragma once

#include <windows.h>

#include <string>

namespace platform {

// UTF-8 to UTF-16. Text that is not valid UTF-8 is taken in the local code page, as a
// Windows program would have read it.
inline std::wstring Widen(const std::string& text) {
  if (text.empty()) return std::wstring();
  UINT page = CP_UTF8;
  int n =
      MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), nullptr, 0);
  if (n <= 0) {
    page = CP_ACP;
    n = MultiByteToWideChar(page, 0, text.data(), int(text.size()), nullptr, 0);
  }
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(page, 0, text.data(), int(text.size()), wide.data(), n);
  return wide;
}

inline std::string Narrow(const wchar_t* text, int length = -1) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string narrow(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, narrow.data(), n, nullptr, nullptr);
  if (length < 0) narrow.pop_back();  // the terminating zero
  return narrow;
}

}  // namespace platform
