// The "porepressure" command and the effective results of the surface commands, run through
// the built command add-on on a block of uniform Andersonian normal-faulting stress at 2000 m:
// hand values, the identities against the "cfs" command, the sources of the pore pressure, the
// checks of the inputs, and the fault surface against the volume result.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernels/no_value.h"
#include "minihost/host_state.h"
#include "tests/support/command_harness.h"
#include "tests/support/model_builder.h"
#include "tests/support/test_support.h"

using namespace minihost;
using cmdtest::RunCommands;

namespace {

constexpr double kPi = 3.141592653589793;
const double kMu = std::tan(kPi / 6);

// Model axes X east, Y north, Z up (the default axes). Step 1: SV = 50, SHmax (north) = 40,
// Shmin (east) = 30 MPa; step 2: Shmin 28. In Pa, tension positive, as a model writes them.
// TVD 2000 m at every node; "POR" holds the hydrostatic 19.62 MPa in Pa.
class PorePressureCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { cmdtest::LoadCommandAddOn(); }
  void SetUp() override {
    ClearHostLogs();
    DataSet& d = Host().data;
    d.Clear();
    std::vector<std::string> vars = StandardModelVariables();
    for (const char* v : {"Node UserID", "TVD", "POR"}) vars.push_back(v);
    DeclareVariables(d, vars);
    const BrickGrid g = MakeBrickGrid(2, 2, 2, 0, 0, 0, 1);
    for (int s = 1; s <= 2; ++s) {
      const int32_t z =
          AppendZone(d, "Step " + std::to_string(s), ZoneType_FEBrick, g.numNodes, 8, g.conn, 0, s);
      const double shmin = s == 1 ? 30e6 : 28e6;
      for (int64_t k = 0; k < g.numNodes; ++k) {
        for (int c = 0; c < 3; ++c)
          FieldValues(d, z, std::string(1, "XYZ"[c]))[k] = g.xyz[3 * k + c];
        FieldValues(d, z, "XX Stress")[k] = -shmin;
        FieldValues(d, z, "YY Stress")[k] = -40e6;
        FieldValues(d, z, "ZZ Stress")[k] = -50e6;
        FieldValues(d, z, "Node UserID")[k] = static_cast<double>(k + 1);
        FieldValues(d, z, "TVD")[k] = 2000;
        FieldValues(d, z, "POR")[k] = 19.62e6;
      }
    }
  }
  double At(const char* var, int zone = 0, int node = 0) {
    return cmdtest::Value(Host().data, var, zone, node);
  }
  // The command with every switch on, the 60-degree normal fault striking north (rake -90:
  // the hanging wall down dip), friction 30, no cohesion, no tension.
  static std::string Command(const std::string& source = "0", const std::string& biot = "1",
                             const std::string& tail = ", Step 1, Step 2") {
    return "porepressure, 90, 0, 0, 0, -1e-6, " + source + ", 1000, 9.81, 10, 0, 1e-6, " + biot +
           ", 0, 0, 60, -90, 30, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1" + tail;
  }
};

// sn = 50 cos^2 60 + 30 sin^2 60 = 35, tau = 10 sin 120, tau / tan 30 = 15; P = 19.62.
TEST_F(PorePressureCommand, HydrostaticHandValuesOnThe60DegreeFault) {
  const cmdtest::Outcome o = RunCommands({Command()});
  ASSERT_EQ(o.status, RunStatus::Ok) << o.out << o.err;
  const double tol = 1e-9;
  for (int node : {0, 13, 26}) {
    SCOPED_TRACE(node);
    EXPECT_NEAR(At("Pp", 0, node), 19.62, 1e-12);
    EXPECT_NEAR(At("S1_eff", 0, node), 50 - 19.62, tol);
    EXPECT_NEAR(At("S2_eff", 0, node), 40 - 19.62, tol);
    EXPECT_NEAR(At("S3_eff", 0, node), 30 - 19.62, tol);
    EXPECT_NEAR(At("dPc", 0, node), 0.38, tol);
    EXPECT_NEAR(At("dPc_opt", 0, node), 0.38, tol);  // the 60-degree plane is the optimal one
    EXPECT_NEAR(At("CFS_eff", 0, node), 10 * std::sin(120 * kPi / 180) - kMu * 15.38, tol);
    EXPECT_NEAR(At("ST_eff", 0, node), 15 / 15.38, tol);
    // Step 2: sn = 33.5, tau / tan 30 = 16.5, dPc = 13.88 - 16.5 = -2.62, beyond failure.
    EXPECT_NEAR(At("dPc", 1, node), -2.62, tol);
    EXPECT_NEAR(At("D_dPc_S", 1, node), -3.0, tol);
    EXPECT_NEAR(At("D_dPc_C", 1, node), -3.0, tol);
    EXPECT_EQ(At("D_dPc_C", 0, node), 0.0);
  }
  EXPECT_EQ(Host().data.FindVar("dummy_dPc"), -1) << "scratch variable left";
  EXPECT_NE(o.out.find("first zone name: 'Step 1'"), std::string::npos) << o.out;
}

