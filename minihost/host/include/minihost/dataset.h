// The stand-in host's data set: zones, variables with per-zone data type and value location,
// shared value storage, finite-element connectivity (polyhedral faces included) and
// node-to-element maps. Indices in this C++ interface count from 0; the host operations
// (host/tecutil.h) translate them to the 1-based numbers the add-ons see.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/tecutil.h"

namespace minihost {

// Storage of field values that starts as zero pages the host never touches: large blocks are
// anonymous mappings, small ones come from calloc, and growing a vector leaves the new elements
// as the allocation gave them (zero) instead of writing zeros, so a value never written costs
// no memory. Shrinking and growing again within the capacity must assign, not resize.
template <class T>
struct ZeroPageAllocator {
  using value_type = T;
  ZeroPageAllocator() = default;
  template <class U>
  ZeroPageAllocator(const ZeroPageAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(AllocateZeroed(n * sizeof(T))); }
  void deallocate(T* p, size_t n) { ReleaseZeroed(p, n * sizeof(T)); }
  // Value-initialisation leaves the zero bytes of the allocation; other forms construct.
  template <class U>
  void construct(U*) {}
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <class U>
  bool operator==(const ZeroPageAllocator<U>&) const {
    return true;
  }
  template <class U>
  bool operator!=(const ZeroPageAllocator<U>&) const {
    return false;
  }

  static void* AllocateZeroed(size_t bytes);
  static void ReleaseZeroed(void* p, size_t bytes);
};

using ValueVector = std::vector<double, ZeroPageAllocator<double>>;

inline bool operator==(const ValueVector& a, const std::vector<double>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}
inline bool operator==(const std::vector<double>& a, const ValueVector& b) {
  return b == a;
}

// Values of one variable in one zone. Zones that share a variable hold the same storage.
struct FieldStore {
  FieldDataType_e type = FieldDataType_Double;
  ValueLocation_e location = ValueLocation_Nodal;
  ValueVector values;
};

// Rounds a value to what a field of the given type can hold.
double RoundToType(FieldDataType_e type, double value);

// Corners per element of the classic element types; 0 for ordered and face-based zones.
int32_t CornersPerElem(ZoneType_e type);

// Node-to-element map in compressed form: the elements of node n are
// elems[offsets[n] .. offsets[n+1]) (0-based node and element indices).
struct NodeToElem {
  std::vector<int64_t> offsets;
  std::vector<int64_t> elems;
};

struct Connectivity {
  int32_t nodesPerElem = 0;    // corners per element (0 for polyhedra and polygons)
  std::vector<int64_t> nodes;  // 0-based node indices, element by element
  // Face-based zones (FEPOLYGON, FEPOLYHEDRON): faces with their nodes and neighbours.
  std::vector<int64_t> faceNodeOffsets;  // faces + 1 entries into faceNodes
  std::vector<int64_t> faceNodes;        // 0-based node indices
  std::vector<int64_t> leftElems;        // 0-based element per face, -1 for none
  std::vector<int64_t> rightElems;
  // Built on first use and dropped whenever the connectivity is written.
  std::shared_ptr<NodeToElem> nodeToElem;
  // Raised whenever the connectivity is written, so that what was derived from it is redone.
  int64_t revision = 0;
};

struct ZoneVar {
  std::shared_ptr<FieldStore> data;
};

struct Zone {
  std::string name;
  ZoneType_e type = ZoneType_Ordered;
  // Ordered zones: I, J, K; element zones: nodes, elements, corners (or faces).
  int64_t iMax = 0, jMax = 0, kMax = 0;
  int32_t strand = 0;
  double solutionTime = 0.0;
  std::vector<ZoneVar> vars;           // one per data-set variable
  std::shared_ptr<Connectivity> conn;  // null for ordered zones

  bool IsFiniteElement() const { return type != ZoneType_Ordered; }
  int64_t NumNodes() const {
    return IsFiniteElement() ? iMax
                             : iMax * std::max<int64_t>(jMax, 1) * std::max<int64_t>(kMax, 1);
  }
  int64_t NumElems() const;
  // Number of values a field of this zone holds at the given location.
  int64_t FieldSize(ValueLocation_e location) const;
  // Whether the zone holds values of variable `var`: it has the field, and a cell-centred
  // field is not zero on every element. The add-ons write their surface results cell-centred
  // on the surfaces they compute, and the other zones keep the untouched zeros the variable
  // was created with; those are no values of this zone. Nodal fields count as held (a nodal
  // result of zero everywhere, such as a difference of a step to itself, is a result).
  bool HoldsVar(size_t var) const;
};

// Whether a name can name an auxiliary datum: a letter or '_', then letters, digits, '_' and
// '.' (as data files write it after DATASETAUXDATA).
bool IsAuxDataName(const std::string& name);

class DataSet {
 public:
  std::string title;
  std::vector<std::string> varNames;
  std::vector<Zone> zones;
  // Auxiliary data: named strings kept with the data set, in the order they were first set
  // (names compared exactly).
  std::vector<std::pair<std::string, std::string>> auxData;

  void Clear();

  // The value of an auxiliary datum, null when the data set holds no datum of that name.
  const std::string* AuxData(const std::string& name) const;
  // Sets a datum, replacing the value of one of the same name.
  void SetAuxData(const std::string& name, const std::string& value);

  // Variable index by name ignoring letter case, -1 when absent.
  int32_t FindVar(const std::string& name) const;
  // Adds a variable to every zone with the given type and location per zone (zero values).
  // When shared, every zone holds the same storage (sized for zone 0).
  int32_t AddVar(const std::string& name, const std::vector<FieldDataType_e>& types,
                 const std::vector<ValueLocation_e>& locations, bool shared);
  // Appends a zone; its fields get the given types and locations (one per variable) and zero
  // values; element zones get an empty connectivity sized for the counts.
  int32_t AddZone(Zone zone, const std::vector<FieldDataType_e>& types,
                  const std::vector<ValueLocation_e>& locations);
  // AddVar and AddZone leave the data set as it was when an allocation fails (std::bad_alloc).
  void DeleteVars(const std::vector<int32_t>& sortedIndices);
  void DeleteZones(const std::vector<int32_t>& sortedIndices);

  // Node-to-element map of an element zone, built once and kept until the connectivity changes.
  const NodeToElem& NodeToElemMap(int32_t zone);
};

}  // namespace minihost
