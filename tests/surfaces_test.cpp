// Internal surfaces, fault slip, external surfaces and polylines on small hand-built models,
// run through the command variants against the stand-in host.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/addon.h"
#include "common/globals.h"
#include "common/stress_prep.h"
#include "common/surface_zones.h"
#include "common/utilities.h"
#include "compute/extsurface.h"
#include "compute/intsurface.h"
#include "minihost/host_state.h"
#include "tests/model_builder.h"
#include "tests/surface_models.h"

using namespace minihost;

using namespace surface_models;

namespace {

std::vector<int64_t> AllVars() {
  std::vector<int64_t> all;
  for (int32_t v = 1; v <= TecUtilDataSetGetNumVars(); ++v) all.push_back(v);
  return all;
}

// Variable numbers of the last variables-altered notification; all of them for a null set.
std::vector<int64_t> LastAltered() {
  for (auto it = Host().stateChanges.rbegin(); it != Host().stateChanges.rend(); ++it)
    if (it->what == StateChange_VarsAltered) return it->allVars ? AllVars() : it->vars;
  return {};
}

bool RunIntSurface(const std::string& path) {
  std::strncpy(gl_FileName, path.c_str(), kFileNameSize - 1);
  return CmdLoad_Dlg61() && CmdCalculate_Dlg61();
}

// ---- Internal surfaces ---------------------------------------------------------------------

TEST(IntSurface, ZonesCarryTheModelNodesNamedByTheFileInFileOrder) {
  const FaultModel m = MakeFaultModel();
  BuildModel(m.nodes, m.ids, 2, 0);
  SetField("XX Stress", 2, [](int64_t k, int s) { return 1000.0 * s + k; });
  gl_toggle[61] = 0;
  const int32_t before = NumZones();
  ASSERT_TRUE(RunIntSurface(WriteFile("copy", FaultFileA(m, "F1", false))));
  EXPECT_EQ(gl_numNodesFault, 6);
  EXPECT_EQ(gl_numElemsFault, 3);
  ASSERT_EQ(NumZones(), before + 2);
  const int32_t z1 = FindSurfaceZone("F1", 1), z2 = FindSurfaceZone("F1", 2);
  EXPECT_EQ(z1, before + 1);
  EXPECT_EQ(z2, before + 2);
  EXPECT_EQ(TecUtilZoneGetType(z1), ZoneType_FEQuad);
  // File order: A(2,1), A(0,0), A(1,1), A(2,0), A(0,1), A(1,0); model node of A(j,k) is 3k+j.
  const int64_t modelNode[6] = {5, 0, 4, 2, 3, 1};
  for (int s = 1; s <= 2; ++s) {
    const int32_t z = s == 1 ? z1 : z2;
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(Field(z, "Node UserID")[k], Field(s, "Node UserID")[modelNode[k]]);
      EXPECT_EQ(Field(z, "XX Stress")[k], 1000.0 * s + modelNode[k]);
      EXPECT_EQ(Field(z, "Y")[k], m.nodes[modelNode[k]][1]);
    }
  }
  // Elements connect the nodes the file names: the quadrilateral A(0,0) A(1,0) A(1,1) A(0,1)
  // and a triangle stored with its third node repeated.
  NodeMap_pa map = TecUtilDataNodeGetReadableRef(z2);
  auto userIdAt = [&](int64_t e, int32_t c) {
    return static_cast<int64_t>(Field(z2, "Node UserID")[TecUtilDataNodeGetByRef(map, e, c) - 1]);
  };
  EXPECT_EQ(userIdAt(1, 1), m.A(0, 0));
  EXPECT_EQ(userIdAt(1, 2), m.A(1, 0));
  EXPECT_EQ(userIdAt(1, 3), m.A(1, 1));
  EXPECT_EQ(userIdAt(1, 4), m.A(0, 1));
  EXPECT_EQ(userIdAt(2, 3), m.A(2, 1));
  EXPECT_EQ(userIdAt(2, 4), m.A(2, 1));
  // One connectivity, shared by the zones of the run.
  EXPECT_EQ(Host().data.zones[z1 - 1].conn, Host().data.zones[z2 - 1].conn);
  // Without the switch no result variable is created.
  EXPECT_EQ(Var("Normal Stress"), 0);
  EXPECT_EQ(Var("Shear CStress"), 0);
  EXPECT_EQ(LastAltered(), AllVars());
  EXPECT_TRUE(Errors().empty());
}

TEST(IntSurface, DuplicateUserIdTakesTheLowerNumberedModelNode) {
  FaultModel m = MakeFaultModel();
  m.ids[13] = m.A(0, 0);  // block B's node 13 claims the ID of block A's node 0
  BuildModel(m.nodes, m.ids, 1, 0);
  SetField("YY Stress", 1, [](int64_t k, int) { return 100.0 + k; });
  gl_toggle[61] = 0;
  ASSERT_TRUE(RunIntSurface(WriteFile("dup", FaultFileA(m, "F1", false))));
  EXPECT_EQ(Field(FindSurfaceZone("F1", 1), "YY Stress")[1], 100.0);  // file node 2 is A(0,0)
}

TEST(IntSurface, StressesPerElementFromTheMeanTensorOnTheUndeformedPlane) {
  const FaultModel m = MakeFaultModel();
  BuildModel(m.nodes, m.ids, 1, 0,
             {"X Contact Traction", "Y Contact Traction", "Contact Pressure"});
  // Deformed coordinates: the undeformed plane is x = 1, the deformed one is tilted.
  SetField("Z Displacement", 1, [](int64_t k, int) { return 0.01 * k; });
  SetField("X Displacement", 1, [](int64_t k, int) { return 0.02 * k; });
  for (int64_t k = 0; k < 16; ++k) {
    Field(1, "X")[k] += 0.02 * k * 2.0;  // deformed by twice the displacement
    Field(1, "Z")[k] += 0.01 * k * 2.0;
  }
  gl_deform_scale = 2.0;
  SetField("XX Stress", 1, [](int64_t k, int) { return -1e6 * (10.0 + k); });
  SetField("XY Stress", 1, [](int64_t k, int) { return -1e6 * double(k % 3); });
  SetField("ZX Stress", 1, [](int64_t k, int) { return 2e6 * double(k % 2); });
  SetField("YY Stress", 1, [](int64_t k, int) { return -5e6 * double(k); });
  SetField("X Contact Traction", 1, [](int64_t k, int) { return 3e6 * double(k); });
  SetField("Y Contact Traction", 1, [](int64_t k, int) { return 4e6 * double(k); });
  SetField("Contact Pressure", 1, [](int64_t k, int) { return 1e6 * double(k + 1); });
  gl_toggle[61] = 1;
  ASSERT_TRUE(RunIntSurface(WriteFile("stress", FaultFileA(m, "F1", true))));
  const int32_t z = FindSurfaceZone("F1", 1);
  ASSERT_GT(z, 0);

  // On the plane x = 1 (normal along x) with scale -1e-6: sigma_n = -1e-6 mean(XX),
  // tau = 1e-6 sqrt(mean(XY)^2 + mean(ZX)^2). Model nodes of the elements (A(j,k) = 3k + j):
  const std::vector<std::vector<int>> elems = {{0, 1, 4, 3}, {1, 2, 5}, {1, 5, 4}};
  for (size_t e = 0; e < elems.size(); ++e) {
    SCOPED_TRACE(e);
    double xx = 0, xy = 0, zx = 0, shear = 0, pressure = 0;
    for (int k : elems[e]) {
      xx += -1e6 * (10.0 + k);
      xy += -1e6 * double(k % 3);
      zx += 2e6 * double(k % 2);
      shear += 5e6 * k;  // sqrt((3e6 k)^2 + (4e6 k)^2)
      pressure += 1e6 * (k + 1);
    }
    const double n = double(elems[e].size());
    xx /= n, xy /= n, zx /= n, shear /= n, pressure /= n;
    EXPECT_NEAR(Field(z, "Normal Stress")[e], -1e-6 * xx, 1e-9);
    EXPECT_NEAR(Field(z, "Shear Stress")[e], 1e-6 * std::hypot(xy, zx), 1e-9);
    EXPECT_NEAR(Field(z, "Shear CStress")[e], 1e-6 * shear, 1e-9);
    EXPECT_NEAR(Field(z, "Normal CStress")[e], 1e-6 * pressure, 1e-9);
  }
  // One value per element, in every zone.
  for (const char* v : {"Normal Stress", "Shear Stress", "Normal CStress", "Shear CStress"})
    for (int32_t zone : {1, z})
      EXPECT_EQ(TecUtilDataValueGetLocation(zone, Var(v)), ValueLocation_CellCentered) << v;
  // The degenerate triangle: no plane, no stress.
  EXPECT_EQ(Field(z, "Normal Stress")[3], 0.0);
  EXPECT_EQ(Field(z, "Shear Stress")[3], 0.0);
  EXPECT_TRUE(Host().messageBoxes.empty());
}

