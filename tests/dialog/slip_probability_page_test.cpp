// The frame "Probability of slip" of page 8: its initial values are the slipprob command's
// defaults, its fields follow the page's rules (what is not used is inactive, a text that does
// not read is not taken), a refused run says why and writes nothing, and what it shows is
// saved on closing and restored on opening.
#include <string>

#include "common/slip_probability_settings.h"
#include "kernels/slip_probability_kernels.h"
#include "tests/support/dialog_fixture.h"

using minihost::Host;

namespace {

class SlipProbabilityPage : public guitest::DialogFixture {};

// A fresh parameter set gives the run what a slipprob command that leaves out its optional
// arguments gets, and the values the command's table names as defaults: 1000 samples, seed 1,
// every result on, every core, one draw for all nodes.
TEST_F(SlipProbabilityPage, InitialValuesAreTheCommandsDefaults) {
  ResetParameterSet();
  const SlipProbabilitySettings page = SlipSettingsOfPage();
  const SlipProbabilitySettings& command = gl_slipProbability;  // ResetSlipProbabilitySettings
  for (int i = 0; i < kNumUncertain; ++i) {
    SCOPED_TRACE(kUncertainSlots[i].name);
    EXPECT_EQ(page.model.inputs[i].kind, command.model.inputs[i].kind);
    EXPECT_EQ(page.model.inputs[i].a, command.model.inputs[i].a);
    EXPECT_EQ(page.model.inputs[i].b, command.model.inputs[i].b);
  }
  EXPECT_EQ(page.model.pressureIncreases, command.model.pressureIncreases);
  EXPECT_EQ(page.model.alpha, command.model.alpha);
  EXPECT_EQ(page.model.tension, command.model.tension);
  EXPECT_EQ(page.model.deviatoric, command.model.deviatoric);
  EXPECT_EQ(page.strike, command.strike);
  EXPECT_EQ(page.dip, command.dip);
  EXPECT_STREQ(page.poreVariable, "Pp");
  EXPECT_EQ(page.model.samples, 1000);
  EXPECT_EQ(page.model.seed, 1u);
  EXPECT_EQ(page.planeResults, 1);
  EXPECT_EQ(page.optimalResults, 1);
  EXPECT_EQ(page.surfaceResults, 1);
  EXPECT_EQ(page.threads, 0);
  EXPECT_FALSE(page.model.independentNodes);
  EXPECT_EQ(check_slip_model(page.model), "");
}

// What is not used is inactive: the second number of a fixed input; the plane without its
// results; the turn of the stress and the changes of strike and dip with only the most
// unstable plane; the stress-factor mode while the factor is a fixed 1; Calculate with no
// result switched on.
TEST_F(SlipProbabilityPage, WhatIsNotUsedIsInactive) {
  Open(2);
  Page(8);
  // The defaults: friction normal, every other input fixed, every result on.
  EXPECT_TRUE(IsSensitive(Calculate82_BTN_T8_1));
  EXPECT_EQ(C(SL101_SLST_T8_1).items, (std::vector<std::string>{"Fixed", "Uniform", "Normal"}));
  EXPECT_EQ(C(SL101_SLST_T8_1).selection, 3);
  EXPECT_EQ(Text(Edit101_TF_T8_1), "  30.000");
  EXPECT_EQ(Text(Edit111_TF_T8_1), "   2.000");
  EXPECT_TRUE(IsSensitive(Edit111_TF_T8_1));
  EXPECT_FALSE(IsSensitive(Edit112_TF_T8_1));  // cohesion fixed
  EXPECT_FALSE(IsSensitive(SL109_SLST_T8_1));  // stress factor fixed at 1
  EXPECT_EQ(Text(Edit125_TF_T8_1), "1000");
  EXPECT_EQ(Text(Edit127_TF_T8_1), "1 2 5");

  Pick(SL101_SLST_T8_1, 1);
  EXPECT_EQ(gl_slip_spread[kInFriction], 0);
  EXPECT_FALSE(IsSensitive(Edit111_TF_T8_1));
  EXPECT_EQ(gl_slip_second[kInFriction], 2);  // kept for a later spread
  Pick(SL102_SLST_T8_1, 2);
  EXPECT_TRUE(IsSensitive(Edit112_TF_T8_1));
  Type(Edit105_TF_T8_1, "1.2");
  EXPECT_TRUE(IsSensitive(SL109_SLST_T8_1));
  Pick(SL109_SLST_T8_1, 2);
  EXPECT_EQ(gl_slip_mode, 1);

  struct Turned {
    int32_t spread, first;
  };
  const Turned turned[] = {{SL106_SLST_T8_1, Edit106_TF_T8_1},
                           {SL107_SLST_T8_1, Edit107_TF_T8_1},
                           {SL108_SLST_T8_1, Edit108_TF_T8_1}};
  Toggle(Toggle101_TOG_T8_1, false);
  EXPECT_EQ(gl_slip_results[kSlipPlaneResults], 0);
  EXPECT_FALSE(IsSensitive(Edit121_TF_T8_1));
  EXPECT_FALSE(IsSensitive(Edit122_TF_T8_1));
  for (const Turned& t : turned) EXPECT_TRUE(IsSensitive(t.spread));  // the surfaces use them
  Toggle(Toggle103_TOG_T8_1, false);
  for (const Turned& t : turned) {
    EXPECT_FALSE(IsSensitive(t.spread));
    EXPECT_FALSE(IsSensitive(t.first));
  }
  EXPECT_TRUE(IsSensitive(SL101_SLST_T8_1));
  EXPECT_TRUE(IsSensitive(Calculate82_BTN_T8_1));
  Toggle(Toggle102_TOG_T8_1, false);
  EXPECT_FALSE(IsSensitive(Calculate82_BTN_T8_1));
  Toggle(Toggle101_TOG_T8_1, true);
  EXPECT_TRUE(IsSensitive(Calculate82_BTN_T8_1));
  EXPECT_TRUE(IsSensitive(Edit121_TF_T8_1));
  for (const Turned& t : turned) EXPECT_TRUE(IsSensitive(t.first));
  LocksBalanced();
}

// The fields read as the page's other fields do, and the whole numbers and the list of
// pressure increases as their own: a text that does not read is not taken and the stored
// value is shown again.
TEST_F(SlipProbabilityPage, FieldsTakeWhatReadsAndShowTheStoredValueOtherwise) {
  Open(2);
  Page(8);
  struct Case {
    int32_t field;
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {Edit125_TF_T8_1, "1e3", "1000"},
      {Edit125_TF_T8_1, "250", "250"},
      {Edit125_TF_T8_1, "2.5", "250"},
      {Edit125_TF_T8_1, "5000000000", "250"},
      {Edit125_TF_T8_1, "many", "250"},
      {Edit126_TF_T8_1, "-3", "-3"},
      {Edit128_TF_T8_1, " 4 ", "4"},
      {Edit123_TF_T8_1, "-0.5", "   0.500"},
      {Edit124_TF_T8_1, "0.8", "   0.800"},
      {Edit104_TF_T8_1, "-1.25", "  -1.250"},
      {Edit127_TF_T8_1, "0.5  2\t10", "0.5 2 10"},
      {Edit127_TF_T8_1, "1 x", "0.5 2 10"},
      {Edit127_TF_T8_1, "1 2e", "0.5 2 10"},
      {Edit127_TF_T8_1, "-1 0.25", "-1 0.25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(c.field, c.typed);
    EXPECT_EQ(Text(c.field), c.shown);
  }
  EXPECT_EQ(gl_slip_samples, 250);
  EXPECT_EQ(gl_slip_seed, -3);
  EXPECT_EQ(gl_slip_threads, 4);
  EXPECT_EQ(gl_slip_tension, 0.5);  // a strength: its absolute value
  EXPECT_EQ(gl_slip_first[kInPShift], -1.25);
  EXPECT_EQ(gl_slip_dp_count, 2);
  EXPECT_EQ(gl_slip_dp[0], -1);
  EXPECT_EQ(gl_slip_dp[1], 0.25);
  EXPECT_EQ(gl_slip_dp[2], 0);
  EXPECT_TRUE(Host().errorMessages.empty());
  // None, or more than the results can name, says so and keeps the list.
  for (const char* typed : {"  ", "1 2 3 4 5 6 7 8 9"}) {
    SCOPED_TRACE(typed);
    Host().errorMessages.clear();
    Type(Edit127_TF_T8_1, typed);
    ASSERT_EQ(Host().errorMessages.size(), 1u);
    EXPECT_EQ(Host().errorMessages[0], "Give 1 to 8 pressure increases.");
    EXPECT_EQ(Text(Edit127_TF_T8_1), "-1 0.25");
  }
  // The text the dialog wrote keeps the stored numbers exactly.
  Type(Edit127_TF_T8_1, "0.1234567891 2");
  EXPECT_EQ(Text(Edit127_TF_T8_1), "0.123457 2");
  Page(7);
  Page(8);
  EXPECT_EQ(Text(Edit127_TF_T8_1), "0.123457 2");
  EXPECT_EQ(gl_slip_dp[0], 0.1234567891);
  LocksBalanced();
}

// A run the inputs refuse says why, writes nothing and leaves its button as it was; without
// the pore pressure of the page it says to compute it first.
TEST_F(SlipProbabilityPage, RefusedRunsSayWhyAndWriteNothing) {
  Open(2);
  Page(8);
  auto refused = [&](const char* message) {
    SCOPED_TRACE(message);
    Host().errorMessages.clear();
    Press(Calculate82_BTN_T8_1);
    ASSERT_EQ(Host().errorMessages.size(), 1u);
    EXPECT_EQ(Host().errorMessages[0], message);
    EXPECT_EQ(Text(Calculate82_BTN_T8_1), "Calculate");
    EXPECT_TRUE(IsSensitive(Calculate82_BTN_T8_1));
    EXPECT_LT(Host().data.FindVar("Pslip_1"), 0);
    EXPECT_LT(Host().data.FindVar("dPc_P50"), 0);
  };
  refused("The pore-pressure variable 'Pp' does not exist: compute the pore pressure first.");
  // Pp of the page from a model variable.
  Pick(SL81_SLST_T8_1, 3);
  Type(Edit93_TF_T8_1, "XX Stress");
  Toggle(Toggle81_TOG_T8_1, true);
  Press(Calculate8_BTN_T8_1);
  ASSERT_GE(Host().data.FindVar("Pp"), 0);
  Type(Edit125_TF_T8_1, "0");
  refused("The number of samples must lie within 1 to 1000000.");
  Type(Edit125_TF_T8_1, "10");
  Type(Edit124_TF_T8_1, "1.5");
  refused("The Biot coefficient must lie within (0, 1].");
  Type(Edit124_TF_T8_1, "1");
  Pick(SL101_SLST_T8_1, 2);
  Type(Edit101_TF_T8_1, "35");
  Type(Edit111_TF_T8_1, "25");
  refused("The friction angle: the lower bound 35 lies above the upper bound 25.");
  // Put right, it runs.
  Type(Edit111_TF_T8_1, "40");
  Host().errorMessages.clear();
  Press(Calculate82_BTN_T8_1);
  EXPECT_TRUE(Host().errorMessages.empty());
  EXPECT_GE(Host().data.FindVar("Pslip_1"), 0);
  EXPECT_EQ(Text(Calculate82_BTN_T8_1), "Calculate");
  LocksBalanced();
}

// Both Calculate buttons of page 8 refuse a data set other than the one the dialog was filled
// from, as every other page does.
TEST_F(SlipProbabilityPage, BothCalculateButtonsRefuseAnotherDataSet) {
  Open(2);
  Page(8);
  Toggle(Toggle81_TOG_T8_1, true);
  Host().data.zones[1].name = "Another step";
  for (int32_t button : {Calculate8_BTN_T8_1, Calculate82_BTN_T8_1}) {
    Host().errorMessages.clear();
    Press(button);
    ASSERT_EQ(Host().errorMessages.size(), 1u);
    EXPECT_EQ(Host().errorMessages[0],
              "The data set has changed since the dialog was opened. Close the dialog and open "
              "it again!");
  }
  EXPECT_LT(Host().data.FindVar("Pp"), 0);
  LocksBalanced();
}

// Closing saves what the frame shows; opening again (with the layout whose folder holds the
// file) shows it.
TEST_F(SlipProbabilityPage, ClosingSavesTheFrameAndOpeningShowsIt) {
  Host().currentLayout = (dir / "job.lay").string();
  Open(2);
  Page(8);
  Pick(SL104_SLST_T8_1, 3);
  Type(Edit104_TF_T8_1, "0.5");
  Type(Edit114_TF_T8_1, "1.5");
  Type(Edit125_TF_T8_1, "5000");
  Type(Edit127_TF_T8_1, "0.5 1");
  Toggle(Toggle102_TOG_T8_1, false);
  Toggle(Toggle104_TOG_T8_1, true);
  Close();
  ResetParameterSet();
  EXPECT_EQ(gl_slip_samples, 1000);
  PickMenu();
  Page(8);
  EXPECT_EQ(C(SL104_SLST_T8_1).selection, 3);
  EXPECT_EQ(Text(Edit104_TF_T8_1), "   0.500");
  EXPECT_EQ(Text(Edit114_TF_T8_1), "   1.500");
  EXPECT_EQ(Text(Edit125_TF_T8_1), "5000");
  EXPECT_EQ(Text(Edit127_TF_T8_1), "0.5 1");
  EXPECT_FALSE(C(Toggle102_TOG_T8_1).toggleOn);
  EXPECT_TRUE(C(Toggle104_TOG_T8_1).toggleOn);
  EXPECT_TRUE(C(Toggle101_TOG_T8_1).toggleOn);
  Close();
  LocksBalanced();
}

}  // namespace
