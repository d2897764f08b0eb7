// The demo job end to end in this process: its macro runs every command of the built command
// add-on on the demo model, and the results agree with the loading the model was built with.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "minihost/addon_loader.h"
#include "minihost/demo.h"
#include "minihost/host_state.h"
#include "minihost/macro.h"
#include "tests/support/command_harness.h"

using namespace minihost;

namespace {

const ValueVector* Field(const char* var, int32_t zone) {
  const DataSet& d = Host().data;
  const int32_t v = d.FindVar(var);
  if (v < 0 || zone < 0 || zone >= static_cast<int32_t>(d.zones.size())) return nullptr;
  return &d.zones[zone].vars[v].data->values;
}

int32_t ZoneByName(const std::string& name) {
  const DataSet& d = Host().data;
  for (size_t z = 0; z < d.zones.size(); ++z)
    if (d.zones[z].name == name) return static_cast<int32_t>(z);
  return -1;
}

class DemoJob : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SetAddOnFolder(SABRE_LIB_DIR);
    ClearHostLogs();
    options_.size = 6;
    dir_ = cmdtest::ScratchDir("demo_job");
    BuildDemoDataSet(options_, &Host().data);
    std::string error;
    ASSERT_TRUE(WriteDemoInputs(options_, dir_, &error)) << error;
    Macro macro;
    ASSERT_TRUE(ReadMacroFile(dir_ + "/demo.mcr", &macro, &error)) << error;
    cmdtest::Capture capture;
    status_ = RunMacro(macro, {});
    capture.Finish(&out_, &err_);
  }
  void SetUp() override { ASSERT_EQ(status_, RunStatus::Ok) << out_ << err_; }

  static DemoOptions options_;
  static std::string dir_, out_, err_;
  static RunStatus status_;
};
DemoOptions DemoJob::options_;
std::string DemoJob::dir_, DemoJob::out_, DemoJob::err_;
RunStatus DemoJob::status_ = RunStatus::InputError;

TEST_F(DemoJob, VerticalStressGrowsAtTheLithostaticGradient) {
  // SV in megapascal against the true vertical depth below the top surface: the weight of the
  // cover at depth 0, slope rho g.
  const double gradient = demo::kDensity * demo::kGravity * 1e-6;
  const double cover = demo::kCoverDensity * demo::kCoverThickness * demo::kGravity * 1e-6;
  for (int32_t z = 0; z < 3; ++z) {
    const auto* sv = Field("SV", z);
    const auto* tvd = Field("TVD", z);
    ASSERT_TRUE(sv && tvd);
    double sxy = 0, sxx = 0;
    for (size_t k = 0; k < sv->size(); ++k) {
      sxy += ((*sv)[k] - cover) * (*tvd)[k];
      sxx += (*tvd)[k] * (*tvd)[k];
      // Each node within a few metres of depth of the top surface it was built below.
      EXPECT_NEAR((*sv)[k], cover + gradient * (*tvd)[k], 0.15)
          << "node " << k + 1 << " zone " << z + 1;
    }
    EXPECT_NEAR(sxy / sxx, gradient, 0.01 * gradient);
  }
}

TEST_F(DemoJob, SHmaxAzimuthAndRegimeOfTheLoading) {
  for (int32_t z = 0; z < 3; ++z) {
    const int step = z + 1;
    const auto* azi = Field("SHazi", z);
    const auto* rsr = Field("RSR", z);
    const auto* sv = Field("SV", z);
    ASSERT_TRUE(azi && rsr && sv);
    // Normal faulting (SV the largest): RSR = R = (SHmax - Shmin) / (SV - Shmin).
    const double kh = demo::ShminRatio(step);
    const double expectedRsr = (demo::kSHmaxRatio - kh) / (1 - kh);
    ASSERT_GT(expectedRsr, 0);
    ASSERT_LT(expectedRsr, 1);
    // At every node, the top surface under its cover too: no node is free of stress.
    for (size_t k = 0; k < azi->size(); ++k) {
      ASSERT_GT((*sv)[k], 1) << "node " << k + 1;
      EXPECT_NEAR((*azi)[k], demo::kSHmaxAzimuth, 1e-6);
      EXPECT_NEAR((*rsr)[k], expectedRsr, 1e-6);
    }
  }
}

TEST_F(DemoJob, FaultSlipHasTheImposedNormalSense) {
  // Hanging wall (moving) against footwall (reference): down-dip slip growing by kSlipPerStep
  // each step, no strike slip, rake -90.
  for (int step = 1; step <= 3; ++step) {
    const int32_t z = ZoneByName("Footwall Step " + std::to_string(step));
    ASSERT_GE(z, 0);
    const auto* dip = Field("Dip Slip", z);
    const auto* strike = Field("Strike Slip", z);
    const auto* rake = Field("Slip Rake", z);
    ASSERT_TRUE(dip && strike && rake);
    ASSERT_EQ(dip->size(), static_cast<size_t>(options_.size * options_.size));
    for (size_t e = 0; e < dip->size(); ++e) {
      EXPECT_NEAR((*dip)[e], demo::kSlipPerStep * step, 1e-6);
      EXPECT_NEAR((*strike)[e], 0, 1e-6);
      EXPECT_NEAR((*rake)[e], -90, 1e-4);
    }
  }
}