TEST(IntSurface, ComponentTractionNamesComeBeforeTheShortNames) {
  const FaultModel m = MakeFaultModel();
  BuildModel(m.nodes, m.ids, 1, 0,
             {"X Contact Traction", "Contact, X Component Traction", "Y Contact Traction",
              "Contact, Y Component Traction", "Contact Pressure"});
  SetField("Contact, X Component Traction", 1, [](int64_t k, int) { return 3e6 * double(k); });
  SetField("Contact, Y Component Traction", 1, [](int64_t k, int) { return 4e6 * double(k); });
  SetField("X Contact Traction", 1, [](int64_t, int) { return 1e12; });
  SetField("Y Contact Traction", 1, [](int64_t, int) { return -1e12; });
  gl_toggle[61] = 1;
  ASSERT_TRUE(RunIntSurface(WriteFile("names", FaultFileA(m, "F1", false))));
  // Quadrilateral over model nodes 0, 1, 4, 3: mean of 5e6 k is 10e6, times |-1e-6|.
  EXPECT_NEAR(Field(FindSurfaceZone("F1", 1), "Shear CStress")[0], 10.0, 1e-9);
}

TEST(IntSurface, MissingContactOutputWarnsAndComputesStressesOnly) {
  const FaultModel m = MakeFaultModel();
  BuildModel(m.nodes, m.ids, 1, 0, {"Contact Pressure"});
  gl_toggle[61] = 1;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(RunIntSurface(WriteFile("nocontact", FaultFileA(m, "F1", false))));
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string warning =
      "Some contact stress data are missing. Only Shear Stress and Normal Stress will be "
      "created.";
  ASSERT_EQ(Host().messageBoxes.size(), 1u);
  EXPECT_EQ(Host().messageBoxes[0].second, warning);
  EXPECT_EQ(out, warning + "\n");
  EXPECT_NE(Var("Normal Stress"), 0);
  EXPECT_EQ(Var("Normal CStress"), 0);
}

TEST(IntSurface, SecondRunReusesZonesAndAnotherSizeClashes) {
  const FaultModel m = MakeFaultModel();
  BuildModel(m.nodes, m.ids, 2, 0);
  ASSERT_TRUE(RunIntSurface(WriteFile("reuse", FaultFileA(m, "F1", false))));
  const int32_t zones = NumZones(), z2 = FindSurfaceZone("F1", 2);
  auto connectivity = [&] {
    std::vector<int64_t> c;
    NodeMap_pa map = TecUtilDataNodeGetReadableRef(z2);
    for (int64_t e = 1; e <= 3; ++e)
      for (int32_t k = 1; k <= 4; ++k) c.push_back(TecUtilDataNodeGetByRef(map, e, k));
    return c;
  };
  const std::vector<int64_t> first = connectivity();
  // Same name and size, other elements: the values are copied again, the connectivity stays.
  SetField("XX Stress", 2, [](int64_t k, int s) { return 7.0 * s + k; });
  auto id = [&](int j, int k) { return std::to_string(m.A(j, k)); };
  std::string other = "*NAME,F1\n*NODE\n";
  for (auto jk : {std::pair{2, 1}, {0, 0}, {1, 1}, {2, 0}, {0, 1}, {1, 0}})
    other += id(jk.first, jk.second) + "\n";
  other += "*ELEMENT,TYPE=S3\n1," + id(0, 0) + "," + id(2, 0) + "," + id(2, 1) + "\n2," + id(0, 1) +
           "," + id(1, 1) + "," + id(2, 1) + "\n3," + id(1, 0) + "," + id(0, 0) + "," + id(1, 1) +
           "\n**\n";
  ASSERT_TRUE(RunIntSurface(WriteFile("reuse2", other)));
  EXPECT_EQ(NumZones(), zones);
  EXPECT_EQ(FindSurfaceZone("F1", 2), z2);
  EXPECT_EQ(connectivity(), first);
  EXPECT_EQ(Field(z2, "XX Stress")[1], 14.0);  // file node 2 is A(0,0), model node 0
  // Same name, one element more.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(RunIntSurface(WriteFile("clash", FaultFileA(m, "F1", true))));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "A zone with same name but different geometry exists!\n");
  EXPECT_EQ(NumZones(), zones);
}

TEST(IntSurface, StrandOneAboveTheHighestOrStatic) {
  const FaultModel m = MakeFaultModel();
  for (int32_t strand : {0, 3}) {
    SCOPED_TRACE(strand);
    BuildModel(m.nodes, m.ids, 2, strand);
    ASSERT_TRUE(RunIntSurface(WriteFile("strand", FaultFileA(m, "F1", false))));
    const int32_t expected = strand == 0 ? 0 : 4;
    EXPECT_EQ(TecUtilZoneGetStrandID(FindSurfaceZone("F1", 1)), expected);
    EXPECT_EQ(TecUtilZoneGetStrandID(FindSurfaceZone("F1", 2)), expected);
    EXPECT_EQ(TecUtilZoneGetSolutionTime(FindSurfaceZone("F1", 2)), 2.0);
    // A second surface starts the next strand.
    ASSERT_TRUE(RunIntSurface(WriteFile("strand", FaultFileA(m, "F2", false))));
    EXPECT_EQ(TecUtilZoneGetStrandID(FindSurfaceZone("F2", 1)), strand == 0 ? 0 : 5);
  }
}

// Without user IDs nothing is read.
TEST(IntSurface, WithoutUserIdsNothingIsRead) {
  const FaultModel m = MakeFaultModel();
  ResetHost();
  DeclareVariables(Host().data, StandardModelVariables());
  AppendZone(Host().data, "Step 1", ZoneType_FEBrick, 8, 8, {0, 1, 2, 3, 4, 5, 6, 7});
  Build_FE_Zone_List();
  std::strcpy(gl_FileName, WriteFile("nouid", FaultFileA(m, "F", false)).c_str());
  ASSERT_TRUE(CmdLoad_Dlg61());
  EXPECT_FALSE(CmdCalculate_Dlg61());
  EXPECT_EQ(Errors(), std::vector<std::string>{"Node UserID is missing in the data set!"});
}

