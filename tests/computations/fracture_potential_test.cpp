// Fracture potential, uniform and per material, through the stand-in host.
#include "compute/fracture_potential.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/addon.h"
#include "common/globals.h"
#include "common/utilities.h"
#include "gui/computations.h"
#include "gui/dialog_handles.h"
#include "minihost/dialog.h"
#include "minihost/host_state.h"
#include "tests/support/model_builder.h"
#include "tests/support/test_support.h"

using namespace minihost;

namespace {

constexpr double kPi = 3.141592653589793;

// The fracture potential worked by hand from the largest and smallest principal stress.
double HandFP(double e1, double e3, double frictionDeg, double c, double t) {
  const double R = 0.5 * (e1 - e3), C = 0.5 * (e1 + e3);
  double D = c * std::cos(kPi * frictionDeg / 180) + std::sin(kPi * frictionDeg / 180) * C;
  if (std::fabs(D) < 1e-20) D = -1e-20;
  if (D < 0) return C < -t ? -999.0 : -9999.0;
  return R / D;
}

using testsupport::TempFile;

// A row of `elems` bricks (x = 0 .. elems), in `steps` FE zones, then a zone of one brick
// (another element count when elems > 1). Stresses are those of the model (tension positive,
// pascal).
void MakeRow(int elems, int steps, const std::vector<double>& materialIds = {},
             int looseNodes = 0) {
  ResetHost();
  ResetParameterSet();
  std::vector<std::string> vars = StandardModelVariables();
  vars.push_back("Material ID");
  DataSet& d = Host().data;
  DeclareVariables(d, vars);
  const BrickGrid g = MakeBrickGrid(elems, 1, 1, 0, 0, 0, 1);
  for (int s = 1; s <= steps; ++s) {
    const int32_t z = AppendZone(d, "Step " + std::to_string(s), ZoneType_FEBrick,
                                 g.numNodes + looseNodes, 8, g.conn, 1, s, {"Material ID"});
    for (size_t e = 0; e < materialIds.size(); ++e)
      FieldValues(d, z, "Material ID")[e] = materialIds[e];
  }
  const BrickGrid one = MakeBrickGrid(1, 1, 1, 0, 0, 0, 1);
  AppendZone(d, "Other", ZoneType_FEBrick, g.numNodes + looseNodes, 8, one.conn, 0, 0,
             {"Material ID"});
  Build_FE_Zone_List();
}

// Sets the six model stress components at a node of every zone.
void SetStress(int64_t node, double xx, double yy, double zz, double xy, double yz, double zx) {
  DataSet& d = Host().data;
  for (int32_t z = 1; z <= static_cast<int32_t>(d.zones.size()); ++z) {
    const double c[6] = {xx, yy, zz, xy, yz, zx};
    const char* names[6] = {"XX Stress", "YY Stress", "ZZ Stress",
                            "XY Stress", "YZ Stress", "ZX Stress"};
    for (int i = 0; i < 6; ++i) FieldValues(d, z, names[i])[node] = c[i];
  }
}

void SetStressEverywhere(double xx, double yy, double zz, double xy, double yz, double zx) {
  for (int64_t n = 0; n < Host().data.zones[0].iMax; ++n) SetStress(n, xx, yy, zz, xy, yz, zx);
}

std::vector<double> FP(int32_t zone) {
  const ValueVector& v = FieldValues(Host().data, zone, "FP");
  return std::vector<double>(v.begin(), v.end());
}

TEST(FracturePotentialUniform, HandWorkedValuesAndSpecialValues) {
  MakeRow(2, 2);
  // Scale -1e-6 turns these (pascal, tension positive) into MPa, compression positive.
  SetStress(0, -30e6, -20e6, -10e6, 0, 0, 0);     // e1 30, e3 10
  SetStress(1, -20e6, -20e6, -10e6, -5e6, 0, 0);  // e1 25, e2 15, e3 10 (shear in XY)
  SetStress(2, 2e6, 8e6, 5e6, 0, 0, 0);           // e1 -2, e3 -8: C = -5, D < 0
  SetStress(3, 4e6, -4e6, 0, 0, 0, 0);            // C = 0
  gl_friction[0] = 30, gl_cohesion[0] = 10, gl_tension[0] = 0;
  SetCurrentAddOn(AddOnKind::Command);
  ASSERT_TRUE(CmdCalculate_Dlg31());
  std::vector<double> fp = FP(1);
  EXPECT_NEAR(fp[0], 10 / (10 * std::cos(kPi / 6) + 0.5 * 20), 1e-12);
  EXPECT_NEAR(fp[1], 7.5 / (10 * std::cos(kPi / 6) + 0.5 * 17.5), 1e-12);
  // D = 10 cos 30 - 0.5 * 5 > 0 here.
  EXPECT_NEAR(fp[2], HandFP(-2, -8, 30, 10, 0), 1e-12);
  EXPECT_EQ(FP(2), fp) << "every FE zone is written";
  ASSERT_EQ(Host().stateChanges.size(), 1u);
  EXPECT_EQ(Host().stateChanges[0].what, StateChange_VarsAltered);
  EXPECT_EQ(Host().stateChanges[0].vars, std::vector<int64_t>{TecUtilVarGetNumByName("FP")});
  EXPECT_EQ(FP(3), std::vector<double>(12, 0.0)) << "a zone of another element count is not";

  // Cohesion 1: D = 0.866 - 2.5 < 0 at node 2 with C = -5.
  gl_cohesion[0] = 1;
  gl_tension[0] = 6;  // C >= -T: no admissible circle
  ASSERT_TRUE(CmdCalculate_Dlg31());
  EXPECT_EQ(FP(1)[2], -9999.0);
  gl_tension[0] = 5;  // C = -T exactly: still -9999 (the test is strict)
  ASSERT_TRUE(CmdCalculate_Dlg31());
  EXPECT_EQ(FP(1)[2], -9999.0);
  gl_tension[0] = 4;  // C < -T: no-value marker
  ASSERT_TRUE(CmdCalculate_Dlg31());
  EXPECT_EQ(FP(1)[2], -999.0);

  // Cohesion 0 and friction 0: D = 0 everywhere, never a huge quotient.
  gl_friction[0] = 0, gl_cohesion[0] = 0, gl_tension[0] = 0;
  ASSERT_TRUE(CmdCalculate_Dlg31());
  fp = FP(1);
  EXPECT_EQ(fp[0], -9999.0);
  EXPECT_EQ(fp[2], -999.0);   // C = -5 < 0
  EXPECT_EQ(fp[3], -9999.0);  // C = 0
  SetCurrentAddOn(AddOnKind::Dialog);
  EXPECT_TRUE(Host().errorMessages.empty());
}

TEST(FracturePotentialUniform, CommandTakesAbsoluteValuesAndNeedsAllSixComponents) {
  MakeRow(1, 1);
  SetStressEverywhere(-30e6, -20e6, -10e6, 0, 0, 0);
  gl_friction[0] = -30, gl_cohesion[0] = -10, gl_tension[0] = -2;
  SetCurrentAddOn(AddOnKind::Command);
  ASSERT_TRUE(CmdCalculate_Dlg31());
  EXPECT_EQ(gl_cohesion[0], 10);
  EXPECT_EQ(gl_friction[0], 30);
  EXPECT_EQ(gl_tension[0], 2);
  EXPECT_NEAR(FP(1)[5], HandFP(30, 10, 30, 10, 2), 1e-12);

  Host().data.varNames[TecUtilVarGetNumByName("ZX Stress") - 1] = "ZX Strain";
  testing::internal::CaptureStdout();
  EXPECT_FALSE(CmdCalculate_Dlg31());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "At least one stress component is missing in the data set! \n");
  SetCurrentAddOn(AddOnKind::Dialog);
}

