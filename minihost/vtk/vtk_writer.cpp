#include "minihost/vtk_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <string_view>

#include "minihost/host_threads.h"
#include "minihost/large_file_output.h"
#include "minihost/vtk_format.h"

namespace minihost {

namespace {

// ---- Base64 ------------------------------------------------------------------------------------

uint64_t Base64Length(uint64_t bytes) {
  return (bytes + 2) / 3 * 4;
}

// The two characters of every 12 bits.
struct Base64Pairs {
  char pair[4096][2];
  Base64Pairs() {
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int v = 0; v < 4096; ++v) {
      pair[v][0] = digits[v >> 6];
      pair[v][1] = digits[v & 63];
    }
  }
};
const Base64Pairs kBase64;

// Whole groups of three bytes as four characters each.
char* EncodeTriples(const uint8_t* in, size_t triples, char* out) {
  for (size_t i = 0; i < triples; ++i, in += 3, out += 4) {
    const uint32_t v = (uint32_t{in[0]} << 16) | (uint32_t{in[1]} << 8) | in[2];
    std::memcpy(out, kBase64.pair[v >> 12], 2);
    std::memcpy(out + 2, kBase64.pair[v & 0xfff], 2);
  }
  return out;
}

// One base64 run into the writer: the bytes come in pieces of any size, and Finish() ends the
// run with the padding its length needs, so that a reader decodes it as one.
class Base64Run {
 public:
  explicit Base64Run(LargeFileWriter& out) : out_(out) {}

  void Add(const uint8_t* p, size_t n) {
    while (carried_ > 0 && carried_ < 3 && n > 0) {
      carry_[carried_++] = *p++;
      --n;
    }
    if (carried_ == 3) {
      char* at = out_.Reserve(4);
      out_.Commit(EncodeTriples(carry_, 1, at));
      carried_ = 0;
    }
    // The writer takes at most kPiece characters at a time.
    constexpr size_t kPiece = size_t{3} << 20;
    size_t triples = n / 3;
    while (triples > 0) {
      // A failed write ends the output; the rest is not encoded.
      if (!out_.ok()) return;
      const size_t t = std::min(triples, kPiece / 4);
      char* at = out_.Reserve(4 * t);
      out_.Commit(EncodeTriples(p, t, at));
      p += 3 * t;
      n -= 3 * t;
      triples -= t;
    }
    for (; n > 0; --n) carry_[carried_++] = *p++;
  }

  void Finish() {
    if (carried_ == 0) return;
    uint8_t last[3] = {carry_[0], carried_ > 1 ? carry_[1] : uint8_t{0}, 0};
    char text[4];
    EncodeTriples(last, 1, text);
    if (carried_ == 1) text[2] = '=';
    text[3] = '=';
    out_.Put(std::string_view(text, 4));
    carried_ = 0;
  }

 private:
  LargeFileWriter& out_;
  uint8_t carry_[3] = {0, 0, 0};
  size_t carried_ = 0;
};

// ---- One appended array ---------------------------------------------------------------------

// Bytes of an array are made in pieces of this size when they are written or compressed.
constexpr size_t kRawChunk = size_t{1} << 20;
static_assert(kRawChunk % kVtkBlockSize == 0);

struct Block {
  std::string type;  // "Float64", ...
  std::string name;
  int components = 1;
  uint64_t size = 0;  // bytes of the raw array
  // The bytes: borrowed from the data set or held by `keep`, or else made on demand by `make`
  // (bytes [from, from + n) at out; from and n are whole values), so that arrays derived from
  // the data set (points, tensors, conversions) are never held whole.
  const uint8_t* data = nullptr;
  std::shared_ptr<void> keep;
  std::function<void(uint64_t from, size_t n, uint8_t* out)> make;
  // Compressed form: header words and the zlib blocks in order.
  std::vector<uint64_t> zheader;
  std::vector<std::vector<uint8_t>> zblocks;
  uint64_t zsize = 0;   // bytes of the zlib blocks
  uint64_t offset = 0;  // into the appended data