TEST(IntSurface, ListsInternalSurfacesOnly) {
  const FaultModel m = MakeFaultModel();
  BuildModel(m.nodes, m.ids, 2, 0);
  ASSERT_TRUE(RunIntSurface(WriteFile("list1", FaultFileA(m, "Upper", false))));
  ASSERT_TRUE(RunIntSurface(WriteFile("list2", FaultFileA(m, "Lower", false))));
  // A triangle zone of the same naming is an external surface: not listed.
  std::strcpy(gl_FileName,
              WriteFile("list3",
                        "*NAME,Ext\n*NODE\n1,0,0,0\n2,1,0,0\n3,0,1,0\n*ELEMENT,TYPE=S3\n"
                        "1,1,2,3\n")
                  .c_str());
  ASSERT_TRUE(CmdLoad_Dlg71() && CmdCalculate_Dlg71());
  // A name in which zone 1's name occurs first elsewhere than at its end is not listed,
  // though its zones are found by name.
  ASSERT_TRUE(RunIntSurface(WriteFile("list4", FaultFileA(m, "Step 1 up", false))));
  EXPECT_GT(FindSurfaceZone("Step 1 up", 1), 0);
  EXPECT_EQ(InternalSurfaceNames(), (std::vector<std::string>{"Upper", "Lower"}));
}

// ---- Fault slip ----------------------------------------------------------------------------

// Two blocks meeting on a plane through the origin spanned by the unit vectors u and v, 3 x 2
// nodes each, coincident; surface files "MOV" (block A, model nodes 0..5) and "REF" (block B,
// model nodes 6..11), a quadrilateral and two triangles each; with reverseRef the elements of
// "REF" list their nodes the other way round.
void BuildSlipModel(const Vec3& u, const Vec3& v, int steps, bool reverseRef = false) {
  std::vector<Vec3> nodes;
  std::vector<int64_t> ids;
  for (int block = 0; block < 2; ++block)
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < 3; ++j) {
        nodes.push_back({j * u[0] + k * v[0], j * u[1] + k * v[1], j * u[2] + k * v[2]});
        ids.push_back((block == 0 ? 10 : 40) + 3 * k + j);
      }
  BuildModel(nodes, ids, steps, 1);
  gl_toggle[61] = 0;
  for (int block = 0; block < 2; ++block) {
    const int b = block == 0 ? 10 : 40;
    auto id = [&](int j, int k) { return std::to_string(b + 3 * k + j); };
    std::string t = std::string("*NAME,") + (block == 0 ? "MOV" : "REF") + "\n*NODE\n";
    for (int n = 0; n < 6; ++n) t += std::to_string(b + n) + "\n";
    if (block == 1 && reverseRef)
      t += "*ELEMENT,TYPE=S4\n1," + id(0, 0) + "," + id(0, 1) + "," + id(1, 1) + "," + id(1, 0) +
           "\n*ELEMENT,TYPE=S3\n2," + id(1, 0) + "," + id(2, 1) + "," + id(2, 0) + "\n3," +
           id(1, 0) + "," + id(1, 1) + "," + id(2, 1) + "\n**\n";
    else
      t += "*ELEMENT,TYPE=S4\n1," + id(0, 0) + "," + id(1, 0) + "," + id(1, 1) + "," + id(0, 1) +
           "\n*ELEMENT,TYPE=S3\n2," + id(1, 0) + "," + id(2, 0) + "," + id(2, 1) + "\n3," +
           id(1, 0) + "," + id(2, 1) + "," + id(1, 1) + "\n**\n";
    ASSERT_TRUE(RunIntSurface(WriteFile(block == 0 ? "mov" : "ref", t)));
  }
  std::strcpy(gl_movBlock, "MOV");
  std::strcpy(gl_refBlock, "REF");
}

// Displaces block A by a and block B by b in step s; X, Y, Z follow (deformed model), so the
// undeformed geometry is the plane itself. The surface zones take the values again.
void Displace(int s, const Vec3& a, const Vec3& b) {
  const char* names[3] = {"X Displacement", "Y Displacement", "Z Displacement"};
  const char* xyz[3] = {"X", "Y", "Z"};
  for (int k = 0; k < 12; ++k)
    for (int c = 0; c < 3; ++c) {
      const double d = k < 6 ? a[c] : b[c];
      Field(s, xyz[c])[k] += gl_deform_scale * (d - Field(s, names[c])[k]);
      Field(s, names[c])[k] = d;
    }
}

void ExpectNoSlipScratch() {
  for (int32_t z = 1; z <= NumZones(); ++z) {
    char* name = nullptr;
    TecUtilZoneGetName(z, &name);
    EXPECT_STRNE(name, "move");
    EXPECT_STRNE(name, "ref");
    TecUtilStringDealloc(&name);
  }
  EXPECT_EQ(Var("X Disp"), 0);
  EXPECT_EQ(Var("Y Disp"), 0);
  EXPECT_EQ(Var("Z Disp"), 0);
}

TEST(FaultSlip, DownDipOnSixtyDegreePlaneUniformFieldAndCleanUp) {
  // Strike north (model Y), dip 60 degrees east: down-dip (cos 60, 0, -sin 60) in model axes.
  const Vec3 strike = {0, 1, 0}, downDip = {0.5, 0, -kS60};
  BuildSlipModel(strike, downDip, 2);
  const double len = 0.3;
  const Vec3 common = {0.05, -0.02, 0.01};
  // Step 1: both blocks move alike. Step 2: block A slides down dip by len relative to B.
  Displace(1, common, common);
  Displace(
      2, {common[0] + len * downDip[0], common[1] + len * downDip[1], common[2] + len * downDip[2]},
      common);
  // Refresh the surface zones from the displaced model.
  for (const char* f : {"mov", "ref"}) {
    std::strcpy(gl_FileName, TestFilePath(f).c_str());
    ASSERT_TRUE(CmdLoad_Dlg61() && CmdCalculate_Dlg61());
  }
  const int32_t zones = NumZones(), vars = TecUtilDataSetGetNumVars();
  ASSERT_TRUE(CmdCalculate_Dlg62());
  EXPECT_EQ(NumZones(), zones);
  ExpectNoSlipScratch();
  // Scratch variables vars + 1 .. vars + 3, then the six slip variables, which alone are
  // reported as altered before the scratch variables go.
  EXPECT_EQ(LastAltered(),
            (std::vector<int64_t>{vars + 4, vars + 5, vars + 6, vars + 7, vars + 8, vars + 9}));
  for (const char* v : {"X Slip", "Dip Slip", "Slip Rake"})
    EXPECT_EQ(TecUtilDataValueGetLocation(1, Var(v)), ValueLocation_CellCentered) << v;
  EXPECT_EQ(Var("X Slip"), vars + 1);
  EXPECT_EQ(Var("Slip Rake"), vars + 6);

  const int32_t r1 = FindSurfaceZone("REF", 1), r2 = FindSurfaceZone("REF", 2);
  for (int e = 0; e < 3; ++e) {
    SCOPED_TRACE(e);
    for (const char* v : {"X Slip", "Y Slip", "Z Slip", "Dip Slip", "Strike Slip", "Slip Rake"})
      EXPECT_NEAR(Field(r1, v)[e], 0.0, 1e-12) << v;
    EXPECT_NEAR(Field(r2, "Dip Slip")[e], len, 1e-12);
    EXPECT_NEAR(Field(r2, "Strike Slip")[e], 0.0, 1e-12);
    EXPECT_NEAR(Field(r2, "Slip Rake")[e], -90.0, 1e-9);
    EXPECT_NEAR(Field(r2, "X Slip")[e], len * 0.5, 1e-12);
    EXPECT_NEAR(Field(r2, "Y Slip")[e], 0.0, 1e-12);
    EXPECT_NEAR(Field(r2, "Z Slip")[e], -len * kS60, 1e-12);
  }
  // The moving block's zones receive no slip values.
  EXPECT_EQ(Field(FindSurfaceZone("MOV", 2), "Dip Slip")[0], 0.0);
}

