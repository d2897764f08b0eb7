// Surface and polyline zones: one host zone per surface (or polyline) and FE zone, named
// surface name, one blank, FE zone name; and the lookup of internal surfaces by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Name of the zone of a surface for one zone of the data set.
std::string SurfaceZoneName(const std::string& surfaceName, int32_t zone);

// Creates (or reuses) the zones of a surface for every FE zone: zoneMap[i - 1] receives the
// surface zone of FE zone i, for i = 1 .. gl_numZonesFEM. connectivity holds 1-based positions
// into the surface's node list, nodesPerElem per element (4: quadrilateral zones of an internal
// surface, 3: triangle zones of an external surface). A zone of the same name and size is
// reused unchanged; one of the same name and another size makes the call fail at once. New
// zones form one strand (0 when zone 1 is static) and share one connectivity, written once.
// An FE zone that no longer exists (or no longer has the model's size) gets entry 0.
bool Create_New_Surface_Zones(const char* surfaceName, int64_t numNodes, int64_t numElems,
                              const int64_t* connectivity, int32_t nodesPerElem,
                              std::vector<int32_t>& zoneMap);

// The twin for polylines: line-segment zones, segments holds 2 positions per segment.
bool Create_New_Polyline_Zones(const char* polylineName, int64_t numNodes, int64_t numSegments,
                               const int64_t* segments, std::vector<int32_t>& zoneMap);

// Names of the internal surfaces in the data set, in zone order: of the quadrilateral zones
// beyond the FE zones, those whose name is longer than the name of zone 1 and in which its
// first occurrence ends the name; the item is the name without that ending and the character
// before it (the blank).
std::vector<std::string> InternalSurfaceNames();

// Zone of a surface for an FE zone: the first zone beyond the FE zones named surface name,
// blank, FE zone name; 0 when there is none.
int32_t FindSurfaceZone(const std::string& surfaceName, int32_t feZone);