  void Bytes(uint64_t from, size_t n, uint8_t* out) const {
    if (data)
      std::memcpy(out, data + from, n);
    else
      make(from, n, out);
  }
  // Bytes (raw) or characters (base64: header and data, each a run of its own) in the appended
  // data.
  uint64_t AppendedSize(bool base64) const {
    const uint64_t head = zheader.empty() ? 8 : 8 * zheader.size();
    const uint64_t body = zheader.empty() ? size : zsize;
    return base64 ? Base64Length(head) + Base64Length(body) : head + body;
  }
};

template <typename T>
Block Owned(const std::string& type, const std::string& name, int comps, std::vector<T> values) {
  Block b;
  b.type = type;
  b.name = name;
  b.components = comps;
  auto held = std::make_shared<std::vector<T>>(std::move(values));
  b.data = reinterpret_cast<const uint8_t*>(held->data());
  b.size = held->size() * sizeof(T);
  b.keep = held;
  return b;
}

// `count` values of type T, value i being static_cast<T>(get(i)).
template <typename T, typename Get>
Block Made(const std::string& type, const std::string& name, int comps, size_t count, Get get) {
  Block b;
  b.type = type;
  b.name = name;
  b.components = comps;
  b.size = count * sizeof(T);
  b.make = [get](uint64_t from, size_t n, uint8_t* out) {
    const size_t first = static_cast<size_t>(from / sizeof(T)), values = n / sizeof(T);
    for (size_t i = 0; i < values; ++i) {
      const T v = static_cast<T>(get(first + i));
      std::memcpy(out + i * sizeof(T), &v, sizeof(T));
    }
  };
  return b;
}

Block Borrowed(const std::string& name, const ValueVector& values) {
  Block b;
  b.type = "Float64";
  b.name = name;
  b.data = reinterpret_cast<const uint8_t*>(values.data());
  b.size = values.size() * sizeof(double);
  return b;
}

// A field in its own precision. `pick` lists the value indices to take (all when empty); it
// must outlive the block.
Block FieldBlock(const std::string& name, const FieldStore& f, const std::vector<int64_t>& pick) {
  if (pick.empty() && f.type != FieldDataType_Float && f.type != FieldDataType_Int32 &&
      f.type != FieldDataType_Int16 && f.type != FieldDataType_Byte && f.type != FieldDataType_Bit)
    return Borrowed(name, f.values);
  const size_t n = pick.empty() ? f.values.size() : pick.size();
  const double* v = f.values.data();
  const int64_t* at = pick.empty() ? nullptr : pick.data();
  auto get = [v, at](size_t i) { return at ? v[at[i]] : v[i]; };
  switch (f.type) {
    case FieldDataType_Float:
      return Made<float>("Float32", name, 1, n, get);
    case FieldDataType_Int32:
      return Made<int32_t>("Int32", name, 1, n, get);
    case FieldDataType_Int16:
      return Made<int16_t>("Int16", name, 1, n, get);
    case FieldDataType_Byte:
    case FieldDataType_Bit:
      return Made<uint8_t>("UInt8", name, 1, n, get);
    default:
      return Made<double>("Float64", name, 1, n, get);
  }
}

// Compresses the arrays into zlib blocks of kVtkBlockSize, the blocks of all arrays spread
// over the host's threads; only the compressed blocks are kept.
void Compress(const std::vector<Block*>& blocks) {
  struct Task {
    Block* b;
    size_t block;
  };
  std::vector<Task> tasks;
  for (Block* b : blocks) {
    const size_t count = static_cast<size_t>((b->size + kVtkBlockSize - 1) / kVtkBlockSize);
    b->zblocks.assign(count, {});
    b->zheader = {count, kVtkBlockSize, count == 0 ? 0 : b->size - (count - 1) * kVtkBlockSize};
    for (size_t i = 0; i < count; ++i) tasks.push_back({b, i});
  }
  std::atomic<size_t> next{0};
  const int32_t threads =
      static_cast<int32_t>(std::min<size_t>(tasks.size() / 4 + 1, std::max(1, HostThreads())));
  RunOnThreads(threads, [&](int32_t) {
    std::vector<uint8_t> raw(kVtkBlockSize), packed(compressBound(kVtkBlockSize));
    for (size_t t; (t = next.fetch_add(1, std::memory_order_relaxed)) < tasks.size();) {
      Block& b = *tasks[t].b;
      const uint64_t from = tasks[t].block * kVtkBlockSize;
      const size_t len = static_cast<size_t>(std::min<uint64_t>(kVtkBlockSize, b.size - from));
      const uint8_t* in = b.data ? b.data + from : raw.data();
      if (!b.data) b.make(from, len, raw.data());
      uLongf out = static_cast<uLongf>(packed.size());
      compress2(packed.data(), &out, in, static_cast<uLong>(len), Z_DEFAULT_COMPRESSION);
      b.zblocks[tasks[t].block].assign(packed.data(), packed.data() + out);
    }
  });
  for (Block* b : blocks) {
    b->zsize = 0;
    for (const auto& z : b->zblocks) {
      b->zheader.push_back(z.size());
      b->zsize += z.size();
    }
    b->keep.reset();
    b->data = nullptr;
    b->make = nullptr;
  }
}

// Writes the array's appended bytes: its header and the raw bytes, made a chunk at a time, or
// the compressed blocks; in base64, the header is one run and the bytes or blocks another.
void WriteBlock(const Block& b, bool base64, LargeFileWriter& out) {
  const uint64_t size = b.size;
  const std::string_view header =
      b.zheader.empty()
          ? std::string_view(reinterpret_cast<const char*>(&size), 8)
          : std::string_view(reinterpret_cast<const char*>(b.zheader.data()), 8 * b.zheader.size());
  if (base64) {
    Base64Run head(out);
    head.Add(reinterpret_cast<const uint8_t*>(header.data()), header.size());
    head.Finish();
    Base64Run body(out);
    if (!b.zheader.empty()) {
      for (const auto& z : b.zblocks) body.Add(z.data(), z.size());
    } else if (b.data) {
      body.Add(b.data, b.size);
    } else {
      std::vector<uint8_t> chunk(static_cast<size_t>(std::min<uint64_t>(kRawChunk, b.size)));
      for (uint64_t from = 0; from < b.size && out.ok(); from += kRawChunk) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kRawChunk, b.size - from));
        b.make(from, n, chunk.data());
        body.Add(chunk.data(), n);
      }
    }
    body.Finish();
    return;
  }
  out.Put(header);
  if (!b.zheader.empty()) {
    for (const auto& z : b.zblocks) out.Block(z.data(), z.size());
    return;
  }
  if (b.data) {
    out.Block(b.data, b.size);
    return;
  }
  for (uint64_t from = 0; from < b.size && out.ok(); from += kRawChunk) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kRawChunk, b.size - from));
    char* p = out.Reserve(n);
    b.make(from, n, reinterpret_cast<uint8_t*>(p));
    out.Commit(p + n);
  }
}

// ---- XML text ---------------------------------------------------------------------------------

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // Control characters have no place in XML 1.0 text.
        out += (static_cast<unsigned char>(c) < 0x20) ? ' ' : c;
    }
  }
  return out;
}

