// The zone loops of geo-coordinates, stress attributes, Coulomb failure stress and slip and
// dilation tendency, dialog and command variants, on small models in the stand-in host.
#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif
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
#include "common/dialog_handles.h"
#include "common/globals.h"
#include "common/numerics.h"
#include "common/stress_kernels.h"
#include "common/utilities.h"
#include "compute/coulomb.h"
#include "compute/general.h"
#include "compute/slip.h"
#include "compute/stress.h"
#include "host/tecgui.h"
#include "minihost/host_state.h"
#include "tests/model_builder.h"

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
#ifdef _WIN32
  // The host library's own export, which this definition stands in front of for the code
  // linked into the test program.
  static const AddVar host = reinterpret_cast<AddVar>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"sabrehost.dll"), "TecUtilDataSetAddVarX")));
#else
  static const AddVar host = reinterpret_cast<AddVar>(dlsym(RTLD_NEXT, "TecUtilDataSetAddVarX"));
#endif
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

  std::vector<double>& Values(int32_t zone, const std::string& var) {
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

// ---- geo-coordinates ------------------------------------------------------------------------

TEST_F(Field, GeoCoordinatesDefaultAxesAndSkippedZone) {
  MakeModel(3);
  Prefill("V Coordinate", 77);
  gl_toggle[11] = gl_toggle[12] = 1;
  ASSERT_TRUE(CmdCalculate_Dlg11());
  for (int32_t z : {1, 2, 4}) {
    for (int64_t k = 0; k < kNodes; ++k) {
      EXPECT_NEAR(Values(z, "N Coordinate")[k], Values(z, "Y")[k], 1e-15);
      EXPECT_NEAR(Values(z, "E Coordinate")[k], Values(z, "X")[k], 1e-15);
      EXPECT_EQ(Values(z, "V Coordinate")[k], 77);  // switch off: not written
    }
  }
  for (double v : Values(3, "N Coordinate")) EXPECT_EQ(v, 0);  // foreign zone skipped
  // Every existing geo-coordinate is named, also the one switched off.
  EXPECT_EQ(LastNotified(), Vars({"N Coordinate", "E Coordinate", "V Coordinate"}));

  // All switches off: nothing created, zones visited, the existing ones still named.
  Reset();
  ResetParameterSet();
  MakeModel(2);
  Calculate_Dlg11();
  EXPECT_FALSE(Exists("N Coordinate"));
  ASSERT_EQ(notified.size(), 1u);
  EXPECT_TRUE(notified[0].empty());
}

// The second of three variables cannot be created: its message, the first stays, the third is
// not tried and no zone is visited.
TEST_F(Field, GeoCoordinateThatCannotBeCreatedEndsTheRun) {
  gl_toggle[11] = gl_toggle[12] = gl_toggle[13] = 1;
  for (AddOnKind kind : {AddOnKind::Dialog, AddOnKind::Command}) {
    SCOPED_TRACE(kind == AddOnKind::Command ? "command" : "dialog");
    Reset();
    MakeModel(2);
    SetCurrentAddOn(kind);
    refuseAddVarCall = 2;
    testing::internal::CaptureStdout();
    if (kind == AddOnKind::Command) {
      EXPECT_FALSE(CmdCalculate_Dlg11());
    } else {
      Calculate_Dlg11();
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              kind == AddOnKind::Command ? "Geo-coordinate E could not created!\n" : "");
    EXPECT_EQ(Host().errorMessages,
              (std::vector<std::string>{"Geo-coordinate E could not created!"}));
    EXPECT_TRUE(Exists("N Coordinate"));
    EXPECT_FALSE(Exists("E Coordinate"));
    EXPECT_FALSE(Exists("V Coordinate"));
    EXPECT_TRUE(Host().statusTexts.empty());
    EXPECT_TRUE(notified.empty());
  }
  refuseAddVarCall = 0;
}

TEST_F(Field, GeoCoordinatesTiltedAxes) {
  MakeModel(1);
  const double axes[6] = {30, 20, 150, 10, 0, 0};
  for (int i = 0; i < 6; ++i) gl_xyz_dir[i] = axes[i];
  gl_toggle[13] = 1;
  ASSERT_TRUE(CmdCalculate_Dlg11());
  // V = down component of x e1 + y e2 + z e3 with the frame's columns.
  double e1[3], e2[3], e3[3];
  dir_vec(30, 20, e1);
  for (int i = 0; i < 3; ++i) e2[i] = gl_rot[i][1];
  cross_product(e1, e2, e3);
  for (int64_t k = 0; k < kNodes; ++k) {
    const double x = Values(1, "X")[k], y = Values(1, "Y")[k], z = Values(1, "Z")[k];
    EXPECT_NEAR(Values(1, "V Coordinate")[k], x * e1[2] + y * e2[2] + z * e3[2], 1e-14);
  }
  EXPECT_NEAR(dot_product(e1, e2), 0, 1e-15);
}

// ---- stress attributes ----------------------------------------------------------------------

TEST_F(Field, StressAttributesCreationOrderValuesAndNotification) {
  MakeModel(3);
  gl_toggle[21] = gl_toggle[26] = gl_toggle[29] = 1;
  const double c[6] = {-10e6, -20e6, -30e6, -5e6, 0, 0};
  for (int32_t z : {1, 2, 3, 4})
    for (int64_t k = 0; k < kNodes; ++k) SetStress(z, k, c);
  Adjust_Dlg();  // the dialog uses the frame as last built
  Calculate_Dlg2();

  // Variables of the switches that are on, in table order, after the model's variables.
  std::vector<std::string> expected;
  for (const StressResult& r : kStressResults)
    if (r.toggle == 21 || r.toggle == 26 || r.toggle == 29) expected.push_back(r.name);
  const auto& names = Host().data.varNames;
  ASSERT_EQ(names.size(), StandardModelVariables().size() + expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(names[StandardModelVariables().size() + i], expected[i]);
  EXPECT_FALSE(Exists("RSR"));

  EXPECT_EQ(LastNotified(), std::set<std::string>(expected.begin(), expected.end()));
  ExpectButtonCycle(Calculate2_BTN_T2_1);

  const double r2 = 5 * std::sqrt(2.0);
  for (int32_t z : {1, 2, 4}) {
    EXPECT_NEAR(Values(z, "S2")[3], 15 + r2, 1e-9);
    EXPECT_NEAR(Values(z, "SHazi")[5], 22.5, 1e-9);
    EXPECT_NEAR(Values(z, "0.5(SHmax-Shmin)/SV")[0], 0.5, 1e-12);
  }
  for (double v : Values(3, "S1")) EXPECT_EQ(v, 0);  // foreign zone skipped
  EXPECT_EQ(Host().percentDoneOpen, 0);
  EXPECT_EQ(Host().statusTexts.size(), 3u);  // one display per visited zone
}

TEST_F(Field, StressAttributesCommandRebuildsFrame) {
  MakeModel(2, false);
  const double c[6] = {-10e6, 0, 0, 0, 0, 0};  // uniaxial along model X
  for (int32_t z : {1, 2})
    for (int64_t k = 0; k < kNodes; ++k) SetStress(z, k, c);
  const double axes[6] = {30, 0, 120, 0, 0, 0};  // X at trend 30, Z down
  for (int i = 0; i < 6; ++i) gl_xyz_dir[i] = axes[i];
  gl_toggle[26] = 1;
  SetCurrentAddOn(AddOnKind::Command);
  CmdCalculate_Dlg2();
  EXPECT_TRUE(guiCalls.empty());
  EXPECT_NEAR(Values(2, "SHazi")[4], 30, 1e-9);
  EXPECT_NEAR(Values(2, "SHmax")[4], 10, 1e-9);
}

// The loops take the nodes in pairs; an odd node count leaves the last one alone.
TEST_F(Field, OddNodeCountReachesTheLastNode) {
  DataSet& d = Host().data;
  DeclareVariables(d, StandardModelVariables());
  AppendZone(d, "Step 1", ZoneType_FEBrick, 9, 8, {0, 1, 2, 3, 4, 5, 6, 7});
  double c[9][6];
  for (int64_t k = 0; k < 9; ++k) {
    const double v[6] = {-1e6 * (k + 1), -2e6, -3e6 * k, 0.5e6 * k, -1e6, 2e5 * k};
    std::copy(v, v + 6, c[k]);
    SetStress(1, k, c[k]);
  }
  Build_FE_Zone_List();
  Adjust_Dlg();
  gl_toggle[21] = gl_toggle[51] = 1;
  Calculate_Dlg2();
  Calculate_Dlg5();
  PlaneFrame frame;
  plane_frame(gl_strike[1], gl_dip[1], gl_rot, frame);
  const double mu = std::tan(gl_friction[2] * kDegToRad);
  for (int64_t k = 0; k < 9; ++k) {
    StressAttributes a;
    stress_attributes(c[k], gl_stress_scale, gl_rot, gl_rot_t, a);
    EXPECT_EQ(Values(1, "S1")[k], a.S1) << k;
    EXPECT_EQ(Values(1, "S3pl")[k], a.S3pl) << k;
    const Tendencies t = slip_dilation_tendency(c[k], gl_stress_scale, frame, mu, gl_cohesion[2]);
    EXPECT_EQ(Values(1, "DT")[k], t.DT) << k;
    EXPECT_EQ(Values(1, "ST_rake")[k], t.STrake) << k;
  }
}

// ---- Coulomb failure stress -----------------------------------------------------------------

// Default axes, strike 0, dip 0, rake 0, friction 0, cohesion 0, scale -1e-6: CFS = -s YZ,
// i.e. YZ in MPa; a ZZ of 2e8 (sn = -200) beyond a tension of 100 gives the marker.
class CoulombField : public Field {
 protected:
  double cfs[6][kNodes] = {};  // by host zone number
  void SetUp() override {
    Field::SetUp();
    MakeModel(4);
    gl_strike[0] = gl_dip[0] = gl_rake[0] = 0;
    gl_friction[1] = gl_cohesion[1] = 0;
    gl_tension[1] = 100;
    for (int32_t z : {1, 2, 4, 5})
      for (int64_t k = 0; k < kNodes; ++k) {
        cfs[z][k] = 10 * z + k;
        const bool marker = (z == 2 && k == 3) || (z == 4 && k == 5);
        const double c[6] = {-1e6, -2e6, marker ? 2e8 : -3e6, 0, cfs[z][k] * 1e6, 0};
        if (marker) cfs[z][k] = kNoValue;
        SetStress(z, k, c);
      }
  }
  double Diff(double v, double w) { return IsNoValue(v) || IsNoValue(w) ? kNoValue : v - w; }
};

TEST_F(CoulombField, DialogValuesStepAndCumulativeDifferences) {
  gl_toggle[41] = gl_toggle[42] = gl_toggle[43] = 1;
  gl_firstZone[0] = 2;
  gl_secondZone[0] = 4;
  Prefill("D_CFS_S", 55);
  Calculate_Dlg4();

  for (int32_t z : {1, 2, 4, 5})
    for (int64_t k = 0; k < kNodes; ++k)
      EXPECT_NEAR(Values(z, "CFS")[k], cfs[z][k], 1e-9) << z << "/" << k;
  const int32_t prev[6] = {0, 0, 1, 0, 2, 4};  // previous list entry by zone number
  for (int64_t k = 0; k < kNodes; ++k) {
    EXPECT_EQ(Values(1, "D_CFS_S")[k], 55);  // first listed zone not written
    EXPECT_EQ(Values(3, "D_CFS_S")[k], 55);  // foreign zone not listed
    for (int32_t z : {2, 4, 5})
      EXPECT_NEAR(Values(z, "D_CFS_S")[k], Diff(cfs[z][k], cfs[prev[z]][k]), 1e-9) << z << "/" << k;
    // Reference 2 and end 4 on host zone numbers: only zone 4 holds a difference.
    EXPECT_EQ(Values(1, "D_CFS_C")[k], 0);
    EXPECT_EQ(Values(2, "D_CFS_C")[k], 0);
    EXPECT_NEAR(Values(4, "D_CFS_C")[k], Diff(cfs[4][k], cfs[2][k]), 1e-9);
    EXPECT_EQ(Values(5, "D_CFS_C")[k], 0);
  }
  EXPECT_EQ(Values(4, "D_CFS_S")[3], kNoValue);  // marker in the earlier zone
  EXPECT_EQ(Values(5, "D_CFS_S")[5], kNoValue);  // marker in the earlier zone 4
  EXPECT_EQ(Values(4, "D_CFS_C")[5], kNoValue);

  EXPECT_FALSE(Exists("Dummy"));
  EXPECT_EQ(LastNotified(), Vars({"CFS", "D_CFS_S", "D_CFS_C"}));
  ExpectButtonCycle(Calculate4_BTN_T4_1);
  EXPECT_EQ(Host().percentDoneOpen, 0);
}

TEST_F(CoulombField, FirstZoneAboveSecondGivesZerosEverywhere) {
  gl_toggle[43] = 1;
  gl_firstZone[0] = 4;
  gl_secondZone[0] = 2;
  Prefill("D_CFS_C", 9);
  Calculate_Dlg4();
  for (int32_t z : {1, 2, 4, 5})
    for (double v : Values(z, "D_CFS_C")) EXPECT_EQ(v, 0);
  EXPECT_FALSE(Exists("CFS"));
  EXPECT_EQ(LastNotified(), Vars({"D_CFS_C"}));
}

TEST_F(CoulombField, AllTogglesOffDoesNothing) {
  const size_t vars = Host().data.varNames.size();
  Calculate_Dlg4();
  EXPECT_EQ(Host().data.varNames.size(), vars);
  EXPECT_TRUE(guiCalls.empty());
  EXPECT_TRUE(Host().stateChanges.empty());
}

TEST_F(CoulombField, CommandAbsoluteCohesionAndZoneNames) {
  SetCurrentAddOn(AddOnKind::Command);
  gl_toggle[41] = gl_toggle[43] = 1;
  gl_cohesion[1] = -2.5;
  std::snprintf(gl_firstZoneName, kZoneNameSize, "Step 2");
  std::snprintf(gl_secondZoneName, kZoneNameSize, "Step 3");
  testing::internal::CaptureStdout();
  EXPECT_TRUE(CmdCalculate_Dlg4());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(guiCalls.empty());
  EXPECT_EQ(gl_cohesion[1], 2.5);
  EXPECT_EQ(gl_firstZone[0], 2);
  EXPECT_EQ(gl_secondZone[0], 4);  // "Step 3" is host zone 4
  EXPECT_NEAR(Values(1, "CFS")[2], cfs[1][2] - 2.5, 1e-9);
  EXPECT_NEAR(Values(4, "D_CFS_C")[2], cfs[4][2] - cfs[2][2], 1e-9);
  EXPECT_EQ(LastNotified(), Vars({"CFS", "D_CFS_C"}));
}

TEST_F(CoulombField, CommandUnknownZoneNames) {
  SetCurrentAddOn(AddOnKind::Command);
  gl_toggle[41] = gl_toggle[43] = 1;
  Prefill("D_CFS_C", 9);
  std::snprintf(gl_firstZoneName, kZoneNameSize, "Step 9");
  std::snprintf(gl_secondZoneName, kZoneNameSize, "step 2");  // case-sensitive
  testing::internal::CaptureStdout();
  EXPECT_FALSE(CmdCalculate_Dlg4());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "First zone does not exist!\nSecond zone does not exist!\n");
  EXPECT_EQ(gl_firstZone[0], 0);
  EXPECT_EQ(gl_secondZone[0], 0);
  for (double v : Values(4, "D_CFS_C")) EXPECT_EQ(v, 9);
  EXPECT_EQ(LastNotified(), Vars({"CFS"}));
  EXPECT_FALSE(Exists("Dummy"));

  // Only the second name missing: only its line.
  std::snprintf(gl_firstZoneName, kZoneNameSize, "Step 1");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(CmdCalculate_Dlg4());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Second zone does not exist!\n");
}

// "CFS" holds what the scratch variable stored: a single-precision "Dummy" left in the data set
// rounds the values on their way.
TEST_F(CoulombField, SinglePrecisionScratchRoundsTheResults) {
  gl_toggle[41] = 1;
  const double third[6] = {-1e6, -2e6, -3e6, 0, 1e6 / 3, 0};
  SetStress(1, 0, third);
  ASSERT_TRUE(Add_Var_to_DataSet("Dummy", FieldDataType_Float, ValueLocation_Nodal, false));
  Calculate_Dlg4();
  const double v = Values(1, "CFS")[0];
  EXPECT_EQ(v, static_cast<double>(static_cast<float>(v)));
  EXPECT_NE(v, 1.0 / 3);
  EXPECT_NEAR(v, 1.0 / 3, 1e-7);
  EXPECT_EQ(Values(5, "CFS")[7], cfs[5][7]);  // integers pass unchanged
  EXPECT_FALSE(Exists("Dummy"));
}

TEST_F(Field, CoulombCommandSingleZoneKeepsToggles) {
  MakeModel(1);
  SetCurrentAddOn(AddOnKind::Command);
  gl_toggle[42] = gl_toggle[43] = 1;
  Prefill("D_CFS_S", 5);
  Prefill("D_CFS_C", 5);
  std::snprintf(gl_firstZoneName, kZoneNameSize, "Step 1");
  std::snprintf(gl_secondZoneName, kZoneNameSize, "Step 1");
  EXPECT_TRUE(CmdCalculate_Dlg4());
  EXPECT_EQ(gl_toggle[42], 1);
  for (double v : Values(1, "D_CFS_S")) EXPECT_EQ(v, 5);  // no step to difference
  for (double v : Values(1, "D_CFS_C")) EXPECT_EQ(v, 0);  // reference zone: 0
  EXPECT_EQ(LastNotified(), Vars({"D_CFS_S", "D_CFS_C"}));
}

// Andersonian state, compression positive after the default scale: 30 MPa north, 10 east, 20
// down (model Y, X and -Z). Plane striking north, dipping 60 east: strike (1, 0, 0), down-dip
// (0, 1/2, r) and normal (0, -r, 1/2) in north, east, down, r = sqrt(3)/2. Hence
// sn = 10 r^2 + 20 / 4 = 12.5, ts = 0, td = -10 r / 2 + 20 r / 2 = 2.5 sqrt(3); with friction
// 30, cohesion 1 and rake -90: CFS = td - sn tan 30 - 1; ST = ((td - 1) / sn) / tan 30,
// ST_rake = -90, DT = (30 - 12.5) / (30 - 10) = 0.875.
TEST_F(Field, CoulombAndTendenciesOnADippingPlaneByHand) {
  MakeModel(1);
  const double c[6] = {-10e6, -30e6, -20e6, 0, 0, 0};
  for (int64_t k = 0; k < kNodes; ++k) SetStress(1, k, c);
  SetCurrentAddOn(AddOnKind::Command);
  gl_strike[0] = gl_strike[1] = 0;
  gl_dip[0] = gl_dip[1] = 60;
  gl_rake[0] = -90;
  gl_friction[1] = gl_friction[2] = -30;  // used as 30
  gl_cohesion[1] = gl_cohesion[2] = 1;
  gl_tension[1] = 0;
  gl_toggle[41] = gl_toggle[51] = 1;
  ASSERT_TRUE(CmdCalculate_Dlg4());
  ASSERT_TRUE(CmdCalculate_Dlg5());
  const double td = 2.5 * std::sqrt(3.0), sn = 12.5, mu = 1 / std::sqrt(3.0);
  for (int64_t k = 0; k < kNodes; ++k) {
    EXPECT_NEAR(Values(1, "CFS")[k], td - sn * mu - 1, 1e-12);
    EXPECT_NEAR(Values(1, "ST")[k], ((td - 1) / sn) / mu, 1e-12);
    EXPECT_NEAR(Values(1, "ST_rake")[k], -90, 1e-12);
    EXPECT_NEAR(Values(1, "DT")[k], 0.875, 1e-12);
  }
}

// ---- slip and dilation tendency -------------------------------------------------------------

class SlipField : public Field {
 protected:
  Tendencies t[6][kNodes];  // expected per node from the kernel, by host zone number
  void SetUp() override {
    Field::SetUp();
    MakeModel(4);
    gl_strike[1] = 20;
    gl_dip[1] = 50;
    gl_friction[2] = 35;
    gl_cohesion[2] = 0.5;
    Adjust_Dlg();
    PlaneFrame frame;
    plane_frame(gl_strike[1], gl_dip[1], gl_rot, frame);
    const double mu = std::tan(35 * kDegToRad);
    for (int32_t z : {1, 2, 4, 5})
      for (int64_t k = 0; k < kNodes; ++k) {
        // Node 0 of zone 2 and node 1 of zone 5 carry no stress: ST is the marker there.
        const bool none = (z == 2 && k == 0) || (z == 5 && k == 1);
        const double f = none ? 0 : 1e6;
        const double c[6] = {-f * (10 + z), -f * (5 + k),  -f * (20 + z * k),
                             f * 0.3 * k,   f * (z - 2.5), -f * 0.7 * z};
        SetStress(z, k, c);
        t[z][k] = slip_dilation_tendency(c, gl_stress_scale, frame, mu, 0.5);
      }
  }
  double Diff(double v, double w) { return IsNoValue(v) || IsNoValue(w) ? kNoValue : v - w; }
};

TEST_F(SlipField, DialogPassesAndMarkers) {
  gl_toggle[51] = gl_toggle[52] = gl_toggle[53] = 1;
  gl_firstZone[1] = 1;
  gl_secondZone[1] = 4;
  Calculate_Dlg5();
  ASSERT_EQ(t[2][0].ST, kNoValue);
  const int32_t prev[6] = {0, 0, 1, 0, 2, 4};
  for (int64_t k = 0; k < kNodes; ++k) {
    for (int32_t z : {1, 2, 4, 5}) {
      EXPECT_NEAR(Values(z, "ST")[k], t[z][k].ST, 1e-12);
      EXPECT_NEAR(Values(z, "DT")[k], t[z][k].DT, 1e-12);
      EXPECT_NEAR(Values(z, "ST_rake")[k], t[z][k].STrake, 1e-12);
    }
    for (int32_t z : {2, 4, 5}) {
      EXPECT_NEAR(Values(z, "D_ST_S")[k], Diff(t[z][k].ST, t[prev[z]][k].ST), 1e-12);
      EXPECT_NEAR(Values(z, "D_DT_S")[k], t[z][k].DT - t[prev[z]][k].DT, 1e-12);  // plain
    }
    EXPECT_EQ(Values(1, "D_ST_C")[k], 0);
    EXPECT_EQ(Values(5, "D_DT_C")[k], 0);
    for (int32_t z : {2, 4}) {
      EXPECT_NEAR(Values(z, "D_ST_C")[k], Diff(t[z][k].ST, t[1][k].ST), 1e-12);
      EXPECT_NEAR(Values(z, "D_DT_C")[k], t[z][k].DT - t[1][k].DT, 1e-12);
    }
  }
  EXPECT_EQ(Values(2, "D_ST_S")[0], kNoValue);
  EXPECT_EQ(Values(4, "D_ST_S")[0], kNoValue);  // zone 2 is the earlier one
  EXPECT_NE(Values(4, "D_DT_S")[0], kNoValue);
  EXPECT_EQ(Values(2, "D_ST_C")[0], kNoValue);

  for (const char* scratch : {"dummy_ST", "dummy_DT", "dummy_STrake"})
    EXPECT_FALSE(Exists(scratch)) << scratch;
  EXPECT_EQ(LastNotified(), Vars({"ST", "DT", "ST_rake", "D_ST_S", "D_DT_S", "D_ST_C", "D_DT_C"}));
  ExpectButtonCycle(Calculate5_BTN_T5_1);
}

// The same for the three scratch variables of the tendencies.
TEST_F(SlipField, SinglePrecisionScratchRoundsTheResults) {
  gl_toggle[51] = 1;
  for (const char* scratch : {"dummy_ST", "dummy_DT", "dummy_STrake"})
    ASSERT_TRUE(Add_Var_to_DataSet(scratch, FieldDataType_Float, ValueLocation_Nodal, false));
  Calculate_Dlg5();
  for (int32_t z : {1, 2, 4, 5})
    for (int64_t k = 0; k < kNodes; ++k) {
      const double st = Values(z, "ST")[k], dt = Values(z, "DT")[k], rake = Values(z, "ST_rake")[k];
      EXPECT_EQ(st, static_cast<double>(static_cast<float>(t[z][k].ST))) << z << "/" << k;
      EXPECT_EQ(dt, static_cast<double>(static_cast<float>(t[z][k].DT))) << z << "/" << k;
      EXPECT_EQ(rake, static_cast<double>(static_cast<float>(t[z][k].STrake))) << z << "/" << k;
    }
  for (const char* scratch : {"dummy_ST", "dummy_DT", "dummy_STrake"})
    EXPECT_FALSE(Exists(scratch)) << scratch;
}

TEST_F(SlipField, CommandUnknownNamesAndAbsoluteParameters) {
  SetCurrentAddOn(AddOnKind::Command);
  gl_toggle[52] = gl_toggle[53] = 1;
  gl_friction[2] = -35;
  gl_cohesion[2] = -0.5;
  std::snprintf(gl_firstZoneName, kZoneNameSize, "Step 1");
  std::snprintf(gl_secondZoneName, kZoneNameSize, "Foreign");  // not among zones 1..4 FE
  testing::internal::CaptureStdout();
  EXPECT_TRUE(CmdCalculate_Dlg5());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // "Foreign" is zone 3, within 1 .. gl_numZonesFEM = 4, so it is found.
  EXPECT_EQ(gl_secondZone[1], 3);
  EXPECT_NEAR(Values(2, "D_ST_C")[3], Diff(t[2][3].ST, t[1][3].ST), 1e-12);
  EXPECT_EQ(Values(4, "D_ST_C")[3], 0);  // beyond the second zone
  EXPECT_NEAR(Values(5, "D_ST_S")[3], Diff(t[5][3].ST, t[4][3].ST), 1e-12);

  std::snprintf(gl_secondZoneName, kZoneNameSize, "Step 4");  // zone 5: beyond the count
  testing::internal::CaptureStdout();
  EXPECT_FALSE(CmdCalculate_Dlg5());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Second zone does not exist!\n");
  EXPECT_EQ(LastNotified(), Vars({"D_ST_S", "D_DT_S"}));
  EXPECT_TRUE(guiCalls.empty());
  EXPECT_EQ(gl_friction[2], 35);
  EXPECT_EQ(gl_cohesion[2], 0.5);
}

TEST_F(Field, SlipCommandSingleZoneCreatesNoChanges) {
  MakeModel(1);
  SetCurrentAddOn(AddOnKind::Command);
  gl_toggle[51] = gl_toggle[52] = gl_toggle[53] = 1;
  std::snprintf(gl_firstZoneName, kZoneNameSize, "Step 1");
  std::snprintf(gl_secondZoneName, kZoneNameSize, "Step 1");
  testing::internal::CaptureStdout();
  EXPECT_TRUE(CmdCalculate_Dlg5());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(gl_toggle[52], 0);
  EXPECT_EQ(gl_toggle[53], 0);
  for (const char* name : {"D_ST_S", "D_DT_S", "D_ST_C", "D_DT_C", "dummy_ST"})
    EXPECT_FALSE(Exists(name)) << name;
  EXPECT_TRUE(Exists("ST"));
  EXPECT_EQ(LastNotified(), Vars({"ST", "DT", "ST_rake"}));
}

// A switch is on only when it equals 1; the Coulomb and tendency runs return at once only
// when their three switches add up to 0.
TEST_F(Field, SwitchesOnlyAtOne) {
  MakeModel(2, false);
  SetCurrentAddOn(AddOnKind::Command);
  gl_toggle[21] = 2, gl_toggle[22] = -1, gl_toggle[23] = 1;
  gl_toggle[41] = 2, gl_toggle[42] = 1;
  gl_toggle[51] = -1, gl_toggle[52] = 1;  // adds up to 0: nothing at all
  ASSERT_TRUE(CmdCalculate_Dlg2());
  ASSERT_TRUE(CmdCalculate_Dlg4());
  ASSERT_TRUE(CmdCalculate_Dlg5());
  const auto& names = Host().data.varNames;
  const std::vector<std::string> added(names.begin() + StandardModelVariables().size(),
                                       names.end());
  EXPECT_EQ(added, (std::vector<std::string>{"S1-S3", "D_CFS_S"}));
  ASSERT_EQ(notified.size(), 2u);
  EXPECT_EQ(notified[0], Vars({"S1-S3"}));
  EXPECT_EQ(notified[1], Vars({"D_CFS_S"}));
}

// ---- progress, creation order, not-a-number input -------------------------------------------

// Geo-coordinates report per zone with host zone numbers over all zones of the data set; the
// stress families per node, one display per zone. Five zones, zone 3 foreign:
// (1 - 4/5) * 100 = 19.999999999999996 truncates to 19, so zone 1 reports nothing; zones 2, 4,
// 5 give 40, 80, 100. Eight nodes: 50 at node 4 and 100 at node 8 of every zone.
TEST_F(Field, ProgressPerZoneOrPerNode) {
  MakeModel(4);
  SetCurrentAddOn(AddOnKind::Command);
  gl_toggle[11] = 1;
  ASSERT_TRUE(CmdCalculate_Dlg11());
  EXPECT_EQ(Host().percentReports, (std::vector<int32_t>{40, 80, 100}));
  EXPECT_EQ(Host().statusTexts, (std::vector<std::string>{"Running ..."}));

  const std::vector<int32_t> perNode = {50, 100, 50, 100, 50, 100, 50, 100};
  const std::vector<std::string> perZone(4, "Running ...");
  const auto run = [&](const char* what, bool (*command)()) {
    SCOPED_TRACE(what);
    Host().percentReports.clear();
    Host().statusTexts.clear();
    ASSERT_TRUE(command());
    EXPECT_EQ(Host().percentReports, perNode);
    EXPECT_EQ(Host().statusTexts, perZone);
    EXPECT_EQ(Host().percentDoneOpen, 0);
  };
  gl_toggle[23] = 1;
  run("stress", CmdCalculate_Dlg2);
  gl_toggle[41] = 1;
  run("cfs", CmdCalculate_Dlg4);
  gl_toggle[51] = 1;
  run("sdt", CmdCalculate_Dlg5);
}

// Results in the order of creation; the scratch variables ("Dummy" after the results,
// "dummy_ST", "dummy_DT", "dummy_STrake" before them) are gone afterwards, so the results
// close up behind the model's variables.
TEST_F(Field, ResultVariablesAndScratchInCreationOrder) {
  const int32_t base = static_cast<int32_t>(StandardModelVariables().size());
  const auto tail = [&] {
    const auto& names = Host().data.varNames;
    return std::vector<std::string>(names.begin() + base, names.end());
  };
  MakeModel(2, false);
  gl_toggle[41] = gl_toggle[42] = gl_toggle[43] = 1;
  gl_secondZone[0] = 2;
  Calculate_Dlg4();
  ASSERT_FALSE(Host().stateChanges.empty());
  EXPECT_EQ(Host().stateChanges.back().vars, (std::vector<int64_t>{base + 1, base + 2, base + 3}));
  EXPECT_EQ(tail(), (std::vector<std::string>{"CFS", "D_CFS_S", "D_CFS_C"}));

  Reset();
  MakeModel(2, false);
  gl_toggle[51] = gl_toggle[52] = gl_toggle[53] = 1;
  gl_secondZone[1] = 2;
  Calculate_Dlg5();
  ASSERT_FALSE(Host().stateChanges.empty());
  std::vector<int64_t> numbers;
  for (int i = 4; i <= 10; ++i) numbers.push_back(base + i);  // behind the three scratches
  EXPECT_EQ(Host().stateChanges.back().vars, numbers);
  EXPECT_EQ(tail(), (std::vector<std::string>{"ST", "DT", "ST_rake", "D_ST_S", "D_DT_S", "D_ST_C",
                                              "D_DT_C"}));
}

// Not-a-number stress components at two nodes: the runs end, every other node gets exactly the
// values of a run without them (also the node that shares a decomposition pair), and the two
// nodes get what the rules give. Any such component reaches every element of the geo tensor,
// whose decomposition then never converges: d stays not-a-number, v the identity.
TEST_F(Field, NotANumberStressAtSomeNodes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<std::string> results;
  for (const StressResult& r : kStressResults) results.push_back(r.name);
  for (const char* n :
       {"CFS", "D_CFS_S", "D_CFS_C", "ST", "DT", "ST_rake", "D_ST_S", "D_DT_S", "D_ST_C", "D_DT_C"})
    results.push_back(n);
  using Snapshot = std::map<std::string, std::vector<double>[3]>;
  const auto runAll = [&](bool withNan) {
    Reset();
    ResetParameterSet();
    MakeModel(2, false);
    for (int32_t z : {1, 2})
      for (int64_t k = 0; k < kNodes; ++k) {
        const double c[6] = {-1e6 * (10 + z + k), -1e6 * (5 + k),      -1e6 * (20 + 2 * k),
                             3e5 * (k + 1),       1e6 * (z - 1.5 + k), -7e5 * z};
        SetStress(z, k, c);
      }
    if (withNan) {
      const double offDiagonal[6] = {-20e6, -7e6, -20e6, nan, 0, 0};  // XX = ZZ
      const double diagonal[6] = {-16e6, -11e6, nan, 2e6, 0, 0};
      SetStress(1, 1, offDiagonal);
      SetStress(2, 6, diagonal);
    }
    SetCurrentAddOn(AddOnKind::Command);
    for (int i = 21; i <= 29; ++i) gl_toggle[i] = 1;
    for (int i : {41, 42, 43, 51, 52, 53}) gl_toggle[i] = 1;
    std::snprintf(gl_firstZoneName, kZoneNameSize, "Step 1");
    std::snprintf(gl_secondZoneName, kZoneNameSize, "Step 2");
    EXPECT_TRUE(CmdCalculate_Dlg2());
    EXPECT_TRUE(CmdCalculate_Dlg4());
    EXPECT_TRUE(CmdCalculate_Dlg5());
    Snapshot s;
    for (const std::string& n : results)
      for (int32_t z : {1, 2}) s[n][z] = Values(z, n);
    return s;
  };
  Snapshot clean = runAll(false);
  Snapshot got = runAll(true);

  for (const std::string& n : results)
    for (int32_t z : {1, 2})
      for (int64_t k = 0; k < kNodes; ++k) {
        if (k == 1 || k == 6) continue;
        EXPECT_EQ(got[n][z][k], clean[n][z][k]) << n << " " << z << "/" << k;
      }

  const auto at = [&](const std::string& n, int32_t z, int64_t k) { return got[n][z][k]; };
  for (const auto& [z, k] : {std::pair<int32_t, int64_t>{1, 1}, {2, 6}}) {
    SCOPED_TRACE(std::to_string(z) + "/" + std::to_string(k));
    for (const char* n : {"S1", "S2", "S3", "(S1+S2+S3)/3", "S1-S3", "SHmax", "Shmin", "SV",
                          "SHmax-Shmin", "CFS", "ST", "ST_rake"})
      EXPECT_TRUE(std::isnan(at(n, z, k))) << n;
    // Identity axes: north, east, down; trend and plunge of each.
    const double angles[6] = {0, 0, 90, 0, 0, 90};
    const char* angleNames[6] = {"S1tr", "S1pl", "S2tr", "S2pl", "S3tr", "S3pl"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(at(angleNames[i], z, k), angles[i]) << angleNames[i];
    EXPECT_EQ(at("(S2-S3)/(S1-S3)", z, k), 1.0);  // the spread test fails: R = 1
    EXPECT_EQ(at("RSR", z, k), 1.0);              // no regime test passes: n = 0
    EXPECT_EQ(at("SHazi", z, k), 0.0);            // theta = 0
    EXPECT_NEAR(at("SHx", z, k), 0, 1e-15);       // north in model components: Y
    EXPECT_NEAR(at("SHy", z, k), 1, 1e-15);
    EXPECT_NEAR(at("SHz", z, k), 0, 1e-15);
    for (const char* n : {"SHmax/Shmin", "SHmax/SV", "Shmin/SV", "0.5(SHmax-Shmin)/SV"})
      EXPECT_EQ(at(n, z, k), kNoValue) << n;
    // DT from the model tensor: at 1/1 the XY element never rotates, d keeps XX, YY, ZZ and
    // e1 = e3; at 2/6 the not-a-number diagonal value stays last. Both give DT = 1.
    EXPECT_EQ(at("DT", z, k), 1.0);
  }
  // Differences with a not-a-number operand are plain differences, not the marker.
  EXPECT_TRUE(std::isnan(at("D_CFS_S", 2, 1)));
  EXPECT_TRUE(std::isnan(at("D_CFS_S", 2, 6)));
  EXPECT_TRUE(std::isnan(at("D_CFS_C", 2, 1)));
  EXPECT_TRUE(std::isnan(at("D_ST_S", 2, 6)));
  EXPECT_TRUE(std::isnan(at("D_ST_C", 2, 1)));
  EXPECT_EQ(at("D_DT_S", 2, 1), clean["DT"][2][1] - 1.0);
  EXPECT_EQ(at("D_DT_C", 2, 1), clean["DT"][2][1] - 1.0);
  EXPECT_EQ(at("D_DT_S", 2, 6), 1.0 - clean["DT"][1][6]);
  EXPECT_EQ(at("D_CFS_C", 1, 1), 0.0);  // the reference zone
}

}  // namespace
