/*
 * One macro list names each handle of the dialog once, and the code expands it with four different
 * macros: to define the variables, to build a table of names and addresses, to collect the names
 * and to reset the values. The four uses therefore cannot drift apart. A lookup goes from a page
 * parameter to a control name and from there through the table to the handle's current value, so a
 * control that has not been created yet comes out as kTecGUIBadId. A new handle needs an entry in
 * the list and an extern declaration in the header.
 */
#include "gui/dialog_handles.h"

#include <cstdio>
#include <cstring>

#include "host/tecgui.h"

// Every handle once, in the order of the declarations.
// clang-format off
#define SABRE_DIALOG_HANDLES(X) \
  /* The dialog and its tab control */                                                        \
  X(Dialog1Manager) X(TAB1_TB_D1)                                                             \
  /* Page 1 "General" */                                                                      \
  X(Tab1_1Manager) X(PlotScale_LBL_T1_1) X(y_LBL_T1_1) X(Calculate12_BTN_T1_1)                \
  X(Plunge_LBL_T1_1) X(Toggle13_TOG_T1_1) X(Toggle11_TOG_T1_1) X(Toggle12_TOG_T1_1)           \
  X(Load1_BTN_T1_1) X(Edit18_TF_T1_1) X(Edit15_TF_T1_1) X(Edit12_TF_T1_1) X(Edit11_TF_T1_1)   \
  X(Edit14_TF_T1_1) X(Edit13_TF_T1_1) X(z_LBL_T1_1) X(Edit16_TF_T1_1) X(Adjust1_BTN_T1_1)     \
  X(Calculate11_BTN_T1_1) X(x_LBL_T1_1) X(Trend_LBL_T1_1) X(StressScale_LBL_T1_1)             \
  X(Edit17_TF_T1_1)                                                                           \
  /* Page 2 "Stress" */                                                                       \
  X(Tab2_1Manager) X(Toggle26_TOG_T2_1) X(Toggle27_TOG_T2_1) X(Toggle28_TOG_T2_1)             \
  X(Toggle29_TOG_T2_1) X(Toggle21_TOG_T2_1) X(Toggle22_TOG_T2_1) X(Toggle23_TOG_T2_1)         \
  X(Toggle24_TOG_T2_1) X(Toggle25_TOG_T2_1) X(Calculate2_BTN_T2_1)                            \
  /* Page 3 "FP" */                                                                           \
  X(Tab3_1Manager) X(Tensile3_LBL_T3_1) X(Cohesion3_LBL_T3_1) X(Edit33_TF_T3_1)               \
  X(Edit31_TF_T3_1) X(Load3_BTN_T3_1) X(Calculate31_BTN_T3_1) X(Calculate32_BTN_T3_1)         \
  X(Friction3_LBL_T3_1) X(Edit32_TF_T3_1)                                                     \
  /* Page 4 "CFS" */                                                                          \
  X(Tab4_1Manager) X(Second4_LBL_T4_1) X(Strike4_LBL_T4_1) X(Dip4_LBL_T4_1) X(Rake4_LBL_T4_1) \
  X(First4_LBL_T4_1) X(Edit41_TF_T4_1) X(Edit42_TF_T4_1) X(Edit43_TF_T4_1)                    \
  X(Toggle43_TOG_T4_1) X(Toggle41_TOG_T4_1) X(Toggle42_TOG_T4_1) X(Cohesion4_LBL_T4_1)        \
  X(Edit44_TF_T4_1) X(Tensile4_LBL_T4_1) X(Edit46_TF_T4_1) X(Calculate4_BTN_T4_1)             \
  X(Friction4_LBL_T4_1) X(Edit45_TF_T4_1) X(SL42_SLST_T4_1) X(SL41_SLST_T4_1)                 \
  /* Page 5 "ST/DT" */                                                                        \
  X(Tab5_1Manager) X(Strike5_LBL_T5_1) X(Edit51_TF_T5_1) X(Dip5_LBL_T5_1) X(Edit52_TF_T5_1)   \
  X(Cohesion5_LBL_T5_1) X(Edit54_TF_T5_1) X(Toggle51_TOG_T5_1) X(Toggle52_TOG_T5_1)           \
  X(Toggle53_TOG_T5_1) X(First5_LBL_T5_1) X(Second5_LBL_T5_1) X(Calculate5_BTN_T5_1)          \
  X(Friction5_LBL_T5_1) X(Edit55_TF_T5_1) X(SL52_SLST_T5_1) X(SL51_SLST_T5_1)                 \
  /* Page 6 "Int. surfaces" */                                                                \
  X(Tab6_1Manager) X(Calculate62_BTN_T6_1) X(Load61_BTN_T6_1) X(Calculate61_BTN_T6_1)         \
  X(Toggle61_TOG_T6_1) X(LBL9_LBL_T6_1) X(SL62_SLST_T6_1) X(SL61_SLST_T6_1)                   \
  X(Reference_LBL_T6_1) X(Moving_LBL_T6_1) X(Toggle62_TOG_T6_1)                                                    \
  /* Page 7 "Ext. surfaces/polylines" */                                                      \
  X(Tab7_1Manager) X(Load71_BTN_T7_1) X(Calculate71_BTN_T7_1) X(Load72_BTN_T7_1)              \
  X(Calculate72_BTN_T7_1) X(Toggle73_TOG_T7_1) X(Toggle71_TOG_T7_1) X(Toggle72_TOG_T7_1)      \
  X(Edit73_TF_T7_1) X(Edit71_TF_T7_1) X(Edit72_TF_T7_1) X(Tension73_LBL_T7_1)                 \
  X(Friction71_LBL_T7_1) X(Cohesion72_LBL_T7_1) X(Toggle74_TOG_T7_1) X(Toggle75_TOG_T7_1)                                              \
  /* Page 8 "Pore pressure" */                                                                \
  X(Tab8_1Manager) X(Source8_LBL_T8_1) X(SL81_SLST_T8_1) X(Kind8_LBL_T8_1) X(SL82_SLST_T8_1)  \
  X(Variable8_LBL_T8_1) X(Edit93_TF_T8_1) X(Density8_LBL_T8_1) X(Edit81_TF_T8_1)              \
  X(Gravity8_LBL_T8_1) X(Edit82_TF_T8_1) X(Gradient8_LBL_T8_1) X(Edit83_TF_T8_1)              \
  X(Overpressure8_LBL_T8_1) X(Edit84_TF_T8_1) X(VarScale8_LBL_T8_1) X(Edit85_TF_T8_1)         \
  X(Biot8_LBL_T8_1) X(Edit86_TF_T8_1) X(Strike8_LBL_T8_1) X(Edit87_TF_T8_1)                   \
  X(Dip8_LBL_T8_1) X(Edit88_TF_T8_1) X(Rake8_LBL_T8_1) X(Edit89_TF_T8_1)                      \
  X(Friction8_LBL_T8_1) X(Edit90_TF_T8_1) X(Cohesion8_LBL_T8_1) X(Edit91_TF_T8_1)             \
  X(Tensile8_LBL_T8_1) X(Edit92_TF_T8_1) X(Toggle81_TOG_T8_1) X(Toggle82_TOG_T8_1)            \
  X(Toggle83_TOG_T8_1) X(Toggle84_TOG_T8_1) X(Toggle85_TOG_T8_1)         \
  X(Toggle88_TOG_T8_1) X(Toggle86_TOG_T8_1) X(Toggle87_TOG_T8_1) X(First8_LBL_T8_1)           \
  X(SL83_SLST_T8_1) X(Second8_LBL_T8_1) X(SL84_SLST_T8_1) X(Calculate8_BTN_T8_1)              \
  /* Page 8, "Probability of slip" */                                                         \
  X(SlipFriction8_LBL_T8_1) X(SL101_SLST_T8_1) X(Edit101_TF_T8_1) X(Edit111_TF_T8_1)          \
  X(SlipCohesion8_LBL_T8_1) X(SL102_SLST_T8_1) X(Edit102_TF_T8_1) X(Edit112_TF_T8_1)          \
  X(SlipPFactor8_LBL_T8_1) X(SL103_SLST_T8_1) X(Edit103_TF_T8_1) X(Edit113_TF_T8_1)           \
  X(SlipPShift8_LBL_T8_1) X(SL104_SLST_T8_1) X(Edit104_TF_T8_1) X(Edit114_TF_T8_1)            \
  X(SlipFactor8_LBL_T8_1) X(SL105_SLST_T8_1) X(Edit105_TF_T8_1) X(Edit115_TF_T8_1)            \
  X(SlipMode8_LBL_T8_1) X(SL109_SLST_T8_1) X(SlipAzimuth8_LBL_T8_1) X(SL106_SLST_T8_1)        \
  X(Edit106_TF_T8_1) X(Edit116_TF_T8_1) X(SlipStrikeChange8_LBL_T8_1) X(SL107_SLST_T8_1)      \
  X(Edit107_TF_T8_1) X(Edit117_TF_T8_1) X(SlipDipChange8_LBL_T8_1) X(SL108_SLST_T8_1)         \
  X(Edit108_TF_T8_1) X(Edit118_TF_T8_1) X(SlipStrike8_LBL_T8_1) X(Edit121_TF_T8_1)            \
  X(SlipDip8_LBL_T8_1) X(Edit122_TF_T8_1) X(SlipTensile8_LBL_T8_1) X(Edit123_TF_T8_1)         \
  X(SlipBiot8_LBL_T8_1) X(Edit124_TF_T8_1) X(SlipSamples8_LBL_T8_1) X(Edit125_TF_T8_1)        \
  X(SlipSeed8_LBL_T8_1) X(Edit126_TF_T8_1) X(SlipIncreases8_LBL_T8_1) X(Edit127_TF_T8_1)      \
  X(SlipThreads8_LBL_T8_1) X(Edit128_TF_T8_1) X(Toggle104_TOG_T8_1) X(Calculate82_BTN_T8_1)   \
  X(Toggle101_TOG_T8_1) X(Toggle102_TOG_T8_1) X(Toggle103_TOG_T8_1)
