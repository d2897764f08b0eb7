// A picture as a list of drawing primitives in page coordinates (pixels, origin top left, y
// down). The picture builders (Mohr circles, stereonets, profiles, maps) fill a Scene from
// their numbers without any graphics library; the renderer (render.h) draws it
// with cairo or writes it as SVG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace minihost::plot {

struct Colour {
  double r = 0, g = 0, b = 0, a = 1;  // 0 to 1
};

struct Point {
  double x = 0, y = 0;
};

struct Stroke {
  Colour colour;
  double width = 1.0;
  std::vector<double> dash;  // on/off lengths; empty for a solid line
};

// An open or closed polyline; filled when fill.a > 0, stroked when stroke.width > 0.
struct PathShape {
  std::vector<Point> points;
  bool closed = false;
  Stroke stroke;
  Colour fill{0, 0, 0, 0};
};

// A circle or an arc from angle a0 to a1 (radians, counter-clockwise on the page as the eye
// sees it, 0 pointing right).
struct ArcShape {
  Point centre;
  double radius = 0;
  double a0 = 0, a1 = 6.283185307179586;
  Stroke stroke;
  Colour fill{0, 0, 0, 0};
};

// The region inside an outer circle and outside inner circles (even-odd rule), filled; every
// circle is cut to the page half above its centre when upperHalf is set.
struct RingShape {
  Point outerCentre;
  double outerRadius = 0;
  std::vector<Point> innerCentres;
  std::vector<double> innerRadii;
  bool upperHalf = false;
  Colour fill;
};

enum class HAlign { Left, Centre, Right };
enum class VAlign { Top, Middle, Baseline, Bottom };

struct TextShape {
  Point at;
  std::string text;  // UTF-8
  double size = 12;  // pixels
  bool bold = false;
  HAlign h = HAlign::Left;
  VAlign v = VAlign::Baseline;
  double angleDeg = 0;  // counter-clockwise as the eye sees it (90: reads upward)
  Colour colour;
};

// A raster of RGBA pixels (row 0 at the top), scaled into a page rectangle and optionally
// clipped to a circle. smooth chooses bilinear rather than nearest-pixel scaling.
struct ImageShape {
  double x = 0, y = 0, w = 0, h = 0;
  int columns = 0, rows = 0;
  std::vector<Colour> pixels;  // rows * columns, row by row
  bool clipToCircle = false;
  Point clipCentre;
  double clipRadius = 0;
  bool smooth = true;
};

// One primitive; the scene draws them in order.
struct Shape {
  enum class Kind { Path, Arc, Ring, Text, Image } kind = Kind::Path;
  PathShape path;
  ArcShape arc;
  RingShape ring;
  TextShape text;
  ImageShape image;
};

struct Scene {
  int width = 800, height = 600;
  Colour background{1, 1, 1, 1};
  std::vector<Shape> shapes;

  void Add(PathShape p);
  void Add(ArcShape a);
  void Add(RingShape r);
  void Add(TextShape t);
  void Add(ImageShape i);
  // Shorthands.
  void Line(Point a, Point b, const Stroke& s);
  void Text(Point at, const std::string& text, double size, HAlign h = HAlign::Left,
            VAlign v = VAlign::Baseline, double angleDeg = 0, bool bold = false);
};

}  // namespace minihost::plot
