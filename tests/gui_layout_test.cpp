// The dialog's layout: every control of the seven pages with its kind, text, place, size,
// callback and handle, in creation order; building twice creates nothing new.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gui/dialog_handles.h"
#include "gui/guicb.h"
#include "gui/guidefs.h"
#include "host/tecgui.h"
#include "minihost/dialog.h"

using minihost::Control;
using minihost::Gui;
using K = minihost::ControlKind;

namespace {

struct Row {
  // Both count from 1, and number starts again on each page. Numbers follow creation order, so a
  // control inserted in the middle of a page shifts every later row of that page. The rows of a
  // page must run without gaps, because the check for extra controls uses the row count as the
  // last valid number.
  int page, number;
  // Besides being compared itself, the kind decides which callback slot is read from the control
  // and whether the single-selection check for lists applies.
  K kind;
  // Compared by content with the control's string, blanks included. Text fields and lists have an
  // empty text here because nothing has been filled in when the table is checked.
  const char* text;
  // Labels carry a width and height of 0, since a label is created with a position only. The other
  // kinds have their full size listed.
  int x, y, width, height;
  // Holds the address of the global handle variable, not its value. The table exists before the
  // fixture builds the dialog, so the number must be read through the pointer at the time of the
  // check; a copied value would be the one from before the build.
  const int32_t* handle;  // null for frames
  // The callbacks have different signatures, so they are cast to a plain pointer to fit one
  // column. Only their addresses are compared; nothing is called through this field.
  const void* callback;   // null for frames and labels
};

// clang-format off
const Row kLayout[] = {
    {1, 1, K::Frame, "Geo-coordinates", 5337, 123, 3091, 1218, nullptr, nullptr},
    {1, 2, K::Frame, "True vertical depth (TVD)", 310, 1777, 8118, 399, nullptr, nullptr},
    {1, 3, K::Frame, "Orientation in north, east, vertical down", 310, 123, 4784, 1218, nullptr, nullptr},
    {1, 4, K::Label, "Plot scaling factor", 4456, 1487, 0, 0, &PlotScale_LBL_T1_1, nullptr},
    {1, 5, K::Label, "Y axes", 673, 710, 0, 0, &y_LBL_T1_1, nullptr},
    {1, 6, K::Button, "Calculate", 6581, 1915, 1157, 145, &Calculate12_BTN_T1_1, reinterpret_cast<const void*>(Calculate12_BTN_T1_1_CB)},
    {1, 7, K::Label, "Plunge", 3644, 275, 0, 0, &Plunge_LBL_T1_1, nullptr},
    {1, 8, K::Toggle, "Vertical down (V)", 5717, 790, 2452, 123, &Toggle13_TOG_T1_1, reinterpret_cast<const void*>(Toggle13_TOG_T1_1_CB)},
    {1, 9, K::Toggle, "North (N)", 5717, 355, 1623, 123, &Toggle11_TOG_T1_1, reinterpret_cast<const void*>(Toggle11_TOG_T1_1_CB)},
    {1, 10, K::Toggle, "East (E)", 5717, 573, 1502, 123, &Toggle12_TOG_T1_1, reinterpret_cast<const void*>(Toggle12_TOG_T1_1_CB)},
    {1, 11, K::Button, "Load topography", 1070, 1915, 1951, 145, &Load1_BTN_T1_1, reinterpret_cast<const void*>(Load1_BTN_T1_1_CB)},
    {1, 12, K::TextField, "", 6684, 1487, 1295, 145, &Edit18_TF_T1_1, reinterpret_cast<const void*>(Edit18_TF_T1_1_CB)},
    {1, 13, K::TextField, "", 1865, 906, 1070, 145, &Edit15_TF_T1_1, reinterpret_cast<const void*>(Edit15_TF_T1_1_CB)},
    {1, 14, K::TextField, "", 3454, 457, 1070, 145, &Edit12_TF_T1_1, reinterpret_cast<const void*>(Edit12_TF_T1_1_CB)},
    {1, 15, K::TextField, "", 1865, 457, 1070, 145, &Edit11_TF_T1_1, reinterpret_cast<const void*>(Edit11_TF_T1_1_CB)},
    {1, 16, K::TextField, "", 3454, 681, 1070, 145, &Edit14_TF_T1_1, reinterpret_cast<const void*>(Edit14_TF_T1_1_CB)},
    {1, 17, K::TextField, "", 1865, 681, 1070, 145, &Edit13_TF_T1_1, reinterpret_cast<const void*>(Edit13_TF_T1_1_CB)},
    {1, 18, K::Label, "Z axes", 673, 928, 0, 0, &z_LBL_T1_1, nullptr},
    {1, 19, K::TextField, "", 3454, 906, 1070, 145, &Edit16_TF_T1_1, reinterpret_cast<const void*>(Edit16_TF_T1_1_CB)},
    {1, 20, K::Button, "Adjust", 2228, 1139, 863, 145, &Adjust1_BTN_T1_1, reinterpret_cast<const void*>(Adjust1_BTN_T1_1_CB)},
    {1, 21, K::Button, "Calculate", 6287, 1022, 1157, 145, &Calculate11_BTN_T1_1, reinterpret_cast<const void*>(Calculate11_BTN_T1_1_CB)},
    {1, 22, K::Label, "X axes", 673, 493, 0, 0, &x_LBL_T1_1, nullptr},
    {1, 23, K::Label, "Trend", 2072, 275, 0, 0, &Trend_LBL_T1_1, nullptr},
    {1, 24, K::Label, "Stress scaling factor", 328, 1487, 0, 0, &StressScale_LBL_T1_1, nullptr},
    {1, 25, K::TextField, "", 2573, 1487, 1295, 145, &Edit17_TF_T1_1, reinterpret_cast<const void*>(Edit17_TF_T1_1_CB)},
    {2, 1, K::Frame, "Horizontal and vertical stress", 310, 1037, 8118, 848, nullptr, nullptr},
    {2, 2, K::Frame, "Principal stress", 310, 145, 8118, 732, nullptr, nullptr},
    {2, 3, K::Toggle, "Magnitude/azimuth (SHmax, SHazi, Shmin, SV)", 500, 1175, 5475, 123, &Toggle26_TOG_T2_1, reinterpret_cast<const void*>(Toggle26_TOG_T2_1_CB)},
    {2, 4, K::Toggle, "SHmax orientation vector (SHx, SHy, SHz)", 500, 1356, 5009, 123, &Toggle27_TOG_T2_1, reinterpret_cast<const void*>(Toggle27_TOG_T2_1_CB)},
    {2, 5, K::Toggle, "Differential stress (SHmax-Shmin)", 500, 1545, 4197, 123, &Toggle28_TOG_T2_1, reinterpret_cast<const void*>(Toggle28_TOG_T2_1_CB)},
    {2, 6, K::Toggle, "Stress ratios (SHmax/Shmin, SHmax/SV, Shmin/SV, 0.5(SHmax+Shmin)/SV)", 500, 1741, 8429, 123, &Toggle29_TOG_T2_1, reinterpret_cast<const void*>(Toggle29_TOG_T2_1_CB)},
    {2, 7, K::Toggle, "Magnitude/orientation (S1, S1tr, S1pl, S2, S2tr, S2pl, S3, S3tr, S3pl)", 500, 275, 7513, 123, &Toggle21_TOG_T2_1, reinterpret_cast<const void*>(Toggle21_TOG_T2_1_CB)},
    {2, 8, K::Toggle, "Mean stress ((S1+S2+S3)/3)", 500, 464, 3523, 123, &Toggle22_TOG_T2_1, reinterpret_cast<const void*>(Toggle22_TOG_T2_1_CB)},
    {2, 9, K::Toggle, "Differential stress (S1-S3)", 4404, 449, 3333, 123, &Toggle23_TOG_T2_1, reinterpret_cast<const void*>(Toggle23_TOG_T2_1_CB)},
    {2, 10, K::Toggle, "Stress ratio ((S2-S3)/(S1-S3))", 500, 652, 3644, 123, &Toggle24_TOG_T2_1, reinterpret_cast<const void*>(Toggle24_TOG_T2_1_CB)},
    {2, 11, K::Toggle, "Regime stress ratio (RSR)", 4404, 638, 3368, 123, &Toggle25_TOG_T2_1, reinterpret_cast<const void*>(Toggle25_TOG_T2_1_CB)},
    {2, 12, K::Button, "Calculate", 3558, 2038, 1157, 145, &Calculate2_BTN_T2_1, reinterpret_cast<const void*>(Calculate2_BTN_T2_1_CB)},
    {3, 1, K::Frame, "Fracture potential (FP) for different fault plane parameters", 310, 1356, 8118, 689, nullptr, nullptr},
    {3, 2, K::Frame, "Fracture potential (FP) for uniform fault plane parameters", 310, 203, 8118, 885, nullptr, nullptr},
    {3, 3, K::Label, "Tensile strength", 915, 885, 0, 0, &Tensile3_LBL_T3_1, nullptr},
    {3, 4, K::Label, "Friction angle", 1191, 340, 0, 0, &Cohesion3_LBL_T3_1, nullptr},
    {3, 5, K::TextField, "", 2590, 848, 1122, 145, &Edit33_TF_T3_1, reinterpret_cast<const void*>(Edit33_TF_T3_1_CB)},
    {3, 6, K::TextField, "", 2590, 311, 1122, 145, &Edit31_TF_T3_1, reinterpret_cast<const void*>(Edit31_TF_T3_1_CB)},
    {3, 7, K::Button, "Load parameters", 1295, 1617, 1951, 145, &Load3_BTN_T3_1, reinterpret_cast<const void*>(Load3_BTN_T3_1_CB)},
    {3, 8, K::Button, "Calculate", 6615, 602, 1157, 145, &Calculate31_BTN_T3_1, reinterpret_cast<const void*>(Calculate31_BTN_T3_1_CB)},
    {3, 9, K::Button, "Calculate", 6598, 1617, 1157, 145, &Calculate32_BTN_T3_1, reinterpret_cast<const void*>(Calculate32_BTN_T3_1_CB)},
    {3, 10, K::Label, "Cohesion", 1520, 609, 0, 0, &Friction3_LBL_T3_1, nullptr},
    {3, 11, K::TextField, "", 2590, 587, 1122, 145, &Edit32_TF_T3_1, reinterpret_cast<const void*>(Edit32_TF_T3_1_CB)},
    {4, 1, K::Frame, "Fault plane parameters", 310, 116, 8118, 638, nullptr, nullptr},
    {4, 2, K::Frame, "User selected zones", 310, 1298, 8118, 667, nullptr, nullptr},
    {4, 3, K::Frame, "All zones", 310, 834, 8118, 377, nullptr, nullptr},
    {4, 4, K::Label, "Second zone", 4698, 1574, 0, 0, &Second4_LBL_T4_1, nullptr},
    {4, 5, K::Label, "Strike", 1053, 203, 0, 0, &Strike4_LBL_T4_1, nullptr},
    {4, 6, K::Label, "Dip", 1295, 391, 0, 0, &Dip4_LBL_T4_1, nullptr},
    {4, 7, K::Label, "Rake", 1157, 573, 0, 0, &Rake4_LBL_T4_1, nullptr},
    {4, 8, K::Label, "First zone", 1053, 1567, 0, 0, &First4_LBL_T4_1, nullptr},
    {4, 9, K::TextField, "", 1744, 181, 1070, 145, &Edit41_TF_T4_1, reinterpret_cast<const void*>(Edit41_TF_T4_1_CB)},
    {4, 10, K::TextField, "", 1744, 362, 1070, 145, &Edit42_TF_T4_1, reinterpret_cast<const void*>(Edit42_TF_T4_1_CB)},
    {4, 11, K::TextField, "", 1744, 551, 1070, 145, &Edit43_TF_T4_1, reinterpret_cast<const void*>(Edit43_TF_T4_1_CB)},
    {4, 12, K::Toggle, "Cumulative differential Coulomb failure stress (D_CFS_C)", 656, 1378, 6615, 123, &Toggle43_TOG_T4_1, reinterpret_cast<const void*>(Toggle43_TOG_T4_1_CB)},
    {4, 13, K::Toggle, "Coulomb failure stress (CFS)", 656, 914, 3661, 123, &Toggle41_TOG_T4_1, reinterpret_cast<const void*>(Toggle41_TOG_T4_1_CB)},
    {4, 14, K::Toggle, "Differential Coulomb failure stress between each step (D_CFS_S)", 656, 1066, 7392, 123, &Toggle42_TOG_T4_1, reinterpret_cast<const void*>(Toggle42_TOG_T4_1_CB)},
    {4, 15, K::Label, "Friction angle", 4715, 210, 0, 0, &Cohesion4_LBL_T4_1, nullptr},
    {4, 16, K::TextField, "", 6183, 181, 1070, 145, &Edit44_TF_T4_1, reinterpret_cast<const void*>(Edit44_TF_T4_1_CB)},
    {4, 17, K::Label, "Tensile strength", 4473, 580, 0, 0, &Tensile4_LBL_T4_1, nullptr},
    {4, 18, K::TextField, "", 6166, 551, 1070, 145, &Edit46_TF_T4_1, reinterpret_cast<const void*>(Edit46_TF_T4_1_CB)},
    {4, 19, K::Button, "Calculate", 3489, 2016, 1157, 145, &Calculate4_BTN_T4_1, reinterpret_cast<const void*>(Calculate4_BTN_T4_1_CB)},
    {4, 20, K::Label, "Cohesion", 5043, 391, 0, 0, &Friction4_LBL_T4_1, nullptr},
    {4, 21, K::TextField, "", 6166, 362, 1070, 145, &Edit45_TF_T4_1, reinterpret_cast<const void*>(Edit45_TF_T4_1_CB)},
    {4, 22, K::List, "", 6011, 1516, 2176, 413, &SL42_SLST_T4_1, reinterpret_cast<const void*>(SL42_SLST_T4_1_CB)},
    {4, 23, K::List, "", 2055, 1516, 2176, 413, &SL41_SLST_T4_1, reinterpret_cast<const void*>(SL41_SLST_T4_1_CB)},
    {5, 1, K::Frame, "Fault plane parameters", 310, 123, 8118, 486, nullptr, nullptr},
    {5, 2, K::Frame, "All zones", 310, 703, 8118, 406, nullptr, nullptr},
    {5, 3, K::Frame, "User selected zones", 310, 1204, 8118, 783, nullptr, nullptr},
    {5, 4, K::Label, "Strike", 984, 224, 0, 0, &Strike5_LBL_T5_1, nullptr},
    {5, 5, K::TextField, "", 1727, 203, 1070, 145, &Edit51_TF_T5_1, reinterpret_cast<const void*>(Edit51_TF_T5_1_CB)},
    {5, 6, K::Label, "Dip", 1209, 420, 0, 0, &Dip5_LBL_T5_1, nullptr},
    {5, 7, K::TextField, "", 1710, 399, 1070, 145, &Edit52_TF_T5_1, reinterpret_cast<const void*>(Edit52_TF_T5_1_CB)},
    {5, 8, K::Label, "Friction angle", 4819, 224, 0, 0, &Cohesion5_LBL_T5_1, nullptr},
    {5, 9, K::TextField, "", 6287, 203, 1070, 145, &Edit54_TF_T5_1, reinterpret_cast<const void*>(Edit54_TF_T5_1_CB)},
    {5, 10, K::Toggle, "Slip/dilation tendency (ST, ST_rake, DT)", 656, 783, 4767, 123, &Toggle51_TOG_T5_1, reinterpret_cast<const void*>(Toggle51_TOG_T5_1_CB)},
    {5, 11, K::Toggle, "Differential slip/dilation tendency between each step (D_ST_S, D_DT_S)", 656, 943, 8049, 123, &Toggle52_TOG_T5_1, reinterpret_cast<const void*>(Toggle52_TOG_T5_1_CB)},
    {5, 12, K::Toggle, "Cumulative differential slip/dilation tendency (D_ST_C, D_DT_C)", 656, 1284, 7237, 123, &Toggle53_TOG_T5_1, reinterpret_cast<const void*>(Toggle53_TOG_T5_1_CB)},
    {5, 13, K::Label, "First zone", 984, 1465, 0, 0, &First5_LBL_T5_1, nullptr},
    {5, 14, K::Label, "Second zone", 4577, 1472, 0, 0, &Second5_LBL_T5_1, nullptr},
    {5, 15, K::Button, "Calculate", 3489, 2031, 1157, 145, &Calculate5_BTN_T5_1, reinterpret_cast<const void*>(Calculate5_BTN_T5_1_CB)},
    {5, 16, K::Label, "Cohesion", 5181, 420, 0, 0, &Friction5_LBL_T5_1, nullptr},
    {5, 17, K::TextField, "", 6304, 399, 1070, 145, &Edit55_TF_T5_1, reinterpret_cast<const void*>(Edit55_TF_T5_1_CB)},
    {5, 18, K::List, "", 5959, 1421, 2228, 507, &SL52_SLST_T5_1, reinterpret_cast<const void*>(SL52_SLST_T5_1_CB)},
    {5, 19, K::List, "", 2003, 1421, 2228, 507, &SL51_SLST_T5_1, reinterpret_cast<const void*>(SL51_SLST_T5_1_CB)},
    {6, 1, K::Frame, "Internal surface (slip)", 310, 1022, 8118, 1080, nullptr, nullptr},
    {6, 2, K::Frame, "Internal surface", 310, 188, 8118, 609, nullptr, nullptr},
    {6, 3, K::Button, "Calculate", 6667, 1538, 1157, 145, &Calculate62_BTN_T6_1, reinterpret_cast<const void*>(Calculate62_BTN_T6_1_CB)},
    {6, 4, K::Button, "Load geometry", 915, 304, 1744, 145, &Load61_BTN_T6_1, reinterpret_cast<const void*>(Load61_BTN_T6_1_CB)},
    {6, 5, K::Button, "Calculate", 6667, 311, 1157, 145, &Calculate61_BTN_T6_1, reinterpret_cast<const void*>(Calculate61_BTN_T6_1_CB)},
    {6, 6, K::Toggle, "Normal and shear stress (Normal  CStress, Shear CStress, Normal Stress, Shear Stress)", 621, 565, 9759, 123, &Toggle61_TOG_T6_1, reinterpret_cast<const void*>(Toggle61_TOG_T6_1_CB)},
    {6, 7, K::Label, "Fault slip ( X Slip, Y Slip, Z Slip, Dip Slip, Strike Slip and Slip Rake)", 967, 1966, 0, 0, &LBL9_LBL_T6_1, nullptr},
    {6, 8, K::List, "", 3731, 1218, 2400, 689, &SL62_SLST_T6_1, reinterpret_cast<const void*>(SL62_SLST_T6_1_CB)},
    {6, 9, K::List, "", 449, 1218, 2400, 689, &SL61_SLST_T6_1, reinterpret_cast<const void*>(SL61_SLST_T6_1_CB)},
    {6, 10, K::Label, "Reference block", 4301, 1080, 0, 0, &Reference_LBL_T6_1, nullptr},
    {6, 11, K::Label, "Moving block", 1140, 1088, 0, 0, &Moving_LBL_T6_1, nullptr},
    {7, 1, K::Frame, "Fault plane parameters", 1623, 943, 4957, 681, nullptr, nullptr},
    {7, 2, K::Frame, "External polyline", 310, 1806, 8118, 297, nullptr, nullptr},
    {7, 3, K::Frame, "External surface", 310, 152, 8118, 1574, nullptr, nullptr},
    {7, 4, K::Button, "Load geometry", 915, 217, 1744, 145, &Load71_BTN_T7_1, reinterpret_cast<const void*>(Load71_BTN_T7_1_CB)},
    {7, 5, K::Button, "Calculate", 6667, 224, 1157, 145, &Calculate71_BTN_T7_1, reinterpret_cast<const void*>(Calculate71_BTN_T7_1_CB)},
    {7, 6, K::Button, "Load geometry", 915, 1871, 1744, 145, &Load72_BTN_T7_1, reinterpret_cast<const void*>(Load72_BTN_T7_1_CB)},
    {7, 7, K::Button, "Calculate", 6667, 1878, 1157, 145, &Calculate72_BTN_T7_1, reinterpret_cast<const void*>(Calculate72_BTN_T7_1_CB)},
    {7, 8, K::Toggle, "Coulomb failure stress (Coulomb_FS)", 1589, 681, 4560, 123, &Toggle73_TOG_T7_1, reinterpret_cast<const void*>(Toggle73_TOG_T7_1_CB)},
    {7, 9, K::Toggle, "Normal and shear stress (Normal Stress, Shear Stress)", 1589, 420, 6356, 123, &Toggle71_TOG_T7_1, reinterpret_cast<const void*>(Toggle71_TOG_T7_1_CB)},
    {7, 10, K::Toggle, "Slip/dilation tendency (Slip_T, Dilation_T)", 1589, 551, 4922, 123, &Toggle72_TOG_T7_1, reinterpret_cast<const void*>(Toggle72_TOG_T7_1_CB)},
    {7, 11, K::TextField, "", 4473, 1421, 1243, 145, &Edit73_TF_T7_1, reinterpret_cast<const void*>(Edit73_TF_T7_1_CB)},
    {7, 12, K::TextField, "", 4473, 1037, 1243, 145, &Edit71_TF_T7_1, reinterpret_cast<const void*>(Edit71_TF_T7_1_CB)},
    {7, 13, K::TextField, "", 4473, 1226, 1243, 145, &Edit72_TF_T7_1, reinterpret_cast<const void*>(Edit72_TF_T7_1_CB)},
    {7, 14, K::Label, "Tension cut off", 2642, 1458, 0, 0, &Tension73_LBL_T7_1, nullptr},
    {7, 15, K::Label, "Friction angle", 2763, 1080, 0, 0, &Friction71_LBL_T7_1, nullptr},
    {7, 16, K::Label, "Cohesion   ", 3126, 1269, 0, 0, &Cohesion72_LBL_T7_1, nullptr},
};
// clang-format on

const void* CallbackOf(const Control& c) {
  // A control has a separate slot for each callback signature. Reading the slot by kind means that
  // a callback registered with the expected function but on a control of another kind does not
  // pass unnoticed.
  switch (c.kind) {
    case K::Button:
      return reinterpret_cast<const void*>(c.voidCallback);
    case K::Toggle:
    // Toggles and lists both hand their callback a pointer to an integer, the switch state or the
    // item number, and therefore share one slot.
    case K::List:
      return reinterpret_cast<const void*>(c.intCallback);
    // A text callback receives the text and returns an integer, so it has a slot of its own.
    case K::TextField:
      return reinterpret_cast<const void*>(c.textCallback);
    // Frames and labels end here, and the null matches the null in their table rows. A tab control
    // would also get null although it does have an integer callback, so its callbacks have to be
    // compared directly and not through this function.
    default:
      return nullptr;
  }
}

// Gives each test a complete dialog under the main dialog. Building happens here and not in the
// tests, so a test that wants to look at a second build only has to call the build function once
// more.
class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Gui().Reset();
    // The handles are globals and outlive a test. They are cleared along with the toolkit, as they
    // would otherwise still hold numbers of controls that the reset has just removed, and building
    // over an existing dialog is expected to create nothing.
    ResetDialogHandles();
    BuildDialog1(kTecGUIMainDialog);
  }
};

