// Controller of the dialog: moves values between the controls and the parameter set, keeps the
// parameters in range, decides which controls are sensitive and runs the loads and
// computations from their buttons.
#pragma once

#include <cstdint>

// Show a page: parameters into its controls (pages 4 to 6 also fill their lists).
void Set_Dlg_Tab1();
void Set_Dlg_Tab2();
void Set_Dlg_Tab3();
void Set_Dlg_Tab4();
void Set_Dlg_Tab5();
void Set_Dlg_Tab6();
void Set_Dlg_Tab7();
void Set_Dlg_Tab8();
// Read a page: controls into the parameter set, normalised; sensitivity rules; then show it.
void Get_Dlg_Tab1();
void Get_Dlg_Tab2();
void Get_Dlg_Tab3();
void Get_Dlg_Tab4();
void Get_Dlg_Tab5();
void Get_Dlg_Tab6();
void Get_Dlg_Tab7();
void Get_Dlg_Tab8();

// Fills a zone list with the names of zones 1 to gl_numZonesFEM and selects the item at the
// position, scrolled to the top.
void Zone_to_List(int32_t list, int32_t position);

// The dialog.
void Dialog1Init_CB();
void Dialog1CloseButton_CB();
// Tab control: a page was activated or deactivated (the page is not used).
void TAB1_TBA_D1_CB(const int32_t* page);
void TAB1_TBD_D1_CB(const int32_t* page);

