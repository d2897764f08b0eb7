// The dialog variants of the surface computations, driven through the dialog as a user would:
// file dialogs, button states, the block lists of page 6, slip from the picked blocks.
#include <gtest/gtest.h>

#include <string>

#include "common/surface_zones.h"
#include "gui/dialog_handles.h"
#include "gui/main.h"
#include "minihost/dialog.h"
#include "tests/support/surface_models.h"

using namespace surface_models;
using minihost::Gui;

namespace {

// Fixture that builds a two-step model, writes two surface files and opens the dialog before each
// test. The tests then queue file dialog answers, press buttons and read back control states,
// error messages and the zones written to the host's data.
class SurfacePages : public testing::Test {
 protected:
  void SetUp() override {
    const FaultModel m = MakeFaultModel();
    BuildModel(m.nodes, m.ids, 2, 0);
    faultA_ = WriteFile("gui_a", FaultFileA(m, "Upper", false));
    // Lower lists node ids without coordinates, since an internal surface takes its nodes from the
    // FE model. Its single S4 element uses four of the six listed nodes, named in order around the
    // quad: (0,0), (1,0), (1,1), (0,1).
    std::string b = "*NAME,Lower\n*NODE\n";
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < 3; ++j) b += std::to_string(m.B(j, k)) + "\n";
    b += "*ELEMENT,TYPE=S4\n1," + std::to_string(m.B(0, 0)) + "," + std::to_string(m.B(1, 0)) +
         "," + std::to_string(m.B(1, 1)) + "," + std::to_string(m.B(0, 1)) + "\n**\n";
    faultB_ = WriteFile("gui_b", b);
    Gui().Reset();
    // The handles are globals that outlive a test, so they are reset together with the host's
    // controls. Otherwise they would still hold the numbers of the previous test's dialog.
    ResetDialogHandles();
    InitTecAddOn113();
    // The model has to exist by now, because the launch checks refuse to open the dialog without
    // data.
    MenuCallback();
    ASSERT_TRUE(Gui().Find(Dialog1Manager) && Gui().Find(Dialog1Manager)->up);
    // Messages from opening are dropped so that Errors() in a test reports what that test caused.
    Host().errorMessages.clear();
  }

  static void ShowPage(int page) {
    ASSERT_TRUE(Gui().SwitchPage(TAB1_TB_D1, page)) << Gui().Error();
  }
  // Find is dereferenced unchecked here and in Text, so the handle must belong to a control of the
  // open dialog.
  static bool Sensitive(int32_t handle) { return Gui().Find(handle)->sensitive; }
  static const std::string& Text(int32_t handle) { return Gui().Find(handle)->text; }
  // Queue the answer before pressing a Load button: the file dialog opens during the press and
  // takes its answer from this queue.
  static void Answer(const std::string& path) { Host().fileDialogAnswers.push_back({true, path}); }

  std::string faultA_, faultB_;
};

