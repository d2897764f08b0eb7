/*
 * Renders a Scene either to PNG bytes through cairo or to SVG text written directly. Both entry
 * points check the picture size first, empty the output string, paint the background and then take
 * the shapes in list order, so later shapes cover earlier ones. Each kind of shape has a cairo
 * function and an SvgWriter counterpart that share conventions for angles, text placement and ring
 * holes; a change to one needs the same change in the other for the pictures to agree. Images go
 * through one common conversion to a cairo surface, which the SVG route embeds as base64 PNG.
 */
#include "minihost/plot/render.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace minihost::plot {
namespace {

constexpr double kPi = 3.141592653589793;
// Both outputs name this font; the SVG adds fallbacks after it.
const char kFont[] = "DejaVu Sans";

void SetColour(cairo_t* cr, const Colour& c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// The dash pattern persists in the cairo context, so it is set for solid lines too: an empty list
// passes a count of 0, which turns off the dashes of an earlier shape.
void ApplyStroke(cairo_t* cr, const Stroke& s) {
  SetColour(cr, s.colour);
  cairo_set_line_width(cr, s.width);
  cairo_set_dash(cr, s.dash.empty() ? nullptr : s.dash.data(), static_cast<int>(s.dash.size()), 0);
}

// Fills and then strokes the current path as the shape asks.
void FillAndStroke(cairo_t* cr, const Colour& fill, const Stroke& stroke) {
  // cairo_fill consumes the path, so the preserving form is needed when a stroke is to follow.
  if (fill.a > 0) {
    SetColour(cr, fill);
    if (stroke.width > 0)
      cairo_fill_preserve(cr);
    else
      cairo_fill(cr);
  }
  if (stroke.width > 0) {
    ApplyStroke(cr, stroke);
    cairo_stroke(cr);
  }
  // With neither fill nor stroke the path would still be pending and would join the next shape.
  cairo_new_path(cr);
}

// An open path is filled as if it were closed, in cairo and in SVG alike; the closed flag decides
// whether the last edge is stroked.
void DrawPath(cairo_t* cr, const PathShape& p) {
  if (p.points.empty()) return;
  cairo_move_to(cr, p.points[0].x, p.points[0].y);
  for (size_t i = 1; i < p.points.size(); ++i) cairo_line_to(cr, p.points[i].x, p.points[i].y);
  if (p.closed) cairo_close_path(cr);
  FillAndStroke(cr, p.fill, p.stroke);
}

// Angles of the scene count counter-clockwise as the eye sees it; cairo's y axis points down.
void DrawArc(cairo_t* cr, const ArcShape& a) {
  // Without a new sub-path cairo would draw a line from the current point to the start of the arc.
  cairo_new_sub_path(cr);
  // Negating the angles flips them for the downward y axis: 0 to pi/2 becomes 0 to -pi/2, which
  // runs from the right-hand point to the top.
  cairo_arc_negative(cr, a.centre.x, a.centre.y, a.radius, -a.a0, -a.a1);
  FillAndStroke(cr, a.fill, a.stroke);
}

// Adds a closed outline to the current path without drawing it. The upper half runs over the top
// from right to left and is closed along the diameter.
void RingCircle(cairo_t* cr, Point c, double r, bool upper) {
  cairo_new_sub_path(cr);
  if (upper) {
    cairo_arc_negative(cr, c.x, c.y, r, 0, -kPi);
    cairo_close_path(cr);
  } else {
    cairo_arc(cr, c.x, c.y, r, 0, 2 * kPi);
    cairo_close_path(cr);
  }
}

void DrawRing(cairo_t* cr, const RingShape& r) {
  cairo_save(cr);
  // Under the even-odd rule a point inside the outer circle and one inner circle is crossed twice
  // and stays unpainted, whatever the direction of the circles. The save and restore keep the rule
  // from reaching later shapes.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  RingCircle(cr, r.outerCentre, r.outerRadius, r.upperHalf);
  // innerRadii must hold a radius for each inner centre.
  for (size_t i = 0; i < r.innerCentres.size(); ++i)
    RingCircle(cr, r.innerCentres[i], r.innerRadii[i], r.upperHalf);
  SetColour(cr, r.fill);
  cairo_fill(cr);
  cairo_restore(cr);
}

void DrawText(cairo_t* cr, const TextShape& t) {
  if (t.text.empty()) return;
  cairo_save(cr);
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL,
                         t.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, t.size);
  cairo_text_extents_t te;
  // Measured after the font and size are set, since the extents depend on both. Alignment uses the
  // advance, which counts surrounding spaces, not the width of the ink.
  cairo_text_extents(cr, t.text.c_str(), &te);
  double dx = 0, dy = 0;
  switch (t.h) {
    case HAlign::Left:
      dx = 0;
      break;
    case HAlign::Centre:
      dx = -te.x_advance / 2;
      break;
    case HAlign::Right:
      dx = -te.x_advance;
      break;
  }
  // Vertical placement from the font's ascent and descent, so that labels of one row line up
  // whatever their letters.
  const double ascent = t.size * 0.76, descent = t.size * 0.24;
  // For size 10 the ascent is 7.6 and the descent 2.4, so the baseline moves by 7.6 for Top, 2.6
  // for Middle, 0 for Baseline and -2.4 for Bottom.
  switch (t.v) {
    case VAlign::Top:
      dy = ascent;
      break;
    case VAlign::Middle:
      dy = (ascent - descent) / 2;
      break;
    case VAlign::Baseline:
      dy = 0;
      break;
    case VAlign::Bottom:
      dy = -descent;
      break;
  }
  // Moving to the anchor before turning makes the text rotate about it, and dx and dy then apply
  // along the turned text. The angle is negated because cairo's positive rotation looks clockwise.
  cairo_translate(cr, t.at.x, t.at.y);
  cairo_rotate(cr, -t.angleDeg * kPi / 180);
  cairo_move_to(cr, dx, dy);
  SetColour(cr, t.colour);
  cairo_show_text(cr, t.text.c_str());
  cairo_restore(cr);
}

// Clamps to 0 to 1 and rounds to the nearest step, so 0.5 gives 127.5 and then 128.
uint8_t Channel(double v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// The pixels of an image as a cairo surface; null when the image is empty or malformed.
cairo_surface_t* ImageSurface(const ImageShape& im) {
  // The pixel count must match exactly, since the loop below indexes without further checks. The
  // product is formed in size_t so that large dimensions do not overflow int.
  if (im.columns <= 0 || im.rows <= 0 ||
      im.pixels.size() != static_cast<size_t>(im.columns) * im.rows)
    return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, im.columns, im.rows);
  // Cairo reports failure through an error surface, not a null pointer. On success the caller owns
  // the surface and must destroy it.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  // Cairo requires a flush before its pixels are accessed directly and a mark_dirty after they
  // change.
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int r = 0; r < im.rows; ++r) {
    // The stride is in bytes and may exceed four per column, so rows are located by it.
    uint32_t* row = reinterpret_cast<uint32_t*>(data + r * stride);
    for (int c = 0; c < im.columns; ++c) {
      const Colour& p = im.pixels[static_cast<size_t>(r) * im.columns + c];
      // Premultiplied alpha, native-endian 32-bit words.
      const uint32_t a = Channel(p.a);
      // Colours are multiplied by alpha before rounding: pure red at alpha 0.5 gives a = 128 and
      // rr = 128, the word 0x80800000.
      const uint32_t rr = Channel(p.r * p.a), gg = Channel(p.g * p.a), bb = Channel(p.b * p.a);
      row[c] = (a << 24) | (rr << 16) | (gg << 8) | bb;
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

void DrawImage(cairo_t* cr, const ImageShape& im) {
  cairo_surface_t* s = ImageSurface(im);
  if (!s) return;
  cairo_save(cr);
  // The circle and rectangle clips intersect. Both are set before the translation and scaling, so
  // they are in scene coordinates.
  if (im.clipToCircle) {
    cairo_new_path(cr);
    cairo_arc(cr, im.clipCentre.x, im.clipCentre.y, im.clipRadius, 0, 2 * kPi);
    cairo_clip(cr);
  }
  cairo_rectangle(cr, im.x, im.y, im.w, im.h);
  cairo_clip(cr);
  cairo_translate(cr, im.x, im.y);
  // After this one unit is one image pixel: 50 columns over a width of 100 are scaled by 2.
  // ImageSurface has already ruled out zero columns and rows.
  cairo_scale(cr, im.w / im.columns, im.h / im.rows);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_pattern_t* pat = cairo_get_source(cr);
  // The pattern belongs to the context and is not destroyed here. Padding repeats the border
  // pixels, so bilinear smoothing does not fade the edges into transparency.
  cairo_pattern_set_filter(pat, im.smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
  cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(s);
}

// Join and cap are set once for all shapes; the drawing functions do not change them.
void Draw(cairo_t* cr, const Scene& scene) {
  SetColour(cr, scene.background);
  cairo_paint(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (const Shape& s : scene.shapes) {
    switch (s.kind) {
      case Shape::Kind::Path:
        DrawPath(cr, s.path);
        break;
      case Shape::Kind::Arc:
        DrawArc(cr, s.arc);
        break;
      case Shape::Kind::Ring:
        DrawRing(cr, s.ring);
        break;
      case Shape::Kind::Text:
        DrawText(cr, s.text);
        break;
      case Shape::Kind::Image:
        DrawImage(cr, s.image);
        break;
    }
  }
}

// Cairo may deliver the PNG in several pieces, so each is appended; the target string must start
// out empty.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Leaves *error untouched on success.
bool Check(cairo_status_t status, std::string* error) {
  if (status == CAIRO_STATUS_SUCCESS) return true;
  *error = std::string("cannot draw the picture: ") + cairo_status_to_string(status);
  return false;
}

bool ValidSize(const Scene& scene, std::string* error) {
  if (scene.width >= 1 && scene.height >= 1 && scene.width <= 20000 && scene.height <= 20000)
    return true;
  *error = "picture size " + std::to_string(scene.width) + " x " + std::to_string(scene.height) +
           " is outside 1 to 20000 pixels";
  return false;
}

}  // namespace

namespace {

// The SVG document is written from the scene here rather than through cairo's SVG surface,
// which turns every text into glyph outlines: labels stay text that a reader can select,
// search and edit, and the fonts are the reader's. Raster images go in as PNG data.
class SvgWriter {
 public:
  // The writer keeps a reference, so the string must outlive it.
  explicit SvgWriter(std::string* out) : out_(*out) {}

  // Failure shows just in *error: after a failed image the document stops without its closing tag,
  // and the caller has to test the message.
  void Document(const Scene& scene, std::string* error) {
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out_ +=
        "<svg xmlns=\"http://www.w3.org/2000/svg\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
        std::to_string(scene.width) + "px\" height=\"" + std::to_string(scene.height) +
        "px\" viewBox=\"0 0 " + std::to_string(scene.width) + " " + std::to_string(scene.height) +
        "\" font-family=\"'" + kFont + "', Verdana, sans-serif\">\n";
    out_ += "<rect width=\"100%\" height=\"100%\"" + Fill(scene.background) + "/>\n";
    for (const Shape& s : scene.shapes) {
      switch (s.kind) {
        case Shape::Kind::Path:
          Path(s.path);
          break;
        case Shape::Kind::Arc:
          Arc(s.arc);
          break;
        case Shape::Kind::Ring:
          Ring(s.ring);
          break;
        case Shape::Kind::Text:
          Text(s.text);
          break;
        case Shape::Kind::Image:
          if (!Image(s.image, error)) return;
          break;
      }
    }
    out_ += "</svg>\n";
  }

 private:
  // Writes at most two decimals: 12.50 becomes 12.5, 100.00 becomes 100 and -0.001 becomes 0. The
  // decimal point stops the trimming from eating zeros of the whole part. Values that are not
  // finite are written as 0.
  static std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", std::isfinite(v) ? v : 0.0);
    std::string t = buf;
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t == "-0" ? "0" : t;
  }
  static std::string Rgb(const Colour& c) {
    return "rgb(" + std::to_string(Channel(c.r)) + "," + std::to_string(Channel(c.g)) + "," +
           std::to_string(Channel(c.b)) + ")";
  }
  // The explicit "none" is needed because SVG fills with black by default.
  static std::string Fill(const Colour& c) {
    if (!(c.a > 0)) return " fill=\"none\"";
    return " fill=\"" + Rgb(c) + "\"" + (c.a < 1 ? " fill-opacity=\"" + Num3(c.a) + "\"" : "");
  }
  // Three significant digits for opacities: 0.004 survives here, while Num would round it to 0.
  static std::string Num3(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", v);
    return buf;
  }
  // An invisible stroke needs no attributes, since SVG does not stroke by default.
  static std::string StrokeOf(const Stroke& s) {
    if (!(s.width > 0) || !(s.colour.a > 0)) return "";
    std::string t = " stroke=\"" + Rgb(s.colour) + "\" stroke-width=\"" + Num(s.width) +
                    "\" stroke-linejoin=\"round\"";
    if (s.colour.a < 1) t += " stroke-opacity=\"" + Num3(s.colour.a) + "\"";
    if (!s.dash.empty()) {
      t += " stroke-dasharray=\"";
      for (size_t i = 0; i < s.dash.size(); ++i) t += (i ? "," : "") + Num(s.dash[i]);
      t += "\"";
    }
    return t;
  }
  static std::string Escaped(const std::string& text) {
    std::string t;
    for (char c : text) {
      switch (c) {
        case '&':
          t += "&amp;";
          break;
        case '<':
          t += "&lt;";
          break;
        case '>':
          t += "&gt;";
          break;
        case '"':
          t += "&quot;";
          break;
        default:
          t += c;
      }
    }
    return t;
  }
  // A circle (or its upper half as the eye sees it) as a closed sub-path.
  static std::string Circle(Point c, double r, bool upperHalf) {
    // Two radii, no rotation, small arc, and sweep flag 0 for counter-clockwise. A full circle
    // takes two half arcs, because SVG draws nothing for an arc that ends where it starts.
    const std::string rr = Num(r) + " " + Num(r) + " 0 0 0 ";
    std::string d = "M" + Num(c.x + r) + " " + Num(c.y) + "A" + rr + Num(c.x - r) + " " + Num(c.y);
    if (!upperHalf) d += "A" + rr + Num(c.x + r) + " " + Num(c.y);
    return d + "Z";
  }

  void Path(const PathShape& p) {
    if (p.points.empty()) return;
    std::string d = "M" + Num(p.points[0].x) + " " + Num(p.points[0].y);
    for (size_t i = 1; i < p.points.size(); ++i)
      d += "L" + Num(p.points[i].x) + " " + Num(p.points[i].y);
    if (p.closed) d += "Z";
    out_ += "<path d=\"" + d + "\"" + Fill(p.fill) + StrokeOf(p.stroke) + "/>\n";
  }
  // Angles count counter-clockwise as the eye sees it; SVG's y axis points down, so the
  // counter-clockwise sweep is sweep-flag 0.
  void Arc(const ArcShape& a) {
    std::string d;
    const double span = a.a1 - a.a0;
    // Full turns are taken out first, as their start and end points coincide.
    if (std::fabs(span) >= 2 * kPi - 1e-9) {
      d = Circle(a.centre, a.radius, false);
    } else {
      auto at = [&](double t) {
        return Num(a.centre.x + a.radius * std::cos(t)) + " " +
               Num(a.centre.y - a.radius * std::sin(t));
      };
      // Brings the span into 0 to 2 pi, as cairo_arc_negative does for the raster: -pi/2 becomes 3
      // pi/2, which exceeds pi and sets the large-arc flag.
      const double sweep = std::fmod(std::fmod(span, 2 * kPi) + 2 * kPi, 2 * kPi);
      d = "M" + at(a.a0) + "A" + Num(a.radius) + " " + Num(a.radius) + " 0 " +
          (sweep > kPi ? "1" : "0") + " 0 " + at(a.a1);
    }
    out_ += "<path d=\"" + d + "\"" + Fill(a.fill) + StrokeOf(a.stroke) + "/>\n";
  }
  void Ring(const RingShape& r) {
    // All circles go into one path element, as even-odd holes arise just between sub-paths of the
    // same path.
    std::string d = Circle(r.outerCentre, r.outerRadius, r.upperHalf);
    for (size_t i = 0; i < r.innerCentres.size(); ++i)
      d += Circle(r.innerCentres[i], r.innerRadii[i], r.upperHalf);
    out_ += "<path d=\"" + d + "\" fill-rule=\"evenodd\"" + Fill(r.fill) + "/>\n";
  }
  void Text(const TextShape& t) {
    if (t.text.empty()) return;
    // The same placement as the raster: ascent and descent from the size.
    const double ascent = t.size * 0.76, descent = t.size * 0.24;
    const double dy = t.v == VAlign::Top      ? ascent
                      : t.v == VAlign::Middle ? (ascent - descent) / 2
                      : t.v == VAlign::Bottom ? -descent
                                              : 0;
    const char* anchor = t.h == HAlign::Left ? "start" : t.h == HAlign::Centre ? "middle" : "end";
    out_ += "<text";
    // Turned text is moved to its anchor and then rotated, with dy applied along the turned axes,
    // as in DrawText. Upright text adds dy directly.
    if (t.angleDeg != 0)
      out_ += " transform=\"translate(" + Num(t.at.x) + " " + Num(t.at.y) + ") rotate(" +
              Num(-t.angleDeg) + ")\" x=\"0\" y=\"" + Num(dy) + "\"";
    else
      out_ += " x=\"" + Num(t.at.x) + "\" y=\"" + Num(t.at.y + dy) + "\"";
    // Left alignment and opaque black are SVG defaults and are left out. The xml:space attribute
    // keeps runs of spaces.
    out_ += " font-size=\"" + Num(t.size) + "\"" + (t.bold ? " font-weight=\"bold\"" : "") +
            (t.h == HAlign::Left ? "" : std::string(" text-anchor=\"") + anchor + "\"") +
            (t.colour.r == 0 && t.colour.g == 0 && t.colour.b == 0 && t.colour.a == 1
                 ? ""
                 : Fill(t.colour)) +
            " xml:space=\"preserve\">" + Escaped(t.text) + "</text>\n";
  }
  bool Image(const ImageShape& im, std::string* error);

  std::string& out_;
  // Numbers the clip paths so that their ids are unique within the document.
  int clips_ = 0;
};

}  // namespace

// An empty or malformed image is skipped and counts as success, matching DrawImage; false means
// the PNG could not be written.
bool SvgWriter::Image(const ImageShape& im, std::string* error) {
  cairo_surface_t* s = ImageSurface(im);
  if (!s) return true;
  std::string png;
  const cairo_status_t status = cairo_surface_write_to_png_stream(s, AppendBytes, &png);
  // Destroyed before the status is checked, so that the failure path releases it too.
  cairo_surface_destroy(s);
  if (!Check(status, error)) return false;
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string b64;
  // Four characters for each started group of three bytes: 5 bytes take 8.
  b64.reserve((png.size() + 2) / 3 * 4);
  for (size_t i = 0; i < png.size(); i += 3) {
    // The casts to uint8_t stop bytes above 127 from being sign-extended into the other bits. A
    // last group with the single byte 0x4D gives the six-bit values 19 and 16, so "TQ" and two
    // padding signs.
    const uint32_t n = (uint32_t(uint8_t(png[i])) << 16) |
                       (i + 1 < png.size() ? uint32_t(uint8_t(png[i + 1])) << 8 : 0) |
                       (i + 2 < png.size() ? uint32_t(uint8_t(png[i + 2])) : 0);
    b64 += kDigits[(n >> 18) & 63];
    b64 += kDigits[(n >> 12) & 63];
    b64 += i + 1 < png.size() ? kDigits[(n >> 6) & 63] : '=';
    b64 += i + 2 < png.size() ? kDigits[n & 63] : '=';
  }
  std::string clip;
  if (im.clipToCircle) {
    const std::string id = "clip" + std::to_string(++clips_);
    out_ += "<clipPath id=\"" + id + "\"><circle cx=\"" + Num(im.clipCentre.x) + "\" cy=\"" +
            Num(im.clipCentre.y) + "\" r=\"" + Num(im.clipRadius) + "\"/></clipPath>\n";
    clip = " clip-path=\"url(#" + id + ")\"";
  }
  // Switching off the aspect ratio stretches the image to w by h as the raster's scaling does, and
  // the pixelated setting stands for its nearest-pixel filter.
  out_ += "<image x=\"" + Num(im.x) + "\" y=\"" + Num(im.y) + "\" width=\"" + Num(im.w) +
          "\" height=\"" + Num(im.h) + "\" preserveAspectRatio=\"none\"" + clip +
          (im.smooth ? "" : " image-rendering=\"pixelated\" style=\"image-rendering:pixelated\"") +
          " xlink:href=\"data:image/png;base64," + b64 + "\"/>\n";
  return true;
}

bool RenderSvg(const Scene& scene, std::string* out, std::string* error) {
  if (!ValidSize(scene, error)) return false;
  out->clear();
  // Cleared because an empty message is the sign of success here. After a failure *out may hold
  // part of a document.
  error->clear();
  SvgWriter(out).Document(scene, error);
  return error->empty();
}

bool RenderPng(const Scene& scene, std::string* out, std::string* error) {
  if (!ValidSize(scene, error)) return false;
  out->clear();
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, scene.width, scene.height);
  // Cairo carries errors along in its objects, so a failed surface or drawing step shows up in the
  // one status read after Draw.
  cairo_t* cr = cairo_create(surface);
  Draw(cr, scene);
  cairo_status_t status = cairo_status(cr);
  // The status has been read before the context goes; the surface has its own reference and can
  // still be written.
  cairo_destroy(cr);
  if (status == CAIRO_STATUS_SUCCESS)
    status = cairo_surface_write_to_png_stream(surface, AppendBytes, out);
  cairo_surface_destroy(surface);
  return Check(status, error);
}

}  // namespace minihost::plot
