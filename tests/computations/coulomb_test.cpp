// The Coulomb failure stress pass over the FE zone list, dialog and command variants: values,
// step and cumulative differences, zone ranges by name, the scratch variable.
#include "tests/support/field_fixture.h"

namespace {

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

}  // namespace
