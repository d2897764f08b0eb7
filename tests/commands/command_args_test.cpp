// The arguments of the commands whose results have closed forms on a model of uniform stress:
// each argument lands in its own field in the order of the command table (distinct values, so
// that a swap shows), optional arguments follow their switches, letter case of the command
// word, blanks, doubled commas, a token that does not parse, a forgotten comma.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "minihost/host_state.h"
#include "tests/support/command_harness.h"
#include "tests/support/model_builder.h"

using namespace minihost;
using cmdtest::Lines;
using cmdtest::RunCommands;

namespace {

constexpr double kPi = 3.141592653589793;

// Stress of step 1 in pascal, tension positive: XX, YY, ZZ, XY, YZ, ZX; step s carries s times it.
const double kStress[6] = {-10e6, -20e6, -30e6, -5e6, -4e6, -3e6};

// One brick, nodes at the unit cube's corners shifted by (1, 2, 3), in `steps` zones.
void MakeUniformModel(int steps, const double stress[6]) {
  DataSet& d = Host().data;
  DeclareVariables(d, StandardModelVariables());
  BrickGrid g = MakeBrickGrid(1, 1, 1, 1, 2, 3, 1);
  const char* names[6] = {"XX Stress", "YY Stress", "ZZ Stress",
                          "XY Stress", "YZ Stress", "ZX Stress"};
  for (int s = 1; s <= steps; ++s) {
    const int32_t z =
        AppendZone(d, "Step " + std::to_string(s), ZoneType_FEBrick, g.numNodes, 8, g.conn, 1, s);
    for (int c = 0; c < 3; ++c) {
      auto& v = FieldValues(d, z, std::string(1, "XYZ"[c]));
      for (int64_t k = 0; k < g.numNodes; ++k) v[k] = g.xyz[k * 3 + c];
    }
    for (int c = 0; c < 6; ++c)
      for (double& v : FieldValues(d, z, names[c])) v = s * stress[c];
  }
}

// Eigenvalues, descending, of a symmetric matrix (trigonometric solution of the cubic).
void Eigenvalues(const double s[6], double e[3]) {
  const double a = s[0], b = s[1], c = s[2], d = s[3], f = s[4], g = s[5];
  const double q = (a + b + c) / 3;
  const double p2 =
      (a - q) * (a - q) + (b - q) * (b - q) + (c - q) * (c - q) + 2 * (d * d + f * f + g * g);
  const double p = std::sqrt(p2 / 6);
  const double B[6] = {(a - q) / p, (b - q) / p, (c - q) / p, d / p, f / p, g / p};
  const double det = B[0] * (B[1] * B[2] - B[4] * B[4]) - B[3] * (B[3] * B[2] - B[4] * B[5]) +
                     B[5] * (B[3] * B[4] - B[1] * B[5]);
  const double r = std::max(-1.0, std::min(1.0, det / 2));
  const double phi = std::acos(r) / 3;
  e[0] = q + 2 * p * std::cos(phi);
  e[2] = q + 2 * p * std::cos(phi + 2 * kPi / 3);
  e[1] = 3 * q - e[0] - e[2];
}

class CommandArgs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { cmdtest::LoadCommandAddOn(); }
  void SetUp() override {
    ClearHostLogs();
    MakeUniformModel(2, kStress);
  }
  // Value of a variable at node (or element) 1 of a zone; NaN when the variable is absent.
  static double At(const char* var, int zone = 1, int64_t index = 0) {
    const int32_t v = Host().data.FindVar(var);
    if (v < 0) return std::nan("");
    return Host().data.zones.at(zone - 1).vars.at(v).data->values.at(index);
  }
  static bool Has(const char* var) { return Host().data.FindVar(var) >= 0; }
  static void Ok(const cmdtest::Outcome& o) {
    ASSERT_EQ(o.status, RunStatus::Ok) << o.out << o.err;
  }
};

