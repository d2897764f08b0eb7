// Each page's load and calculate cycle through the dialog, on the demo model with its input
// files: the buttons while a computation runs and after it ends, after a successful load, a
// cancelled file dialog and a failure.
#include <cstring>

#include "gui/dialog_callbacks.h"
#include "minihost/demo.h"
#include "tests/support/dialog_fixture.h"

using minihost::Gui;
using minihost::Host;

namespace {

// The button a test watches, and how it looked at each state change the computation signalled
// while it ran.
int32_t watched = kTecGUIBadId;
std::vector<std::string> seen;

std::string Looks(int32_t button) {
  const minihost::Control* c = Gui().Find(button);
  return c->text + (c->sensitive ? "" : " (insensitive)");
}

void Watch(StateChange_e, Set_pa) {
  if (watched != kTecGUIBadId) seen.push_back(Looks(watched));
}

class ProtocolTest : public guitest::DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    minihost::DemoOptions options;
    options.size = 4;
    options.steps = 3;
    minihost::BuildDemoDataSet(options, &Host().data);
    files = dir / "files";
    guitest::fs::create_directory(files);
    std::string error;
    ASSERT_TRUE(minihost::WriteDemoInputs(options, files.string(), &error)) << error;
    minihost::StateListener listener;
    listener.callback = Watch;
    Host().stateListeners.push_back(listener);
    watched = kTecGUIBadId;
    seen.clear();
    PickMenu();
    ASSERT_TRUE(minihost::Gui().IsUp(Dialog1Manager));
  }

  std::string File(const char* name) { return (files / name).string(); }
  std::string Write(const char* name, const std::string& text) {
    const std::string path = (files / name).string();
    testsupport::WriteFile(path, text);
    return path;
  }
  void AnswerFile(const std::string& path) { Host().fileDialogAnswers.push_back({true, path}); }
  void CancelFile() { Host().fileDialogAnswers.push_back({false, ""}); }
  bool HasVar(const char* name) { return TecUtilVarGetNumByName(name) != 0; }
  // Presses a "Calculate" and records how it looked while the computation ran.
  void Run(int32_t button) {
    watched = button;
    seen.clear();
    Press(button);
    watched = kTecGUIBadId;
  }
  void ExpectSeenOnly(const std::string& looks) {
    ASSERT_FALSE(seen.empty()) << "the computation signalled no change";
    for (const std::string& s : seen) EXPECT_EQ(s, looks);
  }

  guitest::fs::path files;
};

TEST_F(ProtocolTest, GeoCoordinates) {
  Toggle(Toggle11_TOG_T1_1, true);
  Toggle(Toggle13_TOG_T1_1, true);
  Run(Calculate11_BTN_T1_1);
  ExpectSeenOnly("Running");  // stays sensitive while it runs
  EXPECT_EQ(Looks(Calculate11_BTN_T1_1), "Calculate");
  EXPECT_TRUE(HasVar("N Coordinate"));
  EXPECT_FALSE(HasVar("E Coordinate"));
  EXPECT_TRUE(HasVar("V Coordinate"));
  EXPECT_TRUE(Host().errorMessages.empty());
  LocksBalanced();
}

TEST_F(ProtocolTest, TrueVerticalDepthLoadCancelSwitchAndFailure) {
  // Cancel: nothing changes and nothing is reported.
  CancelFile();
  Press(Load1_BTN_T1_1);
  EXPECT_EQ(Host().fileDialogTitles.back(), "DEM (surface nodes)");
  EXPECT_STREQ(gl_FileName, "");
  EXPECT_EQ(Looks(Calculate12_BTN_T1_1), "Calculate (insensitive)");
  EXPECT_TRUE(Host().errorMessages.empty());
  // A load makes the TVD "Calculate" sensitive; a page switch takes that back.
  AnswerFile(File("topography.txt"));
  Press(Load1_BTN_T1_1);
  EXPECT_EQ(Looks(Calculate12_BTN_T1_1), "Calculate");
  EXPECT_GT(gl_numNodesDEM, 0);
  Page(2);
  Page(1);
  EXPECT_EQ(Looks(Calculate12_BTN_T1_1), "Calculate (insensitive)");
  // Load again and compute.
  AnswerFile(File("topography.txt"));
  Press(Load1_BTN_T1_1);
  Run(Calculate12_BTN_T1_1);
  ExpectSeenOnly("Running (insensitive)");
  EXPECT_EQ(Looks(Calculate12_BTN_T1_1), "Calculate");  // page 1 stays loaded
  EXPECT_TRUE(IsSensitive(Load1_BTN_T1_1));
  EXPECT_TRUE(HasVar("TVD"));
  EXPECT_TRUE(Host().errorMessages.empty());
  // A topography node the model does not have.
  AnswerFile(Write("bad_topography.txt", "*NODE\n999999, 0, 0, 0\n"));
  Press(Load1_BTN_T1_1);
  Press(Calculate12_BTN_T1_1);
  ASSERT_EQ(Host().errorMessages.size(), 1u);
  EXPECT_EQ(Host().errorMessages[0], "Node 999999 is missing in the FE model!");
  EXPECT_EQ(Looks(Calculate12_BTN_T1_1), "Calculate");
  EXPECT_TRUE(IsSensitive(Load1_BTN_T1_1));
  LocksBalanced();
}

