/*
 * A table describes the frames and controls of the eight pages by position, caption, handle
 * address and callback, and one loop turns it into TecGUI items. BuildDialog1 creates the dialog,
 * then the tab control, then the pages; BuildPage picks the rows of its page and writes each new
 * id into the variable the row points to. This order is fixed, because each creation call needs
 * the id of its parent. A dialog or page handle that still holds kTecGUIBadId marks something not
 * built, so repeated calls create nothing twice. Moving a control means editing its row only.
 */
#include "gui/dialog_layout.h"

#include "gui/dialog_callbacks.h"
#include "gui/dialog_handles.h"
#include "host/tecgui.h"

namespace {

// A frame has no handle and no callback, so it cannot be addressed once it is drawn. As in the
// other helpers, the values are matched to LayoutItem by position: the last four are handle,
// pressed, chosen and edited, and swapping two fields of that type would have to be repeated in
// all six helpers.
LayoutItem Frame(int page, int32_t x, int32_t y, int32_t w, int32_t h, const char* text) {
  return {page, LayoutKind::Frame, x, y, w, h, text, nullptr, nullptr, nullptr, nullptr};
}
// The size is 0 by 0 because TecGUILabelAdd is given a position only. Labels are placed slightly
// lower than the control they name so that the texts line up: on page 8 the difference is 22
// units, as with "Strike" at 147 beside its field at 125.
LayoutItem Label(int page, int32_t x, int32_t y, const char* text, int32_t* handle) {
  return {page, LayoutKind::Label, x, y, 0, 0, text, handle, nullptr, nullptr, nullptr};
}
// The callback goes into the pressed slot and takes no argument, so a handler has to get its
// inputs from elsewhere than the call.
LayoutItem Button(int page, int32_t x, int32_t y, int32_t w, int32_t h, const char* text,
                  int32_t* handle, void (*pressed)()) {
  return {page, LayoutKind::Button, x, y, w, h, text, handle, pressed, nullptr, nullptr};
}
// Toggles and lists share the chosen slot, since both callbacks take a pointer to one int32_t. The
// meaning differs: a toggle passes its state, 0 or 1, a list the 1-based position. Only the kind
// keeps the two apart.
LayoutItem Toggle(int page, int32_t x, int32_t y, int32_t w, int32_t h, const char* text,
                  int32_t* handle, void (*chosen)(const int32_t*)) {
  return {page, LayoutKind::Toggle, x, y, w, h, text, handle, nullptr, chosen, nullptr};
}
// A text field has no caption of its own, so the text stays empty and BuildPage does not read it.
// The visible name comes from a separate Label row, which has to be moved together with the field.
// This is the one kind whose callback returns a value.
LayoutItem Field(int page, int32_t x, int32_t y, int32_t w, int32_t h, int32_t* handle,
                 int32_t (*edited)(const char*)) {
  return {page, LayoutKind::TextField, x, y, w, h, "", handle, nullptr, nullptr, edited};
}
// The row says nothing about the entries: a list is created empty and has to be filled after the
// page is built, as Zone_to_List does for zone names. As with text fields, its caption is a
// separate Label row.
LayoutItem List(int page, int32_t x, int32_t y, int32_t w, int32_t h, int32_t* handle,
                void (*chosen)(const int32_t*)) {
  return {page, LayoutKind::List, x, y, w, h, "", handle, nullptr, chosen, nullptr};
}

// clang-format off
const std::vector<LayoutItem> kLayout = {
    Frame(1, 5337, 123, 3091, 1218, "Geo-coordinates"),
    Frame(1, 310, 1777, 8118, 399, "True vertical depth (TVD)"),
    Frame(1, 310, 123, 4784, 1218, "Orientation in north, east, vertical down"),
    Label(1, 4456, 1487, "Plot scaling factor", &PlotScale_LBL_T1_1),
    Label(1, 673, 710, "Y axes", &y_LBL_T1_1),
    Button(1, 6581, 1915, 1157, 145, "Calculate", &Calculate12_BTN_T1_1, Calculate12_BTN_T1_1_CB),
    Label(1, 3644, 275, "Plunge", &Plunge_LBL_T1_1),
    Toggle(1, 5717, 790, 2452, 123, "Vertical down (V)", &Toggle13_TOG_T1_1, Toggle13_TOG_T1_1_CB),
    Toggle(1, 5717, 355, 1623, 123, "North (N)", &Toggle11_TOG_T1_1, Toggle11_TOG_T1_1_CB),
    Toggle(1, 5717, 573, 1502, 123, "East (E)", &Toggle12_TOG_T1_1, Toggle12_TOG_T1_1_CB),
    Button(1, 1070, 1915, 1951, 145, "Load topography", &Load1_BTN_T1_1, Load1_BTN_T1_1_CB),
    Field(1, 6684, 1487, 1295, 145, &Edit18_TF_T1_1, Edit18_TF_T1_1_CB),
    Field(1, 1865, 906, 1070, 145, &Edit15_TF_T1_1, Edit15_TF_T1_1_CB),
    Field(1, 3454, 457, 1070, 145, &Edit12_TF_T1_1, Edit12_TF_T1_1_CB),
    Field(1, 1865, 457, 1070, 145, &Edit11_TF_T1_1, Edit11_TF_T1_1_CB),
    Field(1, 3454, 681, 1070, 145, &Edit14_TF_T1_1, Edit14_TF_T1_1_CB),
    Field(1, 1865, 681, 1070, 145, &Edit13_TF_T1_1, Edit13_TF_T1_1_CB),
    Label(1, 673, 928, "Z axes", &z_LBL_T1_1),
    Field(1, 3454, 906, 1070, 145, &Edit16_TF_T1_1, Edit16_TF_T1_1_CB),
    Button(1, 2228, 1139, 863, 145, "Adjust", &Adjust1_BTN_T1_1, Adjust1_BTN_T1_1_CB),
    Button(1, 6287, 1022, 1157, 145, "Calculate", &Calculate11_BTN_T1_1, Calculate11_BTN_T1_1_CB),
    Label(1, 673, 493, "X axes", &x_LBL_T1_1),
    Label(1, 2072, 275, "Trend", &Trend_LBL_T1_1),
    Label(1, 328, 1487, "Stress scaling factor", &StressScale_LBL_T1_1),
    Field(1, 2573, 1487, 1295, 145, &Edit17_TF_T1_1, Edit17_TF_T1_1_CB),
    Frame(2, 310, 1037, 8118, 848, "Horizontal and vertical stress"),
    Frame(2, 310, 145, 8118, 732, "Principal stress"),
    Toggle(2, 500, 1175, 5475, 123, "Magnitude/azimuth (SHmax, SHazi, Shmin, SV)", &Toggle26_TOG_T2_1, Toggle26_TOG_T2_1_CB),
    Toggle(2, 500, 1356, 5009, 123, "SHmax orientation vector (SHx, SHy, SHz)", &Toggle27_TOG_T2_1, Toggle27_TOG_T2_1_CB),
    Toggle(2, 500, 1545, 4197, 123, "Differential stress (SHmax-Shmin)", &Toggle28_TOG_T2_1, Toggle28_TOG_T2_1_CB),
    Toggle(2, 500, 1741, 8429, 123, "Stress ratios (SHmax/Shmin, SHmax/SV, Shmin/SV, 0.5(SHmax+Shmin)/SV)", &Toggle29_TOG_T2_1, Toggle29_TOG_T2_1_CB),
    Toggle(2, 500, 275, 7513, 123, "Magnitude/orientation (S1, S1tr, S1pl, S2, S2tr, S2pl, S3, S3tr, S3pl)", &Toggle21_TOG_T2_1, Toggle21_TOG_T2_1_CB),
    Toggle(2, 500, 464, 3523, 123, "Mean stress ((S1+S2+S3)/3)", &Toggle22_TOG_T2_1, Toggle22_TOG_T2_1_CB),
    Toggle(2, 4404, 449, 3333, 123, "Differential stress (S1-S3)", &Toggle23_TOG_T2_1, Toggle23_TOG_T2_1_CB),
    Toggle(2, 500, 652, 3644, 123, "Stress ratio ((S2-S3)/(S1-S3))", &Toggle24_TOG_T2_1, Toggle24_TOG_T2_1_CB),
    Toggle(2, 4404, 638, 3368, 123, "Regime stress ratio (RSR)", &Toggle25_TOG_T2_1, Toggle25_TOG_T2_1_CB),
    Button(2, 3558, 2038, 1157, 145, "Calculate", &Calculate2_BTN_T2_1, Calculate2_BTN_T2_1_CB),
    Frame(3, 310, 1356, 8118, 689, "Fracture potential (FP) for different fault plane parameters"),
    Frame(3, 310, 203, 8118, 885, "Fracture potential (FP) for uniform fault plane parameters"),
    Label(3, 915, 885, "Tensile strength", &Tensile3_LBL_T3_1),
    Label(3, 1191, 340, "Friction angle", &Cohesion3_LBL_T3_1),
    Field(3, 2590, 848, 1122, 145, &Edit33_TF_T3_1, Edit33_TF_T3_1_CB),
    Field(3, 2590, 311, 1122, 145, &Edit31_TF_T3_1, Edit31_TF_T3_1_CB),
    Button(3, 1295, 1617, 1951, 145, "Load parameters", &Load3_BTN_T3_1, Load3_BTN_T3_1_CB),
    Button(3, 6615, 602, 1157, 145, "Calculate", &Calculate31_BTN_T3_1, Calculate31_BTN_T3_1_CB),
    Button(3, 6598, 1617, 1157, 145, "Calculate", &Calculate32_BTN_T3_1, Calculate32_BTN_T3_1_CB),
    Label(3, 1520, 609, "Cohesion", &Friction3_LBL_T3_1),
    Field(3, 2590, 587, 1122, 145, &Edit32_TF_T3_1, Edit32_TF_T3_1_CB),
    Frame(4, 310, 116, 8118, 638, "Fault plane parameters"),
    Frame(4, 310, 1298, 8118, 667, "User selected zones"),
    Frame(4, 310, 834, 8118, 377, "All zones"),
    Label(4, 4698, 1574, "Second zone", &Second4_LBL_T4_1),
    Label(4, 1053, 203, "Strike", &Strike4_LBL_T4_1),
    Label(4, 1295, 391, "Dip", &Dip4_LBL_T4_1),
    Label(4, 1157, 573, "Rake", &Rake4_LBL_T4_1),
    Label(4, 1053, 1567, "First zone", &First4_LBL_T4_1),
    Field(4, 1744, 181, 1070, 145, &Edit41_TF_T4_1, Edit41_TF_T4_1_CB),
    Field(4, 1744, 362, 1070, 145, &Edit42_TF_T4_1, Edit42_TF_T4_1_CB),
    Field(4, 1744, 551, 1070, 145, &Edit43_TF_T4_1, Edit43_TF_T4_1_CB),
    Toggle(4, 656, 1378, 6615, 123, "Cumulative differential Coulomb failure stress (D_CFS_C)", &Toggle43_TOG_T4_1, Toggle43_TOG_T4_1_CB),
    Toggle(4, 656, 914, 3661, 123, "Coulomb failure stress (CFS)", &Toggle41_TOG_T4_1, Toggle41_TOG_T4_1_CB),
    Toggle(4, 656, 1066, 7392, 123, "Differential Coulomb failure stress between each step (D_CFS_S)", &Toggle42_TOG_T4_1, Toggle42_TOG_T4_1_CB),
    Label(4, 4715, 210, "Friction angle", &Cohesion4_LBL_T4_1),
    Field(4, 6183, 181, 1070, 145, &Edit44_TF_T4_1, Edit44_TF_T4_1_CB),
    Label(4, 4473, 580, "Tensile strength", &Tensile4_LBL_T4_1),
    Field(4, 6166, 551, 1070, 145, &Edit46_TF_T4_1, Edit46_TF_T4_1_CB),
    Button(4, 3489, 2016, 1157, 145, "Calculate", &Calculate4_BTN_T4_1, Calculate4_BTN_T4_1_CB),
    Label(4, 5043, 391, "Cohesion", &Friction4_LBL_T4_1),
    Field(4, 6166, 362, 1070, 145, &Edit45_TF_T4_1, Edit45_TF_T4_1_CB),
    List(4, 6011, 1516, 2176, 413, &SL42_SLST_T4_1, SL42_SLST_T4_1_CB),
    List(4, 2055, 1516, 2176, 413, &SL41_SLST_T4_1, SL41_SLST_T4_1_CB),
    Frame(5, 310, 123, 8118, 486, "Fault plane parameters"),
    Frame(5, 310, 703, 8118, 406, "All zones"),
    Frame(5, 310, 1204, 8118, 783, "User selected zones"),
    Label(5, 984, 224, "Strike", &Strike5_LBL_T5_1),
    Field(5, 1727, 203, 1070, 145, &Edit51_TF_T5_1, Edit51_TF_T5_1_CB),
    Label(5, 1209, 420, "Dip", &Dip5_LBL_T5_1),
    Field(5, 1710, 399, 1070, 145, &Edit52_TF_T5_1, Edit52_TF_T5_1_CB),
    Label(5, 4819, 224, "Friction angle", &Cohesion5_LBL_T5_1),
    Field(5, 6287, 203, 1070, 145, &Edit54_TF_T5_1, Edit54_TF_T5_1_CB),
    Toggle(5, 656, 783, 4767, 123, "Slip/dilation tendency (ST, ST_rake, DT)", &Toggle51_TOG_T5_1, Toggle51_TOG_T5_1_CB),
    Toggle(5, 656, 943, 8049, 123, "Differential slip/dilation tendency between each step (D_ST_S, D_DT_S)", &Toggle52_TOG_T5_1, Toggle52_TOG_T5_1_CB),
    Toggle(5, 656, 1284, 7237, 123, "Cumulative differential slip/dilation tendency (D_ST_C, D_DT_C)", &Toggle53_TOG_T5_1, Toggle53_TOG_T5_1_CB),
    Label(5, 984, 1465, "First zone", &First5_LBL_T5_1),
    Label(5, 4577, 1472, "Second zone", &Second5_LBL_T5_1),
    Button(5, 3489, 2031, 1157, 145, "Calculate", &Calculate5_BTN_T5_1, Calculate5_BTN_T5_1_CB),
    Label(5, 5181, 420, "Cohesion", &Friction5_LBL_T5_1),
    Field(5, 6304, 399, 1070, 145, &Edit55_TF_T5_1, Edit55_TF_T5_1_CB),
    List(5, 5959, 1421, 2228, 507, &SL52_SLST_T5_1, SL52_SLST_T5_1_CB),
    List(5, 2003, 1421, 2228, 507, &SL51_SLST_T5_1, SL51_SLST_T5_1_CB),
    Frame(6, 310, 1022, 8118, 1080, "Internal surface (slip)"),
    Frame(6, 310, 188, 8118, 689, "Internal surface"),
    Button(6, 6667, 1538, 1157, 145, "Calculate", &Calculate62_BTN_T6_1, Calculate62_BTN_T6_1_CB),
    Button(6, 915, 304, 1744, 145, "Load geometry", &Load61_BTN_T6_1, Load61_BTN_T6_1_CB),
    Button(6, 6667, 311, 1157, 145, "Calculate", &Calculate61_BTN_T6_1, Calculate61_BTN_T6_1_CB),
    Toggle(6, 621, 565, 9759, 123, "Normal and shear stress (Normal  CStress, Shear CStress, Normal Stress, Shear Stress)", &Toggle61_TOG_T6_1, Toggle61_TOG_T6_1_CB),
    Label(6, 967, 1966, "Fault slip ( X Slip, Y Slip, Z Slip, Dip Slip, Strike Slip and Slip Rake)", &LBL9_LBL_T6_1),
    List(6, 3731, 1218, 2400, 689, &SL62_SLST_T6_1, SL62_SLST_T6_1_CB),
    List(6, 449, 1218, 2400, 689, &SL61_SLST_T6_1, SL61_SLST_T6_1_CB),
    Label(6, 4301, 1080, "Reference block", &Reference_LBL_T6_1),
    Label(6, 1140, 1088, "Moving block", &Moving_LBL_T6_1),
    Toggle(6, 621, 710, 7500, 123, "Effective with Pp of page 8 (Normal Stress_eff, Coulomb_FS_eff, Slip_T_eff, dPc_Surf)", &Toggle62_TOG_T6_1, Toggle62_TOG_T6_1_CB),
    Frame(7, 1623, 943, 4957, 681, "Fault plane parameters"),
    Frame(7, 310, 1806, 8118, 297, "External polyline"),
    Frame(7, 310, 152, 8118, 1574, "External surface"),
    Button(7, 915, 217, 1744, 145, "Load geometry", &Load71_BTN_T7_1, Load71_BTN_T7_1_CB),
    Button(7, 6667, 224, 1157, 145, "Calculate", &Calculate71_BTN_T7_1, Calculate71_BTN_T7_1_CB),
    Button(7, 915, 1871, 1744, 145, "Load geometry", &Load72_BTN_T7_1, Load72_BTN_T7_1_CB),
    Button(7, 6667, 1878, 1157, 145, "Calculate", &Calculate72_BTN_T7_1, Calculate72_BTN_T7_1_CB),
    Toggle(7, 1589, 681, 4560, 123, "Coulomb failure stress (Coulomb_FS)", &Toggle73_TOG_T7_1, Toggle73_TOG_T7_1_CB),
    Toggle(7, 1589, 420, 6356, 123, "Normal and shear stress (Normal Stress, Shear Stress)", &Toggle71_TOG_T7_1, Toggle71_TOG_T7_1_CB),
    Toggle(7, 1589, 551, 4922, 123, "Slip/dilation tendency (Slip_T, Dilation_T)", &Toggle72_TOG_T7_1, Toggle72_TOG_T7_1_CB),
    Field(7, 4473, 1421, 1243, 145, &Edit73_TF_T7_1, Edit73_TF_T7_1_CB),
    Field(7, 4473, 1037, 1243, 145, &Edit71_TF_T7_1, Edit71_TF_T7_1_CB),
    Field(7, 4473, 1226, 1243, 145, &Edit72_TF_T7_1, Edit72_TF_T7_1_CB),
    Label(7, 2642, 1458, "Tension cut off", &Tension73_LBL_T7_1),
    Label(7, 2763, 1080, "Friction angle", &Friction71_LBL_T7_1),
    Label(7, 3126, 1269, "Cohesion   ", &Cohesion72_LBL_T7_1),
    Toggle(7, 1589, 795, 6700, 123, "Effective with Pp of page 8 (Normal Stress_eff, Coulomb_FS_eff, Slip_T_eff, dPc_Surf)", &Toggle74_TOG_T7_1, Toggle74_TOG_T7_1_CB),
    Toggle(7, 2900, 1882, 3600, 123, "Effective with Pp (S1_eff .. S3_eff, dPc_opt)", &Toggle75_TOG_T7_1, Toggle75_TOG_T7_1_CB),
    Frame(8, 310, 60, 4920, 545, "Pore pressure P"),
    Label(8, 420, 147, "Source", &Source8_LBL_T8_1),
    List(8, 1080, 125, 850, 145, &SL81_SLST_T8_1, SL81_SLST_T8_1_CB),
    Label(8, 2030, 147, "Stress", &Kind8_LBL_T8_1),
    List(8, 2500, 125, 850, 145, &SL82_SLST_T8_1, SL82_SLST_T8_1_CB),
    Label(8, 3450, 147, "Variable", &Variable8_LBL_T8_1),
    Field(8, 4300, 125, 850, 145, &Edit93_TF_T8_1, Edit93_TF_T8_1_CB),
    Label(8, 420, 297, "Water density", &Density8_LBL_T8_1),
    Field(8, 1080, 275, 850, 145, &Edit81_TF_T8_1, Edit81_TF_T8_1_CB),
    Label(8, 2030, 297, "Gravity", &Gravity8_LBL_T8_1),
    Field(8, 2500, 275, 850, 145, &Edit82_TF_T8_1, Edit82_TF_T8_1_CB),
    Label(8, 3450, 297, "Gradient (MPa/km)", &Gradient8_LBL_T8_1),
    Field(8, 4300, 275, 850, 145, &Edit83_TF_T8_1, Edit83_TF_T8_1_CB),
    Label(8, 420, 447, "Overpressure", &Overpressure8_LBL_T8_1),
    Field(8, 1080, 425, 850, 145, &Edit84_TF_T8_1, Edit84_TF_T8_1_CB),
    Label(8, 2030, 447, "Var. scale", &VarScale8_LBL_T8_1),
    Field(8, 2500, 425, 850, 145, &Edit85_TF_T8_1, Edit85_TF_T8_1_CB),
    Label(8, 3450, 447, "Biot coefficient", &Biot8_LBL_T8_1),
    Field(8, 4300, 425, 850, 145, &Edit86_TF_T8_1, Edit86_TF_T8_1_CB),
    Frame(8, 5310, 60, 3118, 545, "Fault plane parameters"),
    Label(8, 5430, 147, "Strike", &Strike8_LBL_T8_1),
    Field(8, 5800, 125, 700, 145, &Edit87_TF_T8_1, Edit87_TF_T8_1_CB),
    Label(8, 5430, 297, "Dip", &Dip8_LBL_T8_1),
    Field(8, 5800, 275, 700, 145, &Edit88_TF_T8_1, Edit88_TF_T8_1_CB),
    Label(8, 5430, 447, "Rake", &Rake8_LBL_T8_1),
    Field(8, 5800, 425, 700, 145, &Edit89_TF_T8_1, Edit89_TF_T8_1_CB),
    Label(8, 6620, 147, "Friction angle", &Friction8_LBL_T8_1),
    Field(8, 7450, 125, 850, 145, &Edit90_TF_T8_1, Edit90_TF_T8_1_CB),
    Label(8, 6620, 297, "Cohesion", &Cohesion8_LBL_T8_1),
    Field(8, 7450, 275, 850, 145, &Edit91_TF_T8_1, Edit91_TF_T8_1_CB),
    Label(8, 6620, 447, "Tensile strength", &Tensile8_LBL_T8_1),
    Field(8, 7450, 425, 850, 145, &Edit92_TF_T8_1, Edit92_TF_T8_1_CB),
    Frame(8, 310, 645, 8118, 540, "Results"),
    Toggle(8, 450, 721, 2450, 123, "Pore pressure (Pp)", &Toggle81_TOG_T8_1, Toggle81_TOG_T8_1_CB),
    Toggle(8, 450, 871, 2450, 123, "Effective principal stress (S1_eff, S2_eff, S3_eff)", &Toggle82_TOG_T8_1, Toggle82_TOG_T8_1_CB),
    Toggle(8, 450, 1021, 2450, 123, "Effective CFS (CFS_eff)", &Toggle83_TOG_T8_1, Toggle83_TOG_T8_1_CB),
    Toggle(8, 3050, 721, 1750, 123, "Effective slip tendency (ST_eff)", &Toggle84_TOG_T8_1, Toggle84_TOG_T8_1_CB),
    Toggle(8, 3050, 871, 1750, 123, "Critical pore-pressure change (dPc)", &Toggle85_TOG_T8_1, Toggle85_TOG_T8_1_CB),
    Toggle(8, 3050, 1021, 1750, 123, "Most unstable plane (dPc_opt)", &Toggle88_TOG_T8_1, Toggle88_TOG_T8_1_CB),
    Toggle(8, 4950, 721, 1400, 123, "Between each step (D_dPc_S)", &Toggle86_TOG_T8_1, Toggle86_TOG_T8_1_CB),
    Toggle(8, 4950, 871, 1400, 123, "Cumulative (D_dPc_C)", &Toggle87_TOG_T8_1, Toggle87_TOG_T8_1_CB),
    Label(8, 6450, 732, "First", &First8_LBL_T8_1),
    List(8, 7000, 710, 1300, 145, &SL83_SLST_T8_1, SL83_SLST_T8_1_CB),
    Label(8, 6450, 882, "Second", &Second8_LBL_T8_1),
    List(8, 7000, 860, 1300, 145, &SL84_SLST_T8_1, SL84_SLST_T8_1_CB),
    Button(8, 7143, 1010, 1157, 145, "Calculate", &Calculate8_BTN_T8_1, Calculate8_BTN_T8_1_CB),
    // The probability of slip, added after the rest of the page: three rows of the uncertain
    // inputs (each its spread and two numbers), the plane and the run, the result switches.
    Frame(8, 310, 1225, 8118, 990, "Probability of slip: each input fixed (value), uniform (lower and upper bound) or normal (mean and standard deviation)"),
    Label(8, 420, 1312, "Friction angle", &SlipFriction8_LBL_T8_1),
    List(8, 1140, 1290, 700, 145, &SL101_SLST_T8_1, SL101_SLST_T8_1_CB),
    Field(8, 1880, 1290, 540, 145, &Edit101_TF_T8_1, Edit101_TF_T8_1_CB),
    Field(8, 2460, 1290, 540, 145, &Edit111_TF_T8_1, Edit111_TF_T8_1_CB),
    Label(8, 3080, 1312, "Cohesion", &SlipCohesion8_LBL_T8_1),
    List(8, 3800, 1290, 700, 145, &SL102_SLST_T8_1, SL102_SLST_T8_1_CB),
    Field(8, 4540, 1290, 540, 145, &Edit102_TF_T8_1, Edit102_TF_T8_1_CB),
    Field(8, 5120, 1290, 540, 145, &Edit112_TF_T8_1, Edit112_TF_T8_1_CB),
    Label(8, 5740, 1312, "Pp factor", &SlipPFactor8_LBL_T8_1),
    List(8, 6460, 1290, 700, 145, &SL103_SLST_T8_1, SL103_SLST_T8_1_CB),
    Field(8, 7200, 1290, 540, 145, &Edit103_TF_T8_1, Edit103_TF_T8_1_CB),
    Field(8, 7780, 1290, 540, 145, &Edit113_TF_T8_1, Edit113_TF_T8_1_CB),
    Label(8, 420, 1462, "Pp shift", &SlipPShift8_LBL_T8_1),
    List(8, 1140, 1440, 700, 145, &SL104_SLST_T8_1, SL104_SLST_T8_1_CB),
    Field(8, 1880, 1440, 540, 145, &Edit104_TF_T8_1, Edit104_TF_T8_1_CB),
    Field(8, 2460, 1440, 540, 145, &Edit114_TF_T8_1, Edit114_TF_T8_1_CB),
    Label(8, 3080, 1462, "Stress factor", &SlipFactor8_LBL_T8_1),
    List(8, 3800, 1440, 700, 145, &SL105_SLST_T8_1, SL105_SLST_T8_1_CB),
    Field(8, 4540, 1440, 540, 145, &Edit105_TF_T8_1, Edit105_TF_T8_1_CB),
    Field(8, 5120, 1440, 540, 145, &Edit115_TF_T8_1, Edit115_TF_T8_1_CB),
    Label(8, 5740, 1462, "Factor on", &SlipMode8_LBL_T8_1),
    List(8, 6460, 1440, 1860, 145, &SL109_SLST_T8_1, SL109_SLST_T8_1_CB),
    Label(8, 420, 1612, "Azimuth change", &SlipAzimuth8_LBL_T8_1),
    List(8, 1140, 1590, 700, 145, &SL106_SLST_T8_1, SL106_SLST_T8_1_CB),
    Field(8, 1880, 1590, 540, 145, &Edit106_TF_T8_1, Edit106_TF_T8_1_CB),
    Field(8, 2460, 1590, 540, 145, &Edit116_TF_T8_1, Edit116_TF_T8_1_CB),
    Label(8, 3080, 1612, "Strike change", &SlipStrikeChange8_LBL_T8_1),
    List(8, 3800, 1590, 700, 145, &SL107_SLST_T8_1, SL107_SLST_T8_1_CB),
    Field(8, 4540, 1590, 540, 145, &Edit107_TF_T8_1, Edit107_TF_T8_1_CB),
    Field(8, 5120, 1590, 540, 145, &Edit117_TF_T8_1, Edit117_TF_T8_1_CB),
    Label(8, 5740, 1612, "Dip change", &SlipDipChange8_LBL_T8_1),
    List(8, 6460, 1590, 700, 145, &SL108_SLST_T8_1, SL108_SLST_T8_1_CB),
    Field(8, 7200, 1590, 540, 145, &Edit108_TF_T8_1, Edit108_TF_T8_1_CB),
    Field(8, 7780, 1590, 540, 145, &Edit118_TF_T8_1, Edit118_TF_T8_1_CB),
    Label(8, 420, 1762, "Strike", &SlipStrike8_LBL_T8_1),
    Field(8, 800, 1740, 650, 145, &Edit121_TF_T8_1, Edit121_TF_T8_1_CB),
    Label(8, 1580, 1762, "Dip", &SlipDip8_LBL_T8_1),
    Field(8, 1850, 1740, 650, 145, &Edit122_TF_T8_1, Edit122_TF_T8_1_CB),
    Label(8, 2630, 1762, "Tensile strength", &SlipTensile8_LBL_T8_1),
    Field(8, 3450, 1740, 650, 145, &Edit123_TF_T8_1, Edit123_TF_T8_1_CB),
    Label(8, 4230, 1762, "Biot coefficient", &SlipBiot8_LBL_T8_1),
    Field(8, 5050, 1740, 650, 145, &Edit124_TF_T8_1, Edit124_TF_T8_1_CB),
    Label(8, 5830, 1762, "Samples", &SlipSamples8_LBL_T8_1),
    Field(8, 6300, 1740, 750, 145, &Edit125_TF_T8_1, Edit125_TF_T8_1_CB),
    Label(8, 7180, 1762, "Seed", &SlipSeed8_LBL_T8_1),
    Field(8, 7500, 1740, 800, 145, &Edit126_TF_T8_1, Edit126_TF_T8_1_CB),
    Label(8, 420, 1912, "Pressure increases", &SlipIncreases8_LBL_T8_1),
    Field(8, 1300, 1890, 1500, 145, &Edit127_TF_T8_1, Edit127_TF_T8_1_CB),
    Label(8, 2930, 1912, "Threads", &SlipThreads8_LBL_T8_1),
    Field(8, 3350, 1890, 600, 145, &Edit128_TF_T8_1, Edit128_TF_T8_1_CB),
    Toggle(8, 4100, 1901, 2200, 123, "Independent draws per node", &Toggle104_TOG_T8_1, Toggle104_TOG_T8_1_CB),
    Toggle(8, 420, 2051, 1900, 123, "Given plane (Pslip_<dP>, dPc_P10/50/90)", &Toggle101_TOG_T8_1, Toggle101_TOG_T8_1_CB),
    Toggle(8, 2400, 2051, 2600, 123, "Most unstable plane (Pslip_opt_<dP>, dPc_opt_P10/50/90)", &Toggle102_TOG_T8_1, Toggle102_TOG_T8_1_CB),
    Toggle(8, 5080, 2051, 2150, 123, "Surfaces (Slip_Prob_<dP>, Surf_dPc_P10/50/90)", &Toggle103_TOG_T8_1, Toggle103_TOG_T8_1_CB),
    Button(8, 7300, 2040, 1000, 145, "Calculate", &Calculate82_BTN_T8_1, Calculate82_BTN_T8_1_CB),
};
// clang-format on

const char* const kPageTitles[8] = {
    "General",      "Stress", "FP", "CFS", "ST/DT", "Int. surfaces", "Ext. surfaces/polylines",
    "Pore pressure"};

// Creates the page and its items, unless it exists.
void BuildPage(int page, int32_t tab) {
  // A reference to the global, not a copy: the assignment below has to reach the page's variable,
  // which the guard reads on the next call and other code uses as the page id.
  int32_t& manager = *PageHandle(page);
  // The page id doubles as the "already built" mark. Without this test a second call would add the
  // page again and overwrite the control handles with the ids of the duplicates.
  if (manager != kTecGUIBadId) return;
  // This has to come before the loop, because the new page is the parent of each item created
  // there. Pages count from 1 and titles from 0, so page 8 takes kPageTitles[7], "Pore pressure".
  manager = TecGUITabAddPage(tab, kPageTitles[page - 1]);
  // The whole table is scanned for each page, so rows need not be grouped by page. Within a page
  // the items are created in table order, which puts each frame ahead of the controls that stand
  // inside it.
  for (const LayoutItem& item : kLayout) {
    if (item.page != page) continue;
    // There is no default case: a row of a new kind would be skipped without notice and its handle
    // would stay at kTecGUIBadId. A new kind therefore needs a case here as well as a helper
    // above.
    switch (item.kind) {
      // The handle of a frame row is null, so nothing may be stored through it here.
      case LayoutKind::Frame:
        TecGUIFrameAdd(manager, item.x, item.y, item.width, item.height, item.text);
        break;
      // From here on the cases write through item.handle without a test, so each row that is not a
      // frame must carry the address of a variable. Two rows with the same address would leave
      // only the later id reachable.
      case LayoutKind::Label:
        *item.handle = TecGUILabelAdd(manager, item.x, item.y, item.text);
        break;
      // The callback is registered at creation, so a button is live as soon as the dialog is
      // shown.
      case LayoutKind::Button:
        *item.handle = TecGUIButtonAdd(manager, item.x, item.y, item.width, item.height, item.text,
                                       item.pressed);
        break;
      // No state is set here. The toggle gets its value when the page is shown from the
      // parameters, by the Set_Dlg_Tab function of that page.
      case LayoutKind::Toggle:
        *item.handle = TecGUIToggleAdd(manager, item.x, item.y, item.width, item.height, item.text,
                                       item.chosen);
        break;
      // item.text is left out on purpose: it is empty for a field, and the first content comes
      // from the parameters, not from the layout.
      case LayoutKind::TextField:
        *item.handle =
            TecGUITextFieldAdd(manager, item.x, item.y, item.width, item.height, item.edited);
        break;
      // false asks for single selection, which fits the callbacks: they take one position, not a
      // set of them.
      case LayoutKind::List:
        *item.handle =
            TecGUIListAdd(manager, item.x, item.y, item.width, item.height, false, item.chosen);
        break;
    }
  }
}

}  // namespace