// Checks the two containers that the table leaves out, and then that the seven pages hang under
// the tab control in the right order with the right titles.
TEST_F(LayoutTest, DialogAndTabControl) {
  const Control* d = Gui().FindKind(Dialog1Manager, K::Dialog);
  // Stops the test here if the handle is unknown or belongs to another kind, because the following
  // lines dereference the pointer.
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->parent, kTecGUIMainDialog);
  EXPECT_EQ(d->text, "Sabrevane");
  EXPECT_EQ(d->width, 9303);
  EXPECT_EQ(d->height, 2526);
  // These slots are compared with their own types, so no cast is needed, and a callback with the
  // wrong signature would not compile.
  EXPECT_EQ(d->voidCallback, &Dialog1Init_CB);
  EXPECT_EQ(d->closeCallback, &Dialog1CloseButton_CB);
  EXPECT_FALSE(d->up);  // built, not launched
  const Control* tab = Gui().FindKind(TAB1_TB_D1, K::TabControl);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->parent, Dialog1Manager);
  EXPECT_EQ(tab->x, 310);
  EXPECT_EQ(tab->y, 224);
  EXPECT_EQ(tab->width, 8809);
  EXPECT_EQ(tab->height, 2234);
  EXPECT_EQ(tab->intCallback, &TAB1_TBA_D1_CB);
  // The tab control has two callbacks with the same signature, one for entering and one for
  // leaving a page. Checking both slots catches a swap of the two.
  EXPECT_EQ(tab->deactivateCallback, &TAB1_TBD_D1_CB);
  const char* tabs[] = {
      "General", "Stress", "FP", "CFS", "ST/DT", "Int. surfaces", "Ext. surfaces/polylines"};
  // Listed in tab order, parallel to the titles above. Entry 0 is page 1 of the layout table,
  // entry 6 is page 7.
  const int32_t pages[] = {Tab1_1Manager, Tab2_1Manager, Tab3_1Manager, Tab4_1Manager,
                           Tab5_1Manager, Tab6_1Manager, Tab7_1Manager};
  // Must be an assertion that ends the test, since the loop indexes the children up to 6 and would
  // read past the end of a shorter list.
  ASSERT_EQ(tab->children.size(), 7u);
  for (int p = 0; p < 7; ++p) {
    // The children are handles in the order in which the pages were added, so this fixes the
    // position of each page, while the next check ties the title to the page's own handle.
    EXPECT_EQ(tab->children[p], pages[p]);
    EXPECT_EQ(Gui().Find(pages[p])->text, tabs[p]);
  }
}

