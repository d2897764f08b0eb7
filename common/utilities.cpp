/*
 * Checks that the data set holds a usable model, keeps the list of FE zones, and wraps the host
 * calls that add, delete, find and announce variables and zones. Zone 1 is the yardstick:
 * FE_Zones_Of_Data_Set collects the zones with its node and element counts, and Build_FE_Zone_List
 * publishes them in the gl_ globals that FE_Zone and the FE_Zone_Range iterators read.
 * Check_Node_Located scans the data set itself, so it does not depend on a list having been built.
 * Progress reporting rests on Percent_Of, which both percent and Node_Progress use.
 */
#include "common/utilities.h"

#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "common/addon.h"
#include "common/globals.h"

// The order matters: the data set must exist before zone 1 is queried, and the stress names must
// resolve before Check_Node_Located passes their numbers to the host.
bool Check_Model() {
  if (!TecUtilDataSetIsAvailable()) {
    ShowError("No data are available. Load a model first!");
    return false;
  }
  // Zone 1 stands for the whole model: the type test looks at no other zone.
  const ZoneType_e type = TecUtilZoneGetType(1);
  if (type != ZoneType_FETetra && type != ZoneType_FEBrick && type != ZoneType_FEPolyhedron) {
    ShowError("A 3D Finite Element model must be loaded.");
    return false;
  }
  if (!TecUtilVarGetNumByName("X") || !TecUtilVarGetNumByName("Y") ||
      !TecUtilVarGetNumByName("Z")) {
    ShowError("Model-coordinates X or Y or Z are missing in the data set! ");
    return false;
  }
  for (const char* name :
       {"XX Stress", "YY Stress", "ZZ Stress", "XY Stress", "YZ Stress", "ZX Stress"}) {
    if (!TecUtilVarGetNumByName(name)) {
      ShowError("At least one stress component is missing in the data set! ");
      return false;
    }
  }
  for (const char* name : {"X Displacement", "Y Displacement", "Z Displacement"}) {
    if (!TecUtilVarGetNumByName(name)) {
      ShowError("At least one displacement component is missing in the data set! ");
      return false;
    }
  }
  return Check_Node_Located(
      {"XX Stress", "YY Stress", "ZZ Stress", "XY Stress", "YZ Stress", "ZX Stress"}, "stress");
}

namespace {

const char* LocationName(ValueLocation_e location) {
  switch (location) {
    case ValueLocation_Nodal:
      return "node-located";
    case ValueLocation_CellCentered:
      return "cell-centred";
    default:
      return "of no known location";
  }
}

// The label starts with the number, so a message can still identify the zone when the host returns
// no name.
std::string ZoneLabel(int32_t zone) {
  char* name = nullptr;
  std::string label = "zone " + std::to_string(zone);
  if (TecUtilZoneGetName(zone, &name) && name) label += " (\"" + std::string(name) + "\")";
  TecUtilStringDealloc(&name);
  return label;
}

}  // namespace

// Looks the variable numbers up once, then walks the zones and stops at the first one with a
// component that is not node-located. The names must already exist as variables, because the
// numbers found are used without a test for 0.
bool Check_Node_Located(std::initializer_list<const char*> names, const char* what) {
  std::vector<int32_t> vars;
  for (const char* name : names) vars.push_back(TecUtilVarGetNumByName(name));
  int64_t numNodes = 0, numElems = 0;
  for (int32_t zone : FE_Zones_Of_Data_Set(&numNodes, &numElems)) {
    const char* nodal = nullptr;
    const char* other = nullptr;
    ValueLocation_e otherLocation = ValueLocation_Nodal;
    // Remembers the first node-located and the first differently located component of this zone.
    // With "XX Stress" nodal and "YY Stress" cell-centred both pointers are set, which selects the
    // mixed-location message; with all six cell-centred, nodal stays null and the message names
    // "XX Stress".
    for (size_t i = 0; i < vars.size(); ++i) {
      const char* name = names.begin()[i];
      const ValueLocation_e location = TecUtilDataValueGetLocation(zone, vars[i]);
      if (location == ValueLocation_Nodal) {
        if (!nodal) nodal = name;
      } else if (!other) {
        other = name;
        otherLocation = location;
      }
    }
    if (!other) continue;
    const std::string where = ZoneLabel(zone);
    if (nodal)
      ShowError("The " + std::string(what) + " components have mixed locations in " + where +
                ": \"" + nodal + "\" is node-located, \"" + other + "\" " +
                LocationName(otherLocation) +
                ". They are read node by node and must all be "
                "node-located.");
    else
      ShowError("\"" + std::string(other) + "\" is " + LocationName(otherLocation) + " in " +
                where + ", but the " + what +
                " components are read node by node: they must be node-located (average the "
                "cell values to the nodes first).");
    return false;
  }
  return true;
}

