// Handles of the dialog, its tab control, its pages and every control of the eight pages.
// Each starts at kTecGUIBadId (-2, no item) and is set when the item is created.
#pragma once

#include <cstdint>
#include <vector>

#include "common/page_schema.h"

// These global integers link the construction of the dialog to the code that later addresses its
// controls. The layout table in gui/dialog_layout.cpp holds their addresses, BuildPage stores the
// id of each new control through them, and lookups by name return what they hold at that moment.
// The page managers also serve as the mark that a page has been built. The number in a control's
// name ties it to a page parameter and the suffix gives its form and page, so control 41 of page 4
// as a text field is Edit41_TF_T4_1.
extern int32_t Dialog1Manager;
// Parent of the eight pages: BuildDialog1 passes it to each page builder, so it must be set before
// the first of them runs.
extern int32_t TAB1_TB_D1;

// Page 1 "General"
extern int32_t Tab1_1Manager;
extern int32_t PlotScale_LBL_T1_1;
extern int32_t y_LBL_T1_1;
// Belongs to the depth frame at the bottom of the page; Calculate11_BTN_T1_1 is the button of the
// geo-coordinates frame. Both read "Calculate".
extern int32_t Calculate12_BTN_T1_1;
extern int32_t Plunge_LBL_T1_1;
extern int32_t Toggle13_TOG_T1_1;
extern int32_t Toggle11_TOG_T1_1;
extern int32_t Toggle12_TOG_T1_1;
extern int32_t Load1_BTN_T1_1;
extern int32_t Edit18_TF_T1_1;
// Edit11 to Edit16 form a grid: 11, 13 and 15 are the trends of the X, Y and Z axes, and 12, 14
// and 16 are their plunges.
extern int32_t Edit15_TF_T1_1;
extern int32_t Edit12_TF_T1_1;
extern int32_t Edit11_TF_T1_1;
extern int32_t Edit14_TF_T1_1;
extern int32_t Edit13_TF_T1_1;
extern int32_t z_LBL_T1_1;
extern int32_t Edit16_TF_T1_1;
extern int32_t Adjust1_BTN_T1_1;
extern int32_t Calculate11_BTN_T1_1;
extern int32_t x_LBL_T1_1;
extern int32_t Trend_LBL_T1_1;
extern int32_t StressScale_LBL_T1_1;
extern int32_t Edit17_TF_T1_1;

// Page 2 "Stress"
extern int32_t Tab2_1Manager;
extern int32_t Toggle26_TOG_T2_1;
extern int32_t Toggle27_TOG_T2_1;
extern int32_t Toggle28_TOG_T2_1;
extern int32_t Toggle29_TOG_T2_1;
extern int32_t Toggle21_TOG_T2_1;
extern int32_t Toggle22_TOG_T2_1;
extern int32_t Toggle23_TOG_T2_1;
extern int32_t Toggle24_TOG_T2_1;
extern int32_t Toggle25_TOG_T2_1;
extern int32_t Calculate2_BTN_T2_1;

// Page 3 "FP"
extern int32_t Tab3_1Manager;
extern int32_t Tensile3_LBL_T3_1;
// Shows the text "Friction angle" and stands beside Edit31_TF_T3_1, despite its name.
extern int32_t Cohesion3_LBL_T3_1;
extern int32_t Edit33_TF_T3_1;
extern int32_t Edit31_TF_T3_1;
extern int32_t Load3_BTN_T3_1;
extern int32_t Calculate31_BTN_T3_1;
extern int32_t Calculate32_BTN_T3_1;
// Shows the text "Cohesion" and stands beside Edit32_TF_T3_1.
extern int32_t Friction3_LBL_T3_1;
extern int32_t Edit32_TF_T3_1;

// Page 4 "CFS"
extern int32_t Tab4_1Manager;
extern int32_t Second4_LBL_T4_1;
extern int32_t Strike4_LBL_T4_1;
extern int32_t Dip4_LBL_T4_1;
extern int32_t Rake4_LBL_T4_1;
extern int32_t First4_LBL_T4_1;
extern int32_t Edit41_TF_T4_1;
extern int32_t Edit42_TF_T4_1;
extern int32_t Edit43_TF_T4_1;
extern int32_t Toggle43_TOG_T4_1;
extern int32_t Toggle41_TOG_T4_1;
extern int32_t Toggle42_TOG_T4_1;
// As on page 3, the text is "Friction angle"; the field beside it is Edit44_TF_T4_1.
extern int32_t Cohesion4_LBL_T4_1;
extern int32_t Edit44_TF_T4_1;
extern int32_t Tensile4_LBL_T4_1;
extern int32_t Edit46_TF_T4_1;
extern int32_t Calculate4_BTN_T4_1;
// Shows "Cohesion", for Edit45_TF_T4_1.
extern int32_t Friction4_LBL_T4_1;
extern int32_t Edit45_TF_T4_1;
// The second zone; SL41_SLST_T4_1 holds the first. Both stand in the frame of Toggle43_TOG_T4_1,
// the cumulative result.
extern int32_t SL42_SLST_T4_1;
extern int32_t SL41_SLST_T4_1;

