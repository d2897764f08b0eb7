// The zone loops of geo-coordinates and stress attributes, dialog and command variants, on small
// models in the stand-in host; progress, creation order and not-a-number input of all the field
// computations.
#include "tests/support/field_fixture.h"

namespace {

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
      for (int32_t z : {1, 2}) s[n][z].assign(Values(z, n).begin(), Values(z, n).end());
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