void Zone_Counts(int32_t zone, int64_t* nodes, int64_t* elems) {
  TecUtilZoneGetInfo(zone, nodes, elems, nullptr);
}

// The entry is not checked against the list length; callers stay within 1 .. gl_numZonesFEM.
int32_t FE_Zone(int32_t i) {
  return gl_numZonesFEM_arr ? gl_numZonesFEM_arr[i] : i;
}

// The iterators are compared for inequality alone, so the end must be reachable from entry 1. A
// count of -1 would give end 0, which a loop counting up from 1 does not meet; returning 1 makes
// that range empty.
FE_Zone_Range::iterator FE_Zone_Range::end() const {
  return iterator(empty_ || gl_numZonesFEM < 0 ? 1 : gl_numZonesFEM + 1);
}

// Resetting the pointer sends FE_Zone back to the plain zone number and lets a second release pass
// as a delete of null.
void Release_FE_Zone_List() {
  delete[] gl_numZonesFEM_arr;
  gl_numZonesFEM_arr = nullptr;
}

// Zone 1 matches itself, so a data set with zones gives at least one entry. Just the two counts
// are compared, not the zone type. With counts 1000/800, 1000/800, 60/40 and 1000/800 the result
// is 1, 2, 4.
std::vector<int32_t> FE_Zones_Of_Data_Set(int64_t* numNodes, int64_t* numElems) {
  const int32_t numZones = TecUtilDataSetIsAvailable() ? TecUtilDataSetGetNumZones() : 0;
  *numNodes = *numElems = 0;
  std::vector<int32_t> matching;
  if (numZones >= 1) {
    Zone_Counts(1, numNodes, numElems);
    for (int32_t z = 1; z <= numZones; ++z) {
      int64_t nodes = 0, elems = 0;
      Zone_Counts(z, &nodes, &elems);
      if (nodes == *numNodes && elems == *numElems) matching.push_back(z);
    }
  }
  return matching;
}

void Build_FE_Zone_List() {
  // The new list is complete before the old one goes, so that an allocation that fails leaves
  // the old list and its counts as they were.
  int64_t numNodes = 0, numElems = 0;
  const std::vector<int32_t> matching = FE_Zones_Of_Data_Set(&numNodes, &numElems);
  // One entry more than needed, so that the list can be indexed from 1; entry 0 stays 0. Matching
  // zones 1, 2, 4 are stored as {0, 1, 2, 4}, and FE_Zone(3) gives 4.
  int32_t* list = new int32_t[matching.size() + 1]();
  for (size_t i = 0; i < matching.size(); ++i) list[i + 1] = matching[i];
  Release_FE_Zone_List();
  gl_numNodesFEM = numNodes;
  gl_numElemsFEM = numElems;
  gl_numZonesFEM = static_cast<int32_t>(matching.size());
  gl_numZonesFEM_arr = list;
}