TEST_F(CommandArgs, GeoCoordinatesAxesThenSwitches) {
  // X axis north, Y axis west (Z up): N = x, E = -y, V = -z. The middle switch is off.
  const auto o = RunCommands({"GEO-Coordinates, 0, 0, 270, 0, 1, 0, 1"});
  Ok(o);
  EXPECT_EQ(Lines(o.out), std::vector<std::string>{"GEO-Coordinates"});
  EXPECT_FALSE(Has("E Coordinate"));
  const DataSet& d = Host().data;
  for (int64_t k = 0; k < 8; ++k) {
    const double x = d.zones[1].vars[d.FindVar("X")].data->values[k];
    const double z = d.zones[1].vars[d.FindVar("Z")].data->values[k];
    EXPECT_NEAR(At("N Coordinate", 2, k), x, 1e-9);
    EXPECT_NEAR(At("V Coordinate", 2, k), -z, 1e-9);
  }
}

// Every command that takes axes refuses parallel or opposite X and Y axes: it prints one line
// naming both, stores nothing and fails, so the macro stops. Axes 0.02 degrees apart run.
TEST_F(CommandArgs, ParallelOrOppositeAxesFailEveryCommandThatTakesThem) {
  const char* tails[][2] = {{"geo-coordinates", "1, 1, 1"},
                            {"tvd", "1, /nowhere/topography.txt"},
                            {"stress", "-2e-6, 1, 0, 0, 0, 0, 0, 0, 0, 0"},
                            {"cfs", "-2e-6, 0, 0, 90, 25, 2.5, 0, 1, 0, 0"},
                            {"sdt", "-2e-6, 0, 0, 35, 1.5, 1, 0, 0"}};
  struct Pair {
    const char* axes;
    const char* named;  // how the console line names them
  };
  const Pair pairs[] = {
      {"45, 0, 225, 0", "The X axis (trend 45, plunge 0) and the Y axis (trend 225, plunge 0)"},
      {"0, 90, 45, 90", "The X axis (trend 0, plunge 90) and the Y axis (trend 45, plunge 90)"},
      {"450, 0, -90, 0", "The X axis (trend 90, plunge 0) and the Y axis (trend -90, plunge 0)"},
      {"30, 10, 30.005, 10",
       "The X axis (trend 30, plunge 10) and the Y axis (trend 30.005, plunge 10)"},
  };
  for (const auto& t : tails)
    for (const Pair& p : pairs) {
      SCOPED_TRACE(std::string(t[0]) + " with " + p.axes);
      const auto o = RunCommands({std::string(t[0]) + ", " + p.axes + ", " + t[1]});
      EXPECT_EQ(o.status, RunStatus::CommandFailed);
      EXPECT_EQ(Lines(o.out), (std::vector<std::string>{
                                  t[0], std::string(p.named) + " of command " + t[0] +
                                            " are parallel or opposite (within 0.01 degrees)!"}));
    }
  // Nothing of a refused command is stored: values that do not parse keep the axes and the
  // scale of the last command that ran.
  Ok(RunCommands({"stress, 90, 0, 0, 0, -1e-6, 1, 0, 0, 0, 0, 0, 0, 0, 0"}));
  const double s1 = At("S1"), trend = At("S1tr");
  EXPECT_EQ(RunCommands({"stress, 45, 0, 225, 0, -2e-6, 1, 0, 0, 0, 0, 0, 0, 0, 0"}).status,
            RunStatus::CommandFailed);
  Ok(RunCommands({"stress, keep, keep, keep, keep, keep, 1, 0, 0, 0, 0, 0, 0, 0, 0"}));
  EXPECT_EQ(At("S1"), s1);
  EXPECT_EQ(At("S1tr"), trend);
  // 0.02 degrees apart: a frame, and the command runs.
  Ok(RunCommands({"stress, 30, 0, 30.02, 0, -1e-6, 1, 0, 0, 0, 0, 0, 0, 0, 0"}));
  EXPECT_NE(At("S1tr"), trend);
}

