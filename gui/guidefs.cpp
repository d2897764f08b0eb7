// Layout of the dialog: one modeless dialog with a tab control of seven pages. Each builder
// creates its item once; a later call finds the handle set and returns at once.
#include "gui/guidefs.h"

#include "gui/dialog_handles.h"
#include "gui/guicb.h"
#include "host/tecgui.h"

// Puts the dialog together by passing window handles downwards: the dialog handle is the parent of
// the tab control, the tab control is the parent of the pages, and each page handle is the parent
// of its frames, labels, fields, toggles, buttons and lists. The handles are shared globals, and
// the item callbacks are bound at creation. MenuCallback calls BuildDialog1 before it launches the
// dialog, so the first launch builds the tree and later ones reuse it. Each builder tests only its
// own dialog or page handle, which must therefore hold kTecGUIBadId until the build.
void BuildDialog1(int32_t parentDialog) {
  if (Dialog1Manager != kTecGUIBadId) return;
  // The handle is set before anything else is created, so a second call stops at the test above
  // and never reaches the tab control or the page builders. The null last argument means that no
  // minimize callback is installed.
  Dialog1Manager = TecGUIDialogCreateModeless(parentDialog, 9303, 2526, "Sabrevane", Dialog1Init_CB,
                                              Dialog1CloseButton_CB, nullptr);
  // The control must exist before the page builders run, since they take its handle as their
  // parent. It fits inside the dialog: 310 + 8809 = 9119 of 9303 across, and 224 + 2234 = 2458 of
  // 2526 down. The two callbacks handle a page being activated and deactivated.
  TAB1_TB_D1 = TecGUITabAdd(Dialog1Manager, 310, 224, 8809, 2234, TAB1_TBA_D1_CB, TAB1_TBD_D1_CB);
  // Pages are appended, so the order of these seven calls is the order of the tabs on screen, from
  // "General" to "Ext. surfaces/polylines".
  BuildTab1_1(TAB1_TB_D1);
  BuildTab2_1(TAB1_TB_D1);
  BuildTab3_1(TAB1_TB_D1);
  BuildTab4_1(TAB1_TB_D1);
  BuildTab5_1(TAB1_TB_D1);
  BuildTab6_1(TAB1_TB_D1);
  BuildTab7_1(TAB1_TB_D1);
}