TEST_F(SurfacePages, InternalSurfacesFillTheBlockListsAndSlipUsesThePickedBlocks) {
  ShowPage(6);
  Answer(faultA_);
  ASSERT_TRUE(Gui().Press(Load61_BTN_T6_1));
  EXPECT_EQ(Host().fileDialogTitles.back(), "Internal surface");
  // A successful load swaps the pair: Calculate becomes usable and Load is locked until the
  // computation has run.
  EXPECT_TRUE(Sensitive(Calculate61_BTN_T6_1));
  EXPECT_FALSE(Sensitive(Load61_BTN_T6_1));
  ASSERT_TRUE(Gui().Press(Calculate61_BTN_T6_1));
  EXPECT_EQ(Text(Calculate61_BTN_T6_1), "Calculate");
  EXPECT_FALSE(Sensitive(Calculate61_BTN_T6_1));
  EXPECT_TRUE(Sensitive(Load61_BTN_T6_1));
  EXPECT_EQ(Gui().Find(SL61_SLST_T6_1)->items, std::vector<std::string>{"Upper"});
  EXPECT_FALSE(Sensitive(Calculate62_BTN_T6_1));        // one surface: no slip yet
  EXPECT_EQ(Gui().Find(SL61_SLST_T6_1)->selection, 0);  // one item: nothing selected

  Answer(faultB_);
  ASSERT_TRUE(Gui().Press(Load61_BTN_T6_1));
  ASSERT_TRUE(Gui().Press(Calculate61_BTN_T6_1));
  EXPECT_EQ(Gui().Find(SL62_SLST_T6_1)->items, (std::vector<std::string>{"Upper", "Lower"}));
  EXPECT_TRUE(Sensitive(Calculate62_BTN_T6_1));
  EXPECT_TRUE(Errors().empty());

  // Moving block Upper, reference block Lower; a relative movement of block A along z in
  // step 2 is dip slip on the vertical plane x = 1.
  for (int64_t k = 0; k < 6; ++k) {
    // Displacement and coordinate change by the same -0.4, which keeps step 2 consistent. Step 1
    // is untouched and serves as the zero-slip check below.
    Field(2, "Z Displacement")[k] = -0.4;
    Field(2, "Z")[k] -= 0.4;
  }
  // The surface zones take the new values again.
  for (const std::string& f : {faultA_, faultB_}) {
    Answer(f);
    // Calculate went insensitive after its last run, so each file has to be loaded again before it
    // can be recomputed.
    ASSERT_TRUE(Gui().Press(Load61_BTN_T6_1));
    ASSERT_TRUE(Gui().Press(Calculate61_BTN_T6_1));
  }
  // List positions count from 1, and 0 means nothing is selected. Here 1 is Upper and 2 is Lower.
  ASSERT_TRUE(Gui().Pick(SL61_SLST_T6_1, 1));
  ASSERT_TRUE(Gui().Pick(SL62_SLST_T6_1, 2));
  ASSERT_TRUE(Gui().Press(Calculate62_BTN_T6_1));
  // The slip is read from the zone of the reference block, Lower, in step 2.
  const int32_t lower2 = FindSurfaceZone("Lower", 2);
  ASSERT_GT(lower2, 0);
  // Upper moved by -0.4 in z and Lower by 0, so the dip slip is 0.4. With no part along strike,
  // the rake is exactly -90 degrees.
  EXPECT_NEAR(Field(lower2, "Dip Slip")[0], 0.4, 1e-12);
  EXPECT_NEAR(Field(lower2, "Slip Rake")[0], -90.0, 1e-9);
  EXPECT_NEAR(Field(FindSurfaceZone("Lower", 1), "Dip Slip")[0], 0.0, 1e-12);
  EXPECT_EQ(Var("X Disp"), 0);
  // Refilled lists select the stored items and scroll them to the top.
  ShowPage(7);
  ShowPage(6);
  EXPECT_EQ(Gui().Find(SL62_SLST_T6_1)->selection, 2);
  EXPECT_EQ(Gui().Find(SL62_SLST_T6_1)->topItem, 2);
  EXPECT_EQ(Gui().Find(SL61_SLST_T6_1)->selection, 1);
}

// A block has no slip relative to itself: the reference list starts on another surface than
// the moving list, and the same surface picked in both is refused with its name.
TEST_F(SurfacePages, SlipOfABlockAgainstItselfIsRefused) {
  ShowPage(6);
  for (const std::string& f : {faultA_, faultB_}) {
    Answer(f);
    ASSERT_TRUE(Gui().Press(Load61_BTN_T6_1));
    ASSERT_TRUE(Gui().Press(Calculate61_BTN_T6_1));
  }
  // Nothing has been picked yet: with two surfaces present the lists choose different defaults by
  // themselves.
  EXPECT_EQ(Gui().Find(SL61_SLST_T6_1)->selection, 1);  // Upper
  EXPECT_EQ(Gui().Find(SL62_SLST_T6_1)->selection, 2);  // Lower
  ASSERT_TRUE(Gui().Pick(SL61_SLST_T6_1, 2));
  EXPECT_EQ(Gui().Find(SL62_SLST_T6_1)->selection, 2);  // the pick is the person's own
  // The counts are taken before the press to prove that the refusal comes before a zone or
  // variable is added.
  const size_t zones = Host().data.zones.size(), vars = Host().data.varNames.size();
  ASSERT_TRUE(Gui().Press(Calculate62_BTN_T6_1));
  EXPECT_EQ(Errors(), (std::vector<std::string>{"The moving block and the reference block are "
                                                "the same surface, Lower. Choose two different "
                                                "blocks!"}));
  EXPECT_EQ(Host().data.zones.size(), zones);
  EXPECT_EQ(Host().data.varNames.size(), vars);
  EXPECT_EQ(Var("Dip Slip"), 0);
  // Shown again, the reference list moves off the moving block's surface.
  ShowPage(7);
  ShowPage(6);
  EXPECT_EQ(Gui().Find(SL61_SLST_T6_1)->selection, 2);
  // Both lists stood on 2, and with two surfaces the other choice for the reference block is 1.
  EXPECT_EQ(Gui().Find(SL62_SLST_T6_1)->selection, 1);
}

TEST_F(SurfacePages, CancelledAndFailedLoadsKeepTheButtons) {
  ShowPage(6);
  // A false first member stands for a cancelled dialog, which must pass without a message.
  Host().fileDialogAnswers.push_back({false, ""});
  ASSERT_TRUE(Gui().Press(Load61_BTN_T6_1));
  EXPECT_TRUE(Errors().empty());
  EXPECT_FALSE(Sensitive(Calculate61_BTN_T6_1));
  // The node block is empty, so the file is already refused at Load and Calculate stays locked.
  Answer(WriteFile("gui_bad", "*NAME,X\n*NODE\n\n"));
  ASSERT_TRUE(Gui().Press(Load61_BTN_T6_1));
  EXPECT_EQ(Errors(), std::vector<std::string>{"wrong input file!"});
  EXPECT_FALSE(Sensitive(Calculate61_BTN_T6_1));
  EXPECT_TRUE(Sensitive(Load61_BTN_T6_1));
}