TEST_F(ProtocolTest, LoadsRefuseAPathLongerThanTheirBuffer) {
  struct Case {
    int page;
    int32_t load, calculate;
  };
  const Case cases[] = {{1, Load1_BTN_T1_1, Calculate12_BTN_T1_1},
                        {3, Load3_BTN_T3_1, Calculate32_BTN_T3_1},
                        {6, Load61_BTN_T6_1, Calculate61_BTN_T6_1},
                        {7, Load71_BTN_T7_1, Calculate71_BTN_T7_1},
                        {7, Load72_BTN_T7_1, Calculate72_BTN_T7_1}};
  // 1024 characters: one more than the file-name buffers hold.
  const std::string tooLong = "/" + std::string(1023, 'a');
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.load) + " on page " + std::to_string(c.page));
    Page(c.page);
    std::strcpy(gl_FileName, "earlier.txt");
    Host().errorMessages.clear();
    AnswerFile(tooLong);
    Press(c.load);
    ASSERT_EQ(Host().errorMessages.size(), 1u);
    EXPECT_NE(Host().errorMessages[0].find("1023"), std::string::npos);
    // Not cut to another name: the name of the earlier load stays and the page stays not
    // loaded.
    EXPECT_STREQ(gl_FileName, "earlier.txt");
    EXPECT_FALSE(IsSensitive(c.calculate));
    EXPECT_TRUE(IsSensitive(c.load));
  }
  LocksBalanced();
}

// After a successful load, a cancelled choice and then a file that does not count leave that
// load in force: its name and count stay and its "Calculate" computes from the file counted.
// The loads of pages 3, 6 and 7 make their button insensitive once loaded; the second and
// third loads call the button's callback as a press would.
TEST_F(ProtocolTest, CancelledOrUncountedLoadKeepsTheLastGoodLoad) {
  struct Case {
    int page;
    int32_t load, calculate;
    void (*pressLoad)();
    const char* good;
    const int64_t* count;
    const char* result;  // a variable the computation creates; "" for surface zones
  };
  const Case cases[] = {
      {1, Load1_BTN_T1_1, Calculate12_BTN_T1_1, Load1_BTN_T1_1_CB, "topography.txt",
       &gl_numNodesDEM, "TVD"},
      {3, Load3_BTN_T3_1, Calculate32_BTN_T3_1, Load3_BTN_T3_1_CB, "materials.txt", &gl_numMat,
       "FP"},
      {6, Load61_BTN_T6_1, Calculate61_BTN_T6_1, Load61_BTN_T6_1_CB, "footwall.txt",
       &gl_numNodesFault, ""},
      {7, Load71_BTN_T7_1, Calculate71_BTN_T7_1, Load71_BTN_T7_1_CB, "synthetic_fault.txt",
       &gl_numNodesFault, ""},
      {7, Load72_BTN_T7_1, Calculate72_BTN_T7_1, Load72_BTN_T7_1_CB, "well.txt",
       &gl_numNodesPolyline, ""},
  };
  const std::string bad = Write("not_counted.txt", "*NAME\nthis is not an input file\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.good);
    Page(c.page);
    AnswerFile(File(c.good));
    Press(c.load);
    ASSERT_EQ(Looks(c.calculate), "Calculate");
    const std::string name = gl_FileName;
    const int64_t count = *c.count;
    const std::string surface = gl_FaultName, polyline = gl_PolylineName;
    ASSERT_GT(count, 0);

    CancelFile();
    c.pressLoad();
    EXPECT_EQ(gl_FileName, name);
    EXPECT_EQ(*c.count, count);
    EXPECT_TRUE(Host().errorMessages.empty());
    EXPECT_EQ(Looks(c.calculate), "Calculate");

    AnswerFile(bad);
    c.pressLoad();
    EXPECT_EQ(Host().errorMessages.size(), 1u);  // the load says why
    EXPECT_EQ(gl_FileName, name);
    EXPECT_EQ(gl_FaultName, surface);
    EXPECT_EQ(gl_PolylineName, polyline);
    EXPECT_EQ(*c.count, count);
    EXPECT_EQ(Looks(c.calculate), "Calculate");

    Host().errorMessages.clear();
    const int32_t zones = TecUtilDataSetGetNumZones();
    Press(c.calculate);
    EXPECT_TRUE(Host().errorMessages.empty()) << Host().errorMessages.front();
    if (*c.result)
      EXPECT_TRUE(HasVar(c.result));
    else
      EXPECT_GT(TecUtilDataSetGetNumZones(), zones);
    Host().errorMessages.clear();
  }
  // A file that really changed between its load and "Calculate" is still reported.
  Page(1);
  AnswerFile(File("topography.txt"));
  Press(Load1_BTN_T1_1);
  CancelFile();
  Press(Load1_BTN_T1_1);
  Write("topography.txt", "*NODE\n1, 0, 0, 0\n");
  Press(Calculate12_BTN_T1_1);
  EXPECT_EQ(Host().errorMessages,
            std::vector<std::string>{"The file has changed since it was loaded. Load it again!"});
  LocksBalanced();
}