bool Add_Var_to_DataSet(const char* name, FieldDataType_e type, ValueLocation_e location,
                        bool shareWithAllZones) {
  const int32_t numZones = TecUtilDataSetGetNumZones();
  // The host takes one type and one location per zone, here the same for all. The minimum of one
  // element keeps data() pointing at real storage when there are no zones.
  std::vector<int32_t> types(static_cast<size_t>(std::max(numZones, 1)), type);
  std::vector<int32_t> locations(static_cast<size_t>(std::max(numZones, 1)), location);
  ArgList_pa args = TecUtilArgListAlloc();
  TecUtilArgListAppendString(args, "Name", name);
  TecUtilArgListAppendArray(args, "VarDataType", types.data());
  TecUtilArgListAppendArray(args, "ValueLocation", locations.data());
  TecUtilArgListAppendInt(args, "ShareVarWithAllZones", shareWithAllZones ? 1 : 0);
  const bool added = TecUtilDataSetAddVarX(args);
  TecUtilArgListDealloc(&args);
  return added;
}

bool Create_Var_Double(const char* name) {
  // An existing variable is accepted by its name alone; its data type and location are not
  // compared with those a new one would get.
  if (TecUtilVarGetNumByName(name)) return true;
  return Add_Var_to_DataSet(name, FieldDataType_Double, ValueLocation_Nodal, false);
}

int32_t Require_Var_Double(const char* name) {
  // The number is looked up after creation because creating reports success but not the number.
  if (!Create_Var_Double(name)) throw std::bad_alloc();
  return TecUtilVarGetNumByName(name);
}

int32_t Require_Var_Double_Cell(const char* name) {
  if (!Create_Var_Double_Cell(name)) throw std::bad_alloc();
  return TecUtilVarGetNumByName(name);
}

bool Create_Var_Double_Cell(const char* name) {
  if (TecUtilVarGetNumByName(name)) return true;
  return Add_Var_to_DataSet(name, FieldDataType_Double, ValueLocation_CellCentered, false);
}

bool Add_Zone_to_DataSet(const char* name, int64_t iMax, int64_t jMax, ZoneType_e type,
                         int32_t strand, int32_t sourceZone) {
  const int32_t numVars = TecUtilDataSetGetNumVars();
  const double time = TecUtilZoneGetSolutionTime(sourceZone);
  std::vector<int32_t> types(static_cast<size_t>(std::max(numVars, 1)));
  std::vector<int32_t> locations(static_cast<size_t>(std::max(numVars, 1)));
  // Variables count from 1 and the arrays from 0, hence v - 1. Copying the layout keeps
  // cell-centred variables cell-centred in the new zone.
  for (int32_t v = 1; v <= numVars; ++v) {
    types[static_cast<size_t>(v - 1)] = TecUtilDataValueGetType(sourceZone, v);
    locations[static_cast<size_t>(v - 1)] = TecUtilDataValueGetLocation(sourceZone, v);
  }
  ArgList_pa args = TecUtilArgListAlloc();
  bool ok = TecUtilArgListAppendString(args, "Name", name) &&
            TecUtilArgListAppendInt(args, "IMax", iMax) &&
            TecUtilArgListAppendInt(args, "JMax", jMax) &&
            TecUtilArgListAppendInt(args, "ZoneType", type) &&
            TecUtilArgListAppendArray(args, "VarDataType", types.data()) &&
            TecUtilArgListAppendArray(args, "ValueLocation", locations.data()) &&
            TecUtilArgListAppendDouble(args, "SolutionTime", time) &&
            TecUtilArgListAppendInt(args, "StrandID", strand);
  TecUtilDataSetAddZoneX(args);
  TecUtilArgListDealloc(&args);
  return ok;
}

void Delete_Zone(int32_t zone) {
  const ScopedSet set;
  TecUtilSetAddMember(set, zone, true);
  // If the zone could not be put into the set, the set is empty and no deletion is requested.
  if (!TecUtilSetIsEmpty(set)) TecUtilDataSetDeleteZone(set);
}