TEST_F(CommandArgs, StressAxesScaleAndNineSwitches) {
  const double plain[6] = {-10e6, -20e6, -30e6, -5e6, 0, 0};
  Host().data.Clear();
  MakeUniformModel(1, plain);
  // Scale -2e-6 doubles the megapascal values; switches 21, 25, 26 on.
  Ok(RunCommands({"stress, 90, 0, 0, 0, -2e-6, 1, 0, 0, 0, 1, 1, 0, 0, 0"}));
  EXPECT_NEAR(At("S1"), 60, 1e-9);
  EXPECT_NEAR(At("S2"), 2 * 22.0710678, 1e-6);
  EXPECT_NEAR(At("SHazi"), 22.5, 1e-6);
  EXPECT_NEAR(At("SV"), 60, 1e-9);
  EXPECT_NEAR(At("RSR"), 0.6407545, 1e-6);
  for (const char* absent :
       {"(S1+S2+S3)/3", "S1-S3", "(S2-S3)/(S1-S3)", "SHx", "SHmax-Shmin", "SHmax/Shmin"})
    EXPECT_FALSE(Has(absent)) << absent;
  // Model X north and Y west: the same tensor has its SHmax at azimuth 112.5.
  Ok(RunCommands({"stress, 0, 0, 270, 0, -2e-6, 1, 0, 0, 0, 1, 1, 0, 0, 0"}));
  EXPECT_NEAR(At("SHazi"), 112.5, 1e-6);
}

TEST_F(CommandArgs, RealsAreReadAsScanfReadsThem) {
  // The stress scale decides S1. Each case first sets it to -2e-6, then gives the token: a
  // token that "%lf" refuses keeps -2e-6, even where strtod would read a prefix of it.
  struct Case {
    const char* token;
    double scale;
  };
  const Case cases[] = {
      {"0x", -2e-6},                       // strtod: 0
      {"infin", -2e-6},                    // strtod: inf
      {"0xp1", -2e-6},                     // strtod: 0
      {" - 3e-6", -2e-6},                  // a sign alone
      {"e-6", -2e-6},                      // no digits
      {" \t-3e-6abc", -3e-6},              // leading blanks skipped, the rest of the token ignored
      {"-1e-6e", -1e-6},                   // an exponent without digits ends the number
      {"-0x1p-19", -1.9073486328125e-06},  // hexadecimal: -2^-19
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    const std::string tail = ", 1, 0, 0, 0, 0, 0, 0, 0, 0";
    Ok(RunCommands({"stress, 90, 0, 0, 0, -2e-6" + tail,
                    std::string("stress, 90, 0, 0, 0, ") + c.token + tail}));
    double scaled[6], e[3];
    for (int k = 0; k < 6; ++k) scaled[k] = c.scale * kStress[k];
    Eigenvalues(scaled, e);
    EXPECT_NEAR(At("S1"), e[0], 1e-9 * std::fabs(e[0]));
  }
}

