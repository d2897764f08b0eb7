// The fixture of the zone-loop tests (geo-coordinates, stress attributes, Coulomb failure
// stress, slip and dilation tendency): a small model of four steps and a foreign zone in the
// stand-in host, the toolkit calls of the computations recorded in order, variable creation
// that the host can be made to refuse, and the notifications taken by name. One test program
// includes it once.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/addon.h"
#include "common/globals.h"
#include "common/utilities.h"
#include "compute/coulomb.h"
#include "compute/geo_coordinates.h"
#include "compute/slip_tendency.h"
#include "compute/stress.h"
#include "gui/computations.h"
#include "gui/dialog_handles.h"
#include "host/tecgui.h"
#include "kernels/numerics.h"
#include "kernels/stress_kernels.h"
#include "minihost/host_state.h"
#include "tests/support/host_function.h"
#include "tests/support/model_builder.h"

using namespace minihost;

// The two toolkit operations the computations call, recorded in order here: these definitions
// take the place of the stand-in host's for this test program, whose toolkit keeps only the
// final state of a control.
namespace {
struct GuiCall {
  int32_t control;
  std::string what;  // button text, or "sensitive" / "insensitive"
};
std::vector<GuiCall> guiCalls;

// Names of the variables of each variables-altered notification, taken when it is signalled
// (scratch variables deleted afterwards renumber the results).
std::vector<std::set<std::string>> notified;
void RecordNotification(StateChange_e what, Set_pa vars) {
  if (what != StateChange_VarsAltered || vars == nullptr) return;
  std::set<std::string> names;
  std::vector<int32_t> members;  // 0-based
  minihost::SetMembersInRange(vars, static_cast<int64_t>(Host().data.varNames.size()), members);
  for (int32_t m : members) names.insert(Host().data.varNames.at(static_cast<size_t>(m)));
  notified.push_back(names);
}
}  // namespace

// Variable creation that the host refuses: the host's own operation is called unless the
// countdown reaches the call to refuse (1 = the next call).
namespace {
int refuseAddVarCall = 0;
}
extern "C" bool TecUtilDataSetAddVarX(ArgList_pa args) {
  if (refuseAddVarCall > 0 && --refuseAddVarCall == 0) return false;
  using AddVar = bool (*)(ArgList_pa);
  static const AddVar host = HostFunction<AddVar>("TecUtilDataSetAddVarX");
  return host(args);
}

extern "C" void TecGUIButtonSetText(int32_t control, const char* text) {
  guiCalls.push_back({control, text});
}
extern "C" void TecGUISetSensitivity(int32_t control, bool sensitive) {
  guiCalls.push_back({control, sensitive ? "sensitive" : "insensitive"});
}

namespace {

constexpr int64_t kNodes = 8;

// Zones: "Step 1", "Step 2", a foreign zone with the same node count but two tetrahedra,
// "Step 3", "Step 4": the FE zone list is 1, 2, 4, 5.
class Field : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    ResetParameterSet();
    SetCurrentAddOn(AddOnKind::Dialog);
    guiCalls.clear();
    Calculate2_BTN_T2_1 = 12;
    Calculate4_BTN_T4_1 = 14;
    Calculate5_BTN_T5_1 = 15;
  }
  void TearDown() override { SetCurrentAddOn(AddOnKind::Dialog); }

  void Reset() {
    ResetHost();
    notified.clear();
    Host().stateListeners.push_back({RecordNotification, 0, 0});
  }

  void MakeModel(int steps, bool foreign = true) {
    DataSet& d = Host().data;
    DeclareVariables(d, StandardModelVariables());
    const BrickGrid g = MakeBrickGrid(1, 1, 1, 0, 0, 0, 1);
    for (int s = 1; s <= steps; ++s) {
      if (foreign && s == 3)
        AppendZone(d, "Foreign", ZoneType_FETetra, kNodes, 4, {0, 1, 2, 4, 1, 2, 3, 5});
      const int32_t z =
          AppendZone(d, "Step " + std::to_string(s), ZoneType_FEBrick, g.numNodes, 8, g.conn, 0, s);
      for (int c = 0; c < 3; ++c)
        for (int64_t k = 0; k < kNodes; ++k)
          FieldValues(d, z, StandardModelVariables()[c])[k] = g.xyz[3 * k + c];
    }
    Build_FE_Zone_List();
  }

  ValueVector& Values(int32_t zone, const std::string& var) {
    return FieldValues(Host().data, zone, var);
  }
  void SetStress(int32_t zone, int64_t node, const double c[6]) {
    for (int i = 0; i < 6; ++i) Values(zone, kStressComponentNames[i])[node] = c[i];
  }
  int32_t Var(const std::string& name) { return Host().data.FindVar(name) + 1; }
  bool Exists(const std::string& name) { return Host().data.FindVar(name) >= 0; }
  // Creates a result variable ahead of a run and fills it with a sentinel.
  void Prefill(const std::string& name, double value) {
    Create_Var_Double(name.c_str());
    for (size_t z = 1; z <= Host().data.zones.size(); ++z)
      for (double& v : Values(static_cast<int32_t>(z), name)) v = value;
  }
  std::set<std::string> LastNotified() {
    EXPECT_FALSE(notified.empty());
    return notified.empty() ? std::set<std::string>{} : notified.back();
  }
  std::set<std::string> Vars(std::initializer_list<const char*> names) {
    return std::set<std::string>(names.begin(), names.end());
  }
  void ExpectButtonCycle(int32_t control) {
    ASSERT_EQ(guiCalls.size(), 4u);
    const char* expected[4] = {"Running", "insensitive", "sensitive", "Calculate"};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(guiCalls[i].control, control);
      EXPECT_EQ(guiCalls[i].what, expected[i]);
    }
  }
};

}  // namespace