TEST_F(PorePressureCommand, BiotCoefficientAndModelVariableSources) {
  ASSERT_EQ(RunCommands({Command("0", "0.8")}).status, RunStatus::Ok);
  EXPECT_NEAR(At("dPc"), (35 - 0.8 * 19.62 - 15) / 0.8, 1e-9);
  EXPECT_NEAR(At("dPc_opt"), (40 - 0.8 * 19.62 - 20) / 0.8, 1e-9);
  EXPECT_NEAR(At("S3_eff"), 30 - 0.8 * 19.62, 1e-9);
  // "POR" in Pa with its scale 1e-6 gives the same pressure; the name follows the switches.
  const cmdtest::Outcome o = RunCommands({Command("2", "1", ", POR , Step 1, Step 2")});
  ASSERT_EQ(o.status, RunStatus::Ok) << o.out << o.err;
  EXPECT_NE(o.out.find("pore-pressure variable: 'POR'"), std::string::npos) << o.out;
  EXPECT_NEAR(At("Pp"), 19.62, 1e-12);
  EXPECT_NEAR(At("dPc"), 0.38, 1e-9);
  // A gradient of 10 MPa/km at 2 km: 20 MPa.
  ASSERT_EQ(RunCommands({Command("1")}).status, RunStatus::Ok);
  EXPECT_NEAR(At("Pp"), 20, 1e-12);
  EXPECT_NEAR(At("dPc"), 35 - 20 - 15, 1e-9);
}

// Effective CFS - total CFS = tan(friction) alpha P on the same plane, from the two commands.
TEST_F(PorePressureCommand, EffectiveMinusTotalCfsIsFrictionTimesBiotTimesPressure) {
  ASSERT_EQ(
      RunCommands({Command("0", "0.8"), "cfs, 90, 0, 0, 0, -1e-6, 0, 60, -90, 30, 0, 0, 1, 0, 0"})
          .status,
      RunStatus::Ok);
  for (int zone : {0, 1})
    EXPECT_NEAR(At("CFS_eff", zone) - At("CFS", zone), kMu * 0.8 * 19.62, 1e-9);
  // Rake along the shear: CFS_eff = -tan(friction) alpha dPc.
  EXPECT_NEAR(At("CFS_eff"), -kMu * 0.8 * At("dPc"), 1e-9);
}

TEST_F(PorePressureCommand, TensionCutOffAndStressAlreadyEffective) {
  // An overpressure of 20.38 MPa over the hydrostatic 19.62 gives P = 40: sn' = -5 < 0.
  std::string c = Command();
  c.replace(c.find("10, 0, 1e-6"), 11, "10, 20.38, 1e-6");
  ASSERT_EQ(RunCommands({c}).status, RunStatus::Ok);
  EXPECT_NEAR(At("Pp"), 40, 1e-12);
  EXPECT_EQ(At("dPc"), kNoValue);
  EXPECT_EQ(At("CFS_eff"), kNoValue);
  EXPECT_EQ(At("ST_eff"), kNoValue);
  EXPECT_NEAR(At("dPc_opt"), -20, 1e-9);  // the centre 40 - 40 = 0 is not cut off
  // Stress kind 2: the model's stress is already effective and is taken as it is.
  std::string e = Command();
  e.replace(e.find(", 0, 0, 60,"), 11, ", 2, 0, 60,");
  ASSERT_EQ(RunCommands({e}).status, RunStatus::Ok);
  EXPECT_NEAR(At("S1_eff"), 50, 1e-9);
  EXPECT_NEAR(At("dPc"), 35 - 15, 1e-9);
  // Kind 0 follows the data set's "StressKind"; kind 1 says total whatever the data set says.
  Host().data.SetAuxData("StressKind", "effective");
  ASSERT_EQ(RunCommands({Command()}).status, RunStatus::Ok);
  EXPECT_NEAR(At("S1_eff"), 50, 1e-9);
  std::string t = Command();
  t.replace(t.find(", 0, 0, 60,"), 11, ", 1, 0, 60,");
  ASSERT_EQ(RunCommands({t}).status, RunStatus::Ok);
  EXPECT_NEAR(At("S1_eff"), 50 - 19.62, 1e-9);
  Host().data.SetAuxData("StressKind", "total");
  ASSERT_EQ(RunCommands({Command()}).status, RunStatus::Ok);
  EXPECT_NEAR(At("S1_eff"), 50 - 19.62, 1e-9);
}