// Adds the "General" page. Creation order does not follow the screen; an item belongs to a frame
// only because its coordinates fall inside it. Moving a frame therefore means moving its items by
// the same amount.
void BuildTab1_1(int32_t tab) {
  if (Tab1_1Manager != kTecGUIBadId) return;
  Tab1_1Manager = TecGUITabAddPage(tab, "General");
  // Frame handles are dropped here and on the other pages: nothing refers to a frame after its
  // creation. The four numbers are left, top, width and height, so this frame covers 5337 to 8428
  // across and 123 to 1341 down.
  TecGUIFrameAdd(Tab1_1Manager, 5337, 123, 3091, 1218, "Geo-coordinates");
  TecGUIFrameAdd(Tab1_1Manager, 310, 1777, 8118, 399, "True vertical depth (TVD)");
  TecGUIFrameAdd(Tab1_1Manager, 310, 123, 4784, 1218, "Orientation in north, east, vertical down");
  PlotScale_LBL_T1_1 = TecGUILabelAdd(Tab1_1Manager, 4456, 1487, "Plot scaling factor");
  y_LBL_T1_1 = TecGUILabelAdd(Tab1_1Manager, 673, 710, "Y axes");
  // At y 1915 this button lies in the depth frame, which runs from 1777 to 2176. Calculate11, at y
  // 1022, lies in the geo-coordinates frame. The two share a caption but have separate callbacks.
  Calculate12_BTN_T1_1 =
      TecGUIButtonAdd(Tab1_1Manager, 6581, 1915, 1157, 145, "Calculate", Calculate12_BTN_T1_1_CB);
  Plunge_LBL_T1_1 = TecGUILabelAdd(Tab1_1Manager, 3644, 275, "Plunge");
  Toggle13_TOG_T1_1 = TecGUIToggleAdd(Tab1_1Manager, 5717, 790, 2452, 123, "Vertical down (V)",
                                      Toggle13_TOG_T1_1_CB);
  Toggle11_TOG_T1_1 =
      TecGUIToggleAdd(Tab1_1Manager, 5717, 355, 1623, 123, "North (N)", Toggle11_TOG_T1_1_CB);
  Toggle12_TOG_T1_1 =
      TecGUIToggleAdd(Tab1_1Manager, 5717, 573, 1502, 123, "East (E)", Toggle12_TOG_T1_1_CB);
  Load1_BTN_T1_1 =
      TecGUIButtonAdd(Tab1_1Manager, 1070, 1915, 1951, 145, "Load topography", Load1_BTN_T1_1_CB);
  Edit18_TF_T1_1 = TecGUITextFieldAdd(Tab1_1Manager, 6684, 1487, 1295, 145, Edit18_TF_T1_1_CB);
  // Edit11 to Edit16 form a grid. The columns are trend at x 1865 and plunge at x 3454; the rows
  // are the X axis at y 457, Y at 681 and Z at 906. Odd numbers are trends and even ones plunges,
  // so Edit15 here is the trend of the Z axis.
  Edit15_TF_T1_1 = TecGUITextFieldAdd(Tab1_1Manager, 1865, 906, 1070, 145, Edit15_TF_T1_1_CB);
  Edit12_TF_T1_1 = TecGUITextFieldAdd(Tab1_1Manager, 3454, 457, 1070, 145, Edit12_TF_T1_1_CB);
  Edit11_TF_T1_1 = TecGUITextFieldAdd(Tab1_1Manager, 1865, 457, 1070, 145, Edit11_TF_T1_1_CB);
  Edit14_TF_T1_1 = TecGUITextFieldAdd(Tab1_1Manager, 3454, 681, 1070, 145, Edit14_TF_T1_1_CB);
  Edit13_TF_T1_1 = TecGUITextFieldAdd(Tab1_1Manager, 1865, 681, 1070, 145, Edit13_TF_T1_1_CB);
  z_LBL_T1_1 = TecGUILabelAdd(Tab1_1Manager, 673, 928, "Z axes");
  Edit16_TF_T1_1 = TecGUITextFieldAdd(Tab1_1Manager, 3454, 906, 1070, 145, Edit16_TF_T1_1_CB);
  Adjust1_BTN_T1_1 =
      TecGUIButtonAdd(Tab1_1Manager, 2228, 1139, 863, 145, "Adjust", Adjust1_BTN_T1_1_CB);
  Calculate11_BTN_T1_1 =
      TecGUIButtonAdd(Tab1_1Manager, 6287, 1022, 1157, 145, "Calculate", Calculate11_BTN_T1_1_CB);
  x_LBL_T1_1 = TecGUILabelAdd(Tab1_1Manager, 673, 493, "X axes");
  Trend_LBL_T1_1 = TecGUILabelAdd(Tab1_1Manager, 2072, 275, "Trend");
  StressScale_LBL_T1_1 = TecGUILabelAdd(Tab1_1Manager, 328, 1487, "Stress scaling factor");
  // The scaling factors share the row at y 1487, between the upper frames and the depth frame:
  // Edit17 stands beside the stress label and Edit18 beside the plot label.
  Edit17_TF_T1_1 = TecGUITextFieldAdd(Tab1_1Manager, 2573, 1487, 1295, 145, Edit17_TF_T1_1_CB);
}