// clang-format on

#define SABRE_DEFINE_HANDLE(name) int32_t name = kTecGUIBadId;
// Each entry becomes one definition, for example int32_t TAB1_TB_D1 = kTecGUIBadId, with the
// semicolon supplied by the macro. Notes inside the list must be block comments: the backslashes
// join the list into one line, where a line comment would swallow the entries after it.
SABRE_DIALOG_HANDLES(SABRE_DEFINE_HANDLE)
#undef SABRE_DEFINE_HANDLE

int32_t DialogHandle(const char* name) {
  struct Named {
    const char* name;
    // An address, not a value: the table is built once, on the first call, while handles change
    // when pages are built or reset. A copied value would stay as it was at that first call.
    const int32_t* handle;
  };
// The stringised entry is the exact spelling of the variable, so a search has to match it letter
// for letter, case included.
#define SABRE_NAMED_HANDLE(h) {#h, &h},
  static const Named kHandles[] = {SABRE_DIALOG_HANDLES(SABRE_NAMED_HANDLE)};
#undef SABRE_NAMED_HANDLE
  // strcmp needs two valid strings, so a null name skips the search and ends at the bad id below.
  if (name != nullptr)
    for (const Named& n : kHandles)
      if (std::strcmp(n.name, name) == 0) return *n.handle;
  // An unknown name and a known control that is not created yet give the same result; a caller
  // cannot tell them apart.
  return kTecGUIBadId;
}