TEST(FaultSlip, StrikeSlipIsTheMeanOverFourNodesOrThree) {
  const Vec3 strike = {0, 1, 0}, downDip = {0.5, 0, -kS60};
  BuildSlipModel(strike, downDip, 1);
  // Block A node k slides north (along strike) by 0.1 (k + 1); block B stays.
  for (int k = 0; k < 6; ++k) {
    Field(1, "Y Displacement")[k] = 0.1 * (k + 1);
    Field(1, "Y")[k] += gl_deform_scale * 0.1 * (k + 1);
  }
  for (const char* f : {"mov", "ref"}) {
    std::strcpy(gl_FileName, TestFilePath(f).c_str());
    ASSERT_TRUE(CmdLoad_Dlg61() && CmdCalculate_Dlg61());
  }
  ASSERT_TRUE(CmdCalculate_Dlg62());
  // Elements over model nodes {0, 1, 4, 3}, {1, 2, 5}, {1, 5, 4}. The plane dips east, so the
  // strike direction is north and a northward slip has rake 0.
  const double mean[3] = {(0.1 + 0.2 + 0.5 + 0.4) / 4, (0.2 + 0.3 + 0.6) / 3,
                          (0.2 + 0.6 + 0.5) / 3};
  const int32_t r = FindSurfaceZone("REF", 1);
  for (int e = 0; e < 3; ++e) {
    SCOPED_TRACE(e);
    EXPECT_NEAR(Field(r, "Strike Slip")[e], mean[e], 1e-12);
    EXPECT_NEAR(Field(r, "Y Slip")[e], mean[e], 1e-12);
    EXPECT_NEAR(Field(r, "Dip Slip")[e], 0.0, 1e-12);
    EXPECT_NEAR(Field(r, "Slip Rake")[e], 0.0, 1e-6);
  }
}

// The moving block slides 1 north (sinistral) in step 1 and down dip and north alike
// (normal-sinistral) in step 2 on a plane striking north and dipping 60 east: strike slip and
// rake are the same whichever way round the reference surface lists its nodes.
TEST(FaultSlip, ReferenceNodeOrderDoesNotChangeStrikeSlipOrRake) {
  const Vec3 strike = {0, 1, 0}, downDip = {0.5, 0, -kS60};
  const double h = std::sqrt(0.5);
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    BuildSlipModel(strike, downDip, 2, reversed);
    Displace(1, strike, {0, 0, 0});
    Displace(2, {h * downDip[0], h, h * downDip[2]}, {0, 0, 0});
    for (const char* f : {"mov", "ref"}) {
      std::strcpy(gl_FileName, TestFilePath(f).c_str());
      ASSERT_TRUE(CmdLoad_Dlg61() && CmdCalculate_Dlg61());
    }
    ASSERT_TRUE(CmdCalculate_Dlg62());
    const int32_t r1 = FindSurfaceZone("REF", 1), r2 = FindSurfaceZone("REF", 2);
    for (int e = 0; e < 3; ++e) {
      SCOPED_TRACE(e);
      EXPECT_NEAR(Field(r1, "Strike Slip")[e], 1, 1e-9);
      EXPECT_NEAR(Field(r1, "Dip Slip")[e], 0, 1e-9);
      EXPECT_NEAR(Field(r1, "Slip Rake")[e], 0, 1e-6);
      EXPECT_NEAR(Field(r2, "Strike Slip")[e], h, 1e-9);
      EXPECT_NEAR(Field(r2, "Dip Slip")[e], h, 1e-9);
      EXPECT_NEAR(Field(r2, "Slip Rake")[e], -45, 1e-6);
    }
  }
}

