/*
 * Describes the parameters of seven dialog pages as tables whose rows tie the address of a global
 * to a control name, a registry name, a settings line and a place among the command arguments.
 * BuildPages fills the tables, using Toggle and Real for most rows and plain braces for the zones.
 * ParameterPages builds them on first use and keeps them, and CommandArguments returns pointers
 * into the kept tables, so reading or writing through a row acts on the global itself.
 */
#include "common/parameter_pages.h"

#include <algorithm>

#include "common/globals.h"

namespace {

// Two zeros, the default of onlyWith: no switch decides whether the argument is given.
constexpr int kNone[2] = {0, 0};

// A row for element `number` of gl_toggle, which must be a valid index because its address is
// taken here without a check.
PageParam Toggle(int number, const char* control, const char* registryName, int section, int line,
                 int argument) {
  // The values are positional, so their order must follow the declaration of PageParam. The
  // integer pointer is set and the real one null; Real does the reverse.
  return {
      ParamKind::Toggle, &gl_toggle[number], nullptr, control, false, registryName, section, line,
      "[toggles]",       argument,           {0, 0}};
}

PageParam Real(ParamKind kind, double& value, const char* control, const char* registryName,
               int section, int line, const char* heading, int argument,
               const int (&onlyWith)[2] = kNone) {
  // The two switch numbers are copied out of the array, so a caller may pass a local one, as page
  // 7 does.
  return {kind,
          nullptr,
          &value,
          control,
          false,
          registryName,
          section,
          line,
          heading,
          argument,
          {onlyWith[0], onlyWith[1]}};
}

// Pages are pushed in number order, since ParameterPage looks for page n at element n - 1.
// push_back copies the page, so a change to a local page has to come before its push.
std::vector<ParamPage> BuildPages() {
  const char* const kStrengths = "[friction, cohesion, tensile strength]";
  const char* const kZonePair = "[first zone, second zone]";
  std::vector<ParamPage> pages;

  ParamPage p1{1, {}};
  // The switches are arguments 1 to 3; the angles and scales carry 0, so CommandArguments(1)
  // leaves them out.
  p1.params = {
      Toggle(kTogNorth, "Toggle11_TOG_T1_1", "toggle11", 1, 1, 1),
      Toggle(kTogEast, "Toggle12_TOG_T1_1", "toggle12", 1, 1, 2),
      Toggle(kTogVertical, "Toggle13_TOG_T1_1", "toggle13", 1, 1, 3),
      Real(ParamKind::AxisAngle, gl_xyz_dir[0], "Edit11_TF_T1_1", "xyz_dir00", 1, 2,
           "[coordinate system]", 0),
      Real(ParamKind::AxisAngle, gl_xyz_dir[1], "Edit12_TF_T1_1", "xyz_dir01", 1, 2,
           "[coordinate system]", 0),
      Real(ParamKind::AxisAngle, gl_xyz_dir[2], "Edit13_TF_T1_1", "xyz_dir10", 1, 2,
           "[coordinate system]", 0),
      Real(ParamKind::AxisAngle, gl_xyz_dir[3], "Edit14_TF_T1_1", "xyz_dir11", 1, 2,
           "[coordinate system]", 0),
      // The Z axis follows from X and Y: shown, not stored.
      Real(ParamKind::AxisAngle, gl_xyz_dir[4], "Edit15_TF_T1_1", nullptr, 0, 0, nullptr, 0),
      Real(ParamKind::AxisAngle, gl_xyz_dir[5], "Edit16_TF_T1_1", nullptr, 0, 0, nullptr, 0),
      Real(ParamKind::Scale, gl_stress_scale, "Edit17_TF_T1_1", "stress scale", 1, 3,
           "[stress scaling factor]", 0),
      Real(ParamKind::Scale, gl_deform_scale, "Edit18_TF_T1_1", "deform scale", 1, 4,
           "[plot scaling factor]", 0),
  };
  // Elements 7 and 8 are the two Z-axis rows, behind three switches and four angles. A row
  // inserted ahead of them would shift these indices.
  p1.params[7].fixed = p1.params[8].fixed = true;
  pages.push_back(p1);

  ParamPage p2{2, {}};
  // Control name and registry name of each switch, in the order of the gl_toggle elements from
  // kTogPrincipal on.
  const char* const toggles2[9][2] = {
      {"Toggle21_TOG_T2_1", "toggle21"}, {"Toggle22_TOG_T2_1", "toggle22"},
      {"Toggle23_TOG_T2_1", "toggle23"}, {"Toggle24_TOG_T2_1", "toggle24"},
      {"Toggle25_TOG_T2_1", "toggle25"}, {"Toggle26_TOG_T2_1", "toggle26"},
      {"Toggle27_TOG_T2_1", "toggle27"}, {"Toggle28_TOG_T2_1", "toggle28"},
      {"Toggle29_TOG_T2_1", "toggle29"}};
  // Entry i of the names is paired with element kTogPrincipal + i, so the nine switches need
  // consecutive numbers. The argument places run from 1 to 9.
  for (int i = 0; i < 9; ++i)
    p2.params.push_back(Toggle(kTogPrincipal + i, toggles2[i][0], toggles2[i][1], 2, 1, i + 1));
  pages.push_back(p2);

  pages.push_back({3,
                   {
                       Real(ParamKind::Strength, gl_friction[kSlotFp], "Edit31_TF_T3_1",
                            "friction0", 3, 1, kStrengths, 1),
                       Real(ParamKind::Strength, gl_cohesion[kSlotFp], "Edit32_TF_T3_1",
                            "cohesion0", 3, 1, kStrengths, 2),
                       Real(ParamKind::Strength, gl_tension[kSlotFp], "Edit33_TF_T3_1", "tension0",
                            3, 1, kStrengths, 3),
                   }});

  ParamPage p4{4,
               {
                   Toggle(kTogCfs, "Toggle41_TOG_T4_1", "toggle41", 4, 1, 7),
                   Toggle(kTogCfsStep, "Toggle42_TOG_T4_1", "toggle42", 4, 1, 8),
                   Toggle(kTogCfsCumulative, "Toggle43_TOG_T4_1", "toggle43", 4, 1, 9),
                   Real(ParamKind::Angle, gl_strike[kPlaneCoulomb], "Edit41_TF_T4_1", "strike0", 4,
                        2, "[strike, dip, rake]", 1),
                   Real(ParamKind::Angle, gl_dip[kPlaneCoulomb], "Edit42_TF_T4_1", "dip0", 4, 2,
                        "[strike, dip, rake]", 2),
                   Real(ParamKind::Angle, gl_rake[kPlaneCoulomb], "Edit43_TF_T4_1", "rake0", 4, 2,
                        "[strike, dip, rake]", 3),
                   Real(ParamKind::Strength, gl_friction[kSlotCoulomb], "Edit44_TF_T4_1",
                        "friction1", 4, 3, kStrengths, 4),
                   Real(ParamKind::Strength, gl_cohesion[kSlotCoulomb], "Edit45_TF_T4_1",
                        "cohesion1", 4, 3, kStrengths, 5),
                   Real(ParamKind::Strength, gl_tension[kSlotCoulomb], "Edit46_TF_T4_1", "tension1",
                        4, 3, kStrengths, 6),
               }};
  // The cumulative range of page 4 is written in the page-5 section.
  p4.params.push_back({ParamKind::Zone,
                       &gl_firstZone[kPairCoulomb],
                       nullptr,
                       "SL41_SLST_T4_1",
                       false,
                       "firstZone0",
                       5,
                       4,
                       kZonePair,
                       0,
                       {0, 0}});
  // Same section and line as the first zone, so the pair shares one settings line, with the first
  // zone ahead by table order. Argument 0 keeps the range out of CommandArguments(4).
  p4.params.push_back({ParamKind::Zone,
                       &gl_secondZone[kPairCoulomb],
                       nullptr,
                       "SL42_SLST_T4_1",
                       false,
                       "secondZone0",
                       5,
                       4,
                       kZonePair,
                       0,
                       {0, 0}});
  pages.push_back(p4);

  // Strike and dip are arguments 1 and 2, friction and cohesion 3 and 4, the switches 5 to 7. The
  // rake and tensile strength rows have argument 0 and no control.
  ParamPage p5{
      5,
      {
          Toggle(kTogTendency, "Toggle51_TOG_T5_1", "toggle51", 5, 1, 5),
          Toggle(kTogTendencyStep, "Toggle52_TOG_T5_1", "toggle52", 5, 1, 6),
          Toggle(kTogTendencyCumulative, "Toggle53_TOG_T5_1", "toggle53", 5, 1, 7),
          Real(ParamKind::Angle, gl_strike[kPlaneTendency], "Edit51_TF_T5_1", "strike1", 5, 2,
               "[strike, dip]", 1),
          Real(ParamKind::Angle, gl_dip[kPlaneTendency], "Edit52_TF_T5_1", "dip1", 5, 2,
               "[strike, dip]", 2),
          // Kept in the registry only; the page has no rake.
          Real(ParamKind::Angle, gl_rake[kPlaneTendency], nullptr, "rake1", 0, 0, nullptr, 0),
          Real(ParamKind::Strength, gl_friction[kSlotTendency], "Edit54_TF_T5_1", "friction2", 5, 3,
               "[friction, cohesion]", 3),
          Real(ParamKind::Strength, gl_cohesion[kSlotTendency], "Edit55_TF_T5_1", "cohesion2", 5, 3,
               "[friction, cohesion]", 4),
          Real(ParamKind::Strength, gl_tension[kSlotTendency], nullptr, "tension2", 0, 0, nullptr,
               0),
      }};
  // The cumulative range of page 5 is written in the page-6 section.
  p5.params.push_back({ParamKind::Zone,
                       &gl_firstZone[kPairTendency],
                       nullptr,
                       "SL51_SLST_T5_1",
                       false,
                       "firstZone1",
                       6,
                       2,
                       kZonePair,
                       0,
                       {0, 0}});
  p5.params.push_back({ParamKind::Zone,
                       &gl_secondZone[kPairTendency],
                       nullptr,
                       "SL52_SLST_T5_1",
                       false,
                       "secondZone1",
                       6,
                       2,
                       kZonePair,
                       0,
                       {0, 0}});
  pages.push_back(p5);

  ParamPage p6{6, {Toggle(kTogSurfaceStress, "Toggle61_TOG_T6_1", "toggle61", 6, 1, 1)}};
  // No registry name, section 0 and argument 0: the row links the zone to its list and nothing
  // else.
  p6.params.push_back({ParamKind::Zone,
                       &gl_firstZone[kPairBlocks],
                       nullptr,
                       "SL61_SLST_T6_1",
                       false,
                       nullptr,
                       0,
                       0,
                       nullptr,
                       0,
                       {0, 0}});
  p6.params.push_back({ParamKind::Zone,
                       &gl_secondZone[kPairBlocks],
                       nullptr,
                       "SL62_SLST_T6_1",
                       false,
                       nullptr,
                       0,
                       0,
                       nullptr,
                       0,
                       {0, 0}});
  pages.push_back(p6);

  // Friction and cohesion are arguments when tendencies or the Coulomb failure stress are
  // asked for, the tensile strength only with the Coulomb failure stress.
  const int frictionUsers[2] = {kTogExtTendency, kTogExtCoulomb};
  // With only kTogExtTendency on, friction and cohesion are arguments and the tensile strength is
  // not; with kTogExtCoulomb on, all three are. The 0 fills the unused second place.
  const int tensionUsers[2] = {kTogExtCoulomb, 0};
  // The switches take places 1 to 3, ahead of the strengths whose presence depends on them.
  pages.push_back({7,
                   {
                       Toggle(kTogExtStress, "Toggle71_TOG_T7_1", "toggle71", 7, 1, 1),
                       Toggle(kTogExtTendency, "Toggle72_TOG_T7_1", "toggle72", 7, 1, 2),
                       Toggle(kTogExtCoulomb, "Toggle73_TOG_T7_1", "toggle73", 7, 1, 3),
                       Real(ParamKind::Strength, gl_friction[kSlotExtSurface], "Edit71_TF_T7_1",
                            "friction3", 7, 2, kStrengths, 4, frictionUsers),
                       Real(ParamKind::Strength, gl_cohesion[kSlotExtSurface], "Edit72_TF_T7_1",
                            "cohesion3", 7, 2, kStrengths, 5, frictionUsers),
                       Real(ParamKind::Strength, gl_tension[kSlotExtSurface], "Edit73_TF_T7_1",
                            "tension3", 7, 2, kStrengths, 6, tensionUsers),
                   }});
  return pages;
}

}  // namespace

// The static is initialised once, on the first call, and lives until the program ends, so
// addresses of its rows stay valid.
const std::vector<ParamPage>& ParameterPages() {
  static const std::vector<ParamPage> pages = BuildPages();
  return pages;
}

// Pages count from 1. `at` throws std::out_of_range for 0, which wraps to a huge index, and for
// numbers above 7.
const ParamPage& ParameterPage(int number) {
  return ParameterPages().at(static_cast<size_t>(number - 1));
}

// Returns the page's rows that have an argument place, ordered by that place; page 4 thus starts
// with strike although its table starts with switches. Conditional arguments are included,
// whatever their switches say.
std::vector<const PageParam*> CommandArguments(int page) {
  std::vector<const PageParam*> args;
  // `p` is a reference, so &p points into the static table and not at a loop copy that would be
  // gone afterwards.
  for (const PageParam& p : ParameterPage(page).params)
    if (p.argument > 0) args.push_back(&p);
  // The sort is stable: rows with equal places would keep their table order.
  std::stable_sort(args.begin(), args.end(), [](const PageParam* a, const PageParam* b) {
    return a->argument < b->argument;
  });
  return args;
}