TEST_F(SurfacePages, FailedComputationsRestoreTheButtons) {
  ShowPage(6);
  // The file itself reads well, so Load accepts it. Node 77 is looked up in the model at
  // Calculate, and its three occurrences give one message.
  Answer(WriteFile("gui_ghost", "*NAME,G\n*NODE\n100\n77\n*ELEMENT,TYPE=S3\n1,100,77,77\n"));
  ASSERT_TRUE(Gui().Press(Load61_BTN_T6_1));
  ASSERT_TRUE(Gui().Press(Calculate61_BTN_T6_1));
  EXPECT_EQ(Errors(), std::vector<std::string>{"Node 77 is missing in the FE model!"});
  EXPECT_EQ(Text(Calculate61_BTN_T6_1), "Calculate");
  // A failed run ends in the same state as a successful one: another file must be loaded before
  // the next try.
  EXPECT_FALSE(Sensitive(Calculate61_BTN_T6_1));
  EXPECT_TRUE(Sensitive(Load61_BTN_T6_1));

  ShowPage(7);
  // The message about node 77 is still stored and would break the exact comparison below.
  Host().errorMessages.clear();
  // An external surface brings its own coordinates, so its elements are checked against the file's
  // own nodes. The element names node 5, but the file defines 1 and 2.
  Answer(WriteFile("gui_ext_bad", "*NAME,E\n*NODE\n1,0,0,0\n2,1,0,0\n*ELEMENT,TYPE=S3\n1,1,2,5\n"));
  ASSERT_TRUE(Gui().Press(Load71_BTN_T7_1));
  ASSERT_TRUE(Gui().Press(Calculate71_BTN_T7_1));
  EXPECT_EQ(Errors(), std::vector<std::string>{"Node 5 is missing in the surface node set!"});
  EXPECT_EQ(Text(Calculate71_BTN_T7_1), "Calculate");
  EXPECT_FALSE(Sensitive(Calculate71_BTN_T7_1));
  EXPECT_TRUE(Sensitive(Load71_BTN_T7_1));
  EXPECT_TRUE(Sensitive(Load72_BTN_T7_1));
  // Zero means that no such zone was found, so the failed run left no zone E for step 1.
  EXPECT_EQ(FindSurfaceZone("E", 1), 0);
}

TEST_F(SurfacePages, ExternalSurfaceAndPolylineButtons) {
  ShowPage(7);
  // The triangle reaches from x = 0.5 to x = 1.5 and so has corners on both sides of the fault
  // plane x = 1.
  Answer(WriteFile("gui_ext",
                   "*NAME,Ext\n*NODE\n1,0.5,0,0\n2,1.5,0,0\n3,1,1,1\n"
                   "*ELEMENT,TYPE=S3\n1,1,2,3\n"));
  ASSERT_TRUE(Gui().Press(Load71_BTN_T7_1));
  EXPECT_EQ(Host().fileDialogTitles.back(), "External surface");
  EXPECT_TRUE(Sensitive(Calculate71_BTN_T7_1));
  EXPECT_FALSE(Sensitive(Load71_BTN_T7_1));
  // Surface and polyline share the page: a loaded surface locks both Load buttons and leaves the
  // polyline's Calculate off until it has been computed.
  EXPECT_FALSE(Sensitive(Calculate72_BTN_T7_1));
  EXPECT_FALSE(Sensitive(Load72_BTN_T7_1));
  ASSERT_TRUE(Gui().Press(Calculate71_BTN_T7_1));
  EXPECT_EQ(Text(Calculate71_BTN_T7_1), "Calculate");
  EXPECT_FALSE(Sensitive(Calculate71_BTN_T7_1));
  EXPECT_TRUE(Sensitive(Load71_BTN_T7_1));
  EXPECT_TRUE(Sensitive(Load72_BTN_T7_1));
  EXPECT_GT(FindSurfaceZone("Ext", 2), 0);

  // A polyline file has nodes but no element block.
  Answer(WriteFile("gui_pl", "*NAME,Path\n*NODE\n1,0.5,0,0\n2,1.5,1,1\n"));
  ASSERT_TRUE(Gui().Press(Load72_BTN_T7_1));
  EXPECT_EQ(Host().fileDialogTitles.back(), "External polyline");
  EXPECT_TRUE(Sensitive(Calculate72_BTN_T7_1));
  // The lock works in the other direction too: a loaded polyline blocks loading a surface.
  EXPECT_FALSE(Sensitive(Load71_BTN_T7_1));
  ASSERT_TRUE(Gui().Press(Calculate72_BTN_T7_1));
  EXPECT_FALSE(Sensitive(Calculate72_BTN_T7_1));
  EXPECT_TRUE(Sensitive(Load72_BTN_T7_1));
  EXPECT_GT(FindSurfaceZone("Path", 1), 0);
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
