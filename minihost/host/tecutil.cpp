// The host operations of host/tecutil.h over the stand-in host's state (minihost/host_state.h).
// None lets an exception out (minihost/no_throw.h): an operation that cannot allocate what it
// needs fails as it reports failure and leaves the data set as it was.
#include "host/tecutil.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "minihost/host_state.h"
#include "minihost/interpolation.h"
#include "minihost/no_throw.h"
#include "platform/files.h"

using minihost::Connectivity;
using minihost::DataSet;
using minihost::FieldStore;
using minihost::Host;
using minihost::HostState;
using minihost::NodeToElem;
using minihost::NoThrow;
using minihost::Zone;

struct HostSet {
  std::vector<int64_t> members;  // ascending, unique
};

namespace {

enum class ArgKind { String, Int, Double, Array, Function };

struct Arg {
  std::string name;
  ArgKind kind = ArgKind::Int;
  std::string text;
  int64_t integer = 0;
  double real = 0;
  const void* pointer = nullptr;
};

}  // namespace

struct HostArgList {
  std::vector<Arg> args;
  const Arg* Find(const char* name) const {
    for (const Arg& a : args)
      if (a.name == name) return &a;
    return nullptr;
  }
};

namespace minihost {

HostState& Host() {
  static HostState state;
  return state;
}

void ClearHostLogs() {
  HostState& h = Host();
  h.errorMessages.clear();
  h.messageBoxes.clear();
  h.stateChanges.clear();
  h.statusTexts.clear();
  h.statusFlags.clear();
  h.percentReports.clear();
  h.fileDialogTitles.clear();
  h.addOnLocks.clear();
}

void ResetHost() {
  HostState& h = Host();
  h = HostState();
  minihost::ClearInterpolationTrees();
}

bool SetMembersInRange(Set_pa set, int64_t count, std::vector<int32_t>& out) {
  if (!set || set->members.empty()) return false;
  for (int64_t m : set->members) {
    if (m < 1 || m > count) return false;
    out.push_back(static_cast<int32_t>(m - 1));
  }
  return true;
}

}  // namespace minihost

namespace {

DataSet& Data() {
  return Host().data;
}

Zone* ZoneAt(int32_t zone) {
  DataSet& d = Data();
  if (zone < 1 || zone > static_cast<int32_t>(d.zones.size())) return nullptr;
  return &d.zones[static_cast<size_t>(zone - 1)];
}

FieldStore* FieldAt(int32_t zone, int32_t var) {
  Zone* z = ZoneAt(zone);
  if (!z || var < 1 || var > static_cast<int32_t>(z->vars.size())) return nullptr;
  return z->vars[static_cast<size_t>(var - 1)].data.get();
}

// A copy for the caller to release; null when it cannot be allocated.
char* CopyString(const std::string& s) {
  char* out = TecUtilStringAlloc(static_cast<int32_t>(s.size()), "host string");
  if (!out) return nullptr;
  std::memcpy(out, s.data(), s.size());
  out[s.size()] = '\0';
  return out;
}

// Percentage the bar shows; the zone loops report the same percentage for many nodes in a
// row, and only a change is drawn.
int32_t g_drawnPercent = -1;

// The data types and value locations of `count` new fields: double and nodal unless the list
// gives an array ("VarDataType", "ValueLocation") with one entry per field.
void TypesAndLocations(const HostArgList& args, size_t count, std::vector<FieldDataType_e>& types,
                       std::vector<ValueLocation_e>& locations) {
  types.assign(count, FieldDataType_Double);
  locations.assign(count, ValueLocation_Nodal);
  if (const Arg* t = args.Find("VarDataType"); t && t->pointer) {
    const int32_t* p = static_cast<const int32_t*>(t->pointer);
    for (size_t i = 0; i < count; ++i) types[i] = static_cast<FieldDataType_e>(p[i]);
  }
  if (const Arg* l = args.Find("ValueLocation"); l && l->pointer) {
    const int32_t* p = static_cast<const int32_t*>(l->pointer);
    for (size_t i = 0; i < count; ++i) locations[i] = static_cast<ValueLocation_e>(p[i]);
  }
}

// False for an unknown zone type or a negative size; an ordered zone gets at least one point
// in J and K.
bool NormaliseZoneShape(Zone& z) {
  if (z.type < ZoneType_Ordered || z.type > ZoneType_FEPolyhedron) return false;
  if (z.iMax < 0 || z.jMax < 0 || z.kMax < 0) return false;
  if (!z.IsFiniteElement()) {
    z.jMax = std::max<int64_t>(z.jMax, 1);
    z.kMax = std::max<int64_t>(z.kMax, 1);
  }
  return true;
}

void DrawProgress(int32_t percent) {
  HostState& h = Host();
  if (percent == g_drawnPercent || (!h.progressBar && !h.onProgress)) return;
  g_drawnPercent = percent;
  if (h.onProgress) h.onProgress(true, h.statusTexts.empty() ? "" : h.statusTexts.back(), percent);
  if (!h.progressBar) return;
  const int width = 40;
  int filled = std::clamp(percent, 0, 100) * width / 100;
  std::string bar(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(width - filled), '.');
  std::fprintf(stderr, "\r%s [%s] %3d%%", h.statusTexts.empty() ? "" : h.statusTexts.back().c_str(),
               bar.c_str(), percent);
  std::fflush(stderr);
}

// Index into the connectivity of a corner (1-based) of an element (1-based); false outside it.
bool CornerIndex(const Connectivity* c, int64_t element, int32_t corner, uint64_t* i) {
  if (!c || corner < 1 || corner > c->nodesPerElem || element < 1) return false;
  *i = static_cast<uint64_t>((element - 1) * c->nodesPerElem + corner - 1);
  return *i < c->nodes.size();
}

[[gnu::noinline]] void StoreRounded(FieldStore* f, uint64_t i, double value) {
  f->values[i] = minihost::RoundToType(f->type, value);
}

// Appends an argument of the kind with the name, filled in by `set`.
template <typename Set>
bool AppendArg(ArgList_pa args, const char* name, ArgKind kind, Set&& set) {
  if (!args || !name) return false;
  return NoThrow(false, [&] {
    Arg a;
    a.name = name;
    a.kind = kind;
    set(a);
    args->args.push_back(std::move(a));
    return true;
  });
}

}  // namespace

