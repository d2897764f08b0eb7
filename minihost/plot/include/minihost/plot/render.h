// Draws a Scene with cairo as SVG or PNG, in memory.
#pragma once

#include <string>

#include "minihost/plot/scene.h"

namespace minihost::plot {

// The scene as an SVG document (size in pixels) or PNG bytes; false with a message when cairo
// reports an error.
bool RenderSvg(const Scene& scene, std::string* out, std::string* error);
bool RenderPng(const Scene& scene, std::string* out, std::string* error);

}  // namespace minihost::plot
