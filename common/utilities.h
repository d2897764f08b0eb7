// Model access shared by both add-ons: the model check, the FE zone list, creation and
// deletion of variables and zones, zone lookup by name, progress and change notification.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "host/tecutil.h"
#include "kernels/no_value.h"

// A host set, released when its scope ends, also when the work stops with an exception.
class ScopedSet {
 public:
  ScopedSet() : set_(TecUtilSetAlloc(true)) {}
  ~ScopedSet() { TecUtilSetDealloc(&set_); }
  ScopedSet(const ScopedSet&) = delete;
  ScopedSet& operator=(const ScopedSet&) = delete;
  operator Set_pa() const { return set_; }

 private:
  Set_pa set_;
};

// The five checks of a usable model, in order, and then that the stress components are
// node-located (Check_Node_Located); shows the message of the first that fails.
bool Check_Model();

// The zones of the current data set with the node and element counts of zone 1 (returned in
// numNodes, numElems), in order; empty without a data set.
std::vector<int32_t> FE_Zones_Of_Data_Set(int64_t* numNodes, int64_t* numElems);
// Whether the named variables are node-located in every zone with the node and element counts
// of zone 1 (the steps the computations read node by node). Otherwise shows a message that
// names the variable, its location and the zone, mixed locations included, and returns false.
// `what` names the quantity in the message ("stress", "displacement").
bool Check_Node_Located(std::initializer_list<const char*> names, const char* what);

// Rebuilds gl_numNodesFEM, gl_numElemsFEM, gl_numZonesFEM and gl_numZonesFEM_arr from the
// data set: the zones of FE_Zones_Of_Data_Set.
void Build_FE_Zone_List();
// Zone number of entry i (1-based) of the FE zone list; zone i while no list has been built.
int32_t FE_Zone(int32_t i);
// The zones of the FE zone list in list order, through FE_Zone: for (int32_t z : FE_Zones()).
class FE_Zone_Range {
 public:
  class iterator {
   public:
    explicit iterator(int32_t entry) : entry_(entry) {}
    int32_t operator*() const { return FE_Zone(entry_); }
    iterator& operator++() {
      ++entry_;
      return *this;
    }
    bool operator!=(const iterator& other) const { return entry_ != other.entry_; }

   private:
    int32_t entry_;
  };
  // No entries, whatever the list holds.
  static FE_Zone_Range Empty() { return FE_Zone_Range(true); }
  FE_Zone_Range() = default;
  iterator begin() const { return iterator(1); }
  iterator end() const;

 private:
  explicit FE_Zone_Range(bool empty) : empty_(empty) {}
  bool empty_ = false;
};
inline FE_Zone_Range FE_Zones() {
  return {};
}
// Releases the FE zone list array (the count keeps its value).
void Release_FE_Zone_List();

// Adds a variable to every zone; true when the host added it.
bool Add_Var_to_DataSet(const char* name, FieldDataType_e type, ValueLocation_e location,
                        bool shareWithAllZones);
// Creates a double, node-located variable unless one of that name exists (true then).
bool Create_Var_Double(const char* name);
// The number of a double, node-located variable of that name, created unless it exists. The
// host refuses a new variable when it cannot allocate it: that ends the work as an allocation
// failure (std::bad_alloc), which the entry point's guard reports.
int32_t Require_Var_Double(const char* name);
int32_t Require_Var_Double_Cell(const char* name);
// Creates a double, cell-centred variable unless one of that name exists (true then).
bool Create_Var_Double_Cell(const char* name);
// Appends a zone copying the variable layout and solution time of the source zone.
bool Add_Zone_to_DataSet(const char* name, int64_t iMax, int64_t jMax, ZoneType_e type,
                         int32_t strand, int32_t sourceZone);
void Delete_Zone(int32_t zone);
void Delete_Var(int32_t var);

// First zone among 1..count whose name equals the given one exactly; 0 when none does.
int32_t GetZoneNumberByName(const char* name, int32_t count);

// Progress: passes the percentage to the host whenever it is a multiple of ten.
void percent(int64_t done, int64_t total);

// The percentage percent() computes for done of total.
int32_t Percent_Of(int64_t done, int64_t total);

// percent(done, total) for done = 1, 2, ... total in ascending order, as node loops call it,
// without a division per call: the percentage grows with done, so the done values that report
// form at most eleven runs, found once by bisection. The host sees exactly the calls percent()
// makes.
class Node_Progress {
 public:
  explicit Node_Progress(int64_t total);
  void operator()(int64_t done) {
    if (done > last_) Advance(done);
    if (done >= first_) TecUtilStatusCheckPercentDone(value_);
  }

 private:
  void Advance(int64_t done);
  int64_t total_;
  int32_t next_ = 0;              // the multiple of ten whose run comes next
  int64_t first_ = 1, last_ = 0;  // the current run of done values; empty at the start
  int32_t value_ = 0;
};

// Signals a variables-altered change for the non-zero variable numbers given.
void Notify_Vars_Altered(std::initializer_list<int32_t> vars);
void Notify_Vars_Altered(const int32_t* vars, int count);
// Signals that every variable of the data set changed.
void Notify_All_Vars_Altered();

// Registers a listener for the host's state changes through an argument list (mode 2, API 1).
void Register_State_Change_Listener(StateChangeCallback_pf callback);

// Node and element counts of a zone (I and J of the host).
void Zone_Counts(int32_t zone, int64_t* nodes, int64_t* elems);