std::string Number(double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The array's opening tag: appended data at its offset (an empty element), or inline binary
// whose base64 text follows.
std::string ArrayTag(const Block& b, const std::string& indent, bool inlineData) {
  std::string s = indent + "<DataArray type=\"" + b.type + "\" Name=\"" + Escape(b.name) + "\"";
  if (b.components != 1) s += " NumberOfComponents=\"" + std::to_string(b.components) + "\"";
  if (inlineData) return s + " format=\"binary\">";
  return s + " format=\"appended\" offset=\"" + std::to_string(b.offset) + "\"/>\n";
}

template <typename T>
std::string AsciiList(const std::vector<T>& v) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) s += (i ? " " : "") + Number(static_cast<double>(v[i]));
  return s;
}

// ---- Cells of one zone ------------------------------------------------------------------------

struct Cells {
  std::vector<int64_t> connectivity, offsets, faces, faceOffsets;
  std::vector<uint8_t> types;
  bool borrowConnectivity = false;  // the zone's own node list is the connectivity
};

// Faces of every element of a face-based zone: elemFaces[elemStart[e] .. elemStart[e+1]) are
// face numbers, negative (-f-1) where the element is the face's right neighbour.
void FacesPerElem(const Zone& z, std::vector<int64_t>& elemStart, std::vector<int64_t>& elemFaces) {
  const Connectivity& c = *z.conn;
  const int64_t ne = z.jMax;
  const size_t nf = c.faceNodeOffsets.empty() ? 0 : c.faceNodeOffsets.size() - 1;
  elemStart.assign(static_cast<size_t>(ne + 1), 0);
  auto valid = [&](int64_t e) { return e >= 0 && e < ne; };
  for (size_t f = 0; f < nf; ++f) {
    if (f < c.leftElems.size() && valid(c.leftElems[f])) ++elemStart[c.leftElems[f] + 1];
    if (f < c.rightElems.size() && valid(c.rightElems[f])) ++elemStart[c.rightElems[f] + 1];
  }
  for (int64_t e = 0; e < ne; ++e) elemStart[e + 1] += elemStart[e];
  elemFaces.assign(static_cast<size_t>(elemStart[ne]), 0);
  std::vector<int64_t> fill(elemStart.begin(), elemStart.end() - 1);
  for (size_t f = 0; f < nf; ++f) {
    const int64_t fi = static_cast<int64_t>(f);
    if (f < c.leftElems.size() && valid(c.leftElems[f])) elemFaces[fill[c.leftElems[f]]++] = fi;
    if (f < c.rightElems.size() && valid(c.rightElems[f]))
      elemFaces[fill[c.rightElems[f]]++] = -fi - 1;
  }
}

// Nodes of face f as the element sees it: reversed where the element is on the right.
std::vector<int64_t> FaceNodes(const Connectivity& c, int64_t signedFace) {
  const int64_t f = signedFace >= 0 ? signedFace : -signedFace - 1;
  std::vector<int64_t> nodes(c.faceNodes.begin() + c.faceNodeOffsets[f],
                             c.faceNodes.begin() + c.faceNodeOffsets[f + 1]);
  if (signedFace < 0) std::reverse(nodes.begin(), nodes.end());
  return nodes;
}

void PolygonCells(const Zone& z, Cells& out) {
  std::vector<int64_t> start, faces;
  FacesPerElem(z, start, faces);
  const Connectivity& c = *z.conn;
  for (int64_t e = 0; e < z.jMax; ++e) {
    // Chain the element's edges into one loop; edges that do not join are appended as found.
    std::vector<std::vector<int64_t>> edges;
    for (int64_t i = start[e]; i < start[e + 1]; ++i) edges.push_back(FaceNodes(c, faces[i]));
    std::vector<char> used(edges.size(), 0);
    std::vector<int64_t> loop;
    for (size_t k = 0; k < edges.size(); ++k) {
      size_t next = edges.size();
      if (!loop.empty())
        for (size_t j = 0; j < edges.size() && next == edges.size(); ++j)
          if (!used[j] && !edges[j].empty() && edges[j].front() == loop.back()) next = j;
      if (next == edges.size())
        for (size_t j = 0; j < edges.size() && next == edges.size(); ++j)
          if (!used[j]) next = j;
      used[next] = 1;
      const auto& edge = edges[next];
      if (!edge.empty() && !loop.empty() && edge.front() == loop.back())
        loop.insert(loop.end(), edge.begin() + 1, edge.end());
      else
        loop.insert(loop.end(), edge.begin(), edge.end());
    }
    if (loop.size() > 1 && loop.front() == loop.back()) loop.pop_back();
    out.connectivity.insert(out.connectivity.end(), loop.begin(), loop.end());
    out.offsets.push_back(static_cast<int64_t>(out.connectivity.size()));
    out.types.push_back(kVtkPolygon);
  }
}

void PolyhedronCells(const Zone& z, Cells& out) {
  std::vector<int64_t> start, faces;
  FacesPerElem(z, start, faces);
  const Connectivity& c = *z.conn;
  std::vector<int64_t> seen(static_cast<size_t>(std::max<int64_t>(z.iMax, 0)), -1);
  for (int64_t e = 0; e < z.jMax; ++e) {
    out.faces.push_back(start[e + 1] - start[e]);
    for (int64_t i = start[e]; i < start[e + 1]; ++i) {
      const std::vector<int64_t> nodes = FaceNodes(c, faces[i]);
      out.faces.push_back(static_cast<int64_t>(nodes.size()));
      for (int64_t n : nodes) {
        out.faces.push_back(n);
        if (n >= 0 && n < z.iMax && seen[n] != e) {
          seen[n] = e;
          out.connectivity.push_back(n);
        }
      }
    }
    out.offsets.push_back(static_cast<int64_t>(out.connectivity.size()));
    out.faceOffsets.push_back(static_cast<int64_t>(out.faces.size()));
    out.types.push_back(kVtkPolyhedron);
  }
}

