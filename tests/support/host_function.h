// The host library's own definition of a host operation that a test program defines in front of
// it (to refuse or fail a call, and otherwise pass it on).
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

template <typename Function>
Function HostFunction(const char* name) {
#ifdef _WIN32
  // The export of the host DLL; the test's own definition serves the code linked into it.
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"sabrehost.dll"), name)));
#else
  // The next definition after the test program's own: the host library's.
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
#endif
}