TEST_F(CommandArgs, CfsPlaneStrengthSwitchesAndRange) {
  // Strike 0 and dip 0 with the default axes: the fault frame is the identity, so
  // sigma_n = s ZZ = 30, tau_s = -s YZ = -4, tau_d = -s ZX = -3 (step 1; step 2 doubles).
  // Rake 90: CFS = -tau_d - sigma_n tan(phi) - c.
  const double mu = std::tan(25 * kPi / 180);
  auto cfs = [&](int step) { return step * 3 - step * 30 * mu - 2.5; };
  const auto o =
      RunCommands({"Cfs ,90,, 0, 0, 0, -1e-6, 0, 0, 90, 25, -2.5, 1, 1, 1, 1,  Step 1 ,Step 2  "});
  Ok(o);
  EXPECT_EQ(Lines(o.out), (std::vector<std::string>{"Cfs", "first zone name: 'Step 1'",
                                                    "second zone name: 'Step 2'"}));
  EXPECT_NEAR(At("CFS", 1), cfs(1), 1e-9);  // the cohesion -2.5 is used as 2.5
  EXPECT_NEAR(At("CFS", 2), cfs(2), 1e-9);
  EXPECT_NEAR(At("D_CFS_S", 2), cfs(2) - cfs(1), 1e-9);
  EXPECT_NEAR(At("D_CFS_C", 1), 0, 1e-12);
  EXPECT_NEAR(At("D_CFS_C", 2), cfs(2) - cfs(1), 1e-9);

  // A positive scale makes sigma_n = -30, beyond the cut-off of 20: -999. The cumulative
  // switch 0 reads no names, so the trailing names are ignored.
  Ok(RunCommands({"cfs, 90, 0, 0, 0, 1e-6, 0, 0, 90, 25, 2.5, -20, 1, 0, 0, Nowhere, Zone"}));
  EXPECT_EQ(At("CFS", 1), -999);
  // A rake that does not parse keeps the 90 given before.
  Ok(RunCommands({"cfs, 90, 0, 0, 0, -1e-6, 0, 0, ninety, 25, 2.5, 0, 1, 0, 0"}));
  EXPECT_NEAR(At("CFS", 2), cfs(2), 1e-9);
}

TEST_F(CommandArgs, RejectedCommandLeavesTheParameterSetAsItWas) {
  const double mu = std::tan(25 * kPi / 180);
  Ok(RunCommands({"cfs, 90, 0, 0, 0, -1e-6, 0, 0, 90, 25, 2.5, 0, 1, 0, 0"}));
  // Rake 0 and friction 40 given, but the command lacks its last switch: nothing is stored.
  EXPECT_EQ(RunCommands({"cfs, 90, 0, 0, 0, -1e-6, 0, 0, 0, 40, 2.5, 0, 1, 0"}).status,
            RunStatus::CommandFailed);
  Ok(RunCommands({"cfs, 90, 0, 0, 0, -1e-6, 0, 0, keep, keep, 2.5, 0, 1, 0, 0"}));
  EXPECT_NEAR(At("CFS", 1), 3 - 30 * mu - 2.5, 1e-9);
}

TEST_F(CommandArgs, CfsRangeNamesThatDoNotExistFailTheCommand) {
  const auto o =
      RunCommands({"cfs, 90, 0, 0, 0, -1e-6, 0, 0, 90, 25, 2.5, 0, 0, 0, 1, step 1, Step 9"});
  EXPECT_EQ(o.status, RunStatus::CommandFailed);
  // Names are matched with their letter case.
  EXPECT_EQ(Lines(o.out), (std::vector<std::string>{
                              "cfs", "first zone name: 'step 1'", "second zone name: 'Step 9'",
                              "First zone does not exist!", "Second zone does not exist!"}));
}

// sigma_1 30 at 090/60, sigma_2 20 at 000/00, sigma_3 10 at 270/30 (MPa, compression
// positive; model X east, Y north, Z up). The plane 0/60 is normal to sigma_3 (sn 10, tau 0);
// the plane 180/60 dipping the other way has sn 25 and a down-dip shear of 5 sqrt 3. Given
// compression positive with scale +1e-6 or tension positive with scale -1e-6, each plane gets
// its own values (friction 30 for sdt; friction 20 and the rake of the shear for cfs).
TEST_F(CommandArgs, PositiveScaleResolvesOnThePlaneGivenNotItsMirror) {
  struct Case {
    const char* plane;  // strike, dip
    const char* rake;
    double st, dt, stRake, cfs;
  };
  const double mu20 = std::tan(20 * kPi / 180), mu30 = std::tan(30 * kPi / 180);
  const double shear = 5 * std::sqrt(3.0);
  const Case cases[] = {{"0, 60", "90", 0, 1, 0, -10 * mu20},
                        {"180, 60", "-90", shear / 25 / mu30, 0.25, -90, shear - 25 * mu20}};
  for (double sign : {1.0, -1.0}) {
    const double stress[6] = {sign * 15e6, sign * 20e6, sign * 25e6, 0, 0, -sign * shear * 1e6};
    const std::string scale = sign > 0 ? "1e-6" : "-1e-6";
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.plane) + " scale " + scale);
      Host().data.Clear();
      MakeUniformModel(1, stress);
      Ok(RunCommands(
          {"sdt, 90, 0, 0, 0, " + scale + ", " + k.plane + ", 30, 0, 1, 0, 0",
           "cfs, 90, 0, 0, 0, " + scale + ", " + k.plane + ", " + k.rake + ", 20, 0, 0, 1, 0, 0"}));
      EXPECT_NEAR(At("ST"), k.st, 1e-9);
      EXPECT_NEAR(At("DT"), k.dt, 1e-9);
      EXPECT_NEAR(At("ST_rake"), k.stRake, 1e-6);
      EXPECT_NEAR(At("CFS"), k.cfs, 1e-9);
    }
  }
}