// Adds the "Stress" page. Toggles 21 to 25 lie in the principal stress frame (y 145 to 877) and 26
// to 29 in the horizontal and vertical one (1037 to 1885). Each has its own callback.
void BuildTab2_1(int32_t tab) {
  if (Tab2_1Manager != kTecGUIBadId) return;
  Tab2_1Manager = TecGUITabAddPage(tab, "Stress");
  TecGUIFrameAdd(Tab2_1Manager, 310, 1037, 8118, 848, "Horizontal and vertical stress");
  TecGUIFrameAdd(Tab2_1Manager, 310, 145, 8118, 732, "Principal stress");
  Toggle26_TOG_T2_1 =
      TecGUIToggleAdd(Tab2_1Manager, 500, 1175, 5475, 123,
                      "Magnitude/azimuth (SHmax, SHazi, Shmin, SV)", Toggle26_TOG_T2_1_CB);
  Toggle27_TOG_T2_1 =
      TecGUIToggleAdd(Tab2_1Manager, 500, 1356, 5009, 123,
                      "SHmax orientation vector (SHx, SHy, SHz)", Toggle27_TOG_T2_1_CB);
  Toggle28_TOG_T2_1 = TecGUIToggleAdd(Tab2_1Manager, 500, 1545, 4197, 123,
                                      "Differential stress (SHmax-Shmin)", Toggle28_TOG_T2_1_CB);
  Toggle29_TOG_T2_1 = TecGUIToggleAdd(
      Tab2_1Manager, 500, 1741, 8429, 123,
      "Stress ratios (SHmax/Shmin, SHmax/SV, Shmin/SV, 0.5(SHmax+Shmin)/SV)", Toggle29_TOG_T2_1_CB);
  Toggle21_TOG_T2_1 =
      TecGUIToggleAdd(Tab2_1Manager, 500, 275, 7513, 123,
                      "Magnitude/orientation (S1, S1tr, S1pl, S2, S2tr, S2pl, S3, S3tr, S3pl)",
                      Toggle21_TOG_T2_1_CB);
  Toggle22_TOG_T2_1 = TecGUIToggleAdd(Tab2_1Manager, 500, 464, 3523, 123,
                                      "Mean stress ((S1+S2+S3)/3)", Toggle22_TOG_T2_1_CB);
  Toggle23_TOG_T2_1 = TecGUIToggleAdd(Tab2_1Manager, 4404, 449, 3333, 123,
                                      "Differential stress (S1-S3)", Toggle23_TOG_T2_1_CB);
  Toggle24_TOG_T2_1 = TecGUIToggleAdd(Tab2_1Manager, 500, 652, 3644, 123,
                                      "Stress ratio ((S2-S3)/(S1-S3))", Toggle24_TOG_T2_1_CB);
  Toggle25_TOG_T2_1 = TecGUIToggleAdd(Tab2_1Manager, 4404, 638, 3368, 123,
                                      "Regime stress ratio (RSR)", Toggle25_TOG_T2_1_CB);
  // One button serves the page: at y 2038 it stands below both frames, the lower of which ends at
  // 1037 + 848 = 1885.
  Calculate2_BTN_T2_1 =
      TecGUIButtonAdd(Tab2_1Manager, 3558, 2038, 1157, 145, "Calculate", Calculate2_BTN_T2_1_CB);
}