TEST(FracturePotentialUniform, ProgressOfEveryVisitedZoneNodeByNode) {
  MakeRow(2, 2);  // 12 nodes; two FE zones and one zone of another element count
  SetStressEverywhere(-30e6, -20e6, -10e6, 0, 0, 0);
  SetCurrentAddOn(AddOnKind::Command);
  ASSERT_TRUE(CmdCalculate_Dlg31());
  SetCurrentAddOn(AddOnKind::Dialog);
  // One display per visited zone, with a progress bar and no stop button.
  EXPECT_EQ(Host().statusTexts, (std::vector<std::string>{"Running ...", "Running ..."}));
  EXPECT_EQ(Host().statusFlags, (std::vector<std::pair<bool, bool>>{{false, true}, {false, true}}));
  EXPECT_EQ(Host().percentDoneOpen, 0);
  // Of nodes 1 .. 12 only node 6 (50) and node 12 (100) give a multiple of ten.
  EXPECT_EQ(Host().percentReports, (std::vector<int32_t>{50, 100, 50, 100}));
}

const char* kThreeMaterials = "** phi, c, T\n*FP\n3, 40, 2, 3\n1, 30, 10, 0\n2, 20, 4, 1\n**\n";

TEST(FracturePotentialPerMaterial, NodeAveragesAtMaterialBoundaries) {
  // Elements 1, 2, 3 along x with "Material ID" 1, 2.85 (material 2) and 2.95 (material 3).
  MakeRow(3, 2, {1.0, 2.85, 2.95}, 1);  // plus a node of no element
  SetStressEverywhere(-30e6, -20e6, -10e6, 0, 0, 0);
  TempFile file(kThreeMaterials);
  std::strcpy(gl_FileName, file.path());
  SetCurrentAddOn(AddOnKind::Command);
  ASSERT_TRUE(CmdLoad_Dlg3());
  EXPECT_EQ(gl_numMat, 3);
  ASSERT_TRUE(CmdCalculate_Dlg32());
  SetCurrentAddOn(AddOnKind::Dialog);
  EXPECT_TRUE(Host().errorMessages.empty());
  const double phi[3] = {30, 20, 40}, coh[3] = {10, 4, 2}, ten[3] = {0, 1, 3};
  // Node x of the grid (x = 0 .. 3, four nodes per x) lies in elements x - 1 and x.
  const std::vector<double> fp = FP(1);
  for (int64_t n = 0; n < 16; ++n) {
    const int x = static_cast<int>(n % 4);
    double f = 0, c = 0, t = 0;
    int count = 0;
    for (int e : {x - 1, x}) {
      if (e < 0 || e > 2) continue;
      f += phi[e], c += coh[e], t += ten[e], ++count;
    }
    EXPECT_NEAR(fp[n], HandFP(30, 10, f / count, c / count, t / count), 1e-12) << n;
  }
  EXPECT_EQ(fp[16], -999.0) << "a node of no element has no parameters";
  EXPECT_EQ(FP(2), fp);
}

