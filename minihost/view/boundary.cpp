/*
 * Reduces a zone to what can be drawn: triangles, or line segments for one-dimensional zones, with
 * the element each one came from. ExtractSurface checks the zone's size and connectivity first,
 * then hands it to the routine for its type, which feeds polygons or lines to a Builder; those
 * routines index arrays without further checks and rely on that order. The Builder works in node
 * numbers until Finish renumbers the used nodes as vertices. SurfaceCache keeps results per
 * connectivity, so repeated requests for an unchanged zone skip the extraction.
 */
#include "minihost/view/boundary.h"

#include <algorithm>
#include <array>
#include <limits>

namespace minihost::view {
namespace {

// Marks an unused node in Finish and an empty corner slot in VolumeBoundary. ExtractSurface
// refuses zones with more nodes than an eighth of this value, so no node number equals it.
constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

// Corners of the faces of the classic volume elements, each face wound outwards.
constexpr int kTetFaces[4][4] = {{0, 2, 1, -1}, {0, 1, 3, -1}, {1, 2, 3, -1}, {0, 3, 2, -1}};
// Corners 0 to 3 go round one end and 4 to 7 round the other, with corner i + 4 joined to corner i
// by an edge.
constexpr int kBrickFaces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                   {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};

// Collects polygons over node numbers, then numbers the nodes they use as vertices.
class Builder {
 public:
  explicit Builder(ZoneSurface* out) : out_(out) {}

  // A face as a fan of triangles; corners repeated next to each other (a collapsed edge of
  // a brick drawn as a wedge or a tetrahedron) are dropped first.
  void Polygon(const uint32_t* nodes, size_t count, uint32_t elem) {
    // Rings of up to eight corners stay on the stack, so the usual faces need no heap allocation.
    std::array<uint32_t, 8> small;
    std::vector<uint32_t> large;
    uint32_t* ring = small.data();
    if (count > small.size()) {
      large.resize(count);
      ring = large.data();
    }
    // A wedge stored as the brick 0 1 2 2 3 4 5 5 has a face 0 2 2 1, which shrinks to the
    // triangle 0 2 1, and a face 2 2 5 5, which shrinks to 2 5 and is dropped as having no area.
    // The second loop removes repeats across the end of the ring.
    size_t n = 0;
    for (size_t i = 0; i < count; ++i)
      if (n == 0 || ring[n - 1] != nodes[i]) ring[n++] = nodes[i];
    while (n > 1 && ring[n - 1] == ring[0]) --n;
    if (n < 3) return;
    // Counts polygons, not triangles: a quadrilateral adds one here and two triangles below.
    ++out_->faces;
    for (size_t i = 1; i + 1 < n; ++i) {
      // The ring 0 1 2 3 becomes 0 1 2 and 0 2 3. The element is pushed once per triangle, so
      // triangleElems stays in step with each group of three entries in triangles.
      out_->triangles.insert(out_->triangles.end(), {ring[0], ring[i], ring[i + 1]});
      out_->triangleElems.push_back(elem);
    }
  }

  void Line(uint32_t a, uint32_t b, uint32_t elem) {
    if (a == b) return;
    out_->lines.insert(out_->lines.end(), {a, b});
    out_->lineElems.push_back(elem);
  }

  // Replaces node numbers by vertex numbers (the used nodes in increasing order).
  void Finish(int64_t nodeCount) {
    // Two passes over one table: the used nodes are first marked 0, then numbered in order. A
    // single triangle 7 2 9 gives vertexNodes 2, 7, 9 and becomes 1 0 2. Must run once, after the
    // last Polygon or Line, because it rewrites the node numbers in place.
    std::vector<uint32_t> vertexOf(static_cast<size_t>(nodeCount), kNone);
    for (uint32_t n : out_->triangles) vertexOf[n] = 0;
    for (uint32_t n : out_->lines) vertexOf[n] = 0;
    uint32_t next = 0;
    for (size_t n = 0; n < vertexOf.size(); ++n) {
      if (vertexOf[n] == kNone) continue;
      vertexOf[n] = next++;
      out_->vertexNodes.push_back(static_cast<uint32_t>(n));
    }
    for (uint32_t& n : out_->triangles) n = vertexOf[n];
    for (uint32_t& n : out_->lines) n = vertexOf[n];
  }

