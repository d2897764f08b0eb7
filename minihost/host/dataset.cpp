/*
 * Allocates the zero-filled storage of field values and keeps the data set's tables in step: entry
 * v of a zone's vars belongs to entry v of varNames, so adding or deleting a variable changes
 * both. A new field gets its length from the zone's counts and its value location. The
 * node-to-element map is derived from the connectivity on request and cached there, so code that
 * rewrites the connectivity has to drop the cached map.
 */
#include "minihost/dataset.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include "platform/memory.h"

namespace minihost {

namespace {
// Blocks from this size on are mappings of their own: zero pages until written, and returned
// to the system when freed.
constexpr size_t kMappedBytes = size_t{1} << 20;

// The same for every large block of the process: glibc would otherwise raise its mapping
// threshold after the first large block is freed and keep later ones in its heap, where the
// freed temporaries of the host and of the add-ons (point lists, saved coordinates) stay
// resident for the rest of the run.
const bool kLargeBlocksMapped = platform::MapBlocksFrom(kMappedBytes);
}  // namespace

template <class T>
void* ZeroPageAllocator<T>::AllocateZeroed(size_t bytes) {
  // The size alone decides where a block comes from, and ReleaseZeroed repeats the test. For
  // doubles the limit is 131072 values; one fewer comes from calloc.
  if (bytes >= kMappedBytes) {
    void* p = platform::MapZeroedPages(bytes);
    if (!p) throw std::bad_alloc();
    return p;
  }
  // calloc may answer a request for zero bytes with null, which would look like a failed
  // allocation, so one byte is requested instead.
  void* p = std::calloc(bytes == 0 ? 1 : bytes, 1);
  if (!p) throw std::bad_alloc();
  return p;
}

template <class T>
void ZeroPageAllocator<T>::ReleaseZeroed(void* p, size_t bytes) {
  if (!p) return;
  // The size has to be the one given at allocation, otherwise a mapping could reach free or a heap
  // block could be unmapped.
  if (bytes >= kMappedBytes)
    platform::UnmapPages(p, bytes);
  else
    std::free(p);
}

// The two functions are defined here and not in the header, so a vector of another element type
// needs its own instantiation.
template struct ZeroPageAllocator<double>;

double RoundToType(FieldDataType_e type, double value) {
  switch (type) {
    case FieldDataType_Float:
      // Converting a finite double beyond the float range is undefined, so 1e300 becomes the
      // largest float. Infinities and NaN skip the limit and pass through the cast.
      if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
        return value > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
      return static_cast<double>(static_cast<float>(value));
    case FieldDataType_Int32:
    case FieldDataType_Int16:
    case FieldDataType_Byte:
    case FieldDataType_Bit: {
      // NaN has no integer counterpart and would pass through the clamp unchanged.
      if (std::isnan(value)) return 0.0;
      double lo = -2147483648.0, hi = 2147483647.0;
      if (type == FieldDataType_Int16) lo = -32768.0, hi = 32767.0;
      if (type == FieldDataType_Byte) lo = 0.0, hi = 255.0;
      if (type == FieldDataType_Bit) lo = 0.0, hi = 1.0;
      // Rounding comes before clamping and takes halves away from zero: as Byte, 2.5 gives 3 and
      // 300 gives 255; as Bit, 0.5 gives 1.
      return std::clamp(std::round(value), lo, hi);
    }
    default:
      return value;
  }
}

int32_t CornersPerElem(ZoneType_e type) {
  switch (type) {
    case ZoneType_FELineSeg:
      return 2;
    case ZoneType_FETriangle:
      return 3;
    case ZoneType_FEQuad:
    case ZoneType_FETetra:
      return 4;
    case ZoneType_FEBrick:
      return 8;
    default:
      return 0;
  }
}

int64_t Zone::NumElems() const {
  if (IsFiniteElement()) return jMax;
  if (iMax <= 0 || jMax <= 0 || kMax <= 0) return 0;
  int64_t e = 1;
  // A direction with a single node adds no factor, so a 10 x 5 x 1 zone has 9 * 4 = 36 elements.
  for (int64_t d : {iMax, jMax, kMax})
    if (d > 1) e *= d - 1;
  // A single point leaves the product at 1 although it spans no element, hence the extra test.
  return (iMax > 1 || jMax > 1 || kMax > 1) ? e : 0;
}

int64_t Zone::FieldSize(ValueLocation_e location) const {
  if (location == ValueLocation_CellCentered && IsFiniteElement()) return jMax;
  // Nodal fields, and cell-centred ones of ordered zones: those are kept on the node grid, as
  // the host's file format does.
  return NumNodes();
}

bool Zone::HoldsVar(size_t var) const {
  if (var >= vars.size() || !vars[var].data) return false;
  const FieldStore& f = *vars[var].data;
  if (f.location == ValueLocation_Nodal) return true;
  // Shared storage is sized for zone 0 and may be shorter or longer than this zone needs; the
  // smaller size keeps the scan inside both.
  const size_t size = std::min(f.values.size(), static_cast<size_t>(FieldSize(f.location)));
  return std::any_of(f.values.begin(), f.values.begin() + static_cast<std::ptrdiff_t>(size),
                     [](double v) { return v != 0.0; });
}

void DataSet::Clear() {
  title.clear();
  varNames.clear();
  zones.clear();
  auxData.clear();
}

bool IsAuxDataName(const std::string& name) {
  // Plain character ranges keep the result independent of the C locale.
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (name.empty() || !letter(name[0])) return false;
  for (char c : name)
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '.') return false;
  return true;
}