// Adds the "FP" page, which offers two ways to give the fault plane parameters: three typed values
// in the upper frame (y 203 to 1088), or loaded ones in the lower frame (1356 to 2045). Each frame
// has its own Calculate button.
void BuildTab3_1(int32_t tab) {
  if (Tab3_1Manager != kTecGUIBadId) return;
  Tab3_1Manager = TecGUITabAddPage(tab, "FP");
  TecGUIFrameAdd(Tab3_1Manager, 310, 1356, 8118, 689,
                 "Fracture potential (FP) for different fault plane parameters");
  TecGUIFrameAdd(Tab3_1Manager, 310, 203, 8118, 885,
                 "Fracture potential (FP) for uniform fault plane parameters");
  Tensile3_LBL_T3_1 = TecGUILabelAdd(Tab3_1Manager, 915, 885, "Tensile strength");
  // Match labels to fields by row and text, not by handle name. This one reads "Friction angle"
  // and stands beside Edit31 (y 340 and 311); "Cohesion" goes with Edit32 (609 and 587) and
  // "Tensile strength" with Edit33 (885 and 848).
  Cohesion3_LBL_T3_1 = TecGUILabelAdd(Tab3_1Manager, 1191, 340, "Friction angle");
  Edit33_TF_T3_1 = TecGUITextFieldAdd(Tab3_1Manager, 2590, 848, 1122, 145, Edit33_TF_T3_1_CB);
  Edit31_TF_T3_1 = TecGUITextFieldAdd(Tab3_1Manager, 2590, 311, 1122, 145, Edit31_TF_T3_1_CB);
  Load3_BTN_T3_1 =
      TecGUIButtonAdd(Tab3_1Manager, 1295, 1617, 1951, 145, "Load parameters", Load3_BTN_T3_1_CB);
  Calculate31_BTN_T3_1 =
      TecGUIButtonAdd(Tab3_1Manager, 6615, 602, 1157, 145, "Calculate", Calculate31_BTN_T3_1_CB);
  Calculate32_BTN_T3_1 =
      TecGUIButtonAdd(Tab3_1Manager, 6598, 1617, 1157, 145, "Calculate", Calculate32_BTN_T3_1_CB);
  Friction3_LBL_T3_1 = TecGUILabelAdd(Tab3_1Manager, 1520, 609, "Cohesion");
  Edit32_TF_T3_1 = TecGUITextFieldAdd(Tab3_1Manager, 2590, 587, 1122, 145, Edit32_TF_T3_1_CB);
}

// Adds the "CFS" page. The parameter fields stand in two columns: Edit41 to Edit43 are strike, dip
// and rake on the left, Edit44 to Edit46 friction angle, cohesion and tensile strength on the
// right.
void BuildTab4_1(int32_t tab) {
  if (Tab4_1Manager != kTecGUIBadId) return;
  Tab4_1Manager = TecGUITabAddPage(tab, "CFS");
  TecGUIFrameAdd(Tab4_1Manager, 310, 116, 8118, 638, "Fault plane parameters");
  TecGUIFrameAdd(Tab4_1Manager, 310, 1298, 8118, 667, "User selected zones");
  TecGUIFrameAdd(Tab4_1Manager, 310, 834, 8118, 377, "All zones");
  Second4_LBL_T4_1 = TecGUILabelAdd(Tab4_1Manager, 4698, 1574, "Second zone");
  Strike4_LBL_T4_1 = TecGUILabelAdd(Tab4_1Manager, 1053, 203, "Strike");
  Dip4_LBL_T4_1 = TecGUILabelAdd(Tab4_1Manager, 1295, 391, "Dip");
  Rake4_LBL_T4_1 = TecGUILabelAdd(Tab4_1Manager, 1157, 573, "Rake");
  First4_LBL_T4_1 = TecGUILabelAdd(Tab4_1Manager, 1053, 1567, "First zone");
  Edit41_TF_T4_1 = TecGUITextFieldAdd(Tab4_1Manager, 1744, 181, 1070, 145, Edit41_TF_T4_1_CB);
  Edit42_TF_T4_1 = TecGUITextFieldAdd(Tab4_1Manager, 1744, 362, 1070, 145, Edit42_TF_T4_1_CB);
  Edit43_TF_T4_1 = TecGUITextFieldAdd(Tab4_1Manager, 1744, 551, 1070, 145, Edit43_TF_T4_1_CB);
  // This toggle goes with the two zone lists: y 1378 is inside the "User selected zones" frame
  // (1298 to 1965). Toggles 41 and 42, at 914 and 1066, are inside "All zones" (834 to 1211).
  Toggle43_TOG_T4_1 = TecGUIToggleAdd(Tab4_1Manager, 656, 1378, 6615, 123,
                                      "Cumulative differential Coulomb failure stress (D_CFS_C)",
                                      Toggle43_TOG_T4_1_CB);
  Toggle41_TOG_T4_1 = TecGUIToggleAdd(Tab4_1Manager, 656, 914, 3661, 123,
                                      "Coulomb failure stress (CFS)", Toggle41_TOG_T4_1_CB);
  Toggle42_TOG_T4_1 = TecGUIToggleAdd(
      Tab4_1Manager, 656, 1066, 7392, 123,
      "Differential Coulomb failure stress between each step (D_CFS_S)", Toggle42_TOG_T4_1_CB);
  Cohesion4_LBL_T4_1 = TecGUILabelAdd(Tab4_1Manager, 4715, 210, "Friction angle");
  Edit44_TF_T4_1 = TecGUITextFieldAdd(Tab4_1Manager, 6183, 181, 1070, 145, Edit44_TF_T4_1_CB);
  Tensile4_LBL_T4_1 = TecGUILabelAdd(Tab4_1Manager, 4473, 580, "Tensile strength");
  Edit46_TF_T4_1 = TecGUITextFieldAdd(Tab4_1Manager, 6166, 551, 1070, 145, Edit46_TF_T4_1_CB);
  Calculate4_BTN_T4_1 =
      TecGUIButtonAdd(Tab4_1Manager, 3489, 2016, 1157, 145, "Calculate", Calculate4_BTN_T4_1_CB);
  Friction4_LBL_T4_1 = TecGUILabelAdd(Tab4_1Manager, 5043, 391, "Cohesion");
  Edit45_TF_T4_1 = TecGUITextFieldAdd(Tab4_1Manager, 6166, 362, 1070, 145, Edit45_TF_T4_1_CB);
  // The false makes it a single-selection list, so one zone at most can be picked here and one in
  // SL41. Both lists are created without entries. SL42 is the second zone, on the right at x 6011;
  // SL41 is the first, at x 2055.
  SL42_SLST_T4_1 = TecGUIListAdd(Tab4_1Manager, 6011, 1516, 2176, 413, false, SL42_SLST_T4_1_CB);
  SL41_SLST_T4_1 = TecGUIListAdd(Tab4_1Manager, 2055, 1516, 2176, 413, false, SL41_SLST_T4_1_CB);
}

