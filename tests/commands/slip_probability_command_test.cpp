// The slipprob command on a model of uniform stress with a pore-pressure variable and a fault
// triangle: probabilities against the closed form of a uniform friction angle at every node
// (given plane, most unstable plane, the triangle's own plane), the deterministic dPc at zero
// spread, the same values for any thread count, the optional arguments and the rejections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "minihost/host_state.h"
#include "tests/support/command_harness.h"
#include "tests/support/model_builder.h"

using namespace minihost;
using cmdtest::RunCommands;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180;

// Pascal, tension positive: XX, YY, ZZ, XY, YZ, ZX.
const double kStress[6] = {-10e6, -20e6, -30e6, -5e6, -4e6, -3e6};
constexpr double kPore = 2;  // MPa
constexpr double kStrike = 45, kDip = 60;
const char* const kNames[6] = {"XX Stress", "YY Stress", "ZZ Stress",
                               "XY Stress", "YZ Stress", "ZX Stress"};

// Strike and down-dip directions of the plane in model axes (X east, Y north, Z up).
void PlaneDirections(double h[3], double d[3]) {
  const double s = kStrike * kDeg, dp = kDip * kDeg;
  h[0] = std::sin(s), h[1] = std::cos(s), h[2] = 0;
  d[0] = std::cos(s) * std::cos(dp), d[1] = -std::sin(s) * std::cos(dp), d[2] = -std::sin(dp);
}

// Two steps of one brick, and per step a triangle zone "Fault Step s" on the plane. The bricks
// also hold a cell-centred "Cell Pp" of one element value.
void MakeModel() {
  DataSet& d = Host().data;
  std::vector<std::string> vars = StandardModelVariables();
  vars.push_back("Pp");
  vars.push_back("Cell Pp");
  DeclareVariables(d, vars);
  BrickGrid g = MakeBrickGrid(1, 1, 1, 1, 2, 3, 1);
  for (int s = 1; s <= 2; ++s)
    AppendZone(d, "Step " + std::to_string(s), ZoneType_FEBrick, g.numNodes, 8, g.conn, 1, s,
               {"Cell Pp"});
  double h[3], dd[3];
  PlaneDirections(h, dd);
  for (int s = 1; s <= 2; ++s) {
    const int32_t z = AppendZone(d, "Fault Step " + std::to_string(s), ZoneType_FETriangle, 3, 3,
                                 {0, 1, 2}, 2, s);
    const double pts[3][3] = {{0, 0, 0}, {h[0], h[1], h[2]}, {dd[0], dd[1], dd[2]}};
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) FieldValues(d, z, std::string(1, "XYZ"[c]))[k] = pts[k][c];
  }
  for (size_t z = 1; z <= d.zones.size(); ++z) {
    for (int c = 0; c < 6; ++c)
      for (double& v : FieldValues(d, static_cast<int32_t>(z), kNames[c])) v = kStress[c];
    for (double& v : FieldValues(d, static_cast<int32_t>(z), "Pp")) v = kPore;
  }
  for (int s = 1; s <= 2; ++s) {
    auto& x = FieldValues(d, s, "X");
    for (int64_t k = 0; k < g.numNodes; ++k) x[k] = g.xyz[3 * k];
  }
}

// Normal and shear stress (MPa, compression positive) on the plane, by hand.
void PlaneStress(double& sn, double& tau) {
  const double S[3][3] = {{10, 5, 3}, {5, 20, 4}, {3, 4, 30}};
  double h[3], d[3];
  PlaneDirections(h, d);
  const double n[3] = {h[1] * d[2] - h[2] * d[1], h[2] * d[0] - h[0] * d[2],
                       h[0] * d[1] - h[1] * d[0]};
  double t[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[i] += S[i][j] * n[j];
  sn = n[0] * t[0] + n[1] * t[1] + n[2] * t[2];
  tau = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2] - sn * sn);
}

// The command with friction uniform between 25 and 45 degrees, everything else fixed.
std::string Command(const std::string& friction, const std::string& dP, const std::string& tail) {
  return "slipprob, 90, 0, 0, 0, -1e-6, 45, 60, 0, 1, Pp, " + friction +
         ", 0, 1, 0, 1, 0, 0, 0, 0, " + dP + tail;
}

class SlipProbabilityCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { cmdtest::LoadCommandAddOn(); }
  void SetUp() override {
    ClearHostLogs();
    MakeModel();
  }
  static std::vector<double> Values(const std::string& var, int zone) {
    const int32_t v = Host().data.FindVar(var);
    EXPECT_GE(v, 0) << var;
    if (v < 0) return {};
    const auto& values = Host().data.zones.at(zone - 1).vars.at(v).data->values;
    return std::vector<double>(values.begin(), values.end());
  }
  static void Ok(const cmdtest::Outcome& o) {
    ASSERT_EQ(o.status, RunStatus::Ok) << o.out << o.err;
  }
};

TEST_F(SlipProbabilityCommand, UniformFrictionAtEveryNodeAndOnTheFault) {
  const std::vector<double> dP = {-3, 0, 2, 3};
  Ok(RunCommands({Command("uniform 25 45", "-3 0 2 3", ", 10000, 7")}));
  double sn, tau;
  PlaneStress(sn, tau);
  // Principal stresses 32.346, 19.800, 7.854 MPa (numpy.linalg.eigvalsh).
  const double s1 = 32.34624994, s3 = 7.85380343;
  const char* names[4] = {"Pslip_-3", "Pslip_0", "Pslip_2", "Pslip_3"};
  const char* optNames[4] = {"Pslip_opt_-3", "Pslip_opt_0", "Pslip_opt_2", "Pslip_opt_3"};
  const char* surfNames[4] = {"Slip_Prob_-3", "Slip_Prob_0", "Slip_Prob_2", "Slip_Prob_3"};
  for (size_t j = 0; j < dP.size(); ++j) {
    // Given plane: slip where tan(phi) <= tau / (sn - P - dP).
    const double phiPlane = std::atan(tau / (sn - kPore - dP[j])) / kDeg;
    const double pPlane = std::clamp((phiPlane - 25) / 20, 0.0, 1.0);
    // Most unstable plane: slip where sin(phi) <= R / (C - P - dP).
    const double ratio = 0.5 * (s1 - s3) / (0.5 * (s1 + s3) - kPore - dP[j]);
    const double phiOpt = ratio >= 1 ? 90 : std::asin(ratio) / kDeg;
    const double pOpt = std::clamp((phiOpt - 25) / 20, 0.0, 1.0);
    const double se = std::max(4 * std::sqrt(pPlane * (1 - pPlane) / 10000), 1e-12);
    const double seOpt = std::max(4 * std::sqrt(pOpt * (1 - pOpt) / 10000), 1e-12);
    for (int zone : {1, 2}) {
      const std::vector<double> p = Values(names[j], zone), o = Values(optNames[j], zone);
      ASSERT_EQ(p.size(), 8u);
      for (size_t k = 0; k < p.size(); ++k) {
        EXPECT_NEAR(p[k], pPlane, se) << names[j] << " node " << k;
        EXPECT_NEAR(o[k], pOpt, seOpt) << optNames[j] << " node " << k;
      }
      // The nodes are keyed by their number, the same in both steps.
      EXPECT_EQ(Values(names[j], 2), Values(names[j], 1));
    }
    for (int zone : {3, 4}) {
      const std::vector<double> f = Values(surfNames[j], zone);
      ASSERT_EQ(f.size(), 1u);
      EXPECT_NEAR(f[0], pPlane, se) << surfNames[j];
    }
  }
  EXPECT_GT(Values("dPc_P90", 1)[0], Values("dPc_P50", 1)[0]);
  EXPECT_GT(Values("dPc_P50", 1)[0], Values("dPc_P10", 1)[0]);
  EXPECT_GT(Values("Surf_dPc_P50", 3)[0], Values("Surf_dPc_P10", 3)[0]);
}

