/*
 * Answers a named request about a loaded data set with an SVG picture, JSON for one node, or
 * packed arrays for drawing a zone. Answer handles "plot" first, since it needs no zone, then
 * checks the zone number that the other requests share and branches on the name. The parameter
 * helpers fill in the finished error reply themselves, so a caller just returns it when they give
 * false. Zone, node, element and variable numbers are 1-based in requests and replies and become
 * 0-based indexes before data is read.
 */
#include "minihost/page_views.h"

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "kernels/no_value.h"
#include "minihost/page_host.h"
#include "minihost/plot/plot.h"
#include "minihost/view/section.h"
#include "minihost/view/view_data.h"

namespace minihost {
namespace {

using nlohmann::json;

ViewReply Error(int status, const std::string& text) {
  return {status, "application/json; charset=utf-8", JsonText(json({{"error", text}}))};
}

// A 1-based number parameter in 1..count; false with the reply for a missing or bad one.
bool NumberParam(const std::map<std::string, std::string>& params, const char* name, int64_t count,
                 int64_t* out, ViewReply* reply) {
  // A missing or empty parameter gets 400, while a value that matches nothing in the data gets
  // 404. *out is written only on success.
  const auto it = params.find(name);
  if (it == params.end() || it->second.empty()) {
    *reply = Error(400, std::string("The request names no ") + name + ".");
    return false;
  }
  char* end = nullptr;
  const long long v = std::strtoll(it->second.c_str(), &end, 10);
  // The whole text must be a number: "3x" stops at the x and is refused. A number too large for
  // long long is clamped by strtoll and then fails the range test, and a count of 0 refuses every
  // number.
  if (*end != '\0' || v < 1 || v > count) {
    *reply = Error(404, std::string("No ") + name + " " + it->second + " (there are " +
                            std::to_string(count) + ").");
    return false;
  }
  *out = v;
  return true;
}

// JSON has no NaN or infinity, so those become null.
json Number(double v) {
  return std::isfinite(v) ? json(v) : json(nullptr);
}

// A finite number parameter; false with the reply for a missing or bad one.
bool RealParam(const std::map<std::string, std::string>& params, const char* name, double* out,
               ViewReply* reply) {
  const auto it = params.find(name);
  char* end = nullptr;
  const double v = it == params.end() ? 0 : std::strtod(it->second.c_str(), &end);
  // For a missing parameter `end` is still null, so that test must come before *end is read.
  // strtod also accepts "inf" and "nan", which is why the value is tested as well.
  if (it == params.end() || it->second.empty() || *end != '\0' || !std::isfinite(v)) {
    *reply = Error(400, std::string("The request needs a number ") + name + ".");
    return false;
  }
  *out = v;
  return true;
}

bool IsVolume(const Zone& z) {
  return z.type == ZoneType_FEBrick || z.type == ZoneType_FETetra ||
         z.type == ZoneType_FEPolyhedron;
}

// Gives null unless the variable is nodal and has a value for every node of the zone, so callers
// can index the result by any valid node without further checks. The pointer refers to the zone's
// own storage.
const ValueVector* Coordinate(const DataSet& data, const Zone& z, const char* name) {
  const int32_t v = data.FindVar(name);
  if (v < 0 || static_cast<size_t>(v) >= z.vars.size()) return nullptr;
  const FieldStore* f = z.vars[static_cast<size_t>(v)].data.get();
  return f && f->location == ValueLocation_Nodal &&
                 f->values.size() >= static_cast<size_t>(z.NumNodes())
             ? &f->values
             : nullptr;
}

// The node of the volume zone of the same step (solution time) nearest to a node of a surface
// or line zone, as {zone, zoneName, node, distance} (1-based numbers); a volume zone's node is
// its own. Null without a volume zone or coordinates.
json VolumeNode(const DataSet& data, int32_t zone, int64_t node) {
  const Zone& z = data.zones[static_cast<size_t>(zone)];
  if (IsVolume(z))
    return {{"zone", zone + 1}, {"zoneName", z.name}, {"node", node + 1}, {"distance", 0.0}};
  const ValueVector* at[3] = {Coordinate(data, z, "X"), Coordinate(data, z, "Y"),
                              Coordinate(data, z, "Z")};
  if (!at[0] || !at[1] || !at[2]) return nullptr;
  for (size_t v = 0; v < data.zones.size(); ++v) {
    const Zone& volume = data.zones[v];
    // Times are compared exactly. The first volume zone that yields a node wins, even if a later
    // one has a closer node.
    if (!IsVolume(volume) || volume.solutionTime != z.solutionTime) continue;
    const ValueVector* xyz[3] = {Coordinate(data, volume, "X"), Coordinate(data, volume, "Y"),
                                 Coordinate(data, volume, "Z")};
    if (!xyz[0] || !xyz[1] || !xyz[2]) continue;
    double best = INFINITY;
    int64_t nearest = -1;
    // Squared distances are enough to compare, so the root is taken once at the end: offsets 3, 4,
    // 0 give d = 25 and a reported distance of 5. A tie keeps the lower node, and a NaN distance
    // is never less than `best`, so it is passed over.
    for (int64_t n = 0; n < volume.NumNodes(); ++n) {
      double d = 0;
      for (int k = 0; k < 3; ++k) {
        const double delta =
            (*xyz[k])[static_cast<size_t>(n)] - (*at[k])[static_cast<size_t>(node)];
        d += delta * delta;
      }
      if (d < best) {
        best = d;
        nearest = n;
      }
    }
    // `nearest` is still -1 when the zone has no nodes or no usable distance; the search then goes
    // on to the next zone.
    if (nearest >= 0)
      return {{"zone", v + 1},
              {"zoneName", volume.name},
              {"node", nearest + 1},
              {"distance", std::sqrt(best)}};
  }
  return nullptr;
}

}  // namespace

// Splits at blanks outside quotes. Quoted and plain pieces that touch form one word: a"b c"d gives
// the single word ab cd.
bool SplitOptionWords(const std::string& text, std::vector<std::string>* words,
                      std::string* error) {
  words->clear();
  std::string word;
  bool inWord = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '"' || ch == '\'') {
      // Only the same kind of quote closes, so the other kind is plain text inside, and no
      // character escapes a quote.
      const size_t close = text.find(ch, i + 1);
      if (close == std::string::npos) {
        *error = std::string("The options have an unclosed ") + ch + " quote.";
        return false;
      }
      word += text.substr(i + 1, close - i - 1);
      // Set even when nothing stands between the quotes, so that "" yields an empty word instead
      // of vanishing.
      inWord = true;
      i = close;
    } else if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') {
      if (inWord) words->push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += ch;
      inWord = true;
    }
  }
  if (inWord) words->push_back(word);
  return true;
}