// Adds the "ST/DT" page, arranged like the CFS page but with no field for rake or tensile
// strength.
void BuildTab5_1(int32_t tab) {
  if (Tab5_1Manager != kTecGUIBadId) return;
  Tab5_1Manager = TecGUITabAddPage(tab, "ST/DT");
  TecGUIFrameAdd(Tab5_1Manager, 310, 123, 8118, 486, "Fault plane parameters");
  TecGUIFrameAdd(Tab5_1Manager, 310, 703, 8118, 406, "All zones");
  TecGUIFrameAdd(Tab5_1Manager, 310, 1204, 8118, 783, "User selected zones");
  Strike5_LBL_T5_1 = TecGUILabelAdd(Tab5_1Manager, 984, 224, "Strike");
  Edit51_TF_T5_1 = TecGUITextFieldAdd(Tab5_1Manager, 1727, 203, 1070, 145, Edit51_TF_T5_1_CB);
  Dip5_LBL_T5_1 = TecGUILabelAdd(Tab5_1Manager, 1209, 420, "Dip");
  Edit52_TF_T5_1 = TecGUITextFieldAdd(Tab5_1Manager, 1710, 399, 1070, 145, Edit52_TF_T5_1_CB);
  Cohesion5_LBL_T5_1 = TecGUILabelAdd(Tab5_1Manager, 4819, 224, "Friction angle");
  // The number 53 is not used among the fields: 54 and 55 are friction angle and cohesion,
  // matching 44 and 45 on the CFS page, where 43 is the rake.
  Edit54_TF_T5_1 = TecGUITextFieldAdd(Tab5_1Manager, 6287, 203, 1070, 145, Edit54_TF_T5_1_CB);
  Toggle51_TOG_T5_1 =
      TecGUIToggleAdd(Tab5_1Manager, 656, 783, 4767, 123,
                      "Slip/dilation tendency (ST, ST_rake, DT)", Toggle51_TOG_T5_1_CB);
  Toggle52_TOG_T5_1 =
      TecGUIToggleAdd(Tab5_1Manager, 656, 943, 8049, 123,
                      "Differential slip/dilation tendency between each step (D_ST_S, D_DT_S)",
                      Toggle52_TOG_T5_1_CB);
  Toggle53_TOG_T5_1 = TecGUIToggleAdd(
      Tab5_1Manager, 656, 1284, 7237, 123,
      "Cumulative differential slip/dilation tendency (D_ST_C, D_DT_C)", Toggle53_TOG_T5_1_CB);
  First5_LBL_T5_1 = TecGUILabelAdd(Tab5_1Manager, 984, 1465, "First zone");
  Second5_LBL_T5_1 = TecGUILabelAdd(Tab5_1Manager, 4577, 1472, "Second zone");
  Calculate5_BTN_T5_1 =
      TecGUIButtonAdd(Tab5_1Manager, 3489, 2031, 1157, 145, "Calculate", Calculate5_BTN_T5_1_CB);
  Friction5_LBL_T5_1 = TecGUILabelAdd(Tab5_1Manager, 5181, 420, "Cohesion");
  Edit55_TF_T5_1 = TecGUITextFieldAdd(Tab5_1Manager, 6304, 399, 1070, 145, Edit55_TF_T5_1_CB);
  // As on the CFS page, both lists are single-selection: SL51 on the left is the first zone and
  // SL52 on the right the second.
  SL52_SLST_T5_1 = TecGUIListAdd(Tab5_1Manager, 5959, 1421, 2228, 507, false, SL52_SLST_T5_1_CB);
  SL51_SLST_T5_1 = TecGUIListAdd(Tab5_1Manager, 2003, 1421, 2228, 507, false, SL51_SLST_T5_1_CB);
}