// The cells of an ordered zone's grid over its dimensions larger than one, and the node index
// that holds each cell's cell-centred value.
void OrderedCells(const Zone& z, Cells& out, std::vector<int64_t>& cellValueAt) {
  const int64_t n[3] = {std::max<int64_t>(z.iMax, 1), std::max<int64_t>(z.jMax, 1),
                        std::max<int64_t>(z.kMax, 1)};
  int dims[3], nd = 0;
  for (int d = 0; d < 3; ++d)
    if (n[d] > 1) dims[nd++] = d;
  if (nd == 0) return;
  const int64_t stride[3] = {1, n[0], n[0] * n[1]};
  const uint8_t type = nd == 3 ? kVtkHexahedron : nd == 2 ? kVtkQuad : kVtkLine;
  // Corner offsets of one cell in VTK order.
  std::vector<int64_t> corner;
  const int64_t a = stride[dims[0]];
  const int64_t b = nd > 1 ? stride[dims[1]] : 0;
  const int64_t c = nd > 2 ? stride[dims[2]] : 0;
  if (nd == 1) corner = {0, a};
  if (nd == 2) corner = {0, a, a + b, b};
  if (nd == 3) corner = {0, a, a + b, b, c, a + c, a + b + c, b + c};
  for (int64_t k = 0; k < (nd > 2 ? n[dims[2]] - 1 : 1); ++k)
    for (int64_t j = 0; j < (nd > 1 ? n[dims[1]] - 1 : 1); ++j)
      for (int64_t i = 0; i < n[dims[0]] - 1; ++i) {
        const int64_t base = i * a + j * b + k * c;
        for (int64_t off : corner) out.connectivity.push_back(base + off);
        out.offsets.push_back(static_cast<int64_t>(out.connectivity.size()));
        out.types.push_back(type);
        cellValueAt.push_back(base);
      }
}

bool Distinct(std::initializer_list<int64_t> nodes) {
  for (auto a = nodes.begin(); a != nodes.end(); ++a)
    for (auto b = a + 1; b != nodes.end(); ++b)
      if (*a == *b) return false;
  return true;
}

bool BuildCells(const Zone& z, Cells& out, std::vector<int64_t>& cellValueAt) {
  if (!z.IsFiniteElement()) {
    OrderedCells(z, out, cellValueAt);
    return true;
  }
  if (!z.conn) return false;
  if (z.type == ZoneType_FEPolygon) {
    PolygonCells(z, out);
    return true;
  }
  if (z.type == ZoneType_FEPolyhedron) {
    PolyhedronCells(z, out);
    return true;
  }
  const int64_t npe = CornersPerElem(z.type);
  if (npe == 0 || static_cast<int64_t>(z.conn->nodes.size()) != z.jMax * npe) return false;
  const uint8_t type = z.type == ZoneType_FELineSeg    ? kVtkLine
                       : z.type == ZoneType_FETriangle ? kVtkTriangle
                       : z.type == ZoneType_FEQuad     ? kVtkQuad
                       : z.type == ZoneType_FETetra    ? kVtkTetra
                                                       : kVtkHexahedron;
  // Bricks and quadrilaterals with repeated corners are written as the cells they are
  // (wedges, pyramids, tetrahedra, triangles); tetrahedra and triangles only beside other
  // cells, so that a zone of them alone keeps its zone type when read back.
  const int64_t* nodes = z.conn->nodes.data();
  std::vector<uint8_t> kinds(static_cast<size_t>(z.jMax), type);
  bool degenerate = false, whole = false;
  if (z.type == ZoneType_FEBrick || z.type == ZoneType_FEQuad) {
    for (int64_t e = 0; e < z.jMax; ++e) {
      const int64_t* c = nodes + e * npe;
      uint8_t k = type;
      if (z.type == ZoneType_FEQuad) {
        if (c[2] == c[3] && Distinct({c[0], c[1], c[2]})) k = kVtkTriangle;
      } else if (c[4] == c[5] && c[5] == c[6] && c[6] == c[7]) {
        if (c[2] == c[3] && Distinct({c[0], c[1], c[2], c[4]}))
          k = kVtkTetra;
        else if (Distinct({c[0], c[1], c[2], c[3], c[4]}))
          k = kVtkPyramid;
      } else if (c[2] == c[3] && c[6] == c[7] && Distinct({c[0], c[1], c[2], c[4], c[5], c[6]})) {
        k = kVtkWedge;
      }
      kinds[e] = k;
      degenerate |= k != type;
      whole |= k == type || k == kVtkWedge || k == kVtkPyramid;
    }
  }
  if (!degenerate) {
    out.borrowConnectivity = true;
    out.offsets.resize(static_cast<size_t>(z.jMax));
    for (int64_t e = 0; e < z.jMax; ++e) out.offsets[e] = (e + 1) * npe;
    out.types = std::move(kinds);
    return true;
  }
  for (int64_t e = 0; e < z.jMax; ++e) {
    const int64_t* c = nodes + e * npe;
    uint8_t k = kinds[e];
    if (!whole && (k == kVtkTetra || k == kVtkTriangle)) k = type;
    switch (k) {
      case kVtkTriangle:
        out.connectivity.insert(out.connectivity.end(), {c[0], c[1], c[2]});
        break;
      case kVtkTetra:
        out.connectivity.insert(out.connectivity.end(), {c[0], c[1], c[2], c[4]});
        break;
      case kVtkPyramid:
        out.connectivity.insert(out.connectivity.end(), {c[0], c[1], c[2], c[3], c[4]});
        break;
      case kVtkWedge:
        out.connectivity.insert(out.connectivity.end(), {c[0], c[1], c[2], c[4], c[5], c[6]});
        break;
      default:
        out.connectivity.insert(out.connectivity.end(), c, c + npe);
    }
    out.offsets.push_back(static_cast<int64_t>(out.connectivity.size()));
    out.types.push_back(k);
  }
  return true;
}

