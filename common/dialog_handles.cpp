/*
 * Holds one global integer handle per dialog control, grouped by tab page, and two tables of
 * callbacks indexed by page number. Other code asks for a page to be read or shown through
 * ReadDialogPage and ShowDialogPage without knowing how the dialog does it: the function stored
 * for that page runs, or nothing happens. Handles start at -2, and ResetDialogHandles returns them
 * all to that value, while the callback tables are outside the reset.
 */
#include "common/dialog_handles.h"

#include <initializer_list>

// The initialiser is a constant, so the handles here and below hold -2 before any constructor of a
// global object runs.
int32_t Dialog1Manager = -2;
int32_t TAB1_TB_D1 = -2;

// A handle added to one of these groups also needs an entry in the list of ResetDialogHandles.
// Nothing ties the two together and the compiler does not report an omission; the handle would
// simply keep its old number after a reset.
int32_t Tab1_1Manager = -2;
int32_t PlotScale_LBL_T1_1 = -2;
int32_t y_LBL_T1_1 = -2;
int32_t Calculate12_BTN_T1_1 = -2;
int32_t Plunge_LBL_T1_1 = -2;
int32_t Toggle13_TOG_T1_1 = -2;
int32_t Toggle11_TOG_T1_1 = -2;
int32_t Toggle12_TOG_T1_1 = -2;
int32_t Load1_BTN_T1_1 = -2;
int32_t Edit18_TF_T1_1 = -2;
int32_t Edit15_TF_T1_1 = -2;
int32_t Edit12_TF_T1_1 = -2;
int32_t Edit11_TF_T1_1 = -2;
int32_t Edit14_TF_T1_1 = -2;
int32_t Edit13_TF_T1_1 = -2;
int32_t z_LBL_T1_1 = -2;
int32_t Edit16_TF_T1_1 = -2;
int32_t Adjust1_BTN_T1_1 = -2;
int32_t Calculate11_BTN_T1_1 = -2;
int32_t x_LBL_T1_1 = -2;
int32_t Trend_LBL_T1_1 = -2;
int32_t StressScale_LBL_T1_1 = -2;
int32_t Edit17_TF_T1_1 = -2;

int32_t Tab2_1Manager = -2;
int32_t Toggle26_TOG_T2_1 = -2;
int32_t Toggle27_TOG_T2_1 = -2;
int32_t Toggle28_TOG_T2_1 = -2;
int32_t Toggle29_TOG_T2_1 = -2;
int32_t Toggle21_TOG_T2_1 = -2;
int32_t Toggle22_TOG_T2_1 = -2;
int32_t Toggle23_TOG_T2_1 = -2;
int32_t Toggle24_TOG_T2_1 = -2;
int32_t Toggle25_TOG_T2_1 = -2;
// One of three handles that the header declares for the shared computations, with
// Calculate4_BTN_T4_1 and Calculate5_BTN_T5_1. Their type must match that declaration or this file
// does not compile.
int32_t Calculate2_BTN_T2_1 = -2;

int32_t Tab3_1Manager = -2;
int32_t Tensile3_LBL_T3_1 = -2;
int32_t Cohesion3_LBL_T3_1 = -2;
int32_t Edit33_TF_T3_1 = -2;
int32_t Edit31_TF_T3_1 = -2;
int32_t Load3_BTN_T3_1 = -2;
int32_t Calculate31_BTN_T3_1 = -2;
int32_t Calculate32_BTN_T3_1 = -2;
int32_t Friction3_LBL_T3_1 = -2;
int32_t Edit32_TF_T3_1 = -2;

int32_t Tab4_1Manager = -2;
int32_t Second4_LBL_T4_1 = -2;
int32_t Strike4_LBL_T4_1 = -2;
int32_t Dip4_LBL_T4_1 = -2;
int32_t Rake4_LBL_T4_1 = -2;
int32_t First4_LBL_T4_1 = -2;
int32_t Edit41_TF_T4_1 = -2;
int32_t Edit42_TF_T4_1 = -2;
int32_t Edit43_TF_T4_1 = -2;
int32_t Toggle43_TOG_T4_1 = -2;
int32_t Toggle41_TOG_T4_1 = -2;
int32_t Toggle42_TOG_T4_1 = -2;
int32_t Cohesion4_LBL_T4_1 = -2;
int32_t Edit44_TF_T4_1 = -2;
int32_t Tensile4_LBL_T4_1 = -2;
int32_t Edit46_TF_T4_1 = -2;
int32_t Calculate4_BTN_T4_1 = -2;
int32_t Friction4_LBL_T4_1 = -2;
int32_t Edit45_TF_T4_1 = -2;
int32_t SL42_SLST_T4_1 = -2;
int32_t SL41_SLST_T4_1 = -2;