// Hands out the table itself, not a copy. Its rows hold addresses, so reading *item.handle gives
// the id of the control at that moment, or kTecGUIBadId before its page is built. Callers must
// skip frames first, whose handle is null. The table is filled during static initialisation, so
// initialisers in other source files should not rely on it.
const std::vector<LayoutItem>& DialogLayout() {
  return kLayout;
}

// Maps a page number to the variable that holds the page's id. It returns the address so that
// BuildPage can both test and set it. The number must be 1 to 8, as it is used as an index without
// a check.
int32_t* PageHandle(int page) {
  // The order here is the page numbering used in the table rows and in kPageTitles; all three must
  // change together if a page is inserted or moved.
  int32_t* const pages[8] = {&Tab1_1Manager, &Tab2_1Manager, &Tab3_1Manager, &Tab4_1Manager,
                             &Tab5_1Manager, &Tab6_1Manager, &Tab7_1Manager, &Tab8_1Manager};
  // Page 1 reads element 0, &Tab1_1Manager, and page 8 reads element 7, &Tab8_1Manager.
  return pages[page - 1];
}

// Builds the complete dialog but does not launch it; showing it is left to the caller. All pages
// are created at once, so after the first call the handle of each control in the table has been
// assigned, whichever page is looked at first.
void BuildDialog1(int32_t parentDialog) {
  // A repeated call leaves the existing dialog as it is and ignores parentDialog. To build it
  // afresh, for instance in a test, ResetDialogHandles has to run first, as it clears this handle
  // and those of the pages.
  if (Dialog1Manager != kTecGUIBadId) return;
  // Created without launching, so the pages can still be added below. Dialog1Init_CB and
  // Dialog1CloseButton_CB are only registered at this point.
  Dialog1Manager = TecGUIDialogCreateModeless(parentDialog, 9303, 2526, "Sabrevane", Dialog1Init_CB,
                                              Dialog1CloseButton_CB, nullptr);
  // The tab control must fit the dialog: 310 + 8809 = 9119 of 9303 in width and 224 + 2234 = 2458
  // of 2526 in height. The pages must fit in turn: the lowest frame of page 8 ends at 1225 + 990 =
  // 2215 of 2234. Adding another row there means enlarging both heights.
  TAB1_TB_D1 = TecGUITabAdd(Dialog1Manager, 310, 224, 8809, 2234, TAB1_TBA_D1_CB, TAB1_TBD_D1_CB);
  // The pages are added in the order of their numbers, the order of kPageTitles. They do not
  // depend on each other's handles while being built.
  BuildTab1_1(TAB1_TB_D1);
  BuildTab2_1(TAB1_TB_D1);
  BuildTab3_1(TAB1_TB_D1);
  BuildTab4_1(TAB1_TB_D1);
  BuildTab5_1(TAB1_TB_D1);
  BuildTab6_1(TAB1_TB_D1);
  BuildTab7_1(TAB1_TB_D1);
  BuildTab8_1(TAB1_TB_D1);
}

// The eight page builders differ only in the number they pass on. Each can be called by itself
// with the id of an existing tab control, and a later BuildDialog1 then skips nothing but the
// pages that already have an id.
void BuildTab1_1(int32_t tab) {
  BuildPage(1, tab);
}
void BuildTab2_1(int32_t tab) {
  BuildPage(2, tab);
}
void BuildTab3_1(int32_t tab) {
  BuildPage(3, tab);
}
// Leaves the two zone lists of the page empty, since the zones belong to the loaded data and not
// to the layout. The same holds for the zone lists of pages 5 and 6.
void BuildTab4_1(int32_t tab) {
  BuildPage(4, tab);
}
void BuildTab5_1(int32_t tab) {
  BuildPage(5, tab);
}
void BuildTab6_1(int32_t tab) {
  BuildPage(6, tab);
}
void BuildTab7_1(int32_t tab) {
  BuildPage(7, tab);
}
// The largest page: the rows for pore pressure and those for the probability of slip carry the
// same page number, so one call creates both parts, each with its own "Calculate" button.
void BuildTab8_1(int32_t tab) {
  BuildPage(8, tab);
}