// Page 5 "ST/DT"
extern int32_t Tab5_1Manager;
extern int32_t Strike5_LBL_T5_1;
extern int32_t Edit51_TF_T5_1;
extern int32_t Dip5_LBL_T5_1;
extern int32_t Edit52_TF_T5_1;
// Shows "Friction angle", for Edit54_TF_T5_1.
extern int32_t Cohesion5_LBL_T5_1;
extern int32_t Edit54_TF_T5_1;
extern int32_t Toggle51_TOG_T5_1;
extern int32_t Toggle52_TOG_T5_1;
extern int32_t Toggle53_TOG_T5_1;
extern int32_t First5_LBL_T5_1;
extern int32_t Second5_LBL_T5_1;
extern int32_t Calculate5_BTN_T5_1;
// Shows "Cohesion", for Edit55_TF_T5_1.
extern int32_t Friction5_LBL_T5_1;
extern int32_t Edit55_TF_T5_1;
extern int32_t SL52_SLST_T5_1;
extern int32_t SL51_SLST_T5_1;

// Page 6 "Int. surfaces"
extern int32_t Tab6_1Manager;
extern int32_t Calculate62_BTN_T6_1;
extern int32_t Load61_BTN_T6_1;
extern int32_t Calculate61_BTN_T6_1;
extern int32_t Toggle61_TOG_T6_1;
extern int32_t LBL9_LBL_T6_1;
// The list under "Reference block"; the moving block is chosen in SL61_SLST_T6_1.
extern int32_t SL62_SLST_T6_1;
extern int32_t SL61_SLST_T6_1;
extern int32_t Reference_LBL_T6_1;
extern int32_t Moving_LBL_T6_1;
extern int32_t Toggle62_TOG_T6_1;

// Page 7 "Ext. surfaces/polylines"
extern int32_t Tab7_1Manager;
extern int32_t Load71_BTN_T7_1;
extern int32_t Calculate71_BTN_T7_1;
extern int32_t Load72_BTN_T7_1;
extern int32_t Calculate72_BTN_T7_1;
extern int32_t Toggle73_TOG_T7_1;
extern int32_t Toggle71_TOG_T7_1;
extern int32_t Toggle72_TOG_T7_1;
extern int32_t Edit73_TF_T7_1;
extern int32_t Edit71_TF_T7_1;
extern int32_t Edit72_TF_T7_1;
extern int32_t Tension73_LBL_T7_1;
extern int32_t Friction71_LBL_T7_1;
extern int32_t Cohesion72_LBL_T7_1;
extern int32_t Toggle74_TOG_T7_1;
// Stands in the polyline frame, while Toggle74_TOG_T7_1 does the same job for the external
// surface.
extern int32_t Toggle75_TOG_T7_1;