// ---- One .vtu -------------------------------------------------------------------------------

// What a .vtu of a collection records about the data set beyond its arrays.
struct ZoneContext {
  std::vector<int32_t> shareZones;  // per variable and for the connectivity: 1-based zone or 0
};

bool WriteZoneTo(int fd, const DataSet& data, int32_t zi, const ZoneContext& context,
                 const VtkWriteOptions& options, std::string& what) {
  const Zone& z = data.zones[static_cast<size_t>(zi)];
  const int64_t numPoints = z.NumNodes();
  Cells cells;
  std::vector<int64_t> cellValueAt;
  if (!BuildCells(z, cells, cellValueAt)) {
    what = "zone " + std::to_string(zi + 1) + " has no complete connectivity";
    return false;
  }
  const int64_t numCells = static_cast<int64_t>(cells.types.size());

  // Points from the coordinate variables (zero where one is missing).
  const char* axes[3] = {"X", "Y", "Z"};
  int32_t axisVar[3];
  const double* axis[3] = {nullptr, nullptr, nullptr};
  for (int d = 0; d < 3; ++d) {
    axisVar[d] = data.FindVar(axes[d]);
    if (axisVar[d] < 0 || static_cast<size_t>(axisVar[d]) >= z.vars.size()) continue;
    const FieldStore& f = *z.vars[axisVar[d]].data;
    if (f.location != ValueLocation_Nodal || static_cast<int64_t>(f.values.size()) < numPoints)
      continue;
    axis[d] = f.values.data();
  }
  auto point = [a0 = axis[0], a1 = axis[1], a2 = axis[2]](size_t k) {
    const double* a = k % 3 == 0 ? a0 : k % 3 == 1 ? a1 : a2;
    return a ? a[k / 3] : 0.0;
  };

  std::vector<Block> pointData, cellData;
  std::vector<int32_t> varNumbers;  // points first, then point data, then cell data
  for (int d = 0; d < 3; ++d) varNumbers.push_back(axisVar[d] + 1);
  std::vector<int32_t> cellNumbers;
  for (size_t v = 0; v < data.varNames.size() && v < z.vars.size(); ++v) {
    if (static_cast<int32_t>(v) == axisVar[0] || static_cast<int32_t>(v) == axisVar[1] ||
        static_cast<int32_t>(v) == axisVar[2])
      continue;
    const FieldStore& f = *z.vars[v].data;
    const bool cell = f.location == ValueLocation_CellCentered;
    if (cell && !z.IsFiniteElement()) {
      cellData.push_back(cellValueAt.empty()
                             ? Owned("Float64", data.varNames[v], 1, std::vector<double>{})
                             : FieldBlock(data.varNames[v], f, cellValueAt));
    } else {
      (cell ? cellData : pointData).push_back(FieldBlock(data.varNames[v], f, {}));
    }
    (cell ? cellNumbers : varNumbers).push_back(static_cast<int32_t>(v + 1));
  }
  varNumbers.insert(varNumbers.end(), cellNumbers.begin(), cellNumbers.end());

  // The stress tensor and the SHmax direction as multi-component arrays.
  std::string pointTensor, cellTensor, pointVector, cellVector;
  auto gather = [&](const std::vector<const char*>& names, const std::string& arrayName,
                    std::string& pointName, std::string& cellName) {
    std::vector<const FieldStore*> parts;
    for (const char* n : names) {
      const int32_t v = data.FindVar(n);
      if (v < 0 || static_cast<size_t>(v) >= z.vars.size()) return;
      parts.push_back(z.vars[v].data.get());
    }
    const ValueLocation_e loc = parts[0]->location;
    for (const FieldStore* p : parts)
      if (p->location != loc || p->values.size() != parts[0]->values.size()) return;
    if (loc == ValueLocation_CellCentered && !z.IsFiniteElement()) return;
    const size_t count = parts[0]->values.size(), comps = parts.size();
    std::vector<const double*> columns;
    for (const FieldStore* p : parts) columns.push_back(p->values.data());
    const bool cell = loc == ValueLocation_CellCentered;
    (cell ? cellData : pointData)
        .push_back(
            Made<double>("Float64", arrayName, static_cast<int>(comps), count * comps,
                         [columns, comps](size_t k) { return columns[k % comps][k / comps]; }));
    (cell ? cellName : pointName) = arrayName;
  };
  // VTK's symmetric order: XX, YY, ZZ, XY, YZ, XZ.
  gather({"XX Stress", "YY Stress", "ZZ Stress", "XY Stress", "YZ Stress", "ZX Stress"},
         kVtkStressTensorName, pointTensor, cellTensor);
  gather({"SHx", "SHy", "SHz"}, kVtkShVectorName, pointVector, cellVector);

  std::vector<Block> cellBlocks;
  // Single-precision coordinates stay single.
  bool single = true;
  for (int d = 0; d < 3; ++d)
    single = single && axisVar[d] >= 0 && z.vars[axisVar[d]].data->type == FieldDataType_Float;
  const size_t pointValues = static_cast<size_t>(numPoints * 3);
  Block pts = single ? Made<float>("Float32", "Points", 3, pointValues, point)
                     : Made<double>("Float64", "Points", 3, pointValues, point);
  if (cells.borrowConnectivity) {
    Block b;
    b.type = "Int64";
    b.name = "connectivity";
    b.data = reinterpret_cast<const uint8_t*>(z.conn->nodes.data());
    b.size = z.conn->nodes.size() * sizeof(int64_t);
    cellBlocks.push_back(b);
  } else {
    cellBlocks.push_back(Owned("Int64", "connectivity", 1, std::move(cells.connectivity)));
  }
  cellBlocks.push_back(Owned("Int64", "offsets", 1, std::move(cells.offsets)));
  cellBlocks.push_back(Owned("UInt8", "types", 1, std::move(cells.types)));
  if (z.type == ZoneType_FEPolyhedron) {
    cellBlocks.push_back(Owned("Int64", "faces", 1, std::move(cells.faces)));
    cellBlocks.push_back(Owned("Int64", "faceoffsets", 1, std::move(cells.faceOffsets)));
  }

  std::vector<Block*> all;
  for (auto& b : pointData) all.push_back(&b);
  for (auto& b : cellData) all.push_back(&b);
  all.push_back(&pts);
  for (auto& b : cellBlocks) all.push_back(&b);
  // The blocks follow in the reverse order of their tags: readers that rename offsets as they
  // go and look the next one up by value then always meet the right tag first.
  std::reverse(all.begin(), all.end());
  if (options.compress) Compress(all);
  // Base64: every array inline, its text the element's content; raw: every array appended, at
  // the offset its tag names.
  const bool base64 = options.encoding == VtkEncoding::Base64;
  uint64_t offset = 0;
  for (Block* b : all) {
    b->offset = offset;
    offset += b->AppendedSize(base64);
  }

  // Field data in ascii: a few numbers per zone.
  std::string field;
  auto fieldArray = [&](const char* type, const char* name, const std::string& values,
                        size_t tuples) {
    field += std::string("      <DataArray type=\"") + type + "\" Name=\"" + name +
             "\" NumberOfTuples=\"" + std::to_string(tuples) + "\" format=\"ascii\">" + values +
             "</DataArray>\n";
  };
  fieldArray("Float64", kVtkTimeArray, Number(z.solutionTime), 1);
  fieldArray("Int32", kVtkStrandArray, std::to_string(z.strand), 1);
  fieldArray("Int32", kVtkVariableArray, AsciiList(varNumbers), varNumbers.size());
  if (!context.shareZones.empty())
    fieldArray("Int32", kVtkShareArray, AsciiList(context.shareZones), context.shareZones.size());
  auto codes = [](const std::string& text) {
    return std::vector<int>(reinterpret_cast<const unsigned char*>(text.data()),
                            reinterpret_cast<const unsigned char*>(text.data()) + text.size());
  };
  if (!data.title.empty())
    fieldArray("UInt8", kVtkTitleArray, AsciiList(codes(data.title)), data.title.size());
  if (!z.name.empty())
    fieldArray("UInt8", kVtkZoneNameArray, AsciiList(codes(z.name)), z.name.size());
  // The data set's auxiliary data as string arrays: character codes, each string ended by 0.
  for (const auto& [name, value] : data.auxData)
    if (IsAuxDataName(name))
      field += "      <Array type=\"String\" Name=\"" + name +
               "\" NumberOfTuples=\"1\" format=\"ascii\">" + AsciiList(codes(value + '\0')) +
               "</Array>\n";
  if (!z.IsFiniteElement())
    fieldArray("Int32", kVtkOrderedArray, AsciiList(std::vector<int64_t>{z.iMax, z.jMax, z.kMax}),
               3);

  std::string xml =
      "<?xml version=\"1.0\"?>\n"
      "<VTKFile type=\"UnstructuredGrid\" version=\"1.0\" byte_order=\"LittleEndian\" "
      "header_type=\"UInt64\"";
  if (options.compress) xml += " compressor=\"vtkZLibDataCompressor\"";
  xml += ">\n  <UnstructuredGrid>\n    <FieldData>\n" + field + "    </FieldData>\n";
  xml += "    <Piece NumberOfPoints=\"" + std::to_string(numPoints) + "\" NumberOfCells=\"" +
         std::to_string(numCells) + "\">\n";
  // The tensor and vector named as the section's active ones, for glyphs at once.
  auto section = [](const char* tag, const std::string& tensor, const std::string& vector) {
    std::string s = std::string("      <") + tag;
    if (!tensor.empty()) s += " Tensors=\"" + tensor + "\"";
    if (!vector.empty()) s += " Vectors=\"" + vector + "\"";
    return s + ">\n";
  };
  // The file in order: text, then an array's bytes, then the text after them.
  struct Segment {
    std::string text;
    const Block* block = nullptr;
  };
  std::vector<Segment> segments(1);
  auto array = [&](const Block& b) {
    segments.back().text += ArrayTag(b, "        ", base64);
    if (!base64) return;
    segments.back().block = &b;
    segments.push_back({"</DataArray>\n"});
  };
  segments.back().text = xml + section("PointData", pointTensor, pointVector);
  for (const auto& b : pointData) array(b);
  segments.back().text += "      </PointData>\n" + section("CellData", cellTensor, cellVector);
  for (const auto& b : cellData) array(b);
  segments.back().text += "      </CellData>\n      <Points>\n";
  array(pts);
  segments.back().text += "      </Points>\n      <Cells>\n";
  for (const auto& b : cellBlocks) array(b);
  segments.back().text += "      </Cells>\n    </Piece>\n  </UnstructuredGrid>\n";
  if (base64) {
    segments.back().text += "</VTKFile>\n";
  } else {
    segments.back().text += "  <AppendedData encoding=\"raw\">\n   _";
    for (const Block* b : all) segments.push_back({"", b});
    segments.push_back({"\n  </AppendedData>\n</VTKFile>\n"});
  }
  uint64_t textSize = 0;
  for (const Segment& s : segments) textSize += s.text.size();
  LargeFileWriter out(fd, DirectWriteWorthIt(textSize + offset));
  for (const Segment& s : segments) {
    if (!out.ok()) break;
    out.Put(s.text);
    if (s.block) WriteBlock(*s.block, base64, out);
  }
  if (out.Flush()) return true;
  what = std::string("cannot write: ") + std::strerror(out.err());
  return false;
}