TEST_F(ProtocolTest, StressAttributes) {
  Page(2);
  Toggle(Toggle21_TOG_T2_1, true);
  Toggle(Toggle26_TOG_T2_1, true);
  Run(Calculate2_BTN_T2_1);
  ExpectSeenOnly("Running (insensitive)");
  EXPECT_EQ(Looks(Calculate2_BTN_T2_1), "Calculate");
  EXPECT_TRUE(HasVar("S1"));
  EXPECT_TRUE(HasVar("SHmax"));
  EXPECT_FALSE(HasVar("Mean stress"));
  LocksBalanced();
}

TEST_F(ProtocolTest, FracturePotentialUniformAndFromFile) {
  Page(3);
  Run(Calculate31_BTN_T3_1);
  ExpectSeenOnly("Running (insensitive)");
  EXPECT_EQ(Looks(Calculate31_BTN_T3_1), "Calculate");
  EXPECT_TRUE(HasVar("FP"));
  // Cancel: not loaded.
  CancelFile();
  Press(Load3_BTN_T3_1);
  EXPECT_EQ(Host().fileDialogTitles.back(), "Fracture potential (material ID)");
  EXPECT_EQ(Looks(Calculate32_BTN_T3_1), "Calculate (insensitive)");
  EXPECT_TRUE(IsSensitive(Load3_BTN_T3_1));
  // Loaded: only the file-based "Calculate" is sensitive.
  AnswerFile(File("materials.txt"));
  Press(Load3_BTN_T3_1);
  EXPECT_EQ(gl_numMat, 3);
  EXPECT_EQ(Looks(Calculate32_BTN_T3_1), "Calculate");
  EXPECT_FALSE(IsSensitive(Calculate31_BTN_T3_1));
  EXPECT_FALSE(IsSensitive(Load3_BTN_T3_1));
  // An edit on the page returns it to not loaded; load again to compute.
  Type(Edit32_TF_T3_1, "12");
  EXPECT_EQ(Looks(Calculate32_BTN_T3_1), "Calculate (insensitive)");
  EXPECT_TRUE(IsSensitive(Load3_BTN_T3_1));
  EXPECT_TRUE(IsSensitive(Calculate31_BTN_T3_1));
  AnswerFile(File("materials.txt"));
  Press(Load3_BTN_T3_1);
  Run(Calculate32_BTN_T3_1);
  ExpectSeenOnly("Running");
  // Back to not loaded.
  EXPECT_EQ(Looks(Calculate32_BTN_T3_1), "Calculate (insensitive)");
  EXPECT_TRUE(IsSensitive(Load3_BTN_T3_1));
  EXPECT_TRUE(IsSensitive(Calculate31_BTN_T3_1));
  EXPECT_TRUE(Host().errorMessages.empty());
  // A model without "Material ID" stops before the run: the page stays loaded.
  AnswerFile(File("materials.txt"));
  Press(Load3_BTN_T3_1);
  Host().data.varNames[TecUtilVarGetNumByName("Material ID") - 1] = "Material";
  Press(Calculate32_BTN_T3_1);
  EXPECT_EQ(Host().errorMessages,
            std::vector<std::string>{"Material ID is missing in the data set! Cannot proceed."});
  EXPECT_EQ(Looks(Calculate32_BTN_T3_1), "Calculate");
  EXPECT_FALSE(IsSensitive(Load3_BTN_T3_1));
  EXPECT_FALSE(IsSensitive(Calculate31_BTN_T3_1));
  Host().data.varNames[TecUtilVarGetNumByName("Material") - 1] = "Material ID";
  Host().errorMessages.clear();
  // A file that changed after its load: the run reports it and the page is not loaded again.
  Press(Calculate32_BTN_T3_1);
  EXPECT_TRUE(Host().errorMessages.empty());
  AnswerFile(File("materials.txt"));
  Press(Load3_BTN_T3_1);
  Write("materials.txt", "*FP\n1, 30, 10, 0\n**\n");
  Host().data.varNames[TecUtilVarGetNumByName("FP") - 1] = "FP before";
  Press(Calculate32_BTN_T3_1);
  EXPECT_EQ(Host().errorMessages,
            std::vector<std::string>{"The file has changed since it was loaded. Load it again!"});
  EXPECT_FALSE(HasVar("FP")) << "nothing is created";
  EXPECT_EQ(Looks(Calculate32_BTN_T3_1), "Calculate (insensitive)");
  EXPECT_TRUE(IsSensitive(Load3_BTN_T3_1));
  EXPECT_TRUE(IsSensitive(Calculate31_BTN_T3_1));
  Host().errorMessages.clear();
  // A file that cannot be counted leaves the page not loaded.
  AnswerFile(Write("bad_materials.txt", "no material here\n"));
  Press(Load3_BTN_T3_1);
  EXPECT_FALSE(Host().errorMessages.empty());
  EXPECT_EQ(Looks(Calculate32_BTN_T3_1), "Calculate (insensitive)");
  EXPECT_TRUE(IsSensitive(Load3_BTN_T3_1));
  LocksBalanced();
}