// Adds the "Int. surfaces" page. The upper frame (y 188 to 797) holds Load61, Toggle61 and
// Calculate61; the lower one (1022 to 2102) holds the two block lists and Calculate62.
void BuildTab6_1(int32_t tab) {
  if (Tab6_1Manager != kTecGUIBadId) return;
  Tab6_1Manager = TecGUITabAddPage(tab, "Int. surfaces");
  TecGUIFrameAdd(Tab6_1Manager, 310, 1022, 8118, 1080, "Internal surface (slip)");
  TecGUIFrameAdd(Tab6_1Manager, 310, 188, 8118, 609, "Internal surface");
  Calculate62_BTN_T6_1 =
      TecGUIButtonAdd(Tab6_1Manager, 6667, 1538, 1157, 145, "Calculate", Calculate62_BTN_T6_1_CB);
  Load61_BTN_T6_1 =
      TecGUIButtonAdd(Tab6_1Manager, 915, 304, 1744, 145, "Load geometry", Load61_BTN_T6_1_CB);
  Calculate61_BTN_T6_1 =
      TecGUIButtonAdd(Tab6_1Manager, 6667, 311, 1157, 145, "Calculate", Calculate61_BTN_T6_1_CB);
  Toggle61_TOG_T6_1 = TecGUIToggleAdd(
      Tab6_1Manager, 621, 565, 9759, 123,
      "Normal and shear stress (Normal  CStress, Shear CStress, Normal Stress, Shear Stress)",
      Toggle61_TOG_T6_1_CB);
  // Plain text under the lists, which end at y 1218 + 689 = 1907. It names the slip quantities
  // and, being a label, offers nothing to switch on or off.
  LBL9_LBL_T6_1 =
      TecGUILabelAdd(Tab6_1Manager, 967, 1966,
                     "Fault slip ( X Slip, Y Slip, Z Slip, Dip Slip, Strike Slip and Slip Rake)");
  // SL62 stands under "Reference block" and SL61 under "Moving block", so the higher number is the
  // reference side. Each list takes a single selection.
  SL62_SLST_T6_1 = TecGUIListAdd(Tab6_1Manager, 3731, 1218, 2400, 689, false, SL62_SLST_T6_1_CB);
  SL61_SLST_T6_1 = TecGUIListAdd(Tab6_1Manager, 449, 1218, 2400, 689, false, SL61_SLST_T6_1_CB);
  Reference_LBL_T6_1 = TecGUILabelAdd(Tab6_1Manager, 4301, 1080, "Reference block");
  Moving_LBL_T6_1 = TecGUILabelAdd(Tab6_1Manager, 1140, 1088, "Moving block");
}