// ---- Files and folders ----------------------------------------------------------------------

std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes a file through a temporary name beside it (or at `path` itself when `direct`).
bool WriteFile(const std::string& path, bool direct,
               const std::function<bool(int, std::string&)>& body, std::string& error) {
  std::string tmp = direct ? path : Folder(path) + "/." + BaseName(path) + ".XXXXXX";
  const int fd = direct ? ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)
                        : ::mkstemp(&tmp[0]);
  if (fd < 0) {
    error = path + ": cannot create the file: " + std::strerror(errno);
    return false;
  }
  std::string what;
  bool ok = false;
  try {
    ok = body(fd, what);
  } catch (...) {
    // Out of memory on the way: no partial file stays behind.
    ::close(fd);
    ::unlink(tmp.c_str());
    throw;
  }
  if (::close(fd) != 0 && ok) {
    what = std::string("cannot write: ") + std::strerror(errno);
    ok = false;
  }
  if (ok && !direct) {
    if (::chmod(tmp.c_str(), 0644) != 0 || std::rename(tmp.c_str(), path.c_str()) != 0) {
      what = std::string("cannot rename the finished file: ") + std::strerror(errno);
      ok = false;
    }
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    error = path + ": " + what;
  }
  return ok;
}

void RemoveTree(const std::string& path) {
  if (DIR* d = ::opendir(path.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      const std::string child = path + "/" + name;
      struct stat st;
      if (::lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        RemoveTree(child);
      else
        ::unlink(child.c_str());
    }
    ::closedir(d);
  }
  ::rmdir(path.c_str());
}

// The first entry of an earlier parts folder that this writer did not make (STEM_NN.vtu), or
// empty: only such a folder is replaced.
std::string ForeignEntry(const std::string& folder, const std::string& stem) {
  std::string foreign;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return "?";
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string digits = name.size() > stem.size() + 5
                                   ? name.substr(stem.size() + 1, name.size() - stem.size() - 5)
                                   : "";
    struct stat st;
    const bool ours = name.compare(0, stem.size() + 1, stem + "_") == 0 && !digits.empty() &&
                      digits.find_first_not_of("0123456789") == std::string::npos &&
                      name.compare(name.size() - 4, 4, ".vtu") == 0 &&
                      ::lstat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (!ours) {
      foreign = name;
      break;
    }
  }
  ::closedir(d);
  return foreign;
}

