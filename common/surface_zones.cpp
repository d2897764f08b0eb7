/*
 * Creates one zone per surface or polyline and FE zone, and finds such zones again by name. The
 * link between a surface zone and its FE zone is the name alone, so creation and lookup must
 * compose it identically. CreateZones does the work for both public creators, which differ in
 * element type and nodes per element. It walks the FE zone list, reuses or adds a zone for each
 * entry, and records the result in zoneMap.
 */
#include "common/surface_zones.h"

#include "common/globals.h"
#include "common/utilities.h"
#include "host/tecutil.h"

namespace {

// Copies the host's string before releasing it; the result is empty when the host gives no name.
std::string ZoneName(int32_t zone) {
  char* name = nullptr;
  std::string result;
  if (TecUtilZoneGetName(zone, &name) && name) result = name;
  TecUtilStringDealloc(&name);
  return result;
}

// Shared body of the surface and polyline twins.
bool CreateZones(const char* name, int64_t numNodes, int64_t numElems, const int64_t* connectivity,
                 int32_t nodesPerElem, ZoneType_e type, std::vector<int32_t>& zoneMap) {
  const int32_t numZones = TecUtilDataSetGetNumZones();
  // Taken once before the loop, since each added zone could raise the maximum and split the new
  // zones over several strands.
  const int32_t strand = TecUtilZoneGetStrandID(1) < 1 ? 0 : TecUtilDataSetGetMaxStrandID() + 1;
  // Names as they stood before any zone is added, so the search below cannot match a zone made in
  // this call. Index 0 is unused because zones count from 1.
  std::vector<std::string> existing(numZones + 1);
  for (int32_t z = 1; z <= numZones; ++z) existing[z] = ZoneName(z);

  zoneMap.assign(gl_numZonesFEM, 0);
  // Tracks the number of the last zone: the host appends a new zone at the end, so ++next below is
  // its number.
  int32_t next = numZones;
  int32_t connectivityOwner = 0;  // first new zone, the one whose connectivity is written
  for (int32_t i = 1; i <= gl_numZonesFEM; ++i) {
    const int32_t feZone = FE_Zone(i);
    // An entry that no longer names a zone of the model's size (zones were deleted since the
    // FE zone list was built) gets no surface zone: entry 0.
    if (feZone < 1 || feZone > numZones) continue;
    int64_t feNodes = 0, feElems = 0;
    TecUtilZoneGetInfo(feZone, &feNodes, &feElems, nullptr);
    if (feNodes != gl_numNodesFEM || feElems != gl_numElemsFEM) continue;
    const std::string zoneName = std::string(name) + " " + existing[feZone];
    int32_t found = 0;
    for (int32_t z = 1; z <= numZones && !found; ++z)
      if (existing[z] == zoneName) found = z;
    if (found) {
      int64_t nodes = 0, elems = 0;
      TecUtilZoneGetInfo(found, &nodes, &elems, nullptr);
      // Zones added for earlier FE zones stay in the data set on this exit, and zoneMap is filled
      // only up to here.
      if (nodes != numNodes || elems != numElems) return false;
      zoneMap[i - 1] = found;  // reused with its connectivity
      continue;
    }
    Add_Zone_to_DataSet(zoneName.c_str(), numNodes, numElems, type, strand, feZone);
    zoneMap[i - 1] = ++next;
    // Sharing is tried first; a zone that cannot share gets its own copy below.
    if (connectivityOwner && TecUtilDataConnectCanShare(connectivityOwner, next) &&
        TecUtilDataConnectShare(connectivityOwner, next))
      continue;
    NodeMap_pa map = TecUtilDataNodeGetWritableRef(next);
    // The array counts from 0 and the host from 1: with 4 nodes per element, e = 2 and c = 1 read
    // connectivity[9] and set corner 2 of element 3.
    for (int64_t e = 0; e < numElems; ++e)
      for (int32_t c = 0; c < nodesPerElem; ++c)
        TecUtilDataNodeSetByRef(map, e + 1, c + 1, connectivity[e * nodesPerElem + c]);
    if (!connectivityOwner) connectivityOwner = next;
  }
  return true;
}

}  // namespace

std::string SurfaceZoneName(const std::string& surfaceName, int32_t zone) {
  return surfaceName + " " + ZoneName(zone);
}

bool Create_New_Surface_Zones(const char* surfaceName, int64_t numNodes, int64_t numElems,
                              const int64_t* connectivity, int32_t nodesPerElem,
                              std::vector<int32_t>& zoneMap) {
  return CreateZones(surfaceName, numNodes, numElems, connectivity, nodesPerElem,
                     nodesPerElem == 4 ? ZoneType_FEQuad : ZoneType_FETriangle, zoneMap);
}

bool Create_New_Polyline_Zones(const char* polylineName, int64_t numNodes, int64_t numSegments,
                               const int64_t* segments, std::vector<int32_t>& zoneMap) {
  return CreateZones(polylineName, numNodes, numSegments, segments, 2, ZoneType_FELineSeg, zoneMap);
}

std::vector<std::string> InternalSurfaceNames() {
  std::vector<std::string> names;
  const int32_t numZones = TecUtilDataSetGetNumZones();
  if (numZones <= gl_numZonesFEM) return names;
  const std::string first = ZoneName(1);
  // Comparing with zone 1 alone lists a surface once, although it has a zone for each FE zone.
  for (int32_t z = gl_numZonesFEM + 1; z <= numZones; ++z) {
    const std::string name = ZoneName(z);
    // With zone 1 named "Step 1", "Fault Step 1" matches at 6, and 6 + 6 is its length 12, so
    // "Fault" (12 - 6 - 1 = 5 characters) is kept. The length test also keeps that subtraction
    // from wrapping around.
    const size_t at = name.find(first);
    if (at == std::string::npos || at + first.size() != name.size() || name.size() <= first.size())
      continue;
    if (TecUtilZoneGetType(z) != ZoneType_FEQuad) continue;
    // Drop the blank and the FE zone name.
    names.push_back(name.substr(0, name.size() - first.size() - 1));
  }
  return names;
}

int32_t FindSurfaceZone(const std::string& surfaceName, int32_t feZone) {
  const std::string wanted = SurfaceZoneName(surfaceName, feZone);
  const int32_t numZones = TecUtilDataSetGetNumZones();
  for (int32_t z = gl_numZonesFEM + 1; z <= numZones; ++z)
    if (ZoneName(z) == wanted) return z;
  return 0;
}