ViewReply ViewService::Answer(const std::string& what,
                              const std::map<std::string, std::string>& params,
                              const DataSet& data) {
  if (what == "plot") {
    plot::PlotKind kind;
    const auto k = params.find("kind");
    if (k == params.end() || !plot::PlotKindOf(k->second, &kind))
      return Error(400, "Unknown picture '" + (k == params.end() ? "" : k->second) +
                            "' (mohr, stereonet, profile, map).");
    std::vector<std::string> words;
    std::string error;
    const auto a = params.find("args");
    if (!SplitOptionWords(a == params.end() ? "" : a->second, &words, &error))
      return Error(400, error);
    plot::PlotRequest request;
    if (!plot::ParsePlotArgs(kind, words, &request, nullptr, nullptr, &error))
      return Error(400, error);
    const std::string svg = plot::RenderPlotSvg(request, data, &error);
    // An empty picture is how the renderer signals failure; `error` then holds the reason.
    if (svg.empty()) return Error(400, error);
    return {200, "image/svg+xml", svg};
  }

  ViewReply reply;
  int64_t zoneNumber = 0;
  // This runs before the request name is known to be valid, so an unknown name with a bad zone
  // gets the zone's error.
  if (!NumberParam(params, "zone", static_cast<int64_t>(data.zones.size()), &zoneNumber, &reply))
    return reply;
  const int32_t zone = static_cast<int32_t>(zoneNumber - 1);
  const Zone& z = data.zones[static_cast<size_t>(zone)];

  if (what == "view/node") {
    int64_t node = 0;
    if (!NumberParam(params, "node", z.NumNodes(), &node, &reply)) return reply;
    int64_t elem = 0;
    // The element is optional. Valid numbers start at 1, so 0 can stand for "none given" from here
    // on.
    if (params.count("elem") && !NumberParam(params, "elem", z.NumElems(), &elem, &reply))
      return reply;
    json values = json::array();
    for (size_t v = 0; v < data.varNames.size() && v < z.vars.size(); ++v) {
      const FieldStore* f = z.vars[v].data.get();
      // Nodal variables are read at the node and others at the element: node 7 reads index 6.
      // Without an element the latter get -1 and so a null value.
      const int64_t index = !f                                   ? -1
                            : f->location == ValueLocation_Nodal ? node - 1
                            : elem > 0                           ? elem - 1
                                                                 : -1;
      // No value where the zone does not hold the variable, or holds a no-value marker.
      const bool held = f && z.HoldsVar(v) && index >= 0 &&
                        static_cast<size_t>(index) < f->values.size() &&
                        !IsNoResult(f->values[static_cast<size_t>(index)]);
      // "held" says whether the zone carries the variable; "value" can be null even then, for a
      // no-value marker, a non-finite number or a cell variable asked for without an element.
      values.push_back(
          {{"name", data.varNames[v]},
           {"location", f && f->location == ValueLocation_CellCentered ? "cell" : "node"},
           {"held", f && z.HoldsVar(v)},
           {"value", held ? Number(f->values[static_cast<size_t>(index)]) : json()}});
    }
    json body = {{"zone", zoneNumber}, {"zoneName", z.name}, {"node", node}, {"values", values}};
    if (elem > 0) body["elem"] = elem;
    const json volume = VolumeNode(data, zone, node - 1);
    if (!volume.is_null()) body["volume"] = volume;
    return {200, "application/json; charset=utf-8", JsonText(body)};
  }

  std::string error;
  // Handled before the surface is fetched, because a section is cut from the data set and the zone
  // directly.
  if (what == "view/section") {
    view::SectionPlane plane;
    const char* names[6] = {"px", "py", "pz", "nx", "ny", "nz"};
    for (int k = 0; k < 6; ++k)
      if (!RealParam(params, names[k], k < 3 ? &plane.point[k] : &plane.normal[k - 3], &reply))
        return reply;
    int64_t var = 0;
    const auto v = params.find("var");
    // An absent variable or "0" leaves var at 0, which is passed on as index -1; var=3 is passed
    // as 2.
    if (v != params.end() && v->second != "0" &&
        !NumberParam(params, "var", static_cast<int64_t>(data.varNames.size()), &var, &reply))
      return reply;
    const auto g = params.find("glyphs");
    view::BinaryArrays arrays;
    if (!view::SectionArrays(data, zone, static_cast<int32_t>(var - 1), plane,
                             g != params.end() && g->second == "1", &arrays, &error))
      return Error(400, error + ".");
    return {200, "application/octet-stream", arrays.Bytes()};
  }
  // Geometry and values are built from the same cached surface. The shared pointer keeps it alive
  // until the reply is built, whatever the cache does meanwhile.
  const std::shared_ptr<const view::ZoneSurface> surface = cache_.Get(z, &error);
  if (!surface)
    return Error(400, "Zone " + std::to_string(zoneNumber) + " cannot be drawn: " + error + ".");
  view::BinaryArrays arrays;
  if (what == "view/geometry") {
    if (!view::GeometryArrays(data, zone, *surface, &arrays, &error))
      return Error(400, error + ".");
  } else if (what == "view/values") {
    int64_t var = 0;
    if (!NumberParam(params, "var", static_cast<int64_t>(data.varNames.size()), &var, &reply))
      return reply;
    if (!view::ValueArrays(data, zone, static_cast<int32_t>(var - 1), *surface, &arrays, &error))
      return Error(400, error + ".");
  } else {
    return Error(404, "Nothing at /api/" + what + ".");
  }
  return {200, "application/octet-stream", arrays.Bytes()};
}

}  // namespace minihost