bool Is3D(ZoneType_e t) {
  return t == ZoneType_FEBrick || t == ZoneType_FETetra || t == ZoneType_FEPolyhedron;
}

std::string Padded(size_t number, size_t count) {
  std::string s = std::to_string(number);
  const size_t width = std::max<size_t>(2, std::to_string(count).size());
  return std::string(width > s.size() ? width - s.size() : 0, '0') + s;
}

// The file name of zone z (0-based) of `count` in the folder STEM: STEM_NN.vtu.
std::string PartFile(const std::string& stem, size_t z, size_t count) {
  return stem + "_" + Padded(z + 1, count) + ".vtu";
}

// The collection's name without its extension, empty when it has none to give.
std::string CollectionStem(const std::string& path) {
  const std::string base = BaseName(path);
  const size_t dot = base.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
  return stem == "." || stem == ".." ? "" : stem;
}

}  // namespace

int32_t VtuZoneIndex(const DataSet& data, const std::string& name, std::string& error) {
  if (data.zones.empty()) {
    error = "the data set has no zones";
    return -1;
  }
  if (!name.empty()) {
    for (size_t z = 0; z < data.zones.size(); ++z) {
      const std::string& n = data.zones[z].name;
      if (n.size() == name.size() &&
          std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) ==
                   std::tolower(static_cast<unsigned char>(b));
          }))
        return static_cast<int32_t>(z);
    }
    error = "no zone named '" + name + "'";
    return -1;
  }
  for (size_t z = data.zones.size(); z-- > 0;)
    if (Is3D(data.zones[z].type)) return static_cast<int32_t>(z);
  return static_cast<int32_t>(data.zones.size() - 1);
}

std::vector<std::string> PvdPartPaths(const std::string& path, const DataSet& data) {
  std::vector<std::string> paths;
  const std::string stem = CollectionStem(path);
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  for (size_t z = 0; z < data.zones.size(); ++z)
    paths.push_back(folder + stem + "/" + PartFile(stem, z, data.zones.size()));
  return paths;
}

bool WriteVtuFile(const std::string& path, const DataSet& data, const VtkWriteOptions& options,
                  std::string& error) {
  std::string what;
  const int32_t zone = VtuZoneIndex(data, options.zone, what);
  if (zone < 0) {
    error = path + ": " + what;
    return false;
  }
  return WriteFile(
      path, false,
      [&](int fd, std::string& w) {
        return WriteZoneTo(fd, data, zone, ZoneContext{}, options, w);
      },
      error);
}