void Delete_Var(int32_t var) {
  const ScopedSet set;
  TecUtilSetAddMember(set, var, true);
  if (!TecUtilSetIsEmpty(set)) TecUtilDataSetDeleteVar(set);
}

// Searches upwards, so the lowest zone number wins among equal names. The name string handed out
// by the host is released in each turn, before a match returns.
int32_t GetZoneNumberByName(const char* name, int32_t count) {
  for (int32_t z = 1; z <= count; ++z) {
    char* zoneName = nullptr;
    TecUtilZoneGetName(z, &zoneName);
    const bool same = zoneName && std::strcmp(zoneName, name) == 0;
    TecUtilStringDealloc(&zoneName);
    if (same) return z;
  }
  return 0;
}

// total must not be 0, since it is the divisor. The subtraction from 1.0 brings in the rounding:
// 1.0 - 0.9 falls just below 0.1, which is cut to 9 percent.
int32_t Percent_Of(int64_t done, int64_t total) {
  // Evaluated in this form on purpose: it decides which calls report (1000 -> 100 gives 9).
  return static_cast<int32_t>((1.0 - (total - done) / (total + 0.0)) * 100.0);
}

// Zero is a multiple of ten too, so the calls within the first percent report as well: with a
// total of 1000, done = 1 gives 0 and is passed on.
void percent(int64_t done, int64_t total) {
  const int32_t p = Percent_Of(done, total);
  if (p % 10 == 0) TecUtilStatusCheckPercentDone(p);
}

Node_Progress::Node_Progress(int64_t total) : total_(total) {}

// Finds the next stretch of done values that share a percentage divisible by ten. The bisection
// relies on Percent_Of not falling as done grows, and the caller must pass done in ascending order
// because next_ does not go back.
void Node_Progress::Advance(int64_t done) {
  // First done in [1, total] whose percentage is at least p (total + 1 when none is).
  auto firstAtLeast = [this](int32_t p) {
    int64_t lo = 1, hi = total_ + 1;
    while (lo < hi) {
      const int64_t mid = lo + (hi - lo) / 2;
      if (Percent_Of(mid, total_) >= p)
        hi = mid;
      else
        lo = mid + 1;
    }
    return lo;
  };
  // The next run that ends at or after done; past the last run nothing reports.
  while (next_ <= 100) {
    value_ = next_;
    first_ = firstAtLeast(next_);
    last_ = firstAtLeast(next_ + 1) - 1;
    next_ += 10;
    if (last_ >= done && first_ <= last_) return;
  }
  // With both limits at the maximum, further calls neither search again nor report.
  first_ = last_ = INT64_MAX;
}

// Zeros are skipped so that callers can pass the number of a result that was not computed, as the
// Coulomb run does for switched-off results.
void Notify_Vars_Altered(const int32_t* vars, int count) {
  const ScopedSet set;
  for (int i = 0; i < count; ++i)
    if (vars[i]) TecUtilSetAddMember(set, vars[i], true);
  TecUtilStateChanged(StateChange_VarsAltered, set);
}

void Notify_Vars_Altered(std::initializer_list<int32_t> vars) {
  Notify_Vars_Altered(vars.begin(), static_cast<int>(vars.size()));
}

void Notify_All_Vars_Altered() {
  const ScopedSet set;
  const int32_t numVars = TecUtilDataSetGetNumVars();
  for (int32_t v = 1; v <= numVars; ++v) TecUtilSetAddMember(set, v, true);
  TecUtilStateChanged(StateChange_VarsAltered, set);
}

void Register_State_Change_Listener(StateChangeCallback_pf callback) {
  ArgList_pa args = TecUtilArgListAlloc();
  TecUtilArgListAppendFunction(args, "CallbackFunction", reinterpret_cast<const void*>(callback));
  TecUtilArgListAppendInt(args, "StateChangeMode", 2);
  TecUtilArgListAppendInt(args, "StateChangeCallbackAPI", 1);
  TecUtilStateChangeAddCallbackX(args);
  TecUtilArgListDealloc(&args);
}