extern "C" {

// ---- Registration ----

AddOn_pa TecUtilAddOnRegister(int32_t hostVersion, const char* name, const char* versionText,
                              const char* author) {
  return NoThrow<AddOn_pa>(nullptr, [&] {
    HostState& h = Host();
    h.addOns.push_back(
        {hostVersion, name ? name : "", versionText ? versionText : "", author ? author : ""});
    // The handle is the 1-based registration number.
    return reinterpret_cast<AddOn_pa>(static_cast<intptr_t>(h.addOns.size()));
  });
}

bool TecUtilMenuAddOption(const char* menuPath, const char* label, char mnemonic,
                          MenuCallback_pf callback) {
  if (!menuPath || !label || !callback) return false;
  return NoThrow(false, [&] {
    Host().menuEntries.push_back({menuPath, label, mnemonic, callback});
    return true;
  });
}

bool TecUtilMacroAddCommandCallback(const char* addOnId, MacroCommandCallback_pf callback) {
  if (!addOnId || !callback) return false;
  return NoThrow(false, [&] {
    Host().macroCommands.push_back({addOnId, callback});
    return true;
  });
}

bool TecUtilStateChangeAddCallbackX(ArgList_pa args) {
  if (!args) return false;
  const Arg* fn = args->Find("CallbackFunction");
  if (!fn || fn->kind != ArgKind::Function || !fn->pointer) return false;
  minihost::StateListener l;
  l.callback = reinterpret_cast<StateChangeCallback_pf>(const_cast<void*>(fn->pointer));
  if (const Arg* m = args->Find("StateChangeMode")) l.mode = m->integer;
  if (const Arg* a = args->Find("StateChangeCallbackAPI")) l.api = a->integer;
  return NoThrow(false, [&] {
    Host().stateListeners.push_back(l);
    return true;
  });
}

// ---- Locks ----

void TecUtilLockOn(void) {
  ++Host().globalLockDepth;
}
void TecUtilLockOff(void) {
  HostState& h = Host();
  if (h.globalLockDepth > 0)
    --h.globalLockDepth;
  else
    ++h.unbalancedLocks;
}
void TecUtilLockStart(AddOn_pa addOn) {
  HostState& h = Host();
  ++h.addOnLockDepth;
  NoThrow([&] { h.addOnLocks.push_back(addOn); });
}
void TecUtilLockFinish(AddOn_pa) {
  HostState& h = Host();
  if (h.addOnLockDepth > 0)
    --h.addOnLockDepth;
  else
    ++h.unbalancedLocks;
}

// ---- Queries ----

bool TecUtilDataSetIsAvailable(void) {
  return !Data().zones.empty();
}

bool TecUtilDataSetGetInfo(char** title, int32_t* numZones, int32_t* numVars) {
  DataSet& d = Data();
  if (title && !(*title = CopyString(d.title))) return false;
  if (numZones) *numZones = static_cast<int32_t>(d.zones.size());
  if (numVars) *numVars = static_cast<int32_t>(d.varNames.size());
  return !d.zones.empty();
}

int32_t TecUtilDataSetGetNumZones(void) {
  return static_cast<int32_t>(Data().zones.size());
}
int32_t TecUtilDataSetGetNumVars(void) {
  return static_cast<int32_t>(Data().varNames.size());
}

void TecUtilZoneGetInfo(int32_t zone, int64_t* iMax, int64_t* jMax, int64_t* kMax) {
  const Zone* z = ZoneAt(zone);
  if (iMax) *iMax = z ? z->iMax : 0;
  if (jMax) *jMax = z ? z->jMax : 0;
  if (kMax) *kMax = z ? z->kMax : 0;
}

ZoneType_e TecUtilZoneGetType(int32_t zone) {
  const Zone* z = ZoneAt(zone);
  return z ? z->type : ZoneType_Invalid;
}

bool TecUtilZoneGetName(int32_t zone, char** name) {
  const Zone* z = ZoneAt(zone);
  if (!name) return false;
  *name = z ? CopyString(z->name) : nullptr;
  return *name != nullptr;
}

double TecUtilZoneGetSolutionTime(int32_t zone) {
  const Zone* z = ZoneAt(zone);
  return z ? z->solutionTime : 0.0;
}

int32_t TecUtilZoneGetStrandID(int32_t zone) {
  const Zone* z = ZoneAt(zone);
  return z ? z->strand : 0;
}

int32_t TecUtilDataSetGetMaxStrandID(void) {
  int32_t m = 0;
  for (const Zone& z : Data().zones) m = std::max(m, z.strand);
  return m;
}

FieldDataType_e TecUtilDataValueGetType(int32_t zone, int32_t var) {
  const FieldStore* f = FieldAt(zone, var);
  return f ? f->type : FieldDataType_Invalid;
}

ValueLocation_e TecUtilDataValueGetLocation(int32_t zone, int32_t var) {
  const FieldStore* f = FieldAt(zone, var);
  return f ? f->location : ValueLocation_Invalid;
}

int32_t TecUtilVarGetNumByName(const char* name) {
  if (!name) return 0;
  return NoThrow(0, [&] { return Data().FindVar(name) + 1; });
}

// ---- Auxiliary data ----

Boolean_t TecUtilAuxDataDataSetGetStr(const char* name, char** value) {
  if (!value) return false;
  *value = nullptr;
  if (!name) return false;
  return NoThrow(false, [&] {
    const std::string* v = Data().AuxData(name);
    if (v) *value = CopyString(*v);
    return *value != nullptr;
  });
}

Boolean_t TecUtilAuxDataDataSetSetStr(const char* name, const char* value) {
  if (!name || !value) return false;
  return NoThrow(false, [&] {
    DataSet& d = Data();
    if (d.zones.empty() || !minihost::IsAuxDataName(name)) return false;
    d.SetAuxData(name, value);
    return true;
  });
}

// ---- Values ----

FieldData_pa TecUtilDataValueGetReadableNativeRef(int32_t zone, int32_t var) {
  return reinterpret_cast<FieldData_pa>(FieldAt(zone, var));
}

FieldData_pa TecUtilDataValueGetWritableNativeRef(int32_t zone, int32_t var) {
  return reinterpret_cast<FieldData_pa>(FieldAt(zone, var));
}

double TecUtilDataValueGetByRef(FieldData_pa ref, int64_t index) {
  if (!ref) return 0.0;
  const minihost::ValueVector& v = reinterpret_cast<FieldStore*>(ref)->values;
  const uint64_t i = static_cast<uint64_t>(index - 1);
  return i < v.size() ? v[i] : 0.0;
}

void TecUtilDataValueSetByRef(FieldData_pa ref, int64_t index, double value) {
  if (!ref) return;
  FieldStore* f = reinterpret_cast<FieldStore*>(ref);
  const uint64_t i = static_cast<uint64_t>(index - 1);
  if (i >= f->values.size()) return;
  // Doubles, the common case, are stored without a call (and so without a stack frame).
  if (f->type != FieldDataType_Double) return StoreRounded(f, i, value);
  f->values[i] = value;
}

// ---- Connectivity ----

NodeMap_pa TecUtilDataNodeGetReadableRef(int32_t zone) {
  Zone* z = ZoneAt(zone);
  return z && z->conn ? reinterpret_cast<NodeMap_pa>(z->conn.get()) : nullptr;
}

NodeMap_pa TecUtilDataNodeGetWritableRef(int32_t zone) {
  return TecUtilDataNodeGetReadableRef(zone);
}

int64_t TecUtilDataNodeGetByRef(NodeMap_pa map, int64_t element, int32_t corner) {
  const Connectivity* c = reinterpret_cast<Connectivity*>(map);
  uint64_t i = 0;
  return CornerIndex(c, element, corner, &i) ? c->nodes[i] + 1 : 0;
}

void TecUtilDataNodeSetByRef(NodeMap_pa map, int64_t element, int32_t corner, int64_t node) {
  Connectivity* c = reinterpret_cast<Connectivity*>(map);
  uint64_t i = 0;
  if (!CornerIndex(c, element, corner, &i)) return;
  c->nodes[i] = node - 1;
  c->nodeToElem.reset();
  ++c->revision;
}

NodeToElemMap_pa TecUtilDataNodeToElemMapGetReadableRef(int32_t zone) {
  Zone* z = ZoneAt(zone);
  if (!z || !z->conn) return nullptr;
  return NoThrow<NodeToElemMap_pa>(nullptr, [&] {
    const NodeToElem& m = Data().NodeToElemMap(zone - 1);
    return reinterpret_cast<NodeToElemMap_pa>(const_cast<NodeToElem*>(&m));
  });
}

int64_t TecUtilDataNodeToElemMapGetNumElems(NodeToElemMap_pa map, int64_t node) {
  if (!map) return 0;
  const NodeToElem* m = reinterpret_cast<NodeToElem*>(map);
  if (node < 1 || node >= static_cast<int64_t>(m->offsets.size())) return 0;
  return m->offsets[static_cast<size_t>(node)] - m->offsets[static_cast<size_t>(node - 1)];
}

int64_t TecUtilDataNodeToElemMapGetElem(NodeToElemMap_pa map, int64_t node, int64_t position) {
  const int64_t n = TecUtilDataNodeToElemMapGetNumElems(map, node);
  if (position < 1 || position > n) return 0;
  const NodeToElem* m = reinterpret_cast<NodeToElem*>(map);
  return m->elems[static_cast<size_t>(m->offsets[static_cast<size_t>(node - 1)] + position - 1)] +
         1;
}

bool TecUtilDataConnectCanShare(int32_t sourceZone, int32_t destZone) {
  const Zone* s = ZoneAt(sourceZone);
  const Zone* d = ZoneAt(destZone);
  return s && d && sourceZone != destZone && s->conn && d->IsFiniteElement() &&
         s->type == d->type && s->iMax == d->iMax && s->jMax == d->jMax;
}

bool TecUtilDataConnectShare(int32_t sourceZone, int32_t destZone) {
  if (!TecUtilDataConnectCanShare(sourceZone, destZone)) return false;
  ZoneAt(destZone)->conn = ZoneAt(sourceZone)->conn;
  return true;
}

// ---- Argument lists ----

ArgList_pa TecUtilArgListAlloc(void) {
  HostArgList* list = new (std::nothrow) HostArgList();
  if (list) ++Host().argListsAllocated;
  return list;
}

bool TecUtilArgListAppendString(ArgList_pa args, const char* name, const char* value) {
  if (!value) return false;
  return AppendArg(args, name, ArgKind::String, [&](Arg& a) { a.text = value; });
}

bool TecUtilArgListAppendInt(ArgList_pa args, const char* name, int64_t value) {
  return AppendArg(args, name, ArgKind::Int, [&](Arg& a) {
    a.integer = value;
    a.real = static_cast<double>(value);
  });
}

bool TecUtilArgListAppendDouble(ArgList_pa args, const char* name, double value) {
  return AppendArg(args, name, ArgKind::Double, [&](Arg& a) { a.real = value; });
}

bool TecUtilArgListAppendArray(ArgList_pa args, const char* name, const void* values) {
  return AppendArg(args, name, ArgKind::Array, [&](Arg& a) { a.pointer = values; });
}

bool TecUtilArgListAppendFunction(ArgList_pa args, const char* name, const void* function) {
  return AppendArg(args, name, ArgKind::Function, [&](Arg& a) { a.pointer = function; });
}

void TecUtilArgListDealloc(ArgList_pa* args) {
  if (!args || !*args) return;
  delete *args;
  *args = nullptr;
  ++Host().argListsReleased;
}

// ---- Creating and deleting ----

bool TecUtilDataSetAddVarX(ArgList_pa args) {
  if (!args) return false;
  return NoThrow(false, [&] {
    const Arg* name = args->Find("Name");
    if (!name || name->kind != ArgKind::String || name->text.empty()) return false;
    DataSet& d = Data();
    if (d.zones.empty()) return false;
    std::vector<FieldDataType_e> types;
    std::vector<ValueLocation_e> locations;
    TypesAndLocations(*args, d.zones.size(), types, locations);
    for (FieldDataType_e t : types)
      if (t < FieldDataType_Float || t > FieldDataType_Bit) return false;
    for (ValueLocation_e l : locations)
      if (l != ValueLocation_Nodal && l != ValueLocation_CellCentered) return false;
    bool shared = false;
    if (const Arg* s = args->Find("ShareVarWithAllZones")) shared = s->integer != 0;
    d.AddVar(name->text, types, locations, shared);
    return true;
  });
}

bool TecUtilDataSetAddZoneX(ArgList_pa args) {
  if (!args) return false;
  return NoThrow(false, [&] {
    Zone z;
    if (const Arg* a = args->Find("Name"); a && a->kind == ArgKind::String) z.name = a->text;
    if (const Arg* a = args->Find("IMax")) z.iMax = a->integer;
    if (const Arg* a = args->Find("JMax")) z.jMax = a->integer;
    if (const Arg* a = args->Find("KMax")) z.kMax = a->integer;
    if (const Arg* a = args->Find("ZoneType")) z.type = static_cast<ZoneType_e>(a->integer);
    if (const Arg* a = args->Find("SolutionTime")) z.solutionTime = a->real;
    if (const Arg* a = args->Find("StrandID")) z.strand = static_cast<int32_t>(a->integer);
    if (!NormaliseZoneShape(z)) return false;
    DataSet& d = Data();
    std::vector<FieldDataType_e> types;
    std::vector<ValueLocation_e> locations;
    TypesAndLocations(*args, d.varNames.size(), types, locations);
    d.AddZone(std::move(z), types, locations);
    return true;
  });
}

bool TecUtilDataSetAddZone(const char* name, int64_t iMax, int64_t jMax, int64_t kMax,
                           ZoneType_e type, const FieldDataType_e* varDataTypes) {
  return NoThrow(false, [&] {
    Zone z;
    z.name = name ? name : "";
    z.type = type;
    z.iMax = iMax;
    z.jMax = jMax;
    z.kMax = kMax;
    if (!NormaliseZoneShape(z)) return false;
    DataSet& d = Data();
    std::vector<FieldDataType_e> types(d.varNames.size(), FieldDataType_Double);
    if (varDataTypes)
      for (size_t v = 0; v < types.size(); ++v) types[v] = varDataTypes[v];
    d.AddZone(std::move(z), types, {});
    return true;
  });
}

bool TecUtilDataSetDeleteVar(Set_pa vars) {
  return NoThrow(false, [&] {
    std::vector<int32_t> indices;
    if (!minihost::SetMembersInRange(vars, static_cast<int64_t>(Data().varNames.size()), indices))
      return false;
    Data().DeleteVars(indices);
    return true;
  });
}

bool TecUtilDataSetDeleteZone(Set_pa zones) {
  return NoThrow(false, [&] {
    std::vector<int32_t> indices;
    if (!minihost::SetMembersInRange(zones, static_cast<int64_t>(Data().zones.size()), indices))
      return false;
    Data().DeleteZones(indices);
    minihost::ClearInterpolationTrees();
    return true;
  });
}

// ---- Sets ----

Set_pa TecUtilSetAlloc(bool) {
  HostSet* set = new (std::nothrow) HostSet();
  if (set) ++Host().setsAllocated;
  return set;
}

void TecUtilSetDealloc(Set_pa* set) {
  if (!set || !*set) return;
  delete *set;
  *set = nullptr;
  ++Host().setsReleased;
}

bool TecUtilSetAddMember(Set_pa set, int64_t member, bool) {
  if (!set || member < 1) return false;
  return NoThrow(false, [&] {
    auto it = std::lower_bound(set->members.begin(), set->members.end(), member);
    if (it == set->members.end() || *it != member) set->members.insert(it, member);
    return true;
  });
}

bool TecUtilSetIsEmpty(Set_pa set) {
  return !set || set->members.empty();
}

// ---- Notification ----

void TecUtilStateChanged(StateChange_e what, Set_pa vars) {
  HostState& h = Host();
  NoThrow([&] {
    minihost::StateChangeRecord r{what, vars == nullptr, {}};
    if (vars) r.vars = vars->members;
    h.stateChanges.push_back(r);
  });
  if (h.onStateChange) h.onStateChange(what);
  for (const minihost::StateListener& l : h.stateListeners)
    if (l.callback) l.callback(what, vars);
}

// ---- Progress ----

void TecUtilStatusStartPercentDone(const char* text, bool showStop, bool showProgressBar) {
  HostState& h = Host();
  ++h.percentDoneOpen;
  g_drawnPercent = -1;
  NoThrow([&] {
    h.statusTexts.push_back(text ? text : "");
    h.statusFlags.emplace_back(showStop, showProgressBar);
    if (showProgressBar) {
      DrawProgress(0);
    } else if (h.onProgress) {
      h.onProgress(true, h.statusTexts.back(), 0);
    }
  });
}

bool TecUtilStatusCheckPercentDone(int32_t percent) {
  NoThrow([&] {
    Host().percentReports.push_back(percent);
    DrawProgress(percent);
  });
  return true;
}

void TecUtilStatusFinishPercentDone(void) {
  HostState& h = Host();
  if (h.percentDoneOpen > 0) --h.percentDoneOpen;
  if (h.onProgress) NoThrow([&] { h.onProgress(h.percentDoneOpen > 0, "", 100); });
  if (h.progressBar) {
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
  }
}

// ---- Messages ----

void TecUtilDialogErrMsg(const char* message) {
  HostState& h = Host();
  const char* text = message ? message : "";
  NoThrow([&] { h.errorMessages.push_back(text); });
  if (h.echoMessages) std::fprintf(stderr, "Error: %s\n", text);
  NoThrow([&] {
    if (h.onErrorMessage) h.onErrorMessage(text);
  });
}

bool TecUtilDialogMessageBox(const char* message, MessageBoxType_e type) {
  HostState& h = Host();
  const char* text = message ? message : "";
  NoThrow([&] { h.messageBoxes.emplace_back(type, text); });
  if (h.echoMessages) std::fprintf(stderr, "%s\n", text);
  if (h.onMessageBox) NoThrow([&] { h.onMessageBox(type, text); });
  return true;
}

// ---- Files and strings ----

bool TecUtilDialogGetFileName(SelectFileOption_e, char** fileName, const char* title, const char*,
                              const char* filter) {
  if (fileName) *fileName = nullptr;
  return NoThrow(false, [&] {
    HostState& h = Host();
    h.fileDialogTitles.push_back(title ? title : "");
    std::pair<bool, std::string> answer;
    if (h.askFileName) {
      answer.first = h.askFileName(title ? title : "", filter ? filter : "", &answer.second);
    } else {
      if (h.fileDialogAnswers.empty()) return false;
      answer = h.fileDialogAnswers.front();
      h.fileDialogAnswers.erase(h.fileDialogAnswers.begin());
    }
    if (!answer.first) return false;
    if (fileName && !(*fileName = CopyString(answer.second))) return false;
    return true;
  });
}

char* TecUtilGetCurLayoutFName(void) {
  const std::string& layout = Host().currentLayout;
  return layout.empty() ? nullptr : CopyString(layout);
}

char* TecUtilGetBasePath(const char* path) {
  return NoThrow<char*>(nullptr, [&] {
    std::string p = path ? path : "";
    const size_t slash = platform::LastPathSeparator(p);
    return CopyString(slash == std::string::npos ? std::string() : p.substr(0, slash + 1));
  });
}

char* TecUtilTecplotGetHomeDirectory(void) {
  const std::string& home = Host().homeDirectory;
  return NoThrow<char*>(nullptr,
                        [&] { return CopyString(home.empty() ? std::string(".") : home); });
}

char* TecUtilStringAlloc(int32_t maxLength, const char*) {
  const size_t size = static_cast<size_t>(std::max<int32_t>(maxLength, 0)) + 1;
  char* s = new (std::nothrow) char[size];
  if (!s) return nullptr;
  ++Host().stringsAllocated;
  std::memset(s, 0, size);
  return s;
}

void TecUtilStringDealloc(char** text) {
  if (!text || !*text) return;
  delete[] * text;
  *text = nullptr;
  ++Host().stringsReleased;
}

}  // extern "C"