// Friction fixed at 30 degrees: the percentiles are the deterministic dPc of the plane,
// (sn - P - tau / tan 30) / 1, and of the most unstable plane, C' - R / sin 30.
TEST_F(SlipProbabilityCommand, ZeroSpreadGivesTheDeterministicDpc) {
  Ok(RunCommands({Command("normal 30 0", "1", ", 50")}));
  double sn, tau;
  PlaneStress(sn, tau);
  const double s1 = 32.34624994, s3 = 7.85380343;
  const double dpc = sn - kPore - tau / std::tan(30 * kDeg);
  const double opt = 0.5 * (s1 + s3) - kPore - 0.5 * (s1 - s3) / 0.5;
  for (const char* p : {"dPc_P10", "dPc_P50", "dPc_P90"})
    EXPECT_NEAR(Values(p, 1)[3], dpc, 1e-9) << p;
  for (const char* p : {"dPc_opt_P10", "dPc_opt_P50", "dPc_opt_P90"})
    EXPECT_NEAR(Values(p, 2)[5], opt, 1e-7) << p;
  EXPECT_NEAR(Values("Surf_dPc_P50", 4)[0], dpc, 1e-9);
  EXPECT_EQ(Values("Pslip_1", 1)[0], dpc <= 1 ? 1.0 : 0.0);
}

// Shared draws (the default) give every node of the same stress the same values; independent
// draws give each node its own. Either way the thread count changes no bit.
TEST_F(SlipProbabilityCommand, SameValuesForAnyThreadCount) {
  const std::string inputs =
      "slipprob, 90, 0, 0, 0, -1e-6, 45, 60, 0, 0.9, Pp, normal 30 3, uniform 0 1, normal 1 0.1, "
      "normal 0 0.5, normal 1 0.05, 1, normal 0 10, uniform -5 5, normal 0 5, 0 1 2, 400, 3, 1, 1, "
      "1, ";
  for (int independent : {0, 1}) {
    std::vector<std::vector<double>> first;
    for (int threads : {1, 2, 8}) {
      Ok(RunCommands({inputs + std::to_string(threads) + ", " + std::to_string(independent)}));
      std::vector<std::vector<double>> got;
      for (const char* v : {"Pslip_1", "dPc_P10", "dPc_opt_P90", "Slip_Prob_2", "Surf_dPc_P50"})
        for (int zone : {1, 3}) got.push_back(Values(v, zone));
      if (first.empty())
        first = got;
      else
        EXPECT_EQ(got, first) << threads << " threads, independent " << independent;
    }
    const std::vector<double>& p10 = first[2];  // dPc_P10 of the nodes of step 1
    if (independent)
      EXPECT_NE(p10[0], p10[1]);
    else
      EXPECT_EQ(p10, std::vector<double>(p10.size(), p10[0]));
  }
}

TEST_F(SlipProbabilityCommand, OptionalArgumentsAndSwitches) {
  // Without the optional arguments: 1000 samples, every result.
  Ok(RunCommands({Command("uniform 25 45", "0", "")}));
  const double p = Values("Pslip_0", 1)[0];
  EXPECT_EQ(std::round(p * 1000), p * 1000);
  // Only the surface results.
  MakeModel();
  Ok(RunCommands({Command("uniform 25 45", "0", ", 100, 1, 0, 0, 1")}));
  EXPECT_LT(Host().data.FindVar("Pslip_0"), 0);
  EXPECT_LT(Host().data.FindVar("dPc_opt_P50"), 0);
  EXPECT_GE(Host().data.FindVar("Slip_Prob_0"), 0);
}

// The whole numbers read as the dialog's fields read them: 1e2 samples are 100 samples, not 1.
// The tensile strength is its size, as in the dialog and porepressure: -T is T. On this model
// sn' > 0, so a strength of either sign changes nothing, while -T taken as it stands would count
// every sample as beyond the cut-off.
TEST_F(SlipProbabilityCommand, WholeNumbersAndTheSignOfTheTensileStrength) {
  const auto run = [&](const std::string& tension, const std::string& samples) {
    Ok(RunCommands({"slipprob, 90, 0, 0, 0, -1e-6, 45, 60, " + tension +
                    ", 1, Pp, uniform 25 45, 0, 1, 0, 1, 0, 0, 0, 0, 0 2, " + samples + ", 7"}));
    return std::vector<std::vector<double>>{Values("Pslip_0", 1), Values("Pslip_2", 1),
                                            Values("dPc_P10", 1), Values("dPc_opt_P50", 2),
                                            Values("Surf_dPc_P90", 3)};
  };
  const auto reference = run("0", "100");
  const double p = reference[1][0];
  EXPECT_GT(p, 0.0);
  EXPECT_LT(p, 1.0);
  EXPECT_EQ(run("0", "1e2"), reference);
  double sn, tau;
  PlaneStress(sn, tau);
  ASSERT_GT(sn - kPore, 0.0);
  const std::string big = std::to_string(sn - kPore + 1);
  EXPECT_EQ(run("-" + big, "100"), reference);
  EXPECT_EQ(run(big, "100"), reference);
}