TEST_F(ProtocolTest, CoulombFailureStressWithChosenZones) {
  Page(4);
  Toggle(Toggle41_TOG_T4_1, true);
  Toggle(Toggle43_TOG_T4_1, true);
  Pick(SL41_SLST_T4_1, 1);
  Pick(SL42_SLST_T4_1, 3);
  // The computation restores its button before it signals the changed variables, so only
  // the end state can be seen here.
  Press(Calculate4_BTN_T4_1);
  EXPECT_EQ(Looks(Calculate4_BTN_T4_1), "Calculate");
  EXPECT_TRUE(HasVar("CFS"));
  EXPECT_TRUE(HasVar("D_CFS_C"));
  EXPECT_FALSE(HasVar("D_CFS_S"));
  EXPECT_FALSE(HasVar("Dummy"));
  LocksBalanced();
}

TEST_F(ProtocolTest, SlipAndDilationTendency) {
  Page(5);
  Toggle(Toggle51_TOG_T5_1, true);
  Toggle(Toggle52_TOG_T5_1, true);
  Press(Calculate5_BTN_T5_1);  // restores its button before signalling, as page 4
  EXPECT_EQ(Looks(Calculate5_BTN_T5_1), "Calculate");
  EXPECT_TRUE(HasVar("ST"));
  EXPECT_TRUE(HasVar("D_ST_S"));
  LocksBalanced();
}