TEST(FaultSlip, HorizontalSurfaceGetsFiniteSlip) {
  BuildSlipModel({1, 0, 0}, {0, 1, 0}, 1);  // the plane z = 0, normal up
  Displace(1, {0.2, 0, 0}, {0, 0, 0});      // block A moves east
  for (const char* f : {"mov", "ref"}) {
    std::strcpy(gl_FileName, TestFilePath(f).c_str());
    ASSERT_TRUE(CmdLoad_Dlg61() && CmdCalculate_Dlg61());
  }
  ASSERT_TRUE(CmdCalculate_Dlg62());
  // Normal turned down, substitute (1e-10, 1e-10, 1) in north, east, down: down-dip
  // south-west, strike north-west; an eastward slip of 0.2 splits evenly.
  const int32_t r = FindSurfaceZone("REF", 1);
  for (int e = 0; e < 3; ++e) {
    EXPECT_NEAR(Field(r, "Dip Slip")[e], -0.2 * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(Field(r, "Strike Slip")[e], 0.2 * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(Field(r, "Slip Rake")[e], 45.0, 1e-6);
  }
}

TEST(FaultSlip, MissingBlockIsReportedAndNothingIsCreated) {
  BuildSlipModel({0, 1, 0}, {0.5, 0, -kS60}, 1);
  const int32_t zones = NumZones(), vars = TecUtilDataSetGetNumVars();
  std::strcpy(gl_refBlock, "NONE");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(CmdCalculate_Dlg62());
  std::strcpy(gl_movBlock, "NONE");
  EXPECT_FALSE(CmdCalculate_Dlg62());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "reference block does not exist!\nmoving block does not exist!\n"
            "reference block does not exist!\n");
  EXPECT_TRUE(Errors().empty());  // standard output only
  EXPECT_EQ(NumZones(), zones);
  EXPECT_EQ(TecUtilDataSetGetNumVars(), vars);
  ExpectNoSlipScratch();
}

TEST(FaultSlip, NeverBuiltGeoFrameIsBuiltFromTheAxes) {
  BuildSlipModel({0, 1, 0}, {0.5, 0, -kS60}, 1);
  Displace(1, {0.25, 0, -0.5 * kS60}, {0, 0, 0});  // 0.5 down dip
  for (const char* f : {"mov", "ref"}) {
    std::strcpy(gl_FileName, TestFilePath(f).c_str());
    ASSERT_TRUE(CmdLoad_Dlg61() && CmdCalculate_Dlg61());
  }
  // X north, Y west, Z up: the plane now strikes west and dips north.
  gl_xyz_dir[0] = 0, gl_xyz_dir[1] = 0, gl_xyz_dir[2] = 270, gl_xyz_dir[3] = 0;
  std::memset(gl_rot, 0, sizeof gl_rot);
  ASSERT_TRUE(CmdCalculate_Dlg62());
  EXPECT_NEAR(gl_rot[0][0], 1.0, 1e-12);  // model X is north
  const int32_t r = FindSurfaceZone("REF", 1);
  EXPECT_NEAR(Field(r, "Dip Slip")[0], 0.5, 1e-12);
  EXPECT_NEAR(Field(r, "Slip Rake")[0], -90.0, 1e-9);
}

TEST(FaultSlip, ZoneOfABlockNameButAnotherSizeIsNotABlockZone) {
  BuildSlipModel({0, 1, 0}, {0.5, 0, -kS60}, 2);
  Displace(1, {0.25, 0, -0.5 * kS60}, {0, 0, 0});
  Displace(2, {0.25, 0, -0.5 * kS60}, {0, 0, 0});
  for (const char* f : {"mov", "ref"}) {
    std::strcpy(gl_FileName, TestFilePath(f).c_str());
    ASSERT_TRUE(CmdLoad_Dlg61() && CmdCalculate_Dlg61());
  }
  // Replace the reference block's zone of step 2 by a zone of that name with one element.
  const int32_t r2 = FindSurfaceZone("REF", 2);
  Delete_Zone(r2);
  const int32_t fake =
      AppendZone(Host().data, "REF Step 2", ZoneType_FEQuad, 4, 4, {0, 1, 2, 3}, 0, 2);
  ASSERT_TRUE(CmdCalculate_Dlg62());
  EXPECT_NEAR(Field(FindSurfaceZone("REF", 1), "Dip Slip")[0], 0.5, 1e-12);
  EXPECT_EQ(Field(fake, "Dip Slip")[0], 0.0);
}

TEST(FaultSlip, MovingDisplacementComesFromTheThreeNearestNodes) {
  // Moving block: nodes 1..6 on the plane x = 1 at (y, z) = (j, k); reference block: one
  // triangle of nodes 7..9 on the same plane near the corner (0, 0). The three nearest
  // moving nodes of each reference node are (0, 0), (1, 0), (0, 1): they move down by 0.3,
  // the other three north by 0.5.
  std::vector<Vec3> nodes;
  std::vector<int64_t> ids;
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 3; ++j) nodes.push_back({1.0, double(j), double(k)});
  for (const Vec3& p : {Vec3{1, 0.1, 0.1}, Vec3{1, 0.4, 0.2}, Vec3{1, 0.2, 0.4}})
    nodes.push_back(p);
  for (int64_t n = 1; n <= 9; ++n) ids.push_back(n);
  BuildModel(nodes, ids, 1, 0);
  for (int n = 0; n < 6; ++n) {
    const bool near = n == 0 || n == 1 || n == 3;
    Field(1, "Z Displacement")[n] = near ? -0.3 : 0.0;
    Field(1, "Y Displacement")[n] = near ? 0.0 : 0.5;
    Field(1, "Z")[n] += Field(1, "Z Displacement")[n];
    Field(1, "Y")[n] += Field(1, "Y Displacement")[n];
  }
  gl_toggle[61] = 0;
  ASSERT_TRUE(RunIntSurface(WriteFile(
      "mov3", "*NAME,MOV\n*NODE\n1\n2\n3\n4\n5\n6\n*ELEMENT,TYPE=S4\n1,1,2,5,4\n2,2,3,6,5\n")));
  ASSERT_TRUE(
      RunIntSurface(WriteFile("ref3", "*NAME,REF\n*NODE\n7\n8\n9\n*ELEMENT,TYPE=S3\n1,7,8,9\n")));
  std::strcpy(gl_movBlock, "MOV");
  std::strcpy(gl_refBlock, "REF");
  ASSERT_TRUE(CmdCalculate_Dlg62());
  // On the vertical plane striking north, moving down is pure dip slip.
  const int32_t r = FindSurfaceZone("REF", 1);
  EXPECT_NEAR(Field(r, "Z Slip")[0], -0.3, 1e-12);
  EXPECT_NEAR(Field(r, "Y Slip")[0], 0.0, 1e-12);
  EXPECT_NEAR(Field(r, "Dip Slip")[0], 0.3, 1e-12);
  EXPECT_NEAR(Field(r, "Strike Slip")[0], 0.0, 1e-12);
  EXPECT_NEAR(Field(r, "Slip Rake")[0], -90.0, 1e-9);
}

// ---- External surfaces and polylines -------------------------------------------------------

// A block of 2 x 2 x 2 bricks over [0, 2]^3 with uniform stress and displacement; the
// coordinates are deformed and carry digits that rounding would disturb.
const Vec3 kDisp = {0.1 / 3, -0.07, 0.3 / 7};

void BuildUniformBlock(int steps, const std::vector<std::string>& extra = {}) {
  BrickGrid g = MakeBrickGrid(2, 2, 2, 0, 0, 0, 1);
  std::vector<Vec3> nodes;
  std::vector<int64_t> ids;
  for (int64_t k = 0; k < g.numNodes; ++k) {
    nodes.push_back({g.xyz[3 * k] + 1.7 * kDisp[0] + 1e-3 / 3, g.xyz[3 * k + 1] + 1.7 * kDisp[1],
                     g.xyz[3 * k + 2] + 1.7 * kDisp[2]});
    ids.push_back(k + 1);
  }
  BuildModel(nodes, ids, steps, 0, extra);
  gl_deform_scale = 1.7;
  const double s[6] = {-10e6, -20e6, -30e6, -5e6, 0, 0};
  const char* names[6] = {"XX Stress", "YY Stress", "ZZ Stress",
                          "XY Stress", "YZ Stress", "ZX Stress"};
  for (int c = 0; c < 6; ++c) SetField(names[c], steps, [&](int64_t, int) { return s[c]; });
  SetField("X Displacement", steps, [](int64_t, int) { return kDisp[0]; });
  SetField("Y Displacement", steps, [](int64_t, int) { return kDisp[1]; });
  SetField("Z Displacement", steps, [](int64_t, int) { return kDisp[2]; });
}

// Two triangles in the plane x + y + z = 3 (unit normal (1, 1, 1) / sqrt 3).
const char* kPlaneFile =
    "*NAME,Plane\n*NODE\n7, 1.5, 0.75, 0.75\n8, 0.75, 1.5, 0.75\n9, 0.75, 0.75, 1.5\n"
    "10, 1.2, 1.2, 0.6\n*ELEMENT,TYPE=S3\n1, 7, 8, 9\n2, 8, 7, 10\n";