int32_t Tab5_1Manager = -2;
int32_t Strike5_LBL_T5_1 = -2;
int32_t Edit51_TF_T5_1 = -2;
int32_t Dip5_LBL_T5_1 = -2;
int32_t Edit52_TF_T5_1 = -2;
int32_t Cohesion5_LBL_T5_1 = -2;
int32_t Edit54_TF_T5_1 = -2;
int32_t Toggle51_TOG_T5_1 = -2;
int32_t Toggle52_TOG_T5_1 = -2;
int32_t Toggle53_TOG_T5_1 = -2;
int32_t First5_LBL_T5_1 = -2;
int32_t Second5_LBL_T5_1 = -2;
int32_t Calculate5_BTN_T5_1 = -2;
int32_t Friction5_LBL_T5_1 = -2;
int32_t Edit55_TF_T5_1 = -2;
int32_t SL52_SLST_T5_1 = -2;
int32_t SL51_SLST_T5_1 = -2;

int32_t Tab6_1Manager = -2;
int32_t Calculate62_BTN_T6_1 = -2;
int32_t Load61_BTN_T6_1 = -2;
int32_t Calculate61_BTN_T6_1 = -2;
int32_t Toggle61_TOG_T6_1 = -2;
int32_t LBL9_LBL_T6_1 = -2;
int32_t SL62_SLST_T6_1 = -2;
int32_t SL61_SLST_T6_1 = -2;
int32_t Reference_LBL_T6_1 = -2;
int32_t Moving_LBL_T6_1 = -2;

int32_t Tab7_1Manager = -2;
int32_t Load71_BTN_T7_1 = -2;
int32_t Calculate71_BTN_T7_1 = -2;
int32_t Load72_BTN_T7_1 = -2;
int32_t Calculate72_BTN_T7_1 = -2;
int32_t Toggle73_TOG_T7_1 = -2;
int32_t Toggle71_TOG_T7_1 = -2;
int32_t Toggle72_TOG_T7_1 = -2;
int32_t Edit73_TF_T7_1 = -2;
int32_t Edit71_TF_T7_1 = -2;
int32_t Edit72_TF_T7_1 = -2;
int32_t Tension73_LBL_T7_1 = -2;
int32_t Friction71_LBL_T7_1 = -2;
int32_t Cohesion72_LBL_T7_1 = -2;

// Indexed directly by page number, so eight slots are needed for page 7 to be in range; slot 0 is
// never called by the functions below. The empty initialiser makes every slot null, which stands
// for no hook.
void (*gl_getDlgTabHook[8])() = {};
void (*gl_setDlgTabHook[8])() = {};

void ReadDialogPage(int page) {
  // The range test must stay before the table access: page 8 stops at the second comparison, where
  // indexing would read past the end. A null slot also ends the test, so a caller need not know
  // whether a hook is installed.
  if (page >= 1 && page <= 7 && gl_getDlgTabHook[page]) gl_getDlgTabHook[page]();
}

void ShowDialogPage(int page) {
  // The same guards on the other table. The tables are independent, so a page can have one hook
  // without the other.
  if (page >= 1 && page <= 7 && gl_setDlgTabHook[page]) gl_setDlgTabHook[page]();
}

