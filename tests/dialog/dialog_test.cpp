// The interactive add-on through the host: registration, launch checks, opening and closing,
// reading and showing the pages with their normalisations and sensitivity rules.
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <regex>

#include "gui/dialog_callbacks.h"
#include "gui/main.h"
#include "gui/settings_store.h"
#include "kernels/numerics.h"
#include "tests/support/dialog_fixture.h"

using minihost::Gui;
using minihost::Host;

namespace {

class RegistrationTest : public guitest::DialogFixture {};

TEST_F(RegistrationTest, RegistersNameVersionMacroListenerAndMenu) {
  ASSERT_EQ(Host().addOns.size(), 1u);
  const minihost::RegisteredAddOn& a = Host().addOns[0];
  EXPECT_EQ(a.hostVersion, 110);
  EXPECT_EQ(a.name, "Sabrevane");
  EXPECT_TRUE(std::regex_match(
      a.versionText,
      std::regex(
          R"(V1\.2\(2019\.1\.0\.99403\)(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123][0-9] [0-9]{4})")))
      << a.versionText;
  EXPECT_EQ(a.author, SABRE_AUTHOR);
  ASSERT_EQ(Host().macroCommands.size(), 1u);
  EXPECT_EQ(Host().macroCommands[0].addOnId, "Sabrevane");
  ASSERT_EQ(Host().stateListeners.size(), 1u);
  EXPECT_EQ(Host().stateListeners[0].mode, 2);
  EXPECT_EQ(Host().stateListeners[0].api, 1);
  ASSERT_EQ(Host().menuEntries.size(), 1u);
  EXPECT_EQ(Host().menuEntries[0].path, "Tools");
  EXPECT_EQ(Host().menuEntries[0].label, "Sabrevane");
  EXPECT_EQ(Host().menuEntries[0].mnemonic, '\0');
  EXPECT_EQ(Host().argListsAllocated, Host().argListsReleased);
  EXPECT_EQ(Dialog1Manager, kTecGUIBadId);  // no dialog until the menu is picked
  LocksBalanced();
}

TEST_F(RegistrationTest, MacroCommandsAreAcceptedAndChangeNothing) {
  char text[] = "cfs, 1, 2, 3";
  char* errMsg = nullptr;
  EXPECT_TRUE(Host().macroCommands[0].callback(text, &errMsg));
  EXPECT_EQ(errMsg, nullptr);
  EXPECT_STREQ(text, "cfs, 1, 2, 3");
  EXPECT_EQ(gl_xyz_dir[0], 90);
  EXPECT_TRUE(Host().errorMessages.empty());
  LocksBalanced();
}

class LaunchTest : public guitest::DialogFixture {};

TEST_F(LaunchTest, FailedChecksShowTheirMessageAndOpenNoDialog) {
  struct Case {
    const char* what;
    int steps;
    std::vector<std::string> drop;
    ZoneType_e firstType;
    const char* message;
  };
  const Case cases[] = {
      {"no data", 0, {}, ZoneType_FEBrick, "No data are available. Load a model first!"},
      {"zone 1 ordered, zone 2 bricks",
       2,
       {},
       ZoneType_Ordered,
       "A 3D Finite Element model must be loaded."},
      {"no Y",
       1,
       {"Y"},
       ZoneType_FEBrick,
       "Model-coordinates X or Y or Z are missing in the data set! "},
      {"no XY Stress",
       1,
       {"XY Stress"},
       ZoneType_FEBrick,
       "At least one stress component is missing in the data set! "},
      {"no Z Displacement",
       1,
       {"Z Displacement"},
       ZoneType_FEBrick,
       "At least one displacement component is missing in the data set! "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Host().data.Clear();
    Host().errorMessages.clear();
    if (c.steps) guitest::MakeModel(c.steps, c.drop, c.firstType);
    PickMenu();
    ASSERT_EQ(Host().errorMessages.size(), 1u);
    EXPECT_EQ(Host().errorMessages[0], c.message);
    EXPECT_EQ(Dialog1Manager, kTecGUIBadId);
    EXPECT_TRUE(Gui().Items().empty());
    LocksBalanced();
  }
}

TEST_F(LaunchTest, SecondLaunchChecksAgainAndShowsTheSameDialog) {
  Open(2);
  const size_t items = Gui().Items().size();
  const int32_t dialog = Dialog1Manager;
  Close();
  EXPECT_FALSE(minihost::Gui().IsUp(dialog));
  PickMenu();
  EXPECT_TRUE(minihost::Gui().IsUp(dialog));
  EXPECT_EQ(Dialog1Manager, dialog);
  EXPECT_EQ(Gui().Items().size(), items);
  // A failed check while the dialog is up leaves it as it is.
  Host().data.Clear();
  PickMenu();
  EXPECT_EQ(Host().errorMessages.back(), "No data are available. Load a model first!");
  EXPECT_TRUE(minihost::Gui().IsUp(dialog));
  LocksBalanced();
}

class DialogTest : public guitest::DialogFixture {};

TEST_F(DialogTest, OpeningShowsTheInitialParameters) {
  Open(3);
  EXPECT_EQ(Text(Edit11_TF_T1_1), "  90.000");
  EXPECT_EQ(Text(Edit16_TF_T1_1), " -90.000");
  EXPECT_EQ(Text(Edit17_TF_T1_1), "-1.000e-06");
  EXPECT_EQ(Text(Edit18_TF_T1_1), " 1.000e+00");
  EXPECT_FALSE(IsSensitive(Edit15_TF_T1_1));
  EXPECT_FALSE(IsSensitive(Edit16_TF_T1_1));
  EXPECT_EQ(Text(Edit31_TF_T3_1), "  30.000");
  EXPECT_EQ(Text(Edit32_TF_T3_1), "  10.000");
  EXPECT_EQ(Text(Edit33_TF_T3_1), "   0.000");
  EXPECT_EQ(Text(Edit41_TF_T4_1), "  45.000");
  EXPECT_EQ(C(SL41_SLST_T4_1).items, (std::vector<std::string>{"Step 1", "Step 2", "Step 3"}));
  EXPECT_EQ(C(SL41_SLST_T4_1).selection, 1);
  // A fresh second zone of 1 stays 1 (only a slot below 1 becomes the last zone).
  EXPECT_EQ(C(SL42_SLST_T4_1).selection, 1);
  // All switches off: every "Calculate" that depends on them is insensitive.
  for (int32_t b :
       {Calculate11_BTN_T1_1, Calculate12_BTN_T1_1, Calculate2_BTN_T2_1, Calculate32_BTN_T3_1,
        Calculate4_BTN_T4_1, Calculate5_BTN_T5_1, Calculate61_BTN_T6_1, Calculate62_BTN_T6_1,
        Calculate71_BTN_T7_1, Calculate72_BTN_T7_1}) {
    EXPECT_FALSE(IsSensitive(b)) << Text(b);
  }
  for (int32_t b : {Load1_BTN_T1_1, Load3_BTN_T3_1, Calculate31_BTN_T3_1, Load61_BTN_T6_1,
                    Load71_BTN_T7_1, Load72_BTN_T7_1}) {
    EXPECT_TRUE(IsSensitive(b)) << Text(b);
  }
  EXPECT_FALSE(IsSensitive(SL41_SLST_T4_1));
  EXPECT_FALSE(IsSensitive(SL61_SLST_T6_1));
  EXPECT_FALSE(IsSensitive(Edit71_TF_T7_1));
  EXPECT_FALSE(IsSensitive(Edit73_TF_T7_1));
  EXPECT_EQ(gl_numZonesFEM, 3);
  LocksBalanced();
}

TEST_F(DialogTest, AxisFieldsKeepTheRemainderOf360WithTheSignTyped) {
  Open(2);
  struct Case {
    const char* typed;
    double stored;
    const char* shown;
  };
  const Case cases[] = {{"370", 10, "  10.000"}, {"-450", -90, " -90.000"},
                        {"450", 90, "  90.000"}, {"-30", -30, " -30.000"},
                        {"720", 0, "   0.000"},  {"abc", 0, "   0.000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(Edit11_TF_T1_1, c.typed);
    EXPECT_DOUBLE_EQ(gl_xyz_dir[0], c.stored);
    EXPECT_EQ(Text(Edit11_TF_T1_1), c.shown);
  }
  Type(Edit14_TF_T1_1, "-370");
  EXPECT_DOUBLE_EQ(gl_xyz_dir[3], -10);
  Type(Edit17_TF_T1_1, "-2e-6");
  EXPECT_DOUBLE_EQ(gl_stress_scale, -2e-6);
  EXPECT_EQ(Text(Edit17_TF_T1_1), "-2.000e-06");
}

// A field whose text is still the text the dialog wrote keeps its value exactly through page
// switches and into the settings file; a field the person edits is converted again.
TEST_F(DialogTest, TypedValuesAreKeptExactlyThroughPageSwitches) {
  Open(2);
  struct Case {
    int page;
    int32_t field;
    const char* typed;
    const double* stored;
    double value;
    const char* shown;
    int line, column;        // line and field of the settings file
    const char* savedField;  // the value as the settings file writes it
  };
  const Case cases[] = {
      {1, Edit17_TF_T1_1, "-1.23456e-6", &gl_stress_scale, -1.23456e-6, "-1.235e-06", 9, 0,
       " -1.23456000e-06"},
      {1, Edit11_TF_T1_1, "12.34567", &gl_xyz_dir[0], 12.34567, "  12.346", 7, 0,
       "  1.23456700e+01"},
      {3, Edit32_TF_T3_1, "0.0004", &gl_cohesion[0], 0.0004, "   0.000", 19, 1, "  4.00000000e-04"},
      {4, Edit44_TF_T4_1, "30.0004", &gl_friction[1], 30.0004, "  30.000", 27, 0,
       "  3.00004000e+01"},
  };
  for (const Case& c : cases) {
    Page(c.page);
    Type(c.field, c.typed);
  }
  for (int page : {2, 1, 3, 4, 5, 6, 7, 1}) Page(page);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The page switch rebuilds the frame, which may move an axis angle by an ulp.
    EXPECT_NEAR(*c.stored, c.value, 1e-14 * std::fabs(c.value));
    EXPECT_EQ(Text(c.field), c.shown);
  }
  Close();
#ifdef _WIN32
  // The settings key holds the doubles themselves: restored exactly.
  ResetParameterSet();
  Read_ini();
  for (const Case& c : cases)
    EXPECT_NEAR(*c.stored, c.value, 1e-14 * std::fabs(c.value)) << c.typed;
#else
  std::ifstream in(home / "Sabrevane.ini");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_GE(lines.size(), 27u);
  for (const Case& c : cases)
    EXPECT_EQ(lines[c.line - 1].substr(17 * c.column, 16), c.savedField) << c.typed;
#endif

  // An edit is converted with the field's format; typing the shown text again keeps the value.
  PickMenu();
  Type(Edit17_TF_T1_1, "-2.5e-6");
  EXPECT_EQ(gl_stress_scale, -2.5e-6);
  Type(Edit17_TF_T1_1, "-2.500e-06");
  Page(2);
  EXPECT_EQ(gl_stress_scale, -2.5e-6);
  LocksBalanced();
}

TEST_F(DialogTest, AdjustShowsTheFrameItBuilt) {
  Open(2);
  Type(Edit11_TF_T1_1, "30");
  Type(Edit13_TF_T1_1, "120");
  Type(Edit14_TF_T1_1, "0");
  Press(Adjust1_BTN_T1_1);
  // X and Y horizontal: Z = X x Y points straight down.
  EXPECT_EQ(Text(Edit16_TF_T1_1), "  90.000");
  EXPECT_NEAR(gl_rot[2][2], 1.0, 1e-12);
  EXPECT_NEAR(gl_rot_t[1][0], gl_rot[0][1], 1e-15);
  // Y is turned to be perpendicular to X, which stays as typed.
  Type(Edit13_TF_T1_1, "100");
  Page(2);
  EXPECT_EQ(Text(Edit11_TF_T1_1), "  30.000");
  EXPECT_EQ(Text(Edit13_TF_T1_1), " 120.000");
  LocksBalanced();
}

// Parallel or opposite axes are refused with a message naming both: the fields and the stored
// axes stay as they were, and so does the frame. Directions 0.02 degrees apart still make one.
TEST_F(DialogTest, ParallelOrOppositeAxesAreRefusedAndThePreviousFrameKept) {
  Open(2);
  struct Key {
    int32_t field;
    const char* text;
  };
  struct Case {
    const char* what;
    double base[4];  // X trend, X plunge, Y trend, Y plunge: a frame built first
    std::vector<Key> keys;
    const char* message;  // for the last key; "" when it is accepted
  };
  auto msg = [](const char* x, const char* y) {
    return "The X axis (" + std::string(x) + ") and the Y axis (" + y +
           ") are parallel or opposite (within 0.01 degrees) and define no frame. The previous "
           "axes are kept.";
  };
  const std::string m1 = msg("trend 45, plunge 0", "trend 225, plunge 0");
  const std::string m2 = msg("trend 90, plunge 0", "trend 270, plunge 0");
  const std::string m3 = msg("trend 0, plunge 90", "trend 45, plunge 90");
  const std::string m4 = msg("trend 0, plunge 90", "trend 0, plunge -90");
  const std::string m5 = msg("trend 30, plunge 10", "trend 30.005, plunge 10");
  const Case cases[] = {
      {"opposite", {45, 0, 135, 0}, {{Edit13_TF_T1_1, "225"}}, m1.c_str()},
      {"opposite east-west", {90, 0, 0, 0}, {{Edit13_TF_T1_1, "270"}}, m2.c_str()},
      {"both vertical", {0, 90, 45, 0}, {{Edit14_TF_T1_1, "90"}}, m3.c_str()},
      {"vertical down and up", {0, 90, 0, 0}, {{Edit14_TF_T1_1, "-90"}}, m4.c_str()},
      {"nearly parallel",
       {30, 10, 120, 0},
       {{Edit13_TF_T1_1, "30.005"}, {Edit14_TF_T1_1, "10"}},
       m5.c_str()},
      {"0.02 degrees apart", {30, 0, 120, 0}, {{Edit13_TF_T1_1, "30.02"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Page(1);
    for (int i = 0; i < 4; ++i) gl_xyz_dir[i] = c.base[i];
    Set_Dlg_Tab1();
    Press(Adjust1_BTN_T1_1);
    for (size_t k = 0; k + 1 < c.keys.size(); ++k) Type(c.keys[k].field, c.keys[k].text);
    Host().errorMessages.clear();
    double axes[6], rot[3][3];
    std::memcpy(axes, gl_xyz_dir, sizeof axes);
    std::vector<std::string> shown;
    for (int32_t f : {Edit11_TF_T1_1, Edit12_TF_T1_1, Edit13_TF_T1_1, Edit14_TF_T1_1})
      shown.push_back(Text(f));
    Type(c.keys.back().field, c.keys.back().text);
    if (*c.message == '\0') {
      EXPECT_TRUE(Host().errorMessages.empty());
      Press(Adjust1_BTN_T1_1);
      // An orthonormal frame: X stays, Y is turned perpendicular to it.
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          double sum = 0;
          for (int k = 0; k < 3; ++k) sum += gl_rot[k][i] * gl_rot[k][j];
          EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-12);
        }
      continue;
    }
    EXPECT_EQ(Host().errorMessages, std::vector<std::string>{c.message});
    for (int i = 0; i < 6; ++i) EXPECT_EQ(gl_xyz_dir[i], axes[i]) << i;
    int i = 0;
    for (int32_t f : {Edit11_TF_T1_1, Edit12_TF_T1_1, Edit13_TF_T1_1, Edit14_TF_T1_1})
      EXPECT_EQ(Text(f), shown[i++]);
    // Adjust and a page switch build the frame of the axes stored before the refused key.
    double frameOf[6];
    std::memcpy(frameOf, axes, sizeof frameOf);
    adjust_sys(frameOf, rot);
    Press(Adjust1_BTN_T1_1);
    Page(2);
    EXPECT_EQ(Host().errorMessages.size(), 1u);
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(gl_rot[r][k], rot[r][k], 1e-12);
  }
  LocksBalanced();
}

TEST_F(DialogTest, MaterialFieldsStoreAbsoluteValues) {
  Open(2);
  Page(3);
  Type(Edit31_TF_T3_1, "-30");
  EXPECT_EQ(gl_friction[0], 30);
  EXPECT_EQ(Text(Edit31_TF_T3_1), "  30.000");
  Type(Edit33_TF_T3_1, "-1.5");
  EXPECT_EQ(gl_tension[0], 1.5);
  Page(4);
  Type(Edit45_TF_T4_1, "-12");
  EXPECT_EQ(gl_cohesion[1], 12);
  Type(Edit41_TF_T4_1, "-20");  // strike keeps its sign
  EXPECT_EQ(gl_strike[0], -20);
  Page(5);
  Type(Edit54_TF_T5_1, "-25");
  EXPECT_EQ(gl_friction[2], 25);
  Page(7);
  Toggle(Toggle73_TOG_T7_1, true);
  Type(Edit73_TF_T7_1, "-4");
  EXPECT_EQ(gl_tension[3], 4);
  EXPECT_EQ(Text(Edit73_TF_T7_1), "   4.000");
}

TEST_F(DialogTest, OneZoneModelForcesTheStepSwitchesOff) {
  // Saved settings with every step and cumulative switch on, beside the current layout.
  for (int t : {41, 42, 43, 51, 52, 53}) gl_toggle[t] = 1;
#ifdef _WIN32
  Write_ini();  // the settings key
#else
  write_txt_ini((dir / "Sabrevane.ini").string());
#endif
  ResetParameterSet();
  Host().currentLayout = (dir / "job.lay").string();
  Open(1);
  for (int t : {42, 43, 52, 53}) EXPECT_EQ(gl_toggle[t], 0) << t;
  EXPECT_EQ(gl_toggle[41], 1);
  EXPECT_EQ(gl_toggle[51], 1);
  for (int32_t h : {Toggle42_TOG_T4_1, Toggle43_TOG_T4_1, Toggle52_TOG_T5_1, Toggle53_TOG_T5_1}) {
    EXPECT_FALSE(C(h).toggleOn) << Text(h);
    EXPECT_FALSE(IsSensitive(h)) << Text(h);
  }
  EXPECT_TRUE(IsSensitive(Calculate4_BTN_T4_1));
  EXPECT_FALSE(IsSensitive(SL41_SLST_T4_1));
  EXPECT_FALSE(IsSensitive(SL51_SLST_T5_1));
  // With two zones the same switches stay on and can be used (no layout: nothing restored).
  Close();
  Host().currentLayout.clear();
#ifdef _WIN32
  settingskey::Remove();  // the Windows store restores whatever the layout
#endif
  Host().data.Clear();
  for (int t : {42, 43, 52, 53}) gl_toggle[t] = 1;
  Open(2);
  for (int32_t h : {Toggle42_TOG_T4_1, Toggle43_TOG_T4_1, Toggle52_TOG_T5_1, Toggle53_TOG_T5_1}) {
    EXPECT_TRUE(C(h).toggleOn) << Text(h);
    EXPECT_TRUE(IsSensitive(h)) << Text(h);
  }
  EXPECT_TRUE(IsSensitive(SL41_SLST_T4_1));
  EXPECT_TRUE(IsSensitive(SL52_SLST_T5_1));
}

TEST_F(DialogTest, ZoneSlotsAreClampedToTheModel) {
  gl_firstZone[0] = 5;
  gl_secondZone[0] = 0;
  gl_firstZone[1] = -3;
  gl_secondZone[1] = 7;
  Open(3);
  EXPECT_EQ(gl_firstZone[0], 3);
  EXPECT_EQ(gl_secondZone[0], 3);
  EXPECT_EQ(gl_firstZone[1], 1);
  EXPECT_EQ(gl_secondZone[1], 3);
  EXPECT_EQ(C(SL41_SLST_T4_1).selection, 3);
  EXPECT_EQ(C(SL41_SLST_T4_1).topItem, 3);
  EXPECT_EQ(C(SL42_SLST_T4_1).selection, 3);
  EXPECT_EQ(C(SL51_SLST_T5_1).selection, 1);
  EXPECT_EQ(C(SL52_SLST_T5_1).selection, 3);
}

TEST_F(DialogTest, ZoneListsStoreTheirSelection) {
  Open(3);
  Page(4);
  Toggle(Toggle43_TOG_T4_1, true);
  EXPECT_TRUE(IsSensitive(SL41_SLST_T4_1));
  Pick(SL41_SLST_T4_1, 2);
  Pick(SL42_SLST_T4_1, 3);
  EXPECT_EQ(gl_firstZone[0], 2);
  EXPECT_EQ(gl_secondZone[0], 3);
  EXPECT_EQ(C(SL42_SLST_T4_1).topItem, 3);
  Toggle(Toggle43_TOG_T4_1, false);
  EXPECT_FALSE(IsSensitive(SL41_SLST_T4_1));
  EXPECT_FALSE(IsSensitive(SL42_SLST_T4_1));
  EXPECT_EQ(gl_firstZone[0], 2);  // the page read takes the selection shown
  Page(5);
  Toggle(Toggle53_TOG_T5_1, true);
  Pick(SL52_SLST_T5_1, 2);
  EXPECT_EQ(gl_secondZone[1], 2);
  EXPECT_EQ(gl_secondZone[0], 3);
}

TEST_F(DialogTest, SwitchesDecideWhichCalculateIsSensitive) {
  Open(2);
  Toggle(Toggle12_TOG_T1_1, true);
  EXPECT_TRUE(IsSensitive(Calculate11_BTN_T1_1));
  EXPECT_EQ(gl_toggle[12], 1);
  Toggle(Toggle12_TOG_T1_1, false);
  EXPECT_FALSE(IsSensitive(Calculate11_BTN_T1_1));
  Page(2);
  Toggle(Toggle29_TOG_T2_1, true);
  EXPECT_TRUE(IsSensitive(Calculate2_BTN_T2_1));
  Page(4);
  Toggle(Toggle42_TOG_T4_1, true);
  EXPECT_TRUE(IsSensitive(Calculate4_BTN_T4_1));
  EXPECT_FALSE(IsSensitive(SL41_SLST_T4_1));
  Page(5);
  Toggle(Toggle51_TOG_T5_1, true);
  EXPECT_TRUE(IsSensitive(Calculate5_BTN_T5_1));
  Page(7);
  Toggle(Toggle72_TOG_T7_1, true);
  EXPECT_TRUE(IsSensitive(Edit71_TF_T7_1));
  EXPECT_TRUE(IsSensitive(Edit72_TF_T7_1));
  EXPECT_FALSE(IsSensitive(Edit73_TF_T7_1));
  Toggle(Toggle73_TOG_T7_1, true);
  EXPECT_TRUE(IsSensitive(Edit73_TF_T7_1));
  Toggle(Toggle72_TOG_T7_1, false);
  EXPECT_TRUE(IsSensitive(Edit71_TF_T7_1));  // Coulomb failure stress needs them too
  // The effective results of the surface alone take the page's three strengths as well.
  Toggle(Toggle73_TOG_T7_1, false);
  EXPECT_FALSE(IsSensitive(Edit71_TF_T7_1));
  Toggle(Toggle74_TOG_T7_1, true);
  for (int32_t field : {Edit71_TF_T7_1, Edit72_TF_T7_1, Edit73_TF_T7_1})
    EXPECT_TRUE(IsSensitive(field)) << Text(field);
  LocksBalanced();
}

TEST_F(DialogTest, PageSwitchReturnsFilePagesToNotLoaded) {
  Open(2);
  // The state after successful loads on every file page.
  for (int32_t b :
       {Calculate12_BTN_T1_1, Calculate32_BTN_T3_1, Calculate61_BTN_T6_1, Calculate71_BTN_T7_1}) {
    TecGUISetSensitivity(b, true);
  }
  for (int32_t b :
       {Load3_BTN_T3_1, Calculate31_BTN_T3_1, Load61_BTN_T6_1, Load71_BTN_T7_1, Load72_BTN_T7_1}) {
    TecGUISetSensitivity(b, false);
  }
  Page(6);
  for (int32_t b : {Calculate12_BTN_T1_1, Calculate32_BTN_T3_1, Calculate61_BTN_T6_1,
                    Calculate71_BTN_T7_1, Calculate72_BTN_T7_1}) {
    EXPECT_FALSE(IsSensitive(b));
  }
  for (int32_t b : {Load1_BTN_T1_1, Load3_BTN_T3_1, Calculate31_BTN_T3_1, Load61_BTN_T6_1,
                    Load71_BTN_T7_1, Load72_BTN_T7_1}) {
    EXPECT_TRUE(IsSensitive(b));
  }
  // An edit on page 3 returns it to not loaded as well.
  TecGUISetSensitivity(Calculate32_BTN_T3_1, true);
  TecGUISetSensitivity(Load3_BTN_T3_1, false);
  Page(3);
  TecGUISetSensitivity(Calculate32_BTN_T3_1, true);
  TecGUISetSensitivity(Load3_BTN_T3_1, false);
  Type(Edit32_TF_T3_1, "12");
  EXPECT_FALSE(IsSensitive(Calculate32_BTN_T3_1));
  EXPECT_TRUE(IsSensitive(Load3_BTN_T3_1));
  EXPECT_TRUE(IsSensitive(Calculate31_BTN_T3_1));
}

TEST_F(DialogTest, PageSwitchReadsEveryPage) {
  Open(2);
  // Fields hold texts not yet committed (the host delivers them on commit); a page switch
  // still reads every page.
  Gui().Find(Edit31_TF_T3_1)->text = "-33";
  Gui().Find(Edit12_TF_T1_1)->text = "365";
  Page(2);
  EXPECT_EQ(gl_friction[0], 33);
  EXPECT_DOUBLE_EQ(gl_xyz_dir[1], 5);
  EXPECT_EQ(Text(Edit31_TF_T3_1), "  33.000");
  LocksBalanced();
}

TEST_F(DialogTest, EveryCallbackRunsInsideTheAddOnLock) {
  Open(2);
  // The host calls each callback of the dialog; every one but that of "Load topography" takes
  // the add-on lock with the add-on's handle and gives it back.
  auto locksOf = [&](const std::function<void()>& call) {
    Host().addOnLocks.clear();
    call();
    EXPECT_EQ(Host().addOnLockDepth, 0);
    return Host().addOnLocks;
  };
  auto expectLocked = [&](const std::string& what, const std::vector<AddOn_pa>& locks) {
    ASSERT_FALSE(locks.empty()) << what << " runs without the add-on lock";
    for (AddOn_pa a : locks) EXPECT_EQ(a, AddOnID) << what;
  };
  int callbacks = 0;
  const std::vector<minihost::Control> items = Gui().Items();  // callbacks may change them
  for (const minihost::Control& c : items) {
    const std::string what = std::string(minihost::KindName(c.kind)) + " " +
                             std::to_string(c.number) + " \"" + c.text + "\" on page " +
                             std::to_string(Gui().PageNumberOf(c));
    const int32_t one = 1;
    if (c.kind == minihost::ControlKind::Button && c.voidCallback) {
      const std::vector<AddOn_pa> locks = locksOf(c.voidCallback);
      if (c.handle == Load1_BTN_T1_1) {
        EXPECT_TRUE(locks.empty()) << what;
      } else {
        expectLocked(what, locks);
      }
    } else if (c.kind == minihost::ControlKind::TextField && c.textCallback) {
      expectLocked(what, locksOf([&] { EXPECT_NE(c.textCallback(c.text.c_str()), 0) << what; }));
    } else if (c.intCallback) {  // toggles, lists, the tab control's page activation
      expectLocked(what, locksOf([&] { c.intCallback(&one); }));
      if (c.deactivateCallback) expectLocked(what, locksOf([&] { c.deactivateCallback(&one); }));
    } else {
      continue;
    }
    ++callbacks;
  }
  // 17 buttons, 24 text fields, 22 toggles, 6 lists and the tab control; page 8 adds a button,
  // 13 text fields, 8 toggles and 4 lists, pages 6 and 7 three toggles; the probability of
  // slip on page 8 a button, 24 text fields, 4 toggles and 9 lists.
  EXPECT_EQ(callbacks, 17 + 24 + 22 + 6 + 1 + 1 + 13 + 8 + 4 + 3 + 1 + 24 + 4 + 9);
  const minihost::Control& dialog = C(Dialog1Manager);
  expectLocked("dialog initialisation", locksOf(dialog.voidCallback));
  char command[] = "anything";
  char* errMsg = nullptr;
  expectLocked("macro command",
               locksOf([&] { EXPECT_TRUE(Host().macroCommands[0].callback(command, &errMsg)); }));
  expectLocked("menu", locksOf(Host().menuEntries[0].callback));
  expectLocked("dialog close", locksOf(dialog.closeCallback));
  EXPECT_FALSE(minihost::Gui().IsUp(Dialog1Manager));
  LocksBalanced();
}

TEST_F(DialogTest, ClosingSavesTheSettingsAndKeepsTheDialog) {
  Open(2);
  Page(4);
  Type(Edit42_TF_T4_1, "60");
  const size_t items = Gui().Items().size();
  Close();
  EXPECT_FALSE(minihost::Gui().IsUp(Dialog1Manager));
  EXPECT_EQ(Gui().Items().size(), items);
  EXPECT_EQ(gl_numZonesFEM_arr, nullptr);
#ifdef _WIN32
  EXPECT_EQ(settingskey::Double(L"dip0"), 60.0);
#else
  std::ifstream in(home / "Sabrevane.ini");
  ASSERT_TRUE(in.good());
  std::string line;
  for (int i = 0; i < 25; ++i) std::getline(in, line);
  EXPECT_EQ(line, "  4.50000000e+01   6.00000000e+01   0.00000000e+00");
#endif
  LocksBalanced();
}

}  // namespace

namespace {

class PorePressurePage : public guitest::DialogFixture {};

// Page 8 follows the rules of page 4: the fields of the chosen source only, the plane with the
// results on a plane, "Calculate" with a switch on; a refused run shows its message and leaves
// the button as it was.
TEST_F(PorePressurePage, SensitivityAndMessagesAsOnTheCfsPage) {
  Open(2);
  Page(8);
  EXPECT_FALSE(IsSensitive(Calculate8_BTN_T8_1));
  EXPECT_TRUE(IsSensitive(Edit81_TF_T8_1));   // water density: hydrostatic
  EXPECT_FALSE(IsSensitive(Edit83_TF_T8_1));  // gradient
  EXPECT_FALSE(IsSensitive(Edit93_TF_T8_1));  // variable name
  EXPECT_FALSE(IsSensitive(Edit87_TF_T8_1));  // strike: no result on a plane yet
  Pick(SL81_SLST_T8_1, 3);
  EXPECT_EQ(gl_pore_source, 2);
  EXPECT_FALSE(IsSensitive(Edit81_TF_T8_1));
  EXPECT_TRUE(IsSensitive(Edit85_TF_T8_1));
  EXPECT_TRUE(IsSensitive(Edit93_TF_T8_1));
  Type(Edit93_TF_T8_1, "  POR ");
  EXPECT_STREQ(gl_PoreVarName, "POR");
  Toggle(Toggle85_TOG_T8_1, true);
  EXPECT_EQ(gl_toggle[kTogCriticalChange], 1);
  EXPECT_TRUE(IsSensitive(Calculate8_BTN_T8_1));
  EXPECT_TRUE(IsSensitive(Edit87_TF_T8_1));
  EXPECT_FALSE(IsSensitive(Edit89_TF_T8_1));  // the rake only with CFS_eff
  Toggle(Toggle83_TOG_T8_1, true);
  EXPECT_TRUE(IsSensitive(Edit89_TF_T8_1));
  Type(Edit86_TF_T8_1, "1.5");
  EXPECT_EQ(gl_biot, 1.5);
  Press(Calculate8_BTN_T8_1);
  ASSERT_FALSE(minihost::Host().errorMessages.empty());
  EXPECT_EQ(minihost::Host().errorMessages.back(),
            "The Biot coefficient must be greater than 0 and at most 1!");
  EXPECT_EQ(Text(Calculate8_BTN_T8_1), "Calculate");
  EXPECT_TRUE(IsSensitive(Calculate8_BTN_T8_1));
  EXPECT_EQ(minihost::Host().data.FindVar("dPc"), -1);
  LocksBalanced();
}

}  // namespace