// Buttons.
void Calculate12_BTN_T1_1_CB();
void Load1_BTN_T1_1_CB();
void Adjust1_BTN_T1_1_CB();
void Calculate11_BTN_T1_1_CB();
void Calculate2_BTN_T2_1_CB();
void Load3_BTN_T3_1_CB();
void Calculate31_BTN_T3_1_CB();
void Calculate32_BTN_T3_1_CB();
void Calculate4_BTN_T4_1_CB();
void Calculate5_BTN_T5_1_CB();
void Calculate62_BTN_T6_1_CB();
void Load61_BTN_T6_1_CB();
void Calculate61_BTN_T6_1_CB();
void Load71_BTN_T7_1_CB();
void Calculate71_BTN_T7_1_CB();
void Load72_BTN_T7_1_CB();
void Calculate72_BTN_T7_1_CB();
void Calculate8_BTN_T8_1_CB();
void Calculate82_BTN_T8_1_CB();
// Toggles: the new state, 0 or 1.
void Toggle13_TOG_T1_1_CB(const int32_t* value);
void Toggle11_TOG_T1_1_CB(const int32_t* value);
void Toggle12_TOG_T1_1_CB(const int32_t* value);
void Toggle26_TOG_T2_1_CB(const int32_t* value);
void Toggle27_TOG_T2_1_CB(const int32_t* value);
void Toggle28_TOG_T2_1_CB(const int32_t* value);
void Toggle29_TOG_T2_1_CB(const int32_t* value);
void Toggle21_TOG_T2_1_CB(const int32_t* value);
void Toggle22_TOG_T2_1_CB(const int32_t* value);
void Toggle23_TOG_T2_1_CB(const int32_t* value);
void Toggle24_TOG_T2_1_CB(const int32_t* value);
void Toggle25_TOG_T2_1_CB(const int32_t* value);
void Toggle43_TOG_T4_1_CB(const int32_t* value);
void Toggle41_TOG_T4_1_CB(const int32_t* value);
void Toggle42_TOG_T4_1_CB(const int32_t* value);
void Toggle51_TOG_T5_1_CB(const int32_t* value);
void Toggle52_TOG_T5_1_CB(const int32_t* value);
void Toggle53_TOG_T5_1_CB(const int32_t* value);
void Toggle61_TOG_T6_1_CB(const int32_t* value);
void Toggle62_TOG_T6_1_CB(const int32_t* value);
void Toggle73_TOG_T7_1_CB(const int32_t* value);
void Toggle71_TOG_T7_1_CB(const int32_t* value);
void Toggle72_TOG_T7_1_CB(const int32_t* value);
void Toggle74_TOG_T7_1_CB(const int32_t* value);
void Toggle75_TOG_T7_1_CB(const int32_t* value);
void Toggle81_TOG_T8_1_CB(const int32_t* value);
void Toggle82_TOG_T8_1_CB(const int32_t* value);
void Toggle83_TOG_T8_1_CB(const int32_t* value);
void Toggle84_TOG_T8_1_CB(const int32_t* value);
void Toggle85_TOG_T8_1_CB(const int32_t* value);
void Toggle86_TOG_T8_1_CB(const int32_t* value);
void Toggle87_TOG_T8_1_CB(const int32_t* value);
void Toggle88_TOG_T8_1_CB(const int32_t* value);
void Toggle101_TOG_T8_1_CB(const int32_t* value);
void Toggle102_TOG_T8_1_CB(const int32_t* value);
void Toggle103_TOG_T8_1_CB(const int32_t* value);
void Toggle104_TOG_T8_1_CB(const int32_t* value);
// Text fields: the committed text; the result accepts it.
int32_t Edit18_TF_T1_1_CB(const char* text);
int32_t Edit15_TF_T1_1_CB(const char* text);
int32_t Edit12_TF_T1_1_CB(const char* text);
int32_t Edit11_TF_T1_1_CB(const char* text);
int32_t Edit14_TF_T1_1_CB(const char* text);
int32_t Edit13_TF_T1_1_CB(const char* text);
int32_t Edit16_TF_T1_1_CB(const char* text);
int32_t Edit17_TF_T1_1_CB(const char* text);
int32_t Edit33_TF_T3_1_CB(const char* text);
int32_t Edit31_TF_T3_1_CB(const char* text);
int32_t Edit32_TF_T3_1_CB(const char* text);
int32_t Edit41_TF_T4_1_CB(const char* text);
int32_t Edit42_TF_T4_1_CB(const char* text);
int32_t Edit43_TF_T4_1_CB(const char* text);
int32_t Edit44_TF_T4_1_CB(const char* text);
int32_t Edit46_TF_T4_1_CB(const char* text);
int32_t Edit45_TF_T4_1_CB(const char* text);
int32_t Edit51_TF_T5_1_CB(const char* text);
int32_t Edit52_TF_T5_1_CB(const char* text);
int32_t Edit54_TF_T5_1_CB(const char* text);
int32_t Edit55_TF_T5_1_CB(const char* text);
int32_t Edit73_TF_T7_1_CB(const char* text);
int32_t Edit81_TF_T8_1_CB(const char* text);
int32_t Edit82_TF_T8_1_CB(const char* text);
int32_t Edit83_TF_T8_1_CB(const char* text);
int32_t Edit84_TF_T8_1_CB(const char* text);
int32_t Edit85_TF_T8_1_CB(const char* text);
int32_t Edit86_TF_T8_1_CB(const char* text);
int32_t Edit87_TF_T8_1_CB(const char* text);
int32_t Edit88_TF_T8_1_CB(const char* text);
int32_t Edit89_TF_T8_1_CB(const char* text);
int32_t Edit90_TF_T8_1_CB(const char* text);
int32_t Edit91_TF_T8_1_CB(const char* text);
int32_t Edit92_TF_T8_1_CB(const char* text);
int32_t Edit93_TF_T8_1_CB(const char* text);
int32_t Edit101_TF_T8_1_CB(const char* text);
int32_t Edit102_TF_T8_1_CB(const char* text);
int32_t Edit103_TF_T8_1_CB(const char* text);
int32_t Edit104_TF_T8_1_CB(const char* text);
int32_t Edit105_TF_T8_1_CB(const char* text);
int32_t Edit106_TF_T8_1_CB(const char* text);
int32_t Edit107_TF_T8_1_CB(const char* text);
int32_t Edit108_TF_T8_1_CB(const char* text);
int32_t Edit111_TF_T8_1_CB(const char* text);
int32_t Edit112_TF_T8_1_CB(const char* text);
int32_t Edit113_TF_T8_1_CB(const char* text);
int32_t Edit114_TF_T8_1_CB(const char* text);
int32_t Edit115_TF_T8_1_CB(const char* text);
int32_t Edit116_TF_T8_1_CB(const char* text);
int32_t Edit117_TF_T8_1_CB(const char* text);
int32_t Edit118_TF_T8_1_CB(const char* text);
int32_t Edit121_TF_T8_1_CB(const char* text);
int32_t Edit122_TF_T8_1_CB(const char* text);
int32_t Edit123_TF_T8_1_CB(const char* text);
int32_t Edit124_TF_T8_1_CB(const char* text);
int32_t Edit125_TF_T8_1_CB(const char* text);
int32_t Edit126_TF_T8_1_CB(const char* text);
int32_t Edit127_TF_T8_1_CB(const char* text);
int32_t Edit128_TF_T8_1_CB(const char* text);
int32_t Edit71_TF_T7_1_CB(const char* text);
int32_t Edit72_TF_T7_1_CB(const char* text);
// Zone lists: the selected position, 1-based.
void SL42_SLST_T4_1_CB(const int32_t* value);
void SL41_SLST_T4_1_CB(const int32_t* value);
void SL52_SLST_T5_1_CB(const int32_t* value);
void SL51_SLST_T5_1_CB(const int32_t* value);
void SL62_SLST_T6_1_CB(const int32_t* value);
void SL81_SLST_T8_1_CB(const int32_t* value);
void SL82_SLST_T8_1_CB(const int32_t* value);
void SL83_SLST_T8_1_CB(const int32_t* value);
void SL84_SLST_T8_1_CB(const int32_t* value);
// The spreads of the uncertain inputs and the stress-factor mode of page 8: the item, 1-based.
void SL101_SLST_T8_1_CB(const int32_t* value);
void SL102_SLST_T8_1_CB(const int32_t* value);
void SL103_SLST_T8_1_CB(const int32_t* value);
void SL104_SLST_T8_1_CB(const int32_t* value);
void SL105_SLST_T8_1_CB(const int32_t* value);
void SL106_SLST_T8_1_CB(const int32_t* value);
void SL107_SLST_T8_1_CB(const int32_t* value);
void SL108_SLST_T8_1_CB(const int32_t* value);
void SL109_SLST_T8_1_CB(const int32_t* value);
void SL61_SLST_T6_1_CB(const int32_t* value);
