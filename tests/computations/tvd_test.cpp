// True vertical depth below a topography of model nodes, through the stand-in host.
#include "compute/tvd.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/addon.h"
#include "common/globals.h"
#include "common/node_lookup.h"
#include "common/utilities.h"
#include "gui/computations.h"
#include "gui/dialog_handles.h"
#include "minihost/dialog.h"
#include "minihost/host_state.h"
#include "tests/support/model_builder.h"

using namespace minihost;

namespace {

// A 4 x 3 x 3 block of bricks, spacing 10, layers of nodes at Z = -20, -10, 0, 10 (plus an
// optional tilt of every column), user IDs 1000 + 7 n stored with a small error either way.
constexpr int kPx = 5, kPy = 4, kPz = 4;
constexpr int kPerLayer = kPx * kPy;

double LayerZ(int64_t node) {
  return -20.0 + 10.0 * static_cast<double>(node / kPerLayer);
}
int64_t UserId(int64_t node) {
  return 1000 + 7 * node;
}

struct TvdModel {
  std::string topoPath;
  ~TvdModel() { std::remove(topoPath.c_str()); }
};

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// steps FE zones; a quadrilateral zone after the first step when `otherZones`, and another at
// the end. The topography is the layer Z = 0 (plus tilt) unless listed otherwise.
void MakeModel(TvdModel& m, int steps, bool otherZones, double tiltX, double tiltY,
               const std::vector<int64_t>& topoIds = {}) {
  ResetHost();
  ResetParameterSet();
  std::vector<std::string> vars = StandardModelVariables();
  vars.push_back("Node UserID");
  DataSet& d = Host().data;
  DeclareVariables(d, vars);
  const BrickGrid g = MakeBrickGrid(kPx - 1, kPy - 1, kPz - 1, 0, 0, -20, 10);
  auto addStep = [&](int s) {
    const int32_t z =
        AppendZone(d, "Step " + std::to_string(s), ZoneType_FEBrick, g.numNodes, 8, g.conn, 1, s);
    for (int64_t n = 0; n < g.numNodes; ++n) {
      const double x = g.xyz[3 * n], y = g.xyz[3 * n + 1];
      FieldValues(d, z, "X")[n] = x;
      FieldValues(d, z, "Y")[n] = y;
      FieldValues(d, z, "Z")[n] = g.xyz[3 * n + 2] + tiltX * x + tiltY * y;
      FieldValues(d, z, "Node UserID")[n] = static_cast<double>(UserId(n)) + (n % 2 ? -0.05 : 0.05);
    }
  };
  auto addOther = [&](const char* name) {
    AppendZone(d, name, ZoneType_FEQuad, 4, 4, {0, 1, 2, 3});
  };
  for (int s = 1; s <= steps; ++s) {
    addStep(s);
    if (s == 1 && otherZones) addOther("surface A");
  }
  if (otherZones) addOther("surface B");

  std::string text = "** ground surface\n*NODE, NSET=TOP\n";
  if (topoIds.empty()) {
    for (int64_t n = 2 * kPerLayer; n < 3 * kPerLayer; ++n) {
      text += std::to_string(UserId(n)) + ", 0.0, 0.0, 0.0\n";
    }
  } else {
    for (int64_t id : topoIds) text += std::to_string(id) + "\n";
  }
  text += "**\n";
  char name[] = "/tmp/sabre_topo_XXXXXX";
  close(mkstemp(name));
  m.topoPath = name;
  WriteFile(m.topoPath, text);
  std::strcpy(gl_FileName, m.topoPath.c_str());
  Build_FE_Zone_List();
}

std::vector<double> Tvd(int32_t zone) {
  const ValueVector& v = FieldValues(Host().data, zone, "TVD");
  return std::vector<double>(v.begin(), v.end());
}

TEST(TrueVerticalDepth, FlatGroundDefaultAxes) {
  TvdModel m;
  MakeModel(m, 1, false, 0, 0);
  SetCurrentAddOn(AddOnKind::Command);
  ASSERT_TRUE(CmdLoad_Dlg1());
  EXPECT_EQ(gl_numNodesDEM, kPerLayer);
  ASSERT_TRUE(CmdCalculate_Dlg12());
  SetCurrentAddOn(AddOnKind::Dialog);
  EXPECT_TRUE(Host().errorMessages.empty());
  const auto tvd = Tvd(1);
  for (int64_t n = 0; n < kPx * kPy * kPz; ++n) {
    // Z up: 20 below the ground at Z = -20, -10 above it at Z = 10.
    EXPECT_EQ(tvd[n], -LayerZ(n)) << n;
  }
  ASSERT_FALSE(Host().stateChanges.empty());
  EXPECT_EQ(Host().stateChanges.back().vars, std::vector<int64_t>{TecUtilVarGetNumByName("TVD")});
  // One percent-done display around the node lookup: no stop button, no progress bar.
  EXPECT_EQ(Host().statusTexts, std::vector<std::string>{"Running ..."});
  EXPECT_EQ(Host().statusFlags, (std::vector<std::pair<bool, bool>>{{false, false}}));
  EXPECT_EQ(Host().percentDoneOpen, 0);
}

TEST(TrueVerticalDepth, FailedInterpolationEndsSilentlyAfterRemovingTheScratchZones) {
  TvdModel m;
  MakeModel(m, 2, false, 0, 0);
  // In step 2 no surface node has a usable position, so the host cannot interpolate there;
  // step 1 was already written and keeps its depths.
  for (int64_t n = 2 * kPerLayer; n < 3 * kPerLayer; ++n)
    FieldValues(Host().data, 2, "X")[n] = std::nan("");
  SetCurrentAddOn(AddOnKind::Command);
  ASSERT_TRUE(CmdLoad_Dlg1());
  Host().stateChanges.clear();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(CmdCalculate_Dlg12());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  SetCurrentAddOn(AddOnKind::Dialog);
  EXPECT_TRUE(Host().errorMessages.empty());
  EXPECT_EQ(TecUtilDataSetGetNumZones(), 2);
  EXPECT_TRUE(Host().stateChanges.empty()) << "nothing is signalled";
  ASSERT_NE(TecUtilVarGetNumByName("TVD"), 0);
  EXPECT_EQ(Tvd(1)[0], 20.0);
  EXPECT_EQ(Tvd(2), std::vector<double>(kPx * kPy * kPz, 0.0));
}

TEST(TrueVerticalDepth, TiltedGroundNodesBelowSurfaceNodesGetTheExactDepth) {
  TvdModel m;
  MakeModel(m, 1, false, 0.3, -0.2);
  SetCurrentAddOn(AddOnKind::Command);
  ASSERT_TRUE(CmdLoad_Dlg1());
  ASSERT_TRUE(CmdCalculate_Dlg12());
  SetCurrentAddOn(AddOnKind::Dialog);
  const auto tvd = Tvd(1);
  for (int64_t n = 0; n < kPx * kPy * kPz; ++n) EXPECT_NEAR(tvd[n], -LayerZ(n), 1e-12) << n;
}

TEST(TrueVerticalDepth, ModelZAxisPointingDown) {
  TvdModel m;
  MakeModel(m, 1, false, 0, 0);
  // X north, Y east: the frame makes Z point down, so depth grows with Z.
  gl_xyz_dir[0] = 0, gl_xyz_dir[1] = 0, gl_xyz_dir[2] = 90, gl_xyz_dir[3] = 0;
  SetCurrentAddOn(AddOnKind::Command);
  ASSERT_TRUE(CmdLoad_Dlg1());
  ASSERT_TRUE(CmdCalculate_Dlg12());
  SetCurrentAddOn(AddOnKind::Dialog);
  const auto tvd = Tvd(1);
  for (int64_t n = 0; n < kPx * kPy * kPz; ++n) EXPECT_NEAR(tvd[n], LayerZ(n), 1e-12) << n;
}

TEST(TrueVerticalDepth, PlotScalingFactorTakesTheDisplacementOutOnce) {
  TvdModel m;
  MakeModel(m, 1, false, 0, 0);
  // A node 20 below the ground, displaced by dZ = -0.1; stored coordinates carry 2 x dZ.
  const int64_t node = 3;
  FieldValues(Host().data, 1, "Z Displacement")[node] = -0.1;
  // A surface node moved sideways keeps its depth: the flat ground stays flat.
  FieldValues(Host().data, 1, "X Displacement")[2 * kPerLayer + 6] = 4.0;
  gl_deform_scale = 2;
  SetCurrentAddOn(AddOnKind::Command);
  ASSERT_TRUE(CmdLoad_Dlg1());
  ASSERT_TRUE(CmdCalculate_Dlg12());
  SetCurrentAddOn(AddOnKind::Dialog);
  const auto tvd = Tvd(1);
  EXPECT_NEAR(tvd[node], 19.9, 1e-12);  // working Z = -20 + 0.1
  EXPECT_NEAR(tvd[node + 1], 20.0, 1e-12);
}

TEST(TrueVerticalDepth, ScratchZonesGoAndOnlyFEZonesAreWritten) {
  TvdModel m;
  MakeModel(m, 3, true, 0, 0);  // zones: Step 1, surface A, Step 2, Step 3, surface B
  ASSERT_EQ(gl_numZonesFEM, 3);
  SetCurrentAddOn(AddOnKind::Command);
  ASSERT_TRUE(CmdLoad_Dlg1());
  ASSERT_TRUE(CmdCalculate_Dlg12());
  SetCurrentAddOn(AddOnKind::Dialog);
  ASSERT_EQ(TecUtilDataSetGetNumZones(), 5);
  for (int32_t z : {1, 3, 4}) EXPECT_EQ(Tvd(z)[0], 20.0) << z;
  for (int32_t z : {2, 5}) EXPECT_EQ(Tvd(z), std::vector<double>(4, 0.0)) << z;
}

TEST(TrueVerticalDepth, MissingTopographyNodeStopsBeforeTVDExists) {
  TvdModel m;
  MakeModel(m, 1, false, 0, 0, {UserId(40), 4711, UserId(41)});
  SetCurrentAddOn(AddOnKind::Command);
  ASSERT_TRUE(CmdLoad_Dlg1());
  // The message is shown while the percent-done display is still up; it is finished after.
  std::vector<int32_t> openAtMessage;
  Host().onErrorMessage = [&](const std::string&) {
    openAtMessage.push_back(Host().percentDoneOpen);
  };
  testing::internal::CaptureStdout();
  EXPECT_FALSE(CmdCalculate_Dlg12());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Node 4711 is missing in the FE model!\n");
  SetCurrentAddOn(AddOnKind::Dialog);
  EXPECT_EQ(Host().errorMessages,
            std::vector<std::string>{"Node 4711 is missing in the FE model!"});
  EXPECT_EQ(TecUtilVarGetNumByName("TVD"), 0);
  EXPECT_EQ(TecUtilDataSetGetNumZones(), 1);
  EXPECT_EQ(openAtMessage, std::vector<int32_t>{1});
  EXPECT_EQ(Host().statusTexts, std::vector<std::string>{"Running ..."});
  EXPECT_EQ(Host().percentDoneOpen, 0);
  Host().onErrorMessage = nullptr;
}

TEST(TrueVerticalDepth, NodeNumberZeroWithoutAModelNodeIsMissingToo) {
  TvdModel m;
  MakeModel(m, 1, false, 0, 0, {UserId(40), 0});
  SetCurrentAddOn(AddOnKind::Command);
  ASSERT_TRUE(CmdLoad_Dlg1());
  testing::internal::CaptureStdout();
  EXPECT_FALSE(CmdCalculate_Dlg12());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Node 0 is missing in the FE model!\n");
  SetCurrentAddOn(AddOnKind::Dialog);
}

TEST(TrueVerticalDepth, NoNodeUserIdOrNoLoad) {
  TvdModel m;
  MakeModel(m, 1, false, 0, 0);
  SetCurrentAddOn(AddOnKind::Command);
  // The load never succeeded: nothing to read, no second message.
  EXPECT_FALSE(CmdCalculate_Dlg12());
  EXPECT_TRUE(Host().errorMessages.empty());
  Host().data.varNames.back() = "Node Number";
  ASSERT_TRUE(CmdLoad_Dlg1());
  testing::internal::CaptureStdout();
  EXPECT_FALSE(CmdCalculate_Dlg12());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Node UserID is missing in the data set! Cannot proceed.\n");
  SetCurrentAddOn(AddOnKind::Dialog);
}

TEST(UserIdTable, RoundsUpFromJustBelowTheInteger) {
  TvdModel m;
  MakeModel(m, 1, false, 0, 0);
  auto& ids = FieldValues(Host().data, 1, "Node UserID");
  ids[0] = 11.95;
  ids[1] = 11.85;
  ids[2] = 12.0;  // the same user ID as node 1: the lookup takes node 1
  const std::vector<int64_t> table = BuildUserIdTable();
  ASSERT_EQ(table.size(), static_cast<size_t>(kPx * kPy * kPz));
  EXPECT_EQ(table[0], 12);
  EXPECT_EQ(table[1], 11);
  EXPECT_EQ(table[3], UserId(3));
  const int64_t q = 12;
  int64_t pos = 0;
  EXPECT_EQ(Get_Node_Position(table.data(), &q, &pos, table.size(), 1), 0);
  EXPECT_EQ(pos, 1);
}

TEST(TrueVerticalDepthDialog, LoadAndCalculateButtons) {
  TvdModel m;
  MakeModel(m, 1, false, 0, 0);
  Gui().Reset();
  Control button;
  button.kind = ControlKind::Button;
  button.text = "Running";
  button.sensitive = false;
  Calculate12_BTN_T1_1 = Gui().Add(button);
  Control load = button;
  load.text = "Load topography";
  Load1_BTN_T1_1 = Gui().Add(load);

  // Cancelled: the name stays as it was, nothing else changes.
  std::strcpy(gl_FileName, "before.txt");
  Host().fileDialogAnswers = {{false, ""}, {true, m.topoPath}};
  EXPECT_FALSE(Load_Dlg1());
  EXPECT_STREQ(gl_FileName, "before.txt");
  EXPECT_FALSE(Gui().Find(Calculate12_BTN_T1_1)->sensitive);
  ASSERT_TRUE(Load_Dlg1());
  EXPECT_EQ(Host().fileDialogTitles,
            (std::vector<std::string>{"DEM (surface nodes)", "DEM (surface nodes)"}));
  EXPECT_EQ(gl_FileName, m.topoPath);
  EXPECT_EQ(gl_numNodesDEM, kPerLayer);
  EXPECT_TRUE(Gui().Find(Calculate12_BTN_T1_1)->sensitive);

  Calculate_Dlg12();
  EXPECT_TRUE(Host().errorMessages.empty());
  EXPECT_EQ(Tvd(1)[0], 20.0);
  EXPECT_EQ(Gui().Find(Calculate12_BTN_T1_1)->text, "Calculate");
  EXPECT_FALSE(Gui().Find(Calculate12_BTN_T1_1)->sensitive);
  EXPECT_TRUE(Gui().Find(Load1_BTN_T1_1)->sensitive);

  // A cancelled second load leaves the earlier load in force: its "Calculate" computes from
  // the file it counted, and no scratch zone is left.
  TecGUISetSensitivity(Calculate12_BTN_T1_1, true);
  Host().fileDialogAnswers = {{false, ""}};
  EXPECT_FALSE(Load_Dlg1());
  EXPECT_EQ(gl_FileName, m.topoPath);
  EXPECT_TRUE(Gui().Find(Calculate12_BTN_T1_1)->sensitive);
  EXPECT_EQ(gl_numNodesDEM, kPerLayer);
  Calculate_Dlg12();
  EXPECT_TRUE(Host().errorMessages.empty());
  EXPECT_EQ(Tvd(1)[0], 20.0);
  EXPECT_EQ(TecUtilDataSetGetNumZones(), 1);
  EXPECT_EQ(Gui().Find(Calculate12_BTN_T1_1)->text, "Calculate");
  EXPECT_TRUE(Gui().Find(Load1_BTN_T1_1)->sensitive);
  Gui().Reset();
  ResetDialogHandles();
}

}  // namespace