TEST_F(CommandArgs, SdtPlaneStrengthAndSwitches) {
  // Identity fault frame again: sigma_n = 30, tau = 5, rake of the shear atan2(3, -4).
  const double mu = std::tan(35 * kPi / 180);
  double e[3];
  double scaled[6];
  for (int c = 0; c < 6; ++c) scaled[c] = -1e-6 * kStress[c];
  Eigenvalues(scaled, e);
  const auto o = RunCommands({"SDT, 90, 0, 0, 0, -1e-6, 0, 0, -35, 1.5, 1, 1, 1, Step 1, Step 2"});
  Ok(o);
  EXPECT_NEAR(At("ST", 1), (5 - 1.5) / 30 / mu, 1e-9);
  EXPECT_NEAR(At("ST_rake", 1), std::atan2(3, -4) * 180 / kPi, 1e-9);
  EXPECT_NEAR(At("DT", 1), (e[0] - 30) / (e[0] - e[2]), 1e-9);
  EXPECT_NEAR(At("D_ST_S", 2), (10 - 1.5) / 60 / mu - (5 - 1.5) / 30 / mu, 1e-9);
  EXPECT_NEAR(At("D_DT_S", 2), 0, 1e-9);  // DT does not change with the magnitude
  EXPECT_NEAR(At("D_ST_C", 2), At("D_ST_S", 2), 1e-12);
}

TEST_F(CommandArgs, FpUniformParameters) {
  // FP = R / (c cos(phi) + sin(phi) C), R and C radius and centre of the Mohr circle.
  double e[3];
  double scaled[6];
  for (int c = 0; c < 6; ++c) scaled[c] = -3e-6 * kStress[c];
  Eigenvalues(scaled, e);
  const double phi = 28 * kPi / 180;
  const double expected =
      (e[0] - e[2]) / 2 / (7 * std::cos(phi) + std::sin(phi) * (e[0] + e[2]) / 2);
  Ok(RunCommands({"fp, -3e-6, 0, -28, 7, 1"}));
  EXPECT_NEAR(At("FP", 1), expected, 1e-9);
  EXPECT_NEAR(At("FP", 2), (e[0] - e[2]) / (7 * std::cos(phi) + std::sin(phi) * (e[0] + e[2])),
              1e-9);
}

TEST_F(CommandArgs, ForgottenCommaAfterTheCommandWord) {
  // The rest of the first token is lost, so the arguments start one later.
  Ok(RunCommands({"geo-coordinates 5, 90, 0, 0, 0, 0, 1, 0"}));
  EXPECT_TRUE(Has("E Coordinate"));
  EXPECT_FALSE(Has("N Coordinate"));
  // Without the extra value the command lacks its last argument.
  const auto o = RunCommands({"geo-coordinates 90, 0, 0, 0, 1, 1, 1"});
  EXPECT_EQ(o.status, RunStatus::CommandFailed);
  EXPECT_EQ(Lines(o.out),
            (std::vector<std::string>{"geo-coordinates",
                                      "Too few arguments for command geo-coordinates!"}));
}

}  // namespace