// The pointer refers into auxData, so it must not be kept across a SetAuxData that adds a name or
// across Clear.
const std::string* DataSet::AuxData(const std::string& name) const {
  for (const auto& [n, v] : auxData)
    if (n == name) return &v;
  return nullptr;
}

void DataSet::SetAuxData(const std::string& name, const std::string& value) {
  for (auto& [n, v] : auxData)
    if (n == name) {
      v = value;
      return;
    }
  auxData.emplace_back(name, value);
}

static bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // The casts matter because tolower is undefined for negative values, which plain char can yield
  // for bytes from 0x80 on.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

int32_t DataSet::FindVar(const std::string& name) const {
  // When names differ in letter case alone, the lowest index wins.
  for (size_t v = 0; v < varNames.size(); ++v)
    if (EqualNoCase(varNames[v], name)) return static_cast<int32_t>(v);
  return -1;
}

// A field of zeros sized for the zone, with entry i of the types and locations (DOUBLE and
// NODAL past their ends).
static std::shared_ptr<FieldStore> ZeroField(const Zone& zone,
                                             const std::vector<FieldDataType_e>& types,
                                             const std::vector<ValueLocation_e>& locations,
                                             size_t i) {
  auto store = std::make_shared<FieldStore>();
  store->type = i < types.size() ? types[i] : FieldDataType_Double;
  store->location = i < locations.size() ? locations[i] : ValueLocation_Nodal;
  // The allocator's empty construct leaves the new elements as allocated, so this resize does not
  // write to the pages.
  store->values.resize(static_cast<size_t>(zone.FieldSize(store->location)));
  return store;
}

int32_t DataSet::AddVar(const std::string& name, const std::vector<FieldDataType_e>& types,
                        const std::vector<ValueLocation_e>& locations, bool shared) {
  // Everything is allocated before the data set changes, so that a failed allocation leaves it
  // as it was.
  std::vector<ZoneVar> fields(zones.size());
  for (size_t z = 0; z < zones.size(); ++z)
    fields[z].data = shared && z > 0 ? fields[0].data : ZeroField(zones[z], types, locations, z);
  // With the capacity reserved here and in each zone, the push_backs below cannot allocate and
  // therefore cannot fail halfway.
  varNames.reserve(varNames.size() + 1);
  for (Zone& zone : zones) zone.vars.reserve(zone.vars.size() + 1);
  std::string copy = name;
  varNames.push_back(std::move(copy));
  for (size_t z = 0; z < zones.size(); ++z) zones[z].vars.push_back(std::move(fields[z]));
  return static_cast<int32_t>(varNames.size() - 1);
}

int32_t DataSet::AddZone(Zone zone, const std::vector<FieldDataType_e>& types,
                         const std::vector<ValueLocation_e>& locations) {
  // Fields that came with the argument are dropped; the zone gets one new field per existing
  // variable.
  zone.vars.clear();
  for (size_t v = 0; v < varNames.size(); ++v)
    zone.vars.push_back({ZeroField(zone, types, locations, v)});
  // A connectivity supplied by the caller is kept as it is, and kMax with it.
  if (zone.IsFiniteElement() && !zone.conn) {
    auto conn = std::make_shared<Connectivity>();
    conn->nodesPerElem = CornersPerElem(zone.type);
    if (conn->nodesPerElem > 0) {
      zone.kMax = conn->nodesPerElem;
      // Three quads give 3 * 4 = 12 entries, all naming node 0 until the real corners are written.
      conn->nodes.assign(static_cast<size_t>(zone.jMax * conn->nodesPerElem), 0);
    }
    zone.conn = conn;
  }
  // The data set changes at this point and not before, so a failure while building the fields or
  // connectivity leaves it untouched.
  zones.push_back(std::move(zone));
  return static_cast<int32_t>(zones.size() - 1);
}