TEST_F(PorePressureCommand, InputsOutOfRangeOrMissingStopWithTheirMessage) {
  struct Case {
    std::string command;
    const char* message;
  } cases[] = {
      {Command("0", "0"), "The Biot coefficient must be greater than 0 and at most 1!"},
      {Command("0", "1.5"), "The Biot coefficient must be greater than 0 and at most 1!"},
      {Command("3"),
       "Unknown pore-pressure source 3: 0 hydrostatic, 1 gradient, 2 model variable!"},
      {Command("2", "1", ", Pressure, Step 1, Step 2"),
       "Pore-pressure variable 'Pressure' is missing in the data set!"},
      {"porepressure, 90, 0, 0, 0, -1e-6, 0, 1000", "Too few arguments for command porepressure!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ClearHostLogs();
    const cmdtest::Outcome o = RunCommands({c.command});
    EXPECT_NE(o.status, RunStatus::Ok);
    EXPECT_NE((o.out + o.err).find(c.message), std::string::npos) << o.out << o.err;
    EXPECT_EQ(Host().data.FindVar("Pp"), -1) << "a result of a refused run";
  }
  // Without TVD the depth sources have nothing to work from.
  DataSet& d = Host().data;
  d.varNames[d.FindVar("TVD")] = "Depth";
  const cmdtest::Outcome o = RunCommands({Command()});
  EXPECT_NE(o.status, RunStatus::Ok);
  EXPECT_NE((o.out + o.err)
                .find("TVD is missing in the data set: calculate the true vertical "
                      "depth first!"),
            std::string::npos);
}

// A model's own TVD of element values has no depth at the nodes: the depth sources refuse it
// rather than give the first nodes the pressure of the element values and the others none.
TEST_F(PorePressureCommand, CellCentredTvdIsRefused) {
  DataSet& d = Host().data;
  d.Clear();
  std::vector<std::string> vars = StandardModelVariables();
  vars.push_back("TVD");
  DeclareVariables(d, vars);
  const BrickGrid g = MakeBrickGrid(1, 1, 1, 0, 0, 0, 1);
  const int32_t z = AppendZone(d, "Step 1", ZoneType_FEBrick, g.numNodes, 8, g.conn, 0, 1, {"TVD"});
  for (double& v : FieldValues(d, z, "TVD")) v = 2000;
  for (const char* source : {"0", "1"}) {
    const cmdtest::Outcome o = RunCommands({Command(source)});
    EXPECT_NE(o.status, RunStatus::Ok) << source;
    EXPECT_NE(
        (o.out + o.err)
            .find("TVD is not node-located: the pore pressure needs the depth at every node!"),
        std::string::npos)
        << o.out << o.err;
    EXPECT_EQ(d.FindVar("Pp"), -1) << "a result of a refused run";
  }
}

// A triangle of the 60-degree plane striking north inside the block: its element results
// equal the volume results at any node, since stress and P are uniform.
TEST_F(PorePressureCommand, FaultSurfaceMatchesTheVolumeResult) {
  const double c60 = 0.5, s60 = std::sqrt(3.0) / 2;
  char text[256];
  std::snprintf(text, sizeof text,
                "*NAME,Fault60\n*NODE\n1, 1, 1, 1\n2, 1, 1.5, 1\n3, %.17g, 1, %.17g\n"
                "*ELEMENT,TYPE=S3\n1, 1, 2, 3\n",
                1 + 0.5 * c60, 1 - 0.5 * s60);
  const std::string path = testsupport::TestFilePath("pore_", "fault60");
  testsupport::WriteFile(path, text);
  // Without Pp the surface's effective results are refused.
  EXPECT_NE(RunCommands({"extsurface, -1e-6, 1, 1, 1, 1, 30, 0, 0, " + path + ", 1"}).status,
            RunStatus::Ok);
  const cmdtest::Outcome o =
      RunCommands({Command(), "extsurface, -1e-6, 1, 1, 1, 1, 30, 0, 0, " + path + ", 1"});
  ASSERT_EQ(o.status, RunStatus::Ok) << o.out << o.err;
  const DataSet& d = Host().data;
  int surface = -1;
  for (size_t z = 0; z < d.zones.size(); ++z)
    if (d.zones[z].name.rfind("Fault60", 0) == 0 && surface < 0) surface = static_cast<int>(z);
  ASSERT_GE(surface, 0);
  EXPECT_NEAR(At("Normal Stress_eff", surface), 35 - 19.62, 1e-9);
  EXPECT_NEAR(At("dPc_Surf", surface), At("dPc"), 1e-9);
  EXPECT_NEAR(At("Coulomb_FS_eff", surface) - At("Coulomb_FS", surface), kMu * 19.62, 1e-9);
  EXPECT_NEAR(At("Slip_T_eff", surface), At("ST_eff"), 1e-9);
}

}  // namespace