TEST(FracturePotentialPerMaterial, ElementIdsMustReachBothEndsOfTheTable) {
  TempFile file(kThreeMaterials);
  struct Case {
    std::vector<double> ids;
    bool accepted;
  };
  for (const Case& c : {Case{{1, 3}, true}, Case{{3, 1}, true}, Case{{1, 2}, false},
                        Case{{2, 3}, false}, Case{{1, std::nan(""), 3}, false}}) {
    SCOPED_TRACE(c.ids.size() * 100 + c.ids[0] * 10 + c.ids[1]);
    MakeRow(static_cast<int>(c.ids.size()), 1, c.ids);
    SetStressEverywhere(-30e6, -20e6, -10e6, 0, 0, 0);
    std::strcpy(gl_FileName, file.path());
    SetCurrentAddOn(AddOnKind::Command);
    ASSERT_TRUE(CmdLoad_Dlg3());
    testing::internal::CaptureStdout();
    EXPECT_EQ(CmdCalculate_Dlg32(), c.accepted);
    const std::string out = testing::internal::GetCapturedStdout();
    SetCurrentAddOn(AddOnKind::Dialog);
    EXPECT_EQ(out, c.accepted ? "" : "At least one Material ID is missing in the input file! \n");
    EXPECT_EQ(TecUtilVarGetNumByName("FP") != 0, c.accepted);
    EXPECT_EQ(Host().stateChanges.size(), c.accepted ? 1u : 0u) << "FP is signalled once";
  }
}

