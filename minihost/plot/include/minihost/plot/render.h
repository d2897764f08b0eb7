// Draws a Scene as PNG with cairo, or writes it as an SVG document whose labels stay text
// (cairo's SVG surface would turn them into glyph outlines), in memory.
#pragma once

#include <string>

#include "minihost/plot/scene.h"

namespace minihost::plot {

// The scene as an SVG document (size in pixels; raster images embedded as PNG) or PNG bytes;
// false with a message when cairo reports an error.
bool RenderSvg(const Scene& scene, std::string* out, std::string* error);
bool RenderPng(const Scene& scene, std::string* out, std::string* error);

}  // namespace minihost::plot