TEST(ExtSurface, UniformFieldGivesHandValuesAndRecomputedAttributes) {
  BuildUniformBlock(2, {"S1", "SHazi", "0.5(SHmax-Shmin)/SV"});
  for (const char* attr : {"S1", "SHazi", "0.5(SHmax-Shmin)/SV"})
    SetField(attr, 2, [](int64_t k, int) { return 12345.0 + k; });  // not to be interpolated
  gl_toggle[71] = gl_toggle[72] = gl_toggle[73] = 1;
  gl_friction[3] = 30, gl_cohesion[3] = 2, gl_tension[3] = 0;
  std::vector<std::vector<double>> before;
  for (int s = 1; s <= 2; ++s)
    for (const char* c : {"X", "Y", "Z"})
      before.emplace_back(Field(s, c).begin(), Field(s, c).end());

  std::strcpy(gl_FileName, WriteFile("plane", kPlaneFile).c_str());
  ASSERT_TRUE(CmdLoad_Dlg71());
  ASSERT_TRUE(CmdCalculate_Dlg71());
  EXPECT_TRUE(Errors().empty());

  EXPECT_EQ(LastAltered(), AllVars());
  // Model coordinates are back bit for bit.
  int i = 0;
  for (int s = 1; s <= 2; ++s)
    for (const char* c : {"X", "Y", "Z"}) EXPECT_EQ(Field(s, c), before[i++]) << s << c;

  // Scaled tensor [[10, 5, 0], [5, 20, 0], [0, 0, 30]] on n = (1, 1, 1) / sqrt 3:
  // t = (15, 25, 30) / sqrt 3, sigma_n = 70 / 3, tau^2 = 1750 / 3 - (70 / 3)^2.
  const double sn = 70.0 / 3, tau = std::sqrt(1750.0 / 3 - sn * sn);
  const double mu = std::tan(3.141592653589793 / 6);
  const double s1 = 30, s3 = 15 - std::sqrt(50.0);
  for (int s = 1; s <= 2; ++s) {
    const int32_t z = FindSurfaceZone("Plane", s);
    ASSERT_GT(z, 0);
    EXPECT_EQ(TecUtilZoneGetType(z), ZoneType_FETriangle);
    for (const char* v : {"Normal Stress", "Slip_T", "Dilation_T", "Coulomb_FS"})
      EXPECT_EQ(TecUtilDataValueGetLocation(z, Var(v)), ValueLocation_CellCentered) << v;
    for (int e = 0; e < 2; ++e) {
      SCOPED_TRACE(e);
      EXPECT_NEAR(Field(z, "Normal Stress")[e], sn, 1e-9);
      EXPECT_NEAR(Field(z, "Shear Stress")[e], tau, 1e-9);
      EXPECT_NEAR(Field(z, "Slip_T")[e], (tau - 2) / sn / mu, 1e-9);
      EXPECT_NEAR(Field(z, "Dilation_T")[e], (s1 - sn) / (s1 - s3), 1e-9);
      EXPECT_NEAR(Field(z, "Coulomb_FS")[e], tau - sn * mu - 2, 1e-9);
    }
    for (int k = 0; k < 4; ++k) {
      // Interpolated components, recomputed attributes (with the default axes: S1 = 30
      // vertical, SHmax = 22.07 at azimuth 22.5, half the sum of the horizontals over SV = 0.5).
      EXPECT_NEAR(Field(z, "XY Stress")[k], -5e6, 1e-6);
      EXPECT_NEAR(Field(z, "S1")[k], 30.0, 1e-9);
      EXPECT_NEAR(Field(z, "SHazi")[k], 22.5, 1e-9);
      EXPECT_NEAR(Field(z, "0.5(SHmax-Shmin)/SV")[k], 0.5, 1e-9);
      // File coordinates deformed by the plot factor times the interpolated displacement.
      EXPECT_NEAR(Field(z, "X Displacement")[k], kDisp[0], 1e-12);
    }
    EXPECT_NEAR(Field(z, "X")[0], 1.5 + 1.7 * kDisp[0], 1e-12);
    EXPECT_NEAR(Field(z, "Z")[3], 0.6 + 1.7 * kDisp[2], 1e-12);
  }
  // A second run reuses the zones and the result variables.
  const int32_t zones = NumZones(), vars = TecUtilDataSetGetNumVars();
  ASSERT_TRUE(CmdCalculate_Dlg71());
  EXPECT_EQ(NumZones(), zones);
  EXPECT_EQ(TecUtilDataSetGetNumVars(), vars);
}

TEST(ExtSurface, TrianglesAverageThreeNodesOfTheUndeformedModel) {
  // Grid nodes (i, j, k) of [0, 2]^3, number 9 k + 3 j + i, deformed by twice a uniform
  // displacement; XX Stress -1e6 (n + 1) at node n, nothing else.
  const BrickGrid g = MakeBrickGrid(2, 2, 2, 0, 0, 0, 1);
  const Vec3 disp = {0.3, -0.2, 0.1};
  std::vector<Vec3> nodes;
  std::vector<int64_t> ids;
  for (int64_t n = 0; n < g.numNodes; ++n) {
    nodes.push_back({g.xyz[3 * n] + 2 * disp[0], g.xyz[3 * n + 1] + 2 * disp[1],
                     g.xyz[3 * n + 2] + 2 * disp[2]});
    ids.push_back(n + 1);
  }
  BuildModel(nodes, ids, 1, 0);
  gl_deform_scale = 2;
  SetField("XX Stress", 1, [](int64_t n, int) { return -1e6 * double(n + 1); });
  SetField("X Displacement", 1, [&](int64_t, int) { return disp[0]; });
  SetField("Y Displacement", 1, [&](int64_t, int) { return disp[1]; });
  SetField("Z Displacement", 1, [&](int64_t, int) { return disp[2]; });
  gl_toggle[71] = 1;
  // On the undeformed face x = 0: nodes at grid nodes 0, 3, 9, 12.
  std::strcpy(gl_FileName, WriteFile("grid",
                                     "*NAME,Face\n*NODE\n1,0,0,0\n2,0,1,0\n3,0,0,1\n"
                                     "4,0,1,1\n*ELEMENT,TYPE=S3\n1,1,2,3\n2,2,4,3\n")
                               .c_str());
  ASSERT_TRUE(CmdLoad_Dlg71() && CmdCalculate_Dlg71());
  const int32_t z = FindSurfaceZone("Face", 1);
  const int grid[4] = {0, 3, 9, 12};
  for (int k = 0; k < 4; ++k)
    EXPECT_NEAR(Field(z, "XX Stress")[k], -1e6 * (grid[k] + 1), 1e-6) << k;
  // Normal along x: sigma_n = -1e-6 times the mean XX of the three nodes, no shear.
  EXPECT_NEAR(Field(z, "Normal Stress")[0], (1 + 4 + 10) / 3.0, 1e-9);
  EXPECT_NEAR(Field(z, "Normal Stress")[1], (4 + 13 + 10) / 3.0, 1e-9);
  EXPECT_NEAR(Field(z, "Shear Stress")[1], 0.0, 1e-9);
  // The surface is deformed like the model.
  EXPECT_NEAR(Field(z, "Y")[3], 1 + 2 * disp[1], 1e-12);
}

TEST(ExtSurface, SwitchesOffGiveInterpolatedValuesOnly) {
  BuildUniformBlock(1);
  std::strcpy(gl_FileName, WriteFile("plane0", kPlaneFile).c_str());
  ASSERT_TRUE(CmdLoad_Dlg71() && CmdCalculate_Dlg71());
  for (const char* v : {"Normal Stress", "Shear Stress", "Slip_T", "Dilation_T", "Coulomb_FS"})
    EXPECT_EQ(Var(v), 0) << v;
  EXPECT_NEAR(Field(FindSurfaceZone("Plane", 1), "YY Stress")[2], -20e6, 1e-6);
}