// Only forgets the numbers: no host call is made, so the controls themselves are not destroyed
// here. Installed hooks stay in place, and ReadDialogPage or ShowDialogPage would still call them
// afterwards.
void ResetDialogHandles() {
  // The list holds addresses because a list of values would be copies, and assigning to those
  // would leave the globals unchanged. Every entry must be the address of an int32_t.
  for (int32_t* handle :
       {&Dialog1Manager,       &TAB1_TB_D1,           &Tab1_1Manager,        &PlotScale_LBL_T1_1,
        &y_LBL_T1_1,           &Calculate12_BTN_T1_1, &Plunge_LBL_T1_1,      &Toggle13_TOG_T1_1,
        &Toggle11_TOG_T1_1,    &Toggle12_TOG_T1_1,    &Load1_BTN_T1_1,       &Edit18_TF_T1_1,
        &Edit15_TF_T1_1,       &Edit12_TF_T1_1,       &Edit11_TF_T1_1,       &Edit14_TF_T1_1,
        &Edit13_TF_T1_1,       &z_LBL_T1_1,           &Edit16_TF_T1_1,       &Adjust1_BTN_T1_1,
        &Calculate11_BTN_T1_1, &x_LBL_T1_1,           &Trend_LBL_T1_1,       &StressScale_LBL_T1_1,
        &Edit17_TF_T1_1,       &Tab2_1Manager,        &Toggle26_TOG_T2_1,    &Toggle27_TOG_T2_1,
        &Toggle28_TOG_T2_1,    &Toggle29_TOG_T2_1,    &Toggle21_TOG_T2_1,    &Toggle22_TOG_T2_1,
        &Toggle23_TOG_T2_1,    &Toggle24_TOG_T2_1,    &Toggle25_TOG_T2_1,    &Calculate2_BTN_T2_1,
        &Tab3_1Manager,        &Tensile3_LBL_T3_1,    &Cohesion3_LBL_T3_1,   &Edit33_TF_T3_1,
        &Edit31_TF_T3_1,       &Load3_BTN_T3_1,       &Calculate31_BTN_T3_1, &Calculate32_BTN_T3_1,
        &Friction3_LBL_T3_1,   &Edit32_TF_T3_1,       &Tab4_1Manager,        &Second4_LBL_T4_1,
        &Strike4_LBL_T4_1,     &Dip4_LBL_T4_1,        &Rake4_LBL_T4_1,       &First4_LBL_T4_1,
        &Edit41_TF_T4_1,       &Edit42_TF_T4_1,       &Edit43_TF_T4_1,       &Toggle43_TOG_T4_1,
        &Toggle41_TOG_T4_1,    &Toggle42_TOG_T4_1,    &Cohesion4_LBL_T4_1,   &Edit44_TF_T4_1,
        &Tensile4_LBL_T4_1,    &Edit46_TF_T4_1,       &Calculate4_BTN_T4_1,  &Friction4_LBL_T4_1,
        &Edit45_TF_T4_1,       &SL42_SLST_T4_1,       &SL41_SLST_T4_1,       &Tab5_1Manager,
        &Strike5_LBL_T5_1,     &Edit51_TF_T5_1,       &Dip5_LBL_T5_1,        &Edit52_TF_T5_1,
        &Cohesion5_LBL_T5_1,   &Edit54_TF_T5_1,       &Toggle51_TOG_T5_1,    &Toggle52_TOG_T5_1,
        &Toggle53_TOG_T5_1,    &First5_LBL_T5_1,      &Second5_LBL_T5_1,     &Calculate5_BTN_T5_1,
        &Friction5_LBL_T5_1,   &Edit55_TF_T5_1,       &SL52_SLST_T5_1,       &SL51_SLST_T5_1,
        &Tab6_1Manager,        &Calculate62_BTN_T6_1, &Load61_BTN_T6_1,      &Calculate61_BTN_T6_1,
        &Toggle61_TOG_T6_1,    &LBL9_LBL_T6_1,        &SL62_SLST_T6_1,       &SL61_SLST_T6_1,
        &Reference_LBL_T6_1,   &Moving_LBL_T6_1,      &Tab7_1Manager,        &Load71_BTN_T7_1,
        &Calculate71_BTN_T7_1, &Load72_BTN_T7_1,      &Calculate72_BTN_T7_1, &Toggle73_TOG_T7_1,
        &Toggle71_TOG_T7_1,    &Toggle72_TOG_T7_1,    &Edit73_TF_T7_1,       &Edit71_TF_T7_1,
        &Edit72_TF_T7_1,       &Tension73_LBL_T7_1,   &Friction71_LBL_T7_1,  &Cohesion72_LBL_T7_1})
    *handle = -2;
}