TEST_F(DemoJob, ContactStressesAgreeWithTheStressResolvedOnTheFault) {
  // The contact tractions of the demo are the model's stress resolved on the fault plane, so on
  // both blocks' fault surfaces the contact stresses equal the resolved stresses per element.
  for (const char* block : {"Footwall", "Hangingwall"})
    for (int step = 1; step <= 3; ++step) {
      const int32_t z = ZoneByName(std::string(block) + " Step " + std::to_string(step));
      ASSERT_GE(z, 0);
      const auto* sn = Field("Normal Stress", z);
      const auto* cn = Field("Normal CStress", z);
      const auto* ss = Field("Shear Stress", z);
      const auto* cs = Field("Shear CStress", z);
      ASSERT_TRUE(sn && cn && ss && cs);
      for (size_t e = 0; e < sn->size(); ++e) {
        EXPECT_GT((*sn)[e], 0);  // compressive: the fault is clamped
        EXPECT_NEAR((*cn)[e], (*sn)[e], 1e-9 * (*sn)[e]);
        EXPECT_NEAR((*cs)[e], (*ss)[e], 1e-9 * (*sn)[e]);
      }
    }
}

TEST_F(DemoJob, SlipTendencyIsHighestOnThePlaneOrientedForSlip) {
  // With SV = S1 and Shmin = S3, the plane of highest slip tendency contains the SHmax
  // direction (strike along it) and touches the tangent from the origin to the Mohr circle:
  // its dip is 45 + psi/2 with sin(psi) = (S1 - S3) / (S1 + S3).
  const double kh = demo::ShminRatio(1);
  const double optimalDip = 45 + std::asin((1 - kh) / (1 + kh)) * 90 / 3.141592653589793;
  int32_t deepest = -1;
  const auto* sv = Field("SV", 0);
  ASSERT_TRUE(sv);
  for (size_t k = 0; k < sv->size(); ++k)
    if (deepest < 0 || (*sv)[k] > (*sv)[deepest]) deepest = static_cast<int32_t>(k);
  auto slipTendency = [&](double strike, double dip) {
    const auto o = cmdtest::RunCommands({"sdt, 90, 0, 0, 0, -1e-6, " + std::to_string(strike) +
                                         ", " + std::to_string(dip) + ", 30, 0, 1, 0, 0"});
    EXPECT_EQ(o.status, RunStatus::Ok) << o.out << o.err;
    return (*Field("ST", 0))[deepest];
  };
  double best = -1e300, bestStrike = -1, bestDip = -1;
  for (int strike = 0; strike < 360; strike += 15) {
    const double st = slipTendency(strike, std::round(optimalDip));
    if (st > best) best = st, bestStrike = strike;
  }
  EXPECT_EQ(std::fmod(bestStrike, 180.0), demo::kSHmaxAzimuth);
  best = -1e300;
  for (int dip = 30; dip <= 90; ++dip) {
    const double st = slipTendency(demo::kSHmaxAzimuth, dip);
    if (st > best) best = st, bestDip = dip;
  }
  EXPECT_EQ(bestDip, std::round(optimalDip));
  // There tau / sigma_n = tan(psi): ST = tan(psi) / tan(30 degrees).
  const double psi = std::asin((1 - kh) / (1 + kh));
  EXPECT_NEAR(best, std::tan(psi) / std::tan(3.141592653589793 / 6), 0.01);
}

TEST_F(DemoJob, EveryCommandProducedItsResults) {
  for (const char* var : {"N Coordinate",
                          "E Coordinate",
                          "V Coordinate",
                          "TVD",
                          "S1",
                          "RSR",
                          "SHazi",
                          "FP",
                          "CFS",
                          "D_CFS_S",
                          "D_CFS_C",
                          "ST",
                          "DT",
                          "D_ST_C",
                          "Normal Stress",
                          "Shear Stress",
                          "Normal CStress",
                          "Shear CStress",
                          "Dip Slip",
                          "Slip_T",
                          "Dilation_T",
                          "Coulomb_FS"})
    EXPECT_GE(Host().data.FindVar(var), 0) << var;
  for (const char* zone :
       {"Footwall Step 3", "Hangingwall Step 1", "Synthetic fault Step 2", "Well-1 Step 3"})
    EXPECT_GE(ZoneByName(zone), 0) << zone;
}

}  // namespace