TEST_F(ProtocolTest, InternalSurfacesThenSlipBetweenThem) {
  Page(6);
  // Cancel and a file without a name line: not loaded.
  CancelFile();
  Press(Load61_BTN_T6_1);
  EXPECT_EQ(Host().fileDialogTitles.back(), "Internal surface");
  EXPECT_EQ(Looks(Calculate61_BTN_T6_1), "Calculate (insensitive)");
  AnswerFile(Write("unnamed.txt", "*NODE\n21\n43\n"));
  Press(Load61_BTN_T6_1);
  EXPECT_FALSE(Host().errorMessages.empty());
  EXPECT_EQ(Looks(Calculate61_BTN_T6_1), "Calculate (insensitive)");
  EXPECT_TRUE(IsSensitive(Load61_BTN_T6_1));
  Host().errorMessages.clear();
  // First surface: loaded, computed; one surface is not enough for the slip.
  Toggle(Toggle61_TOG_T6_1, true);
  AnswerFile(File("footwall.txt"));
  Press(Load61_BTN_T6_1);
  EXPECT_EQ(Looks(Calculate61_BTN_T6_1), "Calculate");
  EXPECT_FALSE(IsSensitive(Load61_BTN_T6_1));
  Run(Calculate61_BTN_T6_1);
  ExpectSeenOnly("Running");
  EXPECT_EQ(Looks(Calculate61_BTN_T6_1), "Calculate (insensitive)");
  EXPECT_TRUE(IsSensitive(Load61_BTN_T6_1));
  EXPECT_EQ(C(SL61_SLST_T6_1).items, std::vector<std::string>{"Footwall"});
  EXPECT_FALSE(IsSensitive(Calculate62_BTN_T6_1));
  // Second surface: the lists offer both and the slip can be computed.
  AnswerFile(File("hangingwall.txt"));
  Press(Load61_BTN_T6_1);
  Press(Calculate61_BTN_T6_1);
  ASSERT_EQ(C(SL61_SLST_T6_1).items.size(), 2u);
  EXPECT_EQ(C(SL62_SLST_T6_1).items, C(SL61_SLST_T6_1).items);
  EXPECT_TRUE(IsSensitive(SL61_SLST_T6_1));
  EXPECT_TRUE(IsSensitive(Calculate62_BTN_T6_1));
  const auto& items = C(SL61_SLST_T6_1).items;
  const int32_t hanging = items[0] == "Hangingwall" ? 1 : 2;
  Pick(SL61_SLST_T6_1, hanging);
  Pick(SL62_SLST_T6_1, 3 - hanging);
  EXPECT_EQ(gl_firstZone[2], hanging);
  EXPECT_EQ(gl_secondZone[2], 3 - hanging);
  Press(Calculate62_BTN_T6_1);
  EXPECT_TRUE(HasVar("Dip Slip"));
  EXPECT_EQ(Looks(Calculate62_BTN_T6_1), "Calculate");
  EXPECT_TRUE(Host().errorMessages.empty());
  LocksBalanced();
}

TEST_F(ProtocolTest, ExternalSurfaceAndPolyline) {
  Page(7);
  Toggle(Toggle71_TOG_T7_1, true);
  Toggle(Toggle73_TOG_T7_1, true);
  CancelFile();
  Press(Load71_BTN_T7_1);
  EXPECT_EQ(Host().fileDialogTitles.back(), "External surface");
  EXPECT_EQ(Looks(Calculate71_BTN_T7_1), "Calculate (insensitive)");
  AnswerFile(File("synthetic_fault.txt"));
  Press(Load71_BTN_T7_1);
  EXPECT_EQ(Looks(Calculate71_BTN_T7_1), "Calculate");
  for (int32_t b : {Load71_BTN_T7_1, Calculate72_BTN_T7_1, Load72_BTN_T7_1}) {
    EXPECT_FALSE(IsSensitive(b)) << Text(b);
  }
  Run(Calculate71_BTN_T7_1);
  ExpectSeenOnly("Running");
  EXPECT_EQ(Looks(Calculate71_BTN_T7_1), "Calculate (insensitive)");
  EXPECT_TRUE(IsSensitive(Load71_BTN_T7_1));
  EXPECT_TRUE(IsSensitive(Load72_BTN_T7_1));
  EXPECT_TRUE(HasVar("Normal Stress"));
  EXPECT_TRUE(HasVar("Coulomb_FS"));

  AnswerFile(File("well.txt"));
  Press(Load72_BTN_T7_1);
  EXPECT_EQ(Host().fileDialogTitles.back(), "External polyline");
  EXPECT_EQ(Looks(Calculate72_BTN_T7_1), "Calculate");
  for (int32_t b : {Calculate71_BTN_T7_1, Load71_BTN_T7_1, Load72_BTN_T7_1}) {
    EXPECT_FALSE(IsSensitive(b)) << Text(b);
  }
  Run(Calculate72_BTN_T7_1);
  ExpectSeenOnly("Running");
  EXPECT_EQ(Looks(Calculate72_BTN_T7_1), "Calculate (insensitive)");
  EXPECT_TRUE(IsSensitive(Load71_BTN_T7_1));
  EXPECT_TRUE(IsSensitive(Load72_BTN_T7_1));
  EXPECT_TRUE(Host().errorMessages.empty());

  // A computation that stops on its input still ends not loaded: the polyline file is gone.
  AnswerFile(File("well.txt"));
  Press(Load72_BTN_T7_1);
  guitest::fs::remove(File("well.txt"));
  Press(Calculate72_BTN_T7_1);
  EXPECT_FALSE(Host().errorMessages.empty());
  EXPECT_EQ(Looks(Calculate72_BTN_T7_1), "Calculate (insensitive)");
  EXPECT_TRUE(IsSensitive(Load72_BTN_T7_1));
  LocksBalanced();
}

}  // namespace