// Forms the control's name and leaves the search to DialogHandle, so the naming scheme is binding:
// a variable renamed out of the pattern would no longer be found. A Zone parameter with control 41
// on page 4 gives SL41_SLST_T4_1.
int32_t ParamControl(int page, const PageParam& param) {
  if (param.control == 0) return kTecGUIBadId;
  // Zone and Choice parameters both sit in lists. A kind that is not Toggle, Zone or Choice is
  // taken for a text field, which would also hold for a kind added later.
  const char* form = param.kind == ParamKind::Toggle ? "Toggle%d_TOG_T%d_1"
                     : param.kind == ParamKind::Zone || param.kind == ParamKind::Choice
                         ? "SL%d_SLST_T%d_1"
                         : "Edit%d_TF_T%d_1";
  // A long name such as Toggle104_TOG_T8_1 has 18 characters and fits with its terminator.
  // snprintf would cut an overlong name, which would then match no entry.
  char name[32];
  std::snprintf(name, sizeof name, form, param.control, page);
  return DialogHandle(name);
}

// The vector is filled on the first call and lives until the program ends, so the reference and
// the literals in it stay valid.
const std::vector<const char*>& DialogHandleNames() {
#define SABRE_HANDLE_NAME(h) #h,
  static const std::vector<const char*> names = {SABRE_DIALOG_HANDLES(SABRE_HANDLE_NAME)};
#undef SABRE_HANDLE_NAME
  return names;
}

// Only the variables change; no TecGUI call is made, so existing controls are not removed.
// Afterwards the guards in BuildDialog1 and BuildPage find kTecGUIBadId again and create
// everything anew.
void ResetDialogHandles() {
#define SABRE_RESET_HANDLE(name) name = kTecGUIBadId;
  SABRE_DIALOG_HANDLES(SABRE_RESET_HANDLE)
#undef SABRE_RESET_HANDLE
}
