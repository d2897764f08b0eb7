// The slip and dilation tendency pass over the FE zone list, dialog and command variants:
// values, markers, step and cumulative differences, zone ranges by name, the scratch variables.
#include "tests/support/field_fixture.h"

namespace {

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

}  // namespace