// Compares each table row with the recorded control, then makes sure that no page has more
// controls than the table lists.
TEST_F(LayoutTest, EveryControlInCreationOrder) {
  // Eight slots let the page numbers 1 to 7 serve as indexes directly; slot 0 stays at zero.
  int perPage[8] = {};
  for (const Row& r : kLayout) {
    // Puts the row into every failure message. The row for the first list on page 4, for example,
    // shows up as "4.22".
    SCOPED_TRACE(std::to_string(r.page) + "." + std::to_string(r.number));
    ++perPage[r.page];
    const Control* c = Gui().ControlAt(r.page, r.number);
    // A missing control ends the whole test at this row, so the later rows and the check for extra
    // controls do not run in that case.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind, r.kind);
    EXPECT_EQ(c->text, r.text);
    EXPECT_EQ(c->x, r.x);
    EXPECT_EQ(c->y, r.y);
    EXPECT_EQ(c->width, r.width);
    EXPECT_EQ(c->height, r.height);
    EXPECT_EQ(CallbackOf(*c), r.callback);
    // Frames have no handle variable, and their null pointer must not be dereferenced. For the
    // other kinds the global must hold exactly the handle of the control found by position, which
    // catches two handles assigned the wrong way round.
    if (r.handle) {
      EXPECT_EQ(*r.handle, c->handle);
    }
    // The table has no column for this, as the four zone lists on pages 4 and 5 and the two on
    // page 6 all take a single selection.
    if (r.kind == K::List) {
      EXPECT_FALSE(c->multiSelection);
    }
    // Nothing is shown or filled before the dialog opens.
    EXPECT_TRUE(c->items.empty());
    EXPECT_FALSE(c->toggleOn);
  }
  // A surplus control in the middle of a page already fails in the loop above because it shifts
  // the numbers. One added at the end would not, so the number after the last row is tried here:
  // page 3 has 11 rows, so number 12 must not exist.
  for (int p = 1; p <= 7; ++p) {
    EXPECT_EQ(Gui().ControlAt(p, perPage[p] + 1), nullptr) << "page " << p << " has extra items";
  }
}