// A surface made before the pore pressure was computed holds zeros for it: its probabilities
// would be those of a dry fault. The run is refused, naming the surface, and writes nothing;
// without any pressure in the model the zeros are the model's, and the run goes on.
TEST_F(SlipProbabilityCommand, SurfaceWithoutThePorePressureOfTheModelIsRefused) {
  for (double& v : FieldValues(Host().data, 4, "Pp")) v = 0;
  cmdtest::Outcome o = RunCommands({Command("uniform 25 45", "1", ", 100")});
  EXPECT_EQ(o.status, RunStatus::CommandFailed);
  EXPECT_NE((o.out + o.err).find("is zero at every node of the surface zone 'Fault Step 2'"),
            std::string::npos)
      << o.out << o.err;
  EXPECT_LT(Host().data.FindVar("Pslip_1"), 0);
  // Without the surface results, the model nodes are computed.
  Ok(RunCommands({Command("uniform 25 45", "1", ", 100, 1, 1, 1, 0")}));
  EXPECT_GE(Host().data.FindVar("Pslip_1"), 0);
  SetUp();
  for (size_t z = 1; z <= Host().data.zones.size(); ++z)
    for (double& v : FieldValues(Host().data, static_cast<int32_t>(z), "Pp")) v = 0;
  Ok(RunCommands({Command("uniform 25 45", "1", ", 100")}));
  EXPECT_GE(Host().data.FindVar("Slip_Prob_1"), 0);
}

TEST_F(SlipProbabilityCommand, Rejections) {
  struct Case {
    std::string command;
    std::string line;
  };
  const Case cases[] = {
      {Command("gamma 1 2", "1", ""),
       "The friction angle of command slipprob: 'gamma' is neither uniform nor normal!"},
      {Command("uniform 25 95", "1", ""),
       "The friction angle: the range 25 to 95 must lie within (0, 90)."},
      {Command("30", "1 x", ""), "The pressure increase of command slipprob is not a number: 'x'!"},
      {Command("30", "1", ", 100, 1, 1, 1, 1, 0, 0, 5"),
       "Too many arguments for command slipprob!"},
      {Command("30", "1", ", 100, 1, 1, 1, 1, 0, 2"),
       "The switch of independent draws per node of command slipprob is 0 or 1!"},
      {"slipprob, 90, 0, 0, 0, -1e-6, 45, 60, 0, 1, Pore, 30, 0, 1, 0, 1, 0, 0, 0, 0, 1",
       "The pore-pressure variable 'Pore' does not exist: compute the pore pressure first."},
      {"slipprob, 90, 0, 0, 0, -1e-6, 45, 60, 0, 1, Pp, 30",
       "Too few arguments for command slipprob!"},
      // A whole number is taken in any form of a real; a fraction is not cut to its digits.
      {Command("30", "1", ", 100.5"),
       "The number of samples of command slipprob is not an integer: '100.5'!"},
      {Command("30", "1", ", 100, 2.5"), "The seed of command slipprob is not an integer: '2.5'!"},
      // A cell-centred pressure has no value at the nodes.
      {"slipprob, 90, 0, 0, 0, -1e-6, 45, 60, 0, 1, Cell Pp, 30, 0, 1, 0, 1, 0, 0, 0, 0, 1",
       "The pore-pressure variable 'Cell Pp' is not node-located: the pressure is read at the "
       "nodes."},
  };
  for (const Case& c : cases) {
    const cmdtest::Outcome o = RunCommands({c.command});
    EXPECT_EQ(o.status, RunStatus::CommandFailed) << c.command;
    EXPECT_NE((o.out + o.err).find(c.line), std::string::npos) << o.out << o.err;
    EXPECT_LT(Host().data.FindVar("dPc_P50"), 0) << c.command;
  }
}

}  // namespace