void DataSet::DeleteVars(const std::vector<int32_t>& sortedIndices) {
  // Going from the highest index down keeps the remaining ones valid: for 1 and 3, erasing 3 first
  // leaves 1 in place. The list must be ascending and without duplicates, since a repeated index
  // would hit the variable that moved into the gap.
  for (auto it = sortedIndices.rbegin(); it != sortedIndices.rend(); ++it) {
    int32_t v = *it;
    if (v < 0 || v >= static_cast<int32_t>(varNames.size())) continue;
    varNames.erase(varNames.begin() + v);
    for (Zone& zone : zones)
      if (v < static_cast<int32_t>(zone.vars.size())) zone.vars.erase(zone.vars.begin() + v);
  }
}

void DataSet::DeleteZones(const std::vector<int32_t>& sortedIndices) {
  // Runs backwards for the same reason as DeleteVars. Storage shared with a remaining zone
  // survives through its shared pointer.
  for (auto it = sortedIndices.rbegin(); it != sortedIndices.rend(); ++it) {
    int32_t z = *it;
    if (z < 0 || z >= static_cast<int32_t>(zones.size())) continue;
    zones.erase(zones.begin() + z);
  }
}

const NodeToElem& DataSet::NodeToElemMap(int32_t zoneIndex) {
  // at() throws for an index out of range, including a negative one, which turns into a huge
  // size_t.
  Zone& zone = zones.at(static_cast<size_t>(zoneIndex));
  // Ordered zones get a map without offsets, so callers must not look up offsets[n] in it.
  static const NodeToElem empty;
  if (!zone.conn) return empty;
  Connectivity& c = *zone.conn;
  if (c.nodeToElem) return *c.nodeToElem;
  auto map = std::make_shared<NodeToElem>();
  const int64_t numNodes = zone.NumNodes();
  map->offsets.assign(static_cast<size_t>(numNodes + 1), 0);
  // Pairs (node, element), each element listed once per distinct node it contains.
  std::vector<std::pair<int64_t, int64_t>> pairs;
  auto addPair = [&](int64_t node, int64_t elem) {
    // Nodes outside the zone and the -1 of a face without a neighbour are dropped here, which
    // keeps the indexing by node below in range.
    if (node >= 0 && node < numNodes && elem >= 0) pairs.emplace_back(node, elem);
  };
  if (c.nodesPerElem > 0) {
    const int64_t npe = c.nodesPerElem;
    const int64_t numElems = static_cast<int64_t>(c.nodes.size()) / npe;
    pairs.reserve(c.nodes.size());
    for (int64_t e = 0; e < numElems; ++e)
      for (int64_t k = 0; k < npe; ++k) {
        int64_t node = c.nodes[static_cast<size_t>(e * npe + k)];
        bool seen = false;
        // A collapsed element repeats a corner, such as a triangle stored as the quad 5, 6, 7, 7;
        // node 7 must list it once.
        for (int64_t j = 0; j < k; ++j) seen |= c.nodes[static_cast<size_t>(e * npe + j)] == node;
        if (!seen) addPair(node, e);
      }
  } else {
    const size_t faces = c.faceNodeOffsets.empty() ? 0 : c.faceNodeOffsets.size() - 1;
    for (size_t f = 0; f < faces; ++f)
      for (int64_t i = c.faceNodeOffsets[f]; i < c.faceNodeOffsets[f + 1]; ++i) {
        int64_t node = c.faceNodes[static_cast<size_t>(i)];
        if (f < c.leftElems.size()) addPair(node, c.leftElems[f]);
        if (f < c.rightElems.size()) addPair(node, c.rightElems[f]);
      }
    // A node lies on several faces of the same element, so equal pairs turn up; sorting brings
    // them together for unique.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  }
  // Each count goes one slot past its node, so that the running sum turns it into start positions:
  // counts 2, 0, 3 give offsets 0, 2, 2, 5.
  for (const auto& p : pairs) ++map->offsets[static_cast<size_t>(p.first + 1)];
  for (int64_t n = 0; n < numNodes; ++n)
    map->offsets[static_cast<size_t>(n + 1)] += map->offsets[static_cast<size_t>(n)];
  map->elems.assign(pairs.size(), 0);
  // A copy of the start positions serves as the next free slot per node, leaving the offsets
  // themselves intact.
  std::vector<int64_t> fill(map->offsets.begin(), map->offsets.end() - 1);
  for (const auto& p : pairs)
    map->elems[static_cast<size_t>(fill[static_cast<size_t>(p.first)]++)] = p.second;
  c.nodeToElem = map;
  return *map;
}

}  // namespace minihost