namespace {

// An internal surface on the vertical plane x = 1 (normal east, along Shmin = 30, no shear):
// sn' = 30 - 19.62, the shear 0, so dPc_Surf = sn' with the strengths of the porepressure
// command (friction 30, no cohesion).
TEST_F(PorePressureCommand, InternalSurfaceTakesPpAtItsNodes) {
  const std::string path = testsupport::TestFilePath("pore_", "plane_x1");
  testsupport::WriteFile(path,
                         "*NAME,EastFace\n*NODE\n2\n5\n11\n14\n*ELEMENT,TYPE=S4\n1,2,5,14,11\n");
  const cmdtest::Outcome o = RunCommands({Command(), "intsurface, -1e-6, 0, " + path + ", 1"});
  ASSERT_EQ(o.status, RunStatus::Ok) << o.out << o.err;
  const DataSet& d = Host().data;
  int surface = -1;
  for (size_t z = 0; z < d.zones.size(); ++z)
    if (d.zones[z].name == "EastFace Step 1") surface = static_cast<int>(z);
  ASSERT_GE(surface, 0);
  EXPECT_NEAR(At("Pp", surface, 0), 19.62, 1e-12);
  EXPECT_NEAR(At("Normal Stress_eff", surface), 30 - 19.62, 1e-9);
  EXPECT_NEAR(At("Coulomb_FS_eff", surface), -kMu * (30 - 19.62), 1e-9);
  EXPECT_NEAR(At("Slip_T_eff", surface), 0, 1e-9);
  EXPECT_NEAR(At("dPc_Surf", surface), 30 - 19.62, 1e-9);
  // Switch 2 was off: the surface stresses themselves are not written.
  EXPECT_EQ(d.FindVar("Normal Stress"), -1);
}

// An optional trailing argument that is not a number counts as left out: it takes its initial
// value (off), not the value an earlier command gave it.
TEST_F(PorePressureCommand, TrailingArgumentThatDoesNotParseTakesItsInitialValue) {
  const std::string path = testsupport::TestFilePath("pore_", "plane_x1_text");
  testsupport::WriteFile(path,
                         "*NAME,EastFace\n*NODE\n2\n5\n11\n14\n*ELEMENT,TYPE=S4\n1,2,5,14,11\n");
  cmdtest::Outcome o = RunCommands({Command(), "intsurface, -1e-6, 0, " + path + ", 1"});
  ASSERT_EQ(o.status, RunStatus::Ok) << o.out << o.err;
  ASSERT_GE(Host().data.FindVar("Normal Stress_eff"), 0);
  SetUp();
  o = RunCommands({Command(), "intsurface, -1e-6, 0, " + path + ", yes"});
  ASSERT_EQ(o.status, RunStatus::Ok) << o.out << o.err;
  EXPECT_EQ(Host().data.FindVar("Normal Stress_eff"), -1);
  EXPECT_EQ(Host().data.FindVar("dPc_Surf"), -1);
}

}  // namespace

namespace {

// A well through the block: its S3_eff and dPc_opt are computed again from the interpolated
// tensor and Pp; without the last argument they stay as the interpolation gave them.
TEST_F(PorePressureCommand, PolylineComputesTheEffectiveStressesAgain) {
  const std::string path = testsupport::TestFilePath("pore_", "well");
  testsupport::WriteFile(path, "*NAME,W\n*NODE\n1, 0.5, 0.5, 1.5\n2, 0.5, 0.5, 0.5\n");
  ASSERT_EQ(RunCommands({Command()}).status, RunStatus::Ok);
  // Values the interpolation would carry over, unlike the ones computed again.
  for (int32_t z : {1, 2})
    for (const char* v : {"S3_eff", "dPc_opt"})
      for (double& x : FieldValues(Host().data, z, v)) x = 123;
  ASSERT_EQ(RunCommands({"extpolyline, -1e-6, 1, " + path + ", 1"}).status, RunStatus::Ok);
  const DataSet& d = Host().data;
  int well = -1;
  for (size_t z = 0; z < d.zones.size(); ++z)
    if (d.zones[z].name == "W Step 1") well = static_cast<int>(z);
  ASSERT_GE(well, 0);
  for (int node : {0, 1}) {
    EXPECT_NEAR(At("Pp", well, node), 19.62, 1e-9);
    EXPECT_NEAR(At("S3_eff", well, node), 30 - 19.62, 1e-9);
    EXPECT_NEAR(At("dPc_opt", well, node), 0.38, 1e-9);
  }
  ASSERT_EQ(RunCommands({"extpolyline, -1e-6, 1, " + path}).status, RunStatus::Ok);
  EXPECT_NEAR(At("S3_eff", well, 0), 123, 1e-9);
  EXPECT_NEAR(At("dPc_opt", well, 1), 123, 1e-9);
}

}  // namespace
