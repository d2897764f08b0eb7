// Model check, FE zone list, variable and zone creation, percent and notification, through the
// host operations of the stand-in host.
#include <gtest/gtest.h>

#include "common/addon.h"
#include "common/globals.h"
#include "common/utilities.h"
#include "minihost/host_state.h"
#include "tests/support/model_builder.h"

using namespace minihost;

namespace {

// One brick with the standard variables, repeated as `steps` zones, with extra zones between.
void MakeModel(int steps, const std::vector<std::string>& vars = StandardModelVariables()) {
  // The host and the gl_ globals outlive a single test, so both are reset; resetting the host
  // alone would leave the parameters of an earlier test in force.
  ResetHost();
  ResetParameterSet();
  DataSet& d = Host().data;
  DeclareVariables(d, vars);
  BrickGrid g = MakeBrickGrid(1, 1, 1, 0, 0, 0, 1);
  // Each zone repeats the same 8-node, one-element brick on strand 1, with its step number as
  // solution time, so zone s has time s.
  for (int s = 1; s <= steps; ++s)
    AppendZone(d, "Step " + std::to_string(s), ZoneType_FEBrick, g.numNodes, 8, g.conn, 1, s);
}

// The values every computation starts from (the library load applies the same reset): X
// east, Y north, Z up, stress factor -1e-06, plot factor 1, friction 30 and cohesion 10 on
// every page, no tension, plane 45/45 with rake 0, zone pairs 1/1, switches off, no frame.
TEST(ParameterSet, InitialValues) {
  // Spoils scalars, text and array elements beyond index 0 first. Without this, globals that still
  // hold their start values could pass the checks below even if the reset wrote nothing, or wrote
  // only the first elements.
  gl_toggle[42] = 1, gl_xyz_dir[5] = 7, gl_friction[3] = -1, gl_secondZone[2] = 9;
  gl_FileName[0] = 'x', gl_rot[1][1] = 1, gl_numMat = 4;
  ResetParameterSet();
  for (int i = 0; i < kSwitchCount; ++i) EXPECT_EQ(gl_toggle[i], 0) << i;
  const double axes[6] = {90, 0, 0, 0, 0, -90};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(gl_xyz_dir[i], axes[i]) << i;
  // Exact comparison is right here: the value is assigned from a constant, not computed, so there
  // is no rounding to allow for.
  EXPECT_EQ(gl_stress_scale, -0.000001);
  EXPECT_EQ(gl_deform_scale, 1);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(gl_cohesion[i], 10);
    EXPECT_EQ(gl_friction[i], 30);
    EXPECT_EQ(gl_tension[i], 0);
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(gl_strike[i], 45);
    EXPECT_EQ(gl_dip[i], 45);
    EXPECT_EQ(gl_rake[i], 0);
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(gl_firstZone[i], 1);
    EXPECT_EQ(gl_secondZone[i], 1);
  }
  // Page 8: hydrostatic, stress kind from the data set, water 1000 kg/m^3, g 9.81 m/s^2,
  // 10 MPa/km, no overpressure, a variable in Pa (1e-6), Biot coefficient 1.
  EXPECT_EQ(gl_pore_source, 0);
  EXPECT_EQ(gl_stress_kind, 0);
  EXPECT_EQ(gl_water_density, 1000);
  EXPECT_EQ(gl_gravity, 9.81);
  EXPECT_EQ(gl_pore_gradient, 10);
  EXPECT_EQ(gl_overpressure, 0);
  EXPECT_EQ(gl_pore_var_scale, 1e-6);
  EXPECT_EQ(gl_biot, 1);
  EXPECT_STREQ(gl_PoreVarName, "");
  // The 74 elements of the seven pages, then the pore-pressure and surface switches.
  EXPECT_EQ(sizeof gl_toggle / sizeof gl_toggle[0], 85u);
  // sizeof measures the whole buffer, terminating null included, so a 24-byte name holds at most
  // 23 characters. It would give the size of a pointer if one of these arrays became one.
  EXPECT_EQ(sizeof gl_FileName, 1024u);
  EXPECT_EQ(sizeof gl_FaultName, 24u);
  EXPECT_EQ(sizeof gl_PolylineName, 24u);
  EXPECT_EQ(sizeof gl_firstZoneName, 100u);
  EXPECT_EQ(sizeof gl_refBlock, 100u);
  for (const char* text : {gl_FileName, gl_FaultName, gl_PolylineName, gl_firstZoneName,
                           gl_secondZoneName, gl_movBlock, gl_refBlock})
    EXPECT_STREQ(text, "");
  EXPECT_EQ(gl_numMat, 0);
  EXPECT_EQ(gl_numNodesDEM + gl_numNodesFault + gl_numElemsFault, 0);
  EXPECT_EQ(gl_numNodesPolyline + gl_numElemsPolyline, 0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(gl_rot[i][j], 0);
}

TEST(ModelCheck, MessagesInCheckOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> vars;
    ZoneType_e type;
    const char* message;
  };
  std::vector<std::string> all = StandardModelVariables();
  // Returns the standard names in their usual order, less those in drop. The list is captured by
  // reference, so it must outlive the lambda.
  auto without = [&](std::initializer_list<const char*> drop) {
    std::vector<std::string> v;
    for (const auto& n : all) {
      bool keep = true;
      // Compares text, not addresses, since n is a std::string. The &= lets a single match drop
      // the name, whatever the later comparisons give.
      for (const char* d : drop) keep &= n != d;
      if (keep) v.push_back(n);
    }
    return v;
  };
  // The row lacking both X and Z Displacement expects the coordinate message alone, which fixes
  // that coordinates are checked before displacements. The trailing blanks of the variable
  // messages are part of the compared text.
  const Case cases[] = {
      {"ordered zone 1", all, ZoneType_Ordered, "A 3D Finite Element model must be loaded."},
      {"triangles", all, ZoneType_FETriangle, "A 3D Finite Element model must be loaded."},
      {"quads", all, ZoneType_FEQuad, "A 3D Finite Element model must be loaded."},
      {"line segments", all, ZoneType_FELineSeg, "A 3D Finite Element model must be loaded."},
      {"polygons", all, ZoneType_FEPolygon, "A 3D Finite Element model must be loaded."},
      {"no X and no Z Displacement", without({"X", "Z Displacement"}), ZoneType_FEBrick,
       "Model-coordinates X or Y or Z are missing in the data set! "},
      {"no ZX Stress", without({"ZX Stress"}), ZoneType_FETetra,
       "At least one stress component is missing in the data set! "},
      {"no Y Displacement", without({"Y Displacement"}), ZoneType_FEPolyhedron,
       "At least one displacement component is missing in the data set! "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetHost();
    DeclareVariables(Host().data, c.vars);
    // The connectivity is only a filler: 2 nodes per element whatever the type, and 0 for the
    // ordered zone. The expected message depends on the zone type and the variable names alone.
    AppendZone(Host().data, "Step 1", c.type, 4, c.type == ZoneType_Ordered ? 0 : 2, {0, 1, 2, 3});
    SetCurrentAddOn(AddOnKind::Dialog);
    EXPECT_FALSE(Check_Model());
    // Exactly one message, even for the row with two faults, shows that the check stops at the
    // first. The assertion also keeps the next line from indexing an empty list.
    ASSERT_EQ(Host().errorMessages.size(), 1u);
    EXPECT_EQ(Host().errorMessages[0], c.message);
  }
  // After the reset there is neither a variable nor a zone, and this state has its own message,
  // distinct from the one for a wrong element type.
  ResetHost();
  EXPECT_FALSE(Check_Model());
  EXPECT_EQ(Host().errorMessages.at(0), "No data are available. Load a model first!");
}

TEST(ModelCheck, PassesForTetraBrickAndPolyhedra) {
  for (ZoneType_e t : {ZoneType_FETetra, ZoneType_FEBrick, ZoneType_FEPolyhedron}) {
    ResetHost();
    DeclareVariables(Host().data, StandardModelVariables());
    // The brick gets 4 nodes per element, like the tetrahedron, and still passes: the check goes
    // by the zone type and does not compare it with the element size.
    AppendZone(Host().data, "Step 1", t, 4, t == ZoneType_FEPolyhedron ? 0 : 4, {0, 1, 2, 3});
    EXPECT_TRUE(Check_Model());
    EXPECT_TRUE(Host().errorMessages.empty());
  }
}

TEST(ModelCheck, CommandAddOnAlsoPrintsTheMessage) {
  ResetHost();
  SetCurrentAddOn(AddOnKind::Command);
  // The capture has to begin before the check runs; reading the captured text below ends it.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(Check_Model());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "No data are available. Load a model first!\n");
  // The add-on kind stays set after the test, so it is put back; otherwise later checks in the
  // same process would print their messages too.
  SetCurrentAddOn(AddOnKind::Dialog);
}

TEST(FEZoneList, SkipsForeignZonesAndKeepsAscendingOrder) {
  MakeModel(1);
  DataSet& d = Host().data;
  // Takes zone number 2, between the steps, so the list of mesh zones must have a gap: 1, 3, 4.
  AppendZone(d, "fault surface", ZoneType_FEQuad, 4, 4, {0, 1, 2, 3});
  BrickGrid g = MakeBrickGrid(1, 1, 1, 0, 0, 0, 1);
  AppendZone(d, "Step 2", ZoneType_FEBrick, g.numNodes, 8, g.conn);
  AppendZone(d, "Step 3", ZoneType_FEBrick, g.numNodes, 8, g.conn);
  // Same node count, another element count: not a step of the mesh.
  std::vector<int64_t> two = g.conn;
  // Doubling the connectivity gives 16 entries, thus 2 elements of 8 nodes, while the zone keeps 8
  // nodes. Comparing node counts alone would wrongly accept it.
  two.insert(two.end(), g.conn.begin(), g.conn.end());
  AppendZone(d, "other mesh", ZoneType_FEBrick, g.numNodes, 8, two);
  Build_FE_Zone_List();
  EXPECT_EQ(gl_numNodesFEM, 8);
  EXPECT_EQ(gl_numElemsFEM, 1);
  ASSERT_EQ(gl_numZonesFEM, 3);
  // Zone numbers start at index 1 of the list; slot 0 holds 0. A loop over the steps therefore
  // runs from 1 to gl_numZonesFEM inclusive.
  EXPECT_EQ(gl_numZonesFEM_arr[0], 0);
  EXPECT_EQ(gl_numZonesFEM_arr[1], 1);
  EXPECT_EQ(gl_numZonesFEM_arr[2], 3);
  EXPECT_EQ(gl_numZonesFEM_arr[3], 4);
}

TEST(FEZoneList, EmptyWithoutDataSet) {
  ResetHost();
  ResetParameterSet();
  Build_FE_Zone_List();
  EXPECT_EQ(gl_numZonesFEM, 0);
  // Even with no zones the list is allocated and its slot 0 can be read.
  ASSERT_NE(gl_numZonesFEM_arr, nullptr);
  EXPECT_EQ(gl_numZonesFEM_arr[0], 0);
}

TEST(Percent, ReportsOnlyMultiplesOfTenAsTheFormulaTruncates) {
  struct Case {
    int64_t done, total;
    std::vector<int32_t> reported;
  };
  // An exact tenth need not be reported: 100 of 1000 and 1 of 10 give nothing, yet 3 of 10 gives
  // 30. Both 101 and 109 of 1000 give 10, so one percentage can be reported many times.
  const Case cases[] = {
      {1, 1000, {0}},      {100, 1000, {}}, {101, 1000, {10}}, {109, 1000, {10}},
      {1000, 1000, {100}}, {1, 10, {}},     {3, 10, {30}},     {10, 10, {100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.done) + "/" + std::to_string(c.total));
    ResetHost();
    percent(c.done, c.total);
    EXPECT_EQ(Host().percentReports, c.reported);
  }
}

TEST(Variables, CreateVarDoubleKeepsAnExistingVariable) {
  MakeModel(2);
  ASSERT_TRUE(Create_Var_Double("FP"));
  const int32_t fp = TecUtilVarGetNumByName("fp");
  ASSERT_EQ(fp, 13);
  FieldValues(Host().data, 2, "FP")[3] = 7.5;
  // Index 12 is variable 13, in zone 1. This type and the 7.5 in zone 2 are marks: creating the
  // variable afresh would lose them, so their survival proves that the second call left it alone.
  Host().data.zones[0].vars[12].data->type = FieldDataType_Float;
  EXPECT_TRUE(Create_Var_Double("FP"));
  EXPECT_EQ(TecUtilDataSetGetNumVars(), 13);
  EXPECT_EQ(FieldValues(Host().data, 2, "FP")[3], 7.5);
  EXPECT_EQ(TecUtilDataValueGetType(1, fp), FieldDataType_Float);
  EXPECT_EQ(TecUtilDataValueGetLocation(2, fp), ValueLocation_Nodal);
}

TEST(Variables, CellCentredVariableHoldsOneValuePerElement) {
  MakeModel(2);
  ASSERT_TRUE(
      Add_Var_to_DataSet("Normal Stress", FieldDataType_Double, ValueLocation_CellCentered, false));
  const int32_t v = TecUtilVarGetNumByName("Normal Stress");
  // The one-brick zone has 1 element but 8 nodes, so a size of 1 tells cell-centred storage from
  // nodal.
  EXPECT_EQ(Host().data.zones[1].vars[static_cast<size_t>(v - 1)].data->values.size(), 1u);
  EXPECT_EQ(Host().argListsAllocated, Host().argListsReleased);
}

TEST(Variables, DeleteAndLookupIgnoresCase) {
  MakeModel(1);
  Create_Var_Double("Dummy");
  Create_Var_Double("dummy_ST");
  const int32_t a = TecUtilVarGetNumByName("dummy");
  const int32_t b = TecUtilVarGetNumByName("DUMMY_st");
  EXPECT_EQ(a, 13);
  EXPECT_EQ(b, 14);
  // The higher number goes first, so that closing the gap in the numbering cannot shift the
  // variable still to be deleted.
  Delete_Var(b);
  Delete_Var(a);
  EXPECT_EQ(TecUtilDataSetGetNumVars(), 12);
  EXPECT_EQ(Host().setsAllocated, Host().setsReleased);
}

TEST(Zones, AddZoneCopiesLayoutTimeAndStrandThenDeletes) {
  MakeModel(2);
  const int32_t ux = TecUtilVarGetNumByName("X Displacement");
  // Only zone 2 is changed, so a Float in the new zone shows that the types come from the source
  // zone, the last argument below, and not from zone 1.
  Host().data.zones[1].vars[static_cast<size_t>(ux - 1)].data->type = FieldDataType_Float;
  ASSERT_TRUE(Add_Zone_to_DataSet("F1 Step 2", 3, 1, ZoneType_FETriangle, 7, 2));
  ASSERT_EQ(TecUtilDataSetGetNumZones(), 3);
  int64_t i = 0, j = 0;
  TecUtilZoneGetInfo(3, &i, &j, nullptr);
  EXPECT_EQ(i, 3);
  EXPECT_EQ(j, 1);
  EXPECT_EQ(TecUtilZoneGetType(3), ZoneType_FETriangle);
  // The strand is the 7 passed in, not the source's 1, whereas the time 2.0 is taken over from
  // zone 2.
  EXPECT_EQ(TecUtilZoneGetStrandID(3), 7);
  EXPECT_EQ(TecUtilZoneGetSolutionTime(3), 2.0);
  EXPECT_EQ(TecUtilDataValueGetType(3, ux), FieldDataType_Float);
  EXPECT_EQ(TecUtilDataSetGetMaxStrandID(), 7);
  EXPECT_EQ(GetZoneNumberByName("F1 Step 2", 3), 3);
  // The second argument limits the search to that many zones: with 2, zone 3 is not reached and
  // the result is 0, not found. Unlike variable names, zone names must match in case.
  EXPECT_EQ(GetZoneNumberByName("F1 Step 2", 2), 0);
  EXPECT_EQ(GetZoneNumberByName("f1 step 2", 3), 0);
  Delete_Zone(3);
  EXPECT_EQ(TecUtilDataSetGetNumZones(), 2);
  EXPECT_EQ(Host().stringsAllocated, Host().stringsReleased);
}

TEST(Notification, NamesTheNonZeroVariables) {
  MakeModel(1);
  // A 0 is dropped because variable numbers start at 1. The others keep their order and are not
  // checked against the data set, which has only 12 variables here.
  Notify_Vars_Altered({13, 0, 15});
  ASSERT_EQ(Host().stateChanges.size(), 1u);
  EXPECT_EQ(Host().stateChanges[0].what, StateChange_VarsAltered);
  EXPECT_EQ(Host().stateChanges[0].vars, (std::vector<int64_t>{13, 15}));
}

}  // namespace

namespace {

// Node loops report through Node_Progress; the host must see exactly what percent() reports.
TEST(Percent, NodeProgressReportsExactlyWhatPercentReports) {
  std::vector<int64_t> totals;
  for (int64_t t = 1; t <= 1200; ++t) totals.push_back(t);
  for (int64_t t : {4095, 65536, 99991, 1000000}) totals.push_back(t);
  for (int64_t total : totals) {
    ResetHost();
    for (int64_t k = 1; k <= total; ++k) percent(k, total);
    // Must be a copy, since the reset on the next line empties the host's list.
    const std::vector<int32_t> expected = Host().percentReports;
    ResetHost();
    // The object is bound to one total and is built anew for each, then fed every k in ascending
    // order as a node loop would do.
    Node_Progress progress(total);
    for (int64_t k = 1; k <= total; ++k) progress(k);
    ASSERT_EQ(Host().percentReports, expected) << "total " << total;
  }
}

}  // namespace