 private:
  ZoneSurface* out_;
};

// Establishes that stored node numbers lie in 0 to count - 1, which the 32-bit casts and the table
// in Finish depend on. The message counts nodes from 1.
bool CheckNodes(const std::vector<int64_t>& nodes, int64_t count, std::string* error) {
  for (int64_t n : nodes)
    if (n < 0 || n >= count) {
      *error =
          "its connectivity names node " + std::to_string(n + 1) + " of " + std::to_string(count);
      return false;
    }
  return true;
}

// Faces of tetrahedra and bricks: a face is on the boundary when no other element has a face
// with the same corners. Faces are sorted into buckets by their smallest corner and compared
// within a bucket, in time linear in the number of faces.
void VolumeBoundary(const Zone& zone, Builder* b) {
  const Connectivity& c = *zone.conn;
  const bool tet = zone.type == ZoneType_FETetra;
  const int facesPerElem = tet ? 4 : 6;
  const int cornersPerFace = tet ? 3 : 4;
  const auto& table = tet ? kTetFaces : kBrickFaces;
  const int64_t elems = zone.NumElems();
  const int32_t stride = c.nodesPerElem;

  // The corners of a face sorted, duplicates removed; false for a face of fewer than three.
  auto key = [&](int64_t elem, int face, uint32_t k[4]) {
    const int64_t* corners = &c.nodes[static_cast<size_t>(elem * stride)];
    uint32_t v[4];
    for (int i = 0; i < cornersPerFace; ++i) v[i] = static_cast<uint32_t>(corners[table[face][i]]);
    std::sort(v, v + cornersPerFace);
    int n = 0;
    // The corners 8 3 3 5 sort to 3 3 5 8 and give the key 3 5 8 kNone. A collapsed quadrilateral
    // therefore matches a neighbour's triangle with the same corners, whatever the order or the
    // starting corner.
    for (int i = 0; i < cornersPerFace; ++i)
      if (n == 0 || k[n - 1] != v[i]) k[n++] = v[i];
    for (int i = n; i < 4; ++i) k[i] = kNone;
    return n >= 3;
  };

  // The smallest corner is not stored because it is the bucket the record lies in. The face field
  // packs element * facesPerElem + face, which is taken apart again by division and remainder.
  struct Record {
    uint32_t k1, k2, k3, face;
  };
  const size_t nodes = static_cast<size_t>(zone.NumNodes());
  // Counting sort: one pass counts the faces of each bucket at index + 1, and the running sum
  // turns the counts into start positions. Counts of 2, 0 and 3 give starts 0, 2, 2, 5. The second
  // pass must call key in the same way, or records would land outside their bucket.
  std::vector<uint32_t> start(nodes + 1, 0);
  uint32_t k[4];
  for (int64_t e = 0; e < elems; ++e)
    for (int f = 0; f < facesPerElem; ++f)
      if (key(e, f, k)) ++start[k[0] + 1];
  for (size_t n = 0; n < nodes; ++n) start[n + 1] += start[n];
  std::vector<Record> records(start[nodes]);
  std::vector<uint32_t> fill(start.begin(), start.end() - 1);
  for (int64_t e = 0; e < elems; ++e)
    for (int f = 0; f < facesPerElem; ++f)
      if (key(e, f, k))
        records[fill[k[0]]++] = {k[1], k[2], k[3], static_cast<uint32_t>(e * facesPerElem + f)};
  fill = {};

  std::vector<uint32_t> boundary;
  auto less = [](const Record& a, const Record& b) {
    return a.k1 != b.k1 ? a.k1 < b.k1 : a.k2 != b.k2 ? a.k2 < b.k2 : a.k3 < b.k3;
  };
  auto same = [](const Record& a, const Record& b) {
    return a.k1 == b.k1 && a.k2 == b.k2 && a.k3 == b.k3;
  };
  for (size_t n = 0; n < nodes; ++n) {
    Record* first = records.data() + start[n];
    Record* last = records.data() + start[n + 1];
    std::sort(first, last, less);
    for (Record* r = first; r != last;) {
      Record* end = r + 1;
      while (end != last && same(*r, *end)) ++end;
      // Equal records are neighbours after the sort, so a run of one is a face that belongs to a
      // single element. Longer runs are interior and left out.
      if (end - r == 1) boundary.push_back(r->face);
      r = end;
    }
  }
  records = {};
  // The buckets deliver faces by smallest corner; sorting the packed numbers brings them back to
  // element order.
  std::sort(boundary.begin(), boundary.end());
  for (uint32_t face : boundary) {
    const uint32_t e = face / facesPerElem;
    const int f = static_cast<int>(face % facesPerElem);
    const int64_t* corners = &c.nodes[static_cast<size_t>(int64_t(e) * stride)];
    uint32_t ring[4];
    // The corners are fetched anew because the key was sorted and has lost the winding.
    for (int i = 0; i < cornersPerFace; ++i) ring[i] = static_cast<uint32_t>(corners[table[f][i]]);
    b->Polygon(ring, static_cast<size_t>(cornersPerFace), e);
  }
}

// Polyhedra: the faces with an element on one side only.
void PolyhedronBoundary(const Zone& zone, Builder* b) {
  const Connectivity& c = *zone.conn;
  const size_t faces = c.faceNodeOffsets.empty() ? 0 : c.faceNodeOffsets.size() - 1;
  std::vector<uint32_t> ring;
  for (size_t f = 0; f < faces; ++f) {
    const int64_t left = f < c.leftElems.size() ? c.leftElems[f] : -1;
    const int64_t right = f < c.rightElems.size() ? c.rightElems[f] : -1;
    // Skips faces with elements on both sides and faces with none. A side list shorter than the
    // face table reads as -1, meaning no element.
    if ((left >= 0) == (right >= 0)) continue;
    ring.clear();
    for (int64_t i = c.faceNodeOffsets[f]; i < c.faceNodeOffsets[f + 1]; ++i)
      ring.push_back(static_cast<uint32_t>(c.faceNodes[static_cast<size_t>(i)]));
    b->Polygon(ring.data(), ring.size(), static_cast<uint32_t>(left >= 0 ? left : right));
  }
}

// Polygons of a polygon zone: each element's edges (its faces) chained into a ring.
void PolygonFaces(const Zone& zone, Builder* b) {
  const Connectivity& c = *zone.conn;
  const size_t faces = c.faceNodeOffsets.empty() ? 0 : c.faceNodeOffsets.size() - 1;
  const size_t elems = static_cast<size_t>(zone.NumElems());
  // The same counting scheme as in VolumeBoundary, with one bucket of edges per element. An edge
  // between two elements is counted twice, once for each of them.
  std::vector<uint32_t> start(elems + 1, 0);
  struct Edge {
    uint32_t from, to;
  };
  auto edgeOf = [&](size_t f, Edge* e) {
    if (c.faceNodeOffsets[f + 1] - c.faceNodeOffsets[f] < 2) return false;
    e->from = static_cast<uint32_t>(c.faceNodes[static_cast<size_t>(c.faceNodeOffsets[f])]);
    e->to = static_cast<uint32_t>(c.faceNodes[static_cast<size_t>(c.faceNodeOffsets[f] + 1)]);
    return true;
  };
  auto sides = [&](size_t f, int64_t* left, int64_t* right) {
    *left = f < c.leftElems.size() ? c.leftElems[f] : -1;
    *right = f < c.rightElems.size() ? c.rightElems[f] : -1;
  };
  Edge e;
  int64_t left, right;
  for (size_t f = 0; f < faces; ++f) {
    sides(f, &left, &right);
    if (!edgeOf(f, &e)) continue;
    if (left >= 0 && size_t(left) < elems) ++start[size_t(left) + 1];
    if (right >= 0 && size_t(right) < elems) ++start[size_t(right) + 1];
  }
  for (size_t i = 0; i < elems; ++i) start[i + 1] += start[i];
  std::vector<Edge> edges(start[elems]);
  std::vector<uint32_t> fill(start.begin(), start.end() - 1);
  for (size_t f = 0; f < faces; ++f) {
    sides(f, &left, &right);
    if (!edgeOf(f, &e)) continue;
    if (left >= 0 && size_t(left) < elems) edges[fill[size_t(left)]++] = e;
    // The element on the right sees the edge reversed, so that the edges of one element run head
    // to tail and can be chained.
    if (right >= 0 && size_t(right) < elems) edges[fill[size_t(right)]++] = {e.to, e.from};
  }
  std::vector<uint32_t> ring;
  for (size_t el = 0; el < elems; ++el) {
    const Edge* first = edges.data() + start[el];
    const size_t count = start[el + 1] - start[el];
    if (count < 3) continue;
    // Follows the edges by their start node. With 4-7, 9-4 and 7-9 the ring starts at 4, takes 7,
    // then 9, and stops when 4 comes round again. The step count bounds the walk if the edges
    // never return to the start, and a missing successor ends it early.
    ring.assign(1, first[0].from);
    uint32_t at = first[0].to;
    for (size_t step = 1; step < count && at != ring[0]; ++step) {
      ring.push_back(at);
      const Edge* next =
          std::find_if(first, first + count, [&](const Edge& x) { return x.from == at; });
      if (next == first + count) break;
      at = next->to;
    }
    b->Polygon(ring.data(), ring.size(), static_cast<uint32_t>(el));
  }
}

// Triangles and quadrilaterals: every element is a face; line segments: every element a line.
void ClassicFaces(const Zone& zone, Builder* b) {
  const Connectivity& c = *zone.conn;
  const int64_t elems = zone.NumElems();
  const int32_t stride = c.nodesPerElem;
  uint32_t ring[4];
  for (int64_t e = 0; e < elems; ++e) {
    const int64_t* corners = &c.nodes[static_cast<size_t>(e * stride)];
    for (int32_t i = 0; i < stride && i < 4; ++i) ring[i] = static_cast<uint32_t>(corners[i]);
    if (zone.type == ZoneType_FELineSeg)
      b->Line(ring[0], ring[1], static_cast<uint32_t>(e));
    else
      b->Polygon(ring, static_cast<size_t>(stride), static_cast<uint32_t>(e));
  }
}

// Ordered zones: an I-line, an IJ-sheet, or the six sides of an IJK-block. The element of a
// cell is its first corner, where the host keeps an ordered zone's cell values.
void OrderedFaces(const Zone& zone, Builder* b) {
  const int64_t I = std::max<int64_t>(zone.iMax, 1), J = std::max<int64_t>(zone.jMax, 1),
                K = std::max<int64_t>(zone.kMax, 1);
  auto node = [&](int64_t i, int64_t j, int64_t k) {
    return static_cast<uint32_t>(i + I * (j + J * k));
  };
  if (J == 1 && K == 1) {
    for (int64_t i = 0; i + 1 < I; ++i) b->Line(node(i, 0, 0), node(i + 1, 0, 0), node(i, 0, 0));
    return;
  }
  // The quads of the sheet where one index is fixed, the other two run over their ranges.
  auto sheet = [&](int axis, int64_t fixed) {
    const int64_t na = axis == 0 ? J : I, nb = axis == 2 ? J : K;
    for (int64_t a = 0; a + 1 < na; ++a)
      for (int64_t c = 0; c + 1 < nb; ++c) {
        auto at = [&](int64_t u, int64_t v) {
          return axis == 0 ? node(fixed, u, v) : axis == 1 ? node(u, fixed, v) : node(u, v, fixed);
        };
        const uint32_t ring[4] = {at(a, c), at(a + 1, c), at(a + 1, c + 1), at(a, c + 1)};
        b->Polygon(ring, 4, std::min({ring[0], ring[1], ring[2], ring[3]}));
      }
  };
  // With one flat direction the zone is a single sheet; going on to the six sides would draw that
  // sheet twice, as its own front and back.
  if (K == 1) return sheet(2, 0);
  if (J == 1) return sheet(1, 0);
  if (I == 1) return sheet(0, 0);
  for (int axis = 0; axis < 3; ++axis) {
    const int64_t n = axis == 0 ? I : axis == 1 ? J : K;
    sheet(axis, 0);
    sheet(axis, n - 1);
  }
}

}  // namespace

bool ExtractSurface(const Zone& zone, ZoneSurface* out, std::string* error) {
  *out = ZoneSurface();
  const int64_t nodes = zone.NumNodes();
  // Vertex and element numbers travel as 32-bit integers; one value stays free as a marker.
  const int64_t limit = int64_t(std::numeric_limits<uint32_t>::max()) / 8;
  // The division by 8 leaves room for the packed face numbers of VolumeBoundary: six faces for
  // each of at most 536870911 elements is 3221225466, still within 32 bits.
  if (nodes > limit || zone.NumElems() > limit) {
    *error = "zone '" + zone.name + "' is too large to draw";
    return false;
  }
  if (zone.IsFiniteElement() && !zone.conn) {
    *error = "zone '" + zone.name + "' has no connectivity";
    return false;
  }
  if (zone.IsFiniteElement()) {
    const Connectivity& c = *zone.conn;
    std::string bad;
    const bool faceBased = zone.type == ZoneType_FEPolygon || zone.type == ZoneType_FEPolyhedron;
    if (!CheckNodes(faceBased ? c.faceNodes : c.nodes, nodes, &bad)) {
      *error = "zone '" + zone.name + "': " + bad;
      return false;
    }
    const int32_t corners = CornersPerElem(zone.type);
    // Ensures that elems * stride stays inside the node list and that ClassicFaces fills its
    // four-corner ring completely.
    if (!faceBased && (c.nodesPerElem != corners ||
                       c.nodes.size() < static_cast<size_t>(zone.NumElems() * corners))) {
      *error = "zone '" + zone.name + "' has an incomplete connectivity";
      return false;
    }
    if (faceBased) {
      const auto& o = c.faceNodeOffsets;
      // Offsets must not decrease and must end within faceNodes, since the face routines loop
      // between neighbouring offsets without looking at the size again.
      for (size_t f = 0; f + 1 < o.size(); ++f)
        if (o[f] < 0 || o[f + 1] < o[f] || static_cast<size_t>(o[f + 1]) > c.faceNodes.size()) {
          *error = "zone '" + zone.name + "' has an inconsistent face table";
          return false;
        }
    }
  }
  Builder b(out);
  switch (zone.type) {
    case ZoneType_FETetra:
    case ZoneType_FEBrick:
      out->kind = SurfaceKind::Volume;
      VolumeBoundary(zone, &b);
      break;
    case ZoneType_FEPolyhedron:
      out->kind = SurfaceKind::Volume;
      PolyhedronBoundary(zone, &b);
      break;
    case ZoneType_FEPolygon:
      PolygonFaces(zone, &b);
      break;
    case ZoneType_FETriangle:
    case ZoneType_FEQuad:
      ClassicFaces(zone, &b);
      break;
    case ZoneType_FELineSeg:
      out->kind = SurfaceKind::Lines;
      ClassicFaces(zone, &b);
      break;
    case ZoneType_Ordered:
      OrderedFaces(zone, &b);
      out->kind = zone.jMax <= 1 && zone.kMax <= 1                  ? SurfaceKind::Lines
                  : zone.iMax > 1 && zone.jMax > 1 && zone.kMax > 1 ? SurfaceKind::Volume
                                                                    : SurfaceKind::Surface;
      break;
    default:
      *error = "zone '" + zone.name + "' is of a type that cannot be drawn";
      return false;
  }
  // Only now do the triangles and lines index vertexNodes; before this they hold the zone's node
  // numbers.
  b.Finish(nodes);
  return true;
}

// Returns a shared surface, so a caller can keep it after the cache has replaced its entry. A null
// result comes with the reason in *error.
std::shared_ptr<const ZoneSurface> SurfaceCache::Get(const Zone& zone, std::string* error) {
  auto compute = [&]() -> std::shared_ptr<const ZoneSurface> {
    auto surface = std::make_shared<ZoneSurface>();
    ++extractions_;
    if (!ExtractSurface(zone, surface.get(), error)) return nullptr;
    return surface;
  };
  if (!zone.conn) return compute();  // ordered zones: quick, and nothing to key them by
  Entry& e = entries_[zone.conn.get()];
  // The key is a plain address, which a new connectivity may reuse after the old one is freed. The
  // weak pointer detects that, the revision detects edits in place, and the type and sizes detect
  // a zone that reads the same connectivity differently.
  if (e.surface && e.conn.lock() == zone.conn && e.revision == zone.conn->revision &&
      e.type == zone.type && e.nodes == zone.NumNodes() && e.iMax == zone.iMax &&
      e.jMax == zone.jMax && e.kMax == zone.kMax)
    return e.surface;
  // Connectivities that went away leave their entries behind; drop them now.
  for (auto it = entries_.begin(); it != entries_.end();)
    it = it->second.conn.expired() && it->first != zone.conn.get() ? entries_.erase(it)
                                                                   : std::next(it);
  Entry& fresh = entries_[zone.conn.get()];
  fresh = Entry{zone.conn, zone.conn->revision, zone.type, zone.NumNodes(),
                zone.iMax, zone.jMax,           zone.kMax, compute()};
  // Failures are not kept, so the next request tries again and reports its error again.
  if (!fresh.surface) {
    entries_.erase(zone.conn.get());
    return nullptr;
  }
  return fresh.surface;
}

}  // namespace minihost::view
