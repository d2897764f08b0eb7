// The files of the page (web/), built with npm and compiled into minihost, so that the program
// serves them from anywhere.
#pragma once

#include <cstddef>
#include <string>

namespace minihost {

struct WebAsset {
  const char* path;  // "/", "/app.js", ...
  const char* contentType;
  const unsigned char* data;
  size_t size;
};

// The asset served at a path; null for none.
const WebAsset* FindWebAsset(const std::string& path);

}  // namespace minihost