// Pins down blanks that look like slips but belong to the texts: three at the end of one label and
// two between words in a toggle. If the table and the dialog both lost them, the comparison by
// table would still pass, while this test would fail.
TEST_F(LayoutTest, TextsKeepTheirBlanks) {
  EXPECT_EQ(Gui().Find(Cohesion72_LBL_T7_1)->text, "Cohesion   ");
  // Searches for a part of the text only, so the rest of this long toggle text is left to the
  // table.
  EXPECT_NE(Gui().Find(Toggle61_TOG_T6_1)->text.find("Normal  CStress"), std::string::npos);
}

// A second build must leave both the number of items and the handles unchanged. Callers can then
// build without first asking whether the dialog exists.
TEST_F(LayoutTest, BuildingAgainCreatesNothing) {
  const size_t items = Gui().Items().size();
  // Copies are taken by value before the second build, because the variables themselves are what
  // that build might overwrite. They sample the dialog, a button on the last page and a list on
  // page 4.
  const int32_t dialog = Dialog1Manager, button = Calculate72_BTN_T7_1, list = SL41_SLST_T4_1;
  BuildDialog1(kTecGUIMainDialog);
  // Calls the builder of a single page directly, with the existing tab control as parent, so the
  // page's own protection is tested apart from that of the whole dialog.
  BuildTab4_1(TAB1_TB_D1);
  // Counts every item in the toolkit, so a duplicate is noticed even if no handle variable refers
  // to it.
  EXPECT_EQ(Gui().Items().size(), items);
  EXPECT_EQ(Dialog1Manager, dialog);
  EXPECT_EQ(Calculate72_BTN_T7_1, button);
  EXPECT_EQ(SL41_SLST_T4_1, list);
}

}  // namespace