TEST(ExtSurface, DegenerateAndFarTrianglesGetTheirLimitValues) {
  BuildUniformBlock(1);
  gl_toggle[71] = gl_toggle[72] = gl_toggle[73] = 1;
  gl_friction[3] = 30, gl_cohesion[3] = 2, gl_tension[3] = 0;
  // Triangle 1: three collinear nodes; triangle 2: a repeated node; triangle 3: horizontal,
  // a million units away from the model.
  std::strcpy(gl_FileName, WriteFile("edge",
                                     "*NAME,Edge\n*NODE\n1,1,1,1\n2,1.5,1,1\n3,0.5,1,1\n"
                                     "4,1e6,0,0\n5,1000001,0,0\n6,1e6,1,0\n*ELEMENT,TYPE=S3\n"
                                     "1,1,2,3\n2,1,1,2\n3,4,5,6\n")
                               .c_str());
  ASSERT_TRUE(CmdLoad_Dlg71() && CmdCalculate_Dlg71());
  EXPECT_TRUE(Errors().empty());
  const int32_t z = FindSurfaceZone("Edge", 1);
  ASSERT_GT(z, 0);
  const double mu = std::tan(3.141592653589793 / 6);
  // No plane: sigma_n = tau = 0, so no slip tendency, the failure stress is minus the
  // cohesion (the cut-off 0 is not above -sigma_n), and the dilation tendency (30 - 0) / (30 -
  // 7.93) is kept at 1.
  for (int e = 0; e < 2; ++e) {
    SCOPED_TRACE(e);
    EXPECT_EQ(Field(z, "Normal Stress")[e], 0.0);
    EXPECT_EQ(Field(z, "Shear Stress")[e], 0.0);
    EXPECT_EQ(Field(z, "Slip_T")[e], -999.0);
    EXPECT_EQ(Field(z, "Dilation_T")[e], 1.0);
    EXPECT_NEAR(Field(z, "Coulomb_FS")[e], -2.0, 1e-12);
  }
  // Far away the uniform field is still the field: on z = const sigma_n = ZZ = 30, tau = 0.
  EXPECT_NEAR(Field(z, "XY Stress")[4], -5e6, 1e-6);
  EXPECT_NEAR(Field(z, "Normal Stress")[2], 30.0, 1e-9);
  EXPECT_NEAR(Field(z, "Shear Stress")[2], 0.0, 1e-6);
  EXPECT_NEAR(Field(z, "Slip_T")[2], (0 - 2) / 30.0 / mu, 1e-7);
  EXPECT_NEAR(Field(z, "Dilation_T")[2], 0.0, 1e-9);
  EXPECT_NEAR(Field(z, "Coulomb_FS")[2], -30 * mu - 2, 1e-6);
}

TEST(ExtSurface, NotANumberStressesAndZeroLengthPolylineRunThrough) {
  BuildUniformBlock(1, {"S1", "SHazi", "RSR", "SHmax/Shmin", "0.5(SHmax-Shmin)/SV"});
  const ValueVector x = Field(1, "X");
  for (int64_t k = 0; k < 27; k += 2) Field(1, "XY Stress")[k] = std::nan("");
  Field(1, "ZZ Stress")[13] = std::nan("");
  gl_toggle[71] = gl_toggle[72] = gl_toggle[73] = 1;
  std::strcpy(gl_FileName, WriteFile("nan", kPlaneFile).c_str());
  ASSERT_TRUE(CmdLoad_Dlg71() && CmdCalculate_Dlg71());
  // Two nodes at one place: one segment of length 0.
  std::strcpy(gl_FileName, WriteFile("dot", "*NAME,Dot\n*NODE\n1,1,1,1\n2,1,1,1\n").c_str());
  ASSERT_TRUE(CmdLoad_Dlg72() && CmdCalculate_Dlg72());
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(Field(1, "X"), x);
  int64_t nodes = 0, elems = 0;
  Zone_Counts(FindSurfaceZone("Dot", 1), &nodes, &elems);
  EXPECT_EQ(nodes, 2);
  EXPECT_EQ(elems, 1);
}

TEST(ExtSurface, NotANumberAndInfiniteFileCoordinatesRunThrough) {
  BuildUniformBlock(1);
  gl_toggle[71] = gl_toggle[72] = gl_toggle[73] = 1;
  std::strcpy(gl_FileName, WriteFile("nanxyz",
                                     "*NAME,Odd\n*NODE\n1,nan,0,0\n2,1,inf,0\n3,0,0,-inf\n4,1,1,1\n"
                                     "5,1.5,1,1\n6,1,1.5,1\n*ELEMENT,TYPE=S3\n1,1,2,3\n2,4,5,6\n")
                               .c_str());
  ASSERT_TRUE(CmdLoad_Dlg71());
  EXPECT_TRUE(CmdCalculate_Dlg71());
  std::strcpy(gl_FileName,
              WriteFile("nanpl", "*NAME,OddLine\n*NODE\n1,nan,nan,nan\n2,1,1,1\n").c_str());
  ASSERT_TRUE(CmdLoad_Dlg72());
  EXPECT_TRUE(CmdCalculate_Dlg72());
  // The finite triangle in z = 1 still gets the uniform field: sigma_n = ZZ = 30.
  EXPECT_NEAR(Field(FindSurfaceZone("Odd", 1), "Normal Stress")[1], 30.0, 1e-9);
}

TEST(SurfaceZones, ZonesDeletedSinceTheZoneListWasBuiltDoNotStopTheRun) {
  const FaultModel m = MakeFaultModel();
  BuildModel(m.nodes, m.ids, 3, 0);
  Delete_Zone(3);  // the FE zone list still names zone 3
  gl_toggle[61] = 1;
  const std::string path = WriteFile("stale", FaultFileA(m, "F1", false));
  std::strncpy(gl_FileName, path.c_str(), kFileNameSize - 1);
  ASSERT_TRUE(CmdLoad_Dlg61());
  EXPECT_TRUE(CmdCalculate_Dlg61());
  std::strcpy(gl_FileName, WriteFile("stale_ext", kPlaneFile).c_str());
  ASSERT_TRUE(CmdLoad_Dlg71());
  EXPECT_TRUE(CmdCalculate_Dlg71());
  // Surface zones for the two FE zones that remain, none for the deleted one.
  EXPECT_EQ(NumZones(), 2 + 2 + 2);
}

const char* kWellFile = "*NAME,Well\n*NODE\n3, 0.5, 0.5, 1.9\n1, 0.7, 0.6, 1.0\n2, 1.1, 0.9, 0.2\n";

TEST(ExtPolyline, UniformFieldOnSegmentsWithRecomputedAttributes) {
  BuildUniformBlock(2, {"S3", "SHmax/SV"});
  SetField("S3", 2, [](int64_t, int) { return -1.0; });
  ValueVector x1 = Field(1, "X");
  std::strcpy(gl_FileName, WriteFile("well", kWellFile).c_str());
  ASSERT_TRUE(CmdLoad_Dlg72());
  EXPECT_EQ(gl_numNodesPolyline, 3);
  EXPECT_EQ(gl_numElemsPolyline, 2);
  ASSERT_TRUE(CmdCalculate_Dlg72());
  EXPECT_EQ(Field(1, "X"), x1);
  for (int s = 1; s <= 2; ++s) {
    const int32_t z = FindSurfaceZone("Well", s);
    ASSERT_GT(z, 0);
    EXPECT_EQ(TecUtilZoneGetType(z), ZoneType_FELineSeg);
    int64_t nodes = 0, elems = 0;
    Zone_Counts(z, &nodes, &elems);
    EXPECT_EQ(nodes, 3);
    EXPECT_EQ(elems, 2);
    NodeMap_pa map = TecUtilDataNodeGetReadableRef(z);
    EXPECT_EQ(TecUtilDataNodeGetByRef(map, 1, 1), 1);
    EXPECT_EQ(TecUtilDataNodeGetByRef(map, 2, 2), 3);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(Field(z, "S3")[k], 15 - std::sqrt(50.0), 1e-9);
      EXPECT_NEAR(Field(z, "SHmax/SV")[k], (15 + std::sqrt(50.0)) / 30, 1e-9);
      EXPECT_NEAR(Field(z, "ZZ Stress")[k], -30e6, 1e-6);
    }
    EXPECT_NEAR(Field(z, "Y")[1], 0.6 + 1.7 * kDisp[1], 1e-12);
  }
  EXPECT_EQ(Var("Normal Stress"), 0);
  // A second polyline of another name makes its own zones; the first run's zones are reused.
  const int32_t zones = NumZones();
  ASSERT_TRUE(CmdCalculate_Dlg72());
  EXPECT_EQ(NumZones(), zones);
  std::strcpy(gl_FileName, WriteFile("well2", "*NAME,Well 2\n*NODE\n1,0,0,0\n2,1,1,1\n").c_str());
  ASSERT_TRUE(CmdLoad_Dlg72() && CmdCalculate_Dlg72());
  EXPECT_EQ(NumZones(), zones + 2);
  EXPECT_GT(FindSurfaceZone("Well 2", 2), 0);
}