// Page 8 "Pore pressure"
extern int32_t Tab8_1Manager;
extern int32_t Source8_LBL_T8_1;
extern int32_t SL81_SLST_T8_1;
extern int32_t Kind8_LBL_T8_1;
extern int32_t SL82_SLST_T8_1;
extern int32_t Variable8_LBL_T8_1;
extern int32_t Edit93_TF_T8_1;
extern int32_t Density8_LBL_T8_1;
extern int32_t Edit81_TF_T8_1;
extern int32_t Gravity8_LBL_T8_1;
extern int32_t Edit82_TF_T8_1;
extern int32_t Gradient8_LBL_T8_1;
extern int32_t Edit83_TF_T8_1;
extern int32_t Overpressure8_LBL_T8_1;
extern int32_t Edit84_TF_T8_1;
extern int32_t VarScale8_LBL_T8_1;
extern int32_t Edit85_TF_T8_1;
extern int32_t Biot8_LBL_T8_1;
extern int32_t Edit86_TF_T8_1;
extern int32_t Strike8_LBL_T8_1;
extern int32_t Edit87_TF_T8_1;
extern int32_t Dip8_LBL_T8_1;
extern int32_t Edit88_TF_T8_1;
extern int32_t Rake8_LBL_T8_1;
extern int32_t Edit89_TF_T8_1;
extern int32_t Friction8_LBL_T8_1;
extern int32_t Edit90_TF_T8_1;
extern int32_t Cohesion8_LBL_T8_1;
extern int32_t Edit91_TF_T8_1;
extern int32_t Tensile8_LBL_T8_1;
extern int32_t Edit92_TF_T8_1;
extern int32_t Toggle81_TOG_T8_1;
extern int32_t Toggle82_TOG_T8_1;
extern int32_t Toggle83_TOG_T8_1;
extern int32_t Toggle84_TOG_T8_1;
extern int32_t Toggle85_TOG_T8_1;
extern int32_t Toggle88_TOG_T8_1;
extern int32_t Toggle86_TOG_T8_1;
extern int32_t Toggle87_TOG_T8_1;
extern int32_t First8_LBL_T8_1;
extern int32_t SL83_SLST_T8_1;
extern int32_t Second8_LBL_T8_1;
extern int32_t SL84_SLST_T8_1;
extern int32_t Calculate8_BTN_T8_1;
// Page 8, the frame "Probability of slip"
extern int32_t SlipFriction8_LBL_T8_1;
// Eight uncertain inputs share one numbering: list SL10n picks the spread, and Edit10n and Edit11n
// hold its two numbers. For the friction angle these are SL101, Edit101 (value, lower bound or
// mean) and Edit111 (upper bound or standard deviation).
extern int32_t SL101_SLST_T8_1;
extern int32_t Edit101_TF_T8_1;
extern int32_t Edit111_TF_T8_1;
extern int32_t SlipCohesion8_LBL_T8_1;
extern int32_t SL102_SLST_T8_1;
extern int32_t Edit102_TF_T8_1;
extern int32_t Edit112_TF_T8_1;
extern int32_t SlipPFactor8_LBL_T8_1;
extern int32_t SL103_SLST_T8_1;
extern int32_t Edit103_TF_T8_1;
extern int32_t Edit113_TF_T8_1;
extern int32_t SlipPShift8_LBL_T8_1;
extern int32_t SL104_SLST_T8_1;
extern int32_t Edit104_TF_T8_1;
extern int32_t Edit114_TF_T8_1;
extern int32_t SlipFactor8_LBL_T8_1;
extern int32_t SL105_SLST_T8_1;
extern int32_t Edit105_TF_T8_1;
extern int32_t Edit115_TF_T8_1;
extern int32_t SlipMode8_LBL_T8_1;
// Breaks the numbering of SL101 to SL108: it chooses what the stress factor acts on and has no
// number fields of its own.
extern int32_t SL109_SLST_T8_1;
extern int32_t SlipAzimuth8_LBL_T8_1;
extern int32_t SL106_SLST_T8_1;
extern int32_t Edit106_TF_T8_1;
extern int32_t Edit116_TF_T8_1;
extern int32_t SlipStrikeChange8_LBL_T8_1;
extern int32_t SL107_SLST_T8_1;
extern int32_t Edit107_TF_T8_1;
extern int32_t Edit117_TF_T8_1;
extern int32_t SlipDipChange8_LBL_T8_1;
extern int32_t SL108_SLST_T8_1;
extern int32_t Edit108_TF_T8_1;
extern int32_t Edit118_TF_T8_1;
extern int32_t SlipStrike8_LBL_T8_1;
// Edit121 to Edit124 give the plane and material values of the slip frame; they are separate
// controls from the strike, dip, tensile strength and Biot fields higher up the page.
extern int32_t Edit121_TF_T8_1;
extern int32_t SlipDip8_LBL_T8_1;
extern int32_t Edit122_TF_T8_1;
extern int32_t SlipTensile8_LBL_T8_1;
extern int32_t Edit123_TF_T8_1;
extern int32_t SlipBiot8_LBL_T8_1;
extern int32_t Edit124_TF_T8_1;
extern int32_t SlipSamples8_LBL_T8_1;
extern int32_t Edit125_TF_T8_1;
extern int32_t SlipSeed8_LBL_T8_1;
extern int32_t Edit126_TF_T8_1;
extern int32_t SlipIncreases8_LBL_T8_1;
extern int32_t Edit127_TF_T8_1;
extern int32_t SlipThreads8_LBL_T8_1;
extern int32_t Edit128_TF_T8_1;
extern int32_t Toggle104_TOG_T8_1;
extern int32_t Calculate82_BTN_T8_1;
extern int32_t Toggle101_TOG_T8_1;
extern int32_t Toggle102_TOG_T8_1;
extern int32_t Toggle103_TOG_T8_1;

// The handle of the control of that name (as in these declarations); kTecGUIBadId for a name
// that names none.
int32_t DialogHandle(const char* name);
// The handle of the control of a page's parameter (common/page_schema.h): toggle
// "ToggleNN_TOG_TP_1", list "SLNN_SLST_TP_1" or text field "EditNN_TF_TP_1" for control number
// NN of page P; kTecGUIBadId for a parameter without a control.
int32_t ParamControl(int page, const PageParam& param);
// The names of all handles, in the order of these declarations.
const std::vector<const char*>& DialogHandleNames();

// Sets every handle back to kTecGUIBadId (tests that build the dialog afresh).
void ResetDialogHandles();