// Adds the "Ext. surfaces/polylines" page. Items numbered 71 load and calculate for the surface
// and those numbered 72 for the polyline, but only among the buttons: the toggles and fields 71 to
// 73 all lie in the surface frame.
void BuildTab7_1(int32_t tab) {
  if (Tab7_1Manager != kTecGUIBadId) return;
  Tab7_1Manager = TecGUITabAddPage(tab, "Ext. surfaces/polylines");
  // This frame is nested: 1623 to 6580 across and 943 to 1624 down lies wholly within the
  // "External surface" frame, 310 to 8428 and 152 to 1726.
  TecGUIFrameAdd(Tab7_1Manager, 1623, 943, 4957, 681, "Fault plane parameters");
  TecGUIFrameAdd(Tab7_1Manager, 310, 1806, 8118, 297, "External polyline");
  TecGUIFrameAdd(Tab7_1Manager, 310, 152, 8118, 1574, "External surface");
  Load71_BTN_T7_1 =
      TecGUIButtonAdd(Tab7_1Manager, 915, 217, 1744, 145, "Load geometry", Load71_BTN_T7_1_CB);
  Calculate71_BTN_T7_1 =
      TecGUIButtonAdd(Tab7_1Manager, 6667, 224, 1157, 145, "Calculate", Calculate71_BTN_T7_1_CB);
  Load72_BTN_T7_1 =
      TecGUIButtonAdd(Tab7_1Manager, 915, 1871, 1744, 145, "Load geometry", Load72_BTN_T7_1_CB);
  Calculate72_BTN_T7_1 =
      TecGUIButtonAdd(Tab7_1Manager, 6667, 1878, 1157, 145, "Calculate", Calculate72_BTN_T7_1_CB);
  Toggle73_TOG_T7_1 = TecGUIToggleAdd(Tab7_1Manager, 1589, 681, 4560, 123,
                                      "Coulomb failure stress (Coulomb_FS)", Toggle73_TOG_T7_1_CB);
  Toggle71_TOG_T7_1 = TecGUIToggleAdd(Tab7_1Manager, 1589, 420, 6356, 123,
                                      "Normal and shear stress (Normal Stress, Shear Stress)",
                                      Toggle71_TOG_T7_1_CB);
  Toggle72_TOG_T7_1 =
      TecGUIToggleAdd(Tab7_1Manager, 1589, 551, 4922, 123,
                      "Slip/dilation tendency (Slip_T, Dilation_T)", Toggle72_TOG_T7_1_CB);
  // Fields 71, 72 and 73 run downwards at y 1037, 1226 and 1421 and stand beside friction angle,
  // cohesion and tension cut off, so Edit73 here is the cut off.
  Edit73_TF_T7_1 = TecGUITextFieldAdd(Tab7_1Manager, 4473, 1421, 1243, 145, Edit73_TF_T7_1_CB);
  Edit71_TF_T7_1 = TecGUITextFieldAdd(Tab7_1Manager, 4473, 1037, 1243, 145, Edit71_TF_T7_1_CB);
  Edit72_TF_T7_1 = TecGUITextFieldAdd(Tab7_1Manager, 4473, 1226, 1243, 145, Edit72_TF_T7_1_CB);
  Tension73_LBL_T7_1 = TecGUILabelAdd(Tab7_1Manager, 2642, 1458, "Tension cut off");
  Friction71_LBL_T7_1 = TecGUILabelAdd(Tab7_1Manager, 2763, 1080, "Friction angle");
  Cohesion72_LBL_T7_1 = TecGUILabelAdd(Tab7_1Manager, 3126, 1269, "Cohesion   ");
}