TEST(ExtPolyline, RecomputedAttributesFollowAModelFrameThatIsNotZUp) {
  // Model X east, Y up: Z = X x Y points south. The largest compression along model Y is
  // vertical, the one along model Z horizontal north-south.
  BuildUniformBlock(1, {"S1", "S1pl", "SV", "SHmax", "Shmin"});
  const double s[6] = {-10e6, -30e6, -20e6, 0, 0, 0};
  const char* names[6] = {"XX Stress", "YY Stress", "ZZ Stress",
                          "XY Stress", "YZ Stress", "ZX Stress"};
  for (int c = 0; c < 6; ++c) SetField(names[c], 1, [&](int64_t, int) { return s[c]; });
  const double axes[6] = {90, 0, 0, -90, 0, 0};
  std::memcpy(gl_xyz_dir, axes, sizeof axes);
  std::strcpy(gl_FileName, WriteFile("well_frame", kWellFile).c_str());
  ASSERT_TRUE(CmdLoad_Dlg72() && CmdCalculate_Dlg72());
  const int32_t z = FindSurfaceZone("Well", 1);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(Field(z, "S1")[k], 30, 1e-9);
    EXPECT_NEAR(Field(z, "S1pl")[k], 90, 1e-9);
    EXPECT_NEAR(Field(z, "SV")[k], 30, 1e-9);
    EXPECT_NEAR(Field(z, "SHmax")[k], 20, 1e-9);
    EXPECT_NEAR(Field(z, "Shmin")[k], 10, 1e-9);
  }
}

// Files that the loads or the computations refuse, for internal surfaces, external surfaces and
// polylines: the message, and no zone or variable made. `loads`: whether the counting pass
// accepts the file (not checked where it is left open).
TEST(SurfaceRuns, FailuresReportAndCreateNothing) {
  enum class Run { Internal, External, Polyline };
  enum Loads { kRefused, kAccepted, kEither };
  const struct {
    Run run;
    const char* label;
    const char* text;
    Loads loads;
    const char* message;
  } cases[] = {
      {Run::Internal, "no name", "*NODE\n100\n107\n*ELEMENT,TYPE=S3\n1,100,107,107\n", kEither,
       "Fault name is missing in the input file"},
      {Run::Internal, "bad format", "*NAME,F\n*NODE\n100\n\n", kEither, "wrong input file!"},
      {Run::Internal, "element node not in file",
       "*NAME,F\n*NODE\n100\n107\n*ELEMENT,TYPE=S3\n1,100,107,114\n", kEither,
       "Node 114 is missing in the fault node set!"},
      {Run::Internal, "file node not in model",
       "*NAME,F\n*NODE\n100\n77\n*ELEMENT,TYPE=S3\n1,100,77,77\n", kEither,
       "Node 77 is missing in the FE model!"},
      {Run::External, "no name", "*NODE\n1,0,0,0\n*ELEMENT,TYPE=S3\n1,1,1,1\n", kRefused,
       "Surface name is missing in the input file"},
      {Run::External, "missing coordinate", "*NAME,S\n*NODE\n1,0,0\n*ELEMENT,TYPE=S3\n1,1,1,1\n",
       kRefused, "wrong input file!"},
      {Run::External, "quadrilateral", "*NAME,S\n*NODE\n1,0,0,0\n*ELEMENT,TYPE=S4\n1,1,1,1,1\n",
       kAccepted, "wrong input file!"},
      {Run::External, "triangle node not in file",
       "*NAME,S\n*NODE\n1,0,0,0\n2,1,0,0\n*ELEMENT,TYPE=S3\n1,1,2,5\n", kAccepted,
       "Node 5 is missing in the surface node set!"},
      {Run::Polyline, "no name", "*NODE\n1,0,0,0\n2,1,0,0\n", kRefused,
       "Polyline name is missing in the input file"},
      {Run::Polyline, "one node", "*NAME,W\n*NODE\n1,0,0,0\n", kRefused, "wrong input file!"},
      {Run::Polyline, "elements", "*NAME,W\n*NODE\n1,0,0,0\n2,1,0,0\n*ELEMENT,TYPE=S3\n1,1,2,2\n",
       kRefused, "wrong input file!"},
  };
  const FaultModel m = MakeFaultModel();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.run == Run::Internal   ? "internal: "
                             : c.run == Run::External ? "external: "
                                                      : "polyline: ") +
                 c.label);
    if (c.run == Run::Internal) {
      BuildModel(m.nodes, m.ids, 1, 0);
      gl_toggle[61] = 1;
    } else {
      BuildUniformBlock(1);
    }
    const int32_t zones = NumZones(), vars = TecUtilDataSetGetNumVars();
    std::strcpy(gl_FileName, WriteFile("fail", c.text).c_str());
    const bool loaded = c.run == Run::Internal   ? CmdLoad_Dlg61()
                        : c.run == Run::External ? CmdLoad_Dlg71()
                                                 : CmdLoad_Dlg72();
    if (c.loads != kEither) {
      EXPECT_EQ(loaded, c.loads == kAccepted);
    }
    if (loaded) {
      EXPECT_FALSE(c.run == Run::Internal   ? CmdCalculate_Dlg61()
                   : c.run == Run::External ? CmdCalculate_Dlg71()
                                            : CmdCalculate_Dlg72());
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{c.message});
    EXPECT_EQ(NumZones(), zones);
    EXPECT_EQ(TecUtilDataSetGetNumVars(), vars);
  }
}

// ---- Stress-field preparation --------------------------------------------------------------

TEST(StressPrep, ExistenceTableAndMembership) {
  BuildUniformBlock(1, {"SHazi", "SHmax/Shmin"});
  int32_t table[kExistTableSize];
  std::fill(table, table + kExistTableSize, 7);
  EXPECT_EQ(Get_exist_var_(table), 2);
  // Element i belongs to the i-th stress attribute.
  const auto element = [&](const char* name) {
    for (int i = 0; i < kNumStressResults; ++i)
      if (std::string(kStressResults[i].name) == name) return table[i];
    ADD_FAILURE() << name;
    return -1;
  };
  EXPECT_EQ(element("SHazi"), 1);
  EXPECT_EQ(element("SHmax/Shmin"), 1);
  EXPECT_EQ(element("S1"), 0);
  EXPECT_EQ(element("0.5(SHmax-Shmin)/SV"), 0);
  for (int i = 0; i < kExistTableSize; ++i) EXPECT_TRUE(table[i] == 0 || table[i] == 1);
  EXPECT_TRUE(Index_exist(Var("SHmax/Shmin")));
  EXPECT_FALSE(Index_exist(Var("XX Stress")));
  EXPECT_FALSE(Index_exist(0));
}

}  // namespace