// Writes the parts and the collection into the temporary folder `tmp`, then swaps them in;
// removes `tmp` when it returns.
// The parts of a collection (every zone) or of a multi-block file (the one zone `only`) and
// the file that lists them.
bool WritePvdParts(const std::string& path, const DataSet& data, const VtkWriteOptions& options,
                   const std::string& folder, const std::string& base, const std::string& stem,
                   const std::string& tmp, int32_t only, std::string& error) {
  ::chmod(tmp.c_str(), 0755);
  const std::string parts = tmp + "/" + stem;
  bool ok = ::mkdir(parts.c_str(), 0755) == 0;
  if (!ok) error = path + ": cannot create the folder " + stem + ": " + std::strerror(errno);

  // Part numbers: the 3D zones are part 0, every other strand (or unstranded zone) its own.
  std::map<int32_t, int> strandPart;
  int nextPart = 1;
  std::string list;
  for (size_t z = 0; ok && z < data.zones.size(); ++z) {
    if (only >= 0 && z != static_cast<size_t>(only)) continue;
    const Zone& zone = data.zones[z];
    int part = 0;
    if (!Is3D(zone.type)) {
      if (zone.strand > 0) {
        auto it = strandPart.find(zone.strand);
        if (it == strandPart.end()) it = strandPart.emplace(zone.strand, nextPart++).first;
        part = it->second;
      } else {
        part = nextPart++;
      }
    }
    // Storage shared with an earlier zone, so that reading back shares it again.
    ZoneContext context;
    for (size_t v = 0; v <= zone.vars.size(); ++v) {
      int32_t from = 0;
      for (size_t k = 0; k < z && from == 0; ++k) {
        const Zone& other = data.zones[k];
        if (v < zone.vars.size()
                ? (v < other.vars.size() && other.vars[v].data == zone.vars[v].data)
                : (zone.conn && other.conn == zone.conn))
          from = static_cast<int32_t>(k + 1);
      }
      context.shareZones.push_back(from);
    }
    const std::string file = PartFile(stem, z, data.zones.size());
    std::string what;
    ok = WriteFile(
        parts + "/" + file, true,
        [&](int fd, std::string& w) {
          return WriteZoneTo(fd, data, static_cast<int32_t>(z), context, options, w);
        },
        what);
    if (!ok) error = path + ": " + what;
    if (only >= 0)
      list += "    <DataSet index=\"0\" name=\"" + Escape(zone.name) + "\" file=\"" +
              Escape(stem + "/" + file) + "\"/>\n";
    else
      list += "    <DataSet timestep=\"" + Number(zone.solutionTime) + "\" part=\"" +
              std::to_string(part) + "\" name=\"" + Escape(zone.name) + "\" file=\"" +
              Escape(stem + "/" + file) + "\"/>\n";
  }
  if (ok) {
    const char* element = only >= 0 ? "vtkMultiBlockDataSet" : "Collection";
    const std::string text = std::string("<?xml version=\"1.0\"?>\n<VTKFile type=\"") +
                             (only >= 0 ? "vtkMultiBlockDataSet" : "Collection") +
                             "\" version=\"1.0\" byte_order=\"LittleEndian\" "
                             "header_type=\"UInt64\">\n  <" +
                             element + ">\n" + list + "  </" + element + ">\n</VTKFile>\n";
    std::string what;
    ok = WriteFile(
        tmp + "/" + base, true,
        [&](int fd, std::string& w) {
          LargeFileWriter out(fd, false);
          out.Put(text);
          if (out.Flush()) return true;
          w = std::string("cannot write: ") + std::strerror(out.err());
          return false;
        },
        what);
    if (!ok) error = path + ": " + what;
  }
  // Swap in the new folder, then the collection; an earlier folder is removed afterwards.
  if (ok) {
    const std::string target = folder + "/" + stem;
    const std::string old = tmp + "/.previous";
    struct stat st;
    const bool hadFolder = ::lstat(target.c_str(), &st) == 0;
    std::string foreign;
    if (hadFolder && !S_ISDIR(st.st_mode)) {
      error = path + ": " + target + " exists and is not a folder";
      ok = false;
    } else if (hadFolder && !(foreign = ForeignEntry(target, stem)).empty()) {
      error = path + ": the folder " + target + " holds '" + foreign +
              "', which is no part of a collection; choose another name or move it";
      ok = false;
    } else if (hadFolder && std::rename(target.c_str(), old.c_str()) != 0) {
      error = path + ": cannot move the earlier " + target + " aside: " + std::strerror(errno);
      ok = false;
    } else if (std::rename(parts.c_str(), target.c_str()) != 0) {
      error = path + ": cannot rename the finished folder: " + std::strerror(errno);
      if (hadFolder) std::rename(old.c_str(), target.c_str());
      ok = false;
    } else if (std::rename((tmp + "/" + base).c_str(), path.c_str()) != 0) {
      error = path + ": cannot rename the finished collection: " + std::strerror(errno);
      ok = false;
    }
  }
  RemoveTree(tmp);
  return ok;
}

namespace {

bool WriteListedParts(const std::string& path, const DataSet& data, const VtkWriteOptions& options,
                      int32_t only, std::string& error) {
  const std::string folder = Folder(path);
  const std::string base = BaseName(path);
  const std::string stem = CollectionStem(path);
  if (stem.empty()) {
    error = path + ": the collection needs a file name";
    return false;
  }
  std::string tmp = folder + "/." + base + ".XXXXXX";
  if (!::mkdtemp(&tmp[0])) {
    error = path + ": cannot create a temporary folder: " + std::strerror(errno);
    return false;
  }
  try {
    return WritePvdParts(path, data, options, folder, base, stem, tmp, only, error);
  } catch (...) {
    // Out of memory on the way: neither the temporary folder nor a part stays behind.
    RemoveTree(tmp);
    throw;
  }
}

}  // namespace

bool WritePvdFile(const std::string& path, const DataSet& data, const VtkWriteOptions& options,
                  std::string& error) {
  return WriteListedParts(path, data, options, -1, error);
}

bool WriteVtmFile(const std::string& path, const DataSet& data, const VtkWriteOptions& options,
                  std::string& error) {
  const int32_t zone = VtuZoneIndex(data, options.zone, error);
  if (zone < 0) {
    error = path + ": " + error;
    return false;
  }
  return WriteListedParts(path, data, options, zone, error);
}

}  // namespace minihost