TEST(FracturePotentialPerMaterial, CommandSkipsTheRunAfterAFailedCount) {
  MakeRow(1, 1, {1});
  TempFile good("*FP\n1, 30, 10, 0\n");
  TempFile bad("*FP\n1, 30\n");
  SetCurrentAddOn(AddOnKind::Command);
  std::strcpy(gl_FileName, good.path());
  ASSERT_TRUE(CmdLoad_Dlg3());
  std::strcpy(gl_FileName, bad.path());
  testing::internal::CaptureStdout();
  EXPECT_FALSE(CmdLoad_Dlg3());
  EXPECT_FALSE(CmdCalculate_Dlg32());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Wrong file structure\nwrong input file!\n");
  SetCurrentAddOn(AddOnKind::Dialog);
  EXPECT_EQ(gl_numMat, 1) << "unchanged by the failed count";
  EXPECT_EQ(TecUtilVarGetNumByName("FP"), 0);

  Host().data.varNames.back() = "Material";
  SetCurrentAddOn(AddOnKind::Command);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(CmdCalculate_Dlg32());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Material ID is missing in the data set! Cannot proceed.\n");
  SetCurrentAddOn(AddOnKind::Dialog);
}

TEST(FracturePotentialDialog, ButtonsFollowLoadAndRun) {
  MakeRow(2, 1, {1, 3});
  SetStressEverywhere(-30e6, -20e6, -10e6, 0, 0, 0);
  TempFile file(kThreeMaterials);
  Gui().Reset();
  Control b;
  b.kind = ControlKind::Button;
  b.text = "Calculate";
  Calculate31_BTN_T3_1 = Gui().Add(b);
  Load3_BTN_T3_1 = Gui().Add(b);
  b.sensitive = false;
  Calculate32_BTN_T3_1 = Gui().Add(b);
  auto sensitive = [](int32_t h) { return Gui().Find(h)->sensitive; };

  Host().fileDialogAnswers = {{true, file.path()}};
  ASSERT_TRUE(Load_Dlg3());
  EXPECT_EQ(Host().fileDialogTitles, std::vector<std::string>{"Fracture potential (material ID)"});
  EXPECT_EQ(gl_numMat, 3);
  EXPECT_TRUE(sensitive(Calculate32_BTN_T3_1));
  EXPECT_FALSE(sensitive(Calculate31_BTN_T3_1));
  EXPECT_FALSE(sensitive(Load3_BTN_T3_1));

  Calculate_Dlg32();
  EXPECT_TRUE(Host().errorMessages.empty());
  EXPECT_NEAR(FP(1)[0], HandFP(30, 10, 30, 10, 0), 1e-12);
  EXPECT_EQ(Gui().Find(Calculate32_BTN_T3_1)->text, "Calculate");
  EXPECT_FALSE(sensitive(Calculate32_BTN_T3_1));
  EXPECT_TRUE(sensitive(Calculate31_BTN_T3_1));
  EXPECT_TRUE(sensitive(Load3_BTN_T3_1));

  // Uniform run from page 3: the button ends sensitive with its text back.
  gl_friction[0] = 25, gl_cohesion[0] = 5, gl_tension[0] = 0;
  Calculate_Dlg31();
  EXPECT_NEAR(FP(1)[0], HandFP(30, 10, 25, 5, 0), 1e-12);
  EXPECT_EQ(Gui().Find(Calculate31_BTN_T3_1)->text, "Calculate");
  EXPECT_TRUE(sensitive(Calculate31_BTN_T3_1));
  // The dialog's uniform form needs the three normal components only.
  Host().data.varNames[TecUtilVarGetNumByName("XY Stress") - 1] = "XY";
  Calculate_Dlg31();
  EXPECT_TRUE(Host().errorMessages.empty());
  Host().data.varNames[TecUtilVarGetNumByName("ZZ Stress") - 1] = "ZZ";
  Calculate_Dlg31();
  EXPECT_EQ(Host().errorMessages,
            std::vector<std::string>{"At least one stress component is missing in the data set! "});
  Gui().Reset();
  ResetDialogHandles();
}

}  // namespace
