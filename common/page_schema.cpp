/*
 * Builds one table of rows per dialog page and answers lookups in them. A row ties the address of
 * a global parameter to its initial value, control number, registry name, settings-file line and
 * command argument. The small row builders fill the rows, BuildPages puts the pages together in
 * number order, and ParameterPages runs it once and keeps the result, so the pointers that
 * CommandArguments and TrailingArguments hand out stay valid. The tables are constant but the
 * globals behind them are not: ApplyInitialValues resets those by writing through the rows.
 */
#include "common/page_schema.h"

#include <algorithm>
#include <cstring>

#include "common/globals.h"

namespace {

// The default of Real's onlyWith: two zeros, so that the argument depends on no switch.
constexpr int kNone[2] = {0, 0};

// A row for element `number` of gl_toggle. Its initial value stays at the member default 0, so a
// reset turns the switch off; one that starts switched on needs Switch instead.
PageParam Toggle(int number, int control, const char* registryName, int section, int line,
                 int argument) {
  // The initialisers are positional and follow the member order of PageParam. The members after
  // onlyWith are left to their defaults, so the row is no trailing argument until a caller sets
  // trailingOf.
  return {
      ParamKind::Toggle, &gl_toggle[number], nullptr, control, false, registryName, section, line,
      "[toggles]",       argument,           {0, 0}};
}

// A row for a parameter held in a double. The row keeps the address of `value`, which therefore
// has to outlive the tables.
PageParam Real(ParamKind kind, double& value, double initial, int control, const char* registryName,
               int section, int line, const char* heading, int argument,
               const int (&onlyWith)[2] = kNone) {
  // With `integer` null and `real` set, ApplyInitialValues takes the floating-point branch.
  // onlyWith is copied element by element, so the caller's array may be a local one.
  PageParam p{kind,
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
  p.initial = initial;
  return p;
}

// An item of a fixed list of choices, stored as its value (0 = the first item).
PageParam Choice(int32_t& value, int initial, int control, const char* registryName, int section,
                 int line, const char* heading, int argument) {
  // The item's value goes through the integer pointer. `initial` is a double member, which holds a
  // 32-bit integer exactly, so the cast back in ApplyInitialValues loses nothing.
  PageParam p{ParamKind::Choice, &value, nullptr, control,  false, registryName,
              section,           line,   heading, argument, {0, 0}};
  p.initial = initial;
  return p;
}

// A whole number in a text field (control 0: kept in the settings only).
PageParam Integer(int32_t& value, int initial, int control, const char* registryName, int section,
                  int line, const char* heading) {
  // The argument place is fixed at 0, so CommandArguments does not pick up a row made here.
  PageParam p{ParamKind::Integer,
              &value,
              nullptr,
              control,
              false,
              registryName,
              section,
              line,
              heading,
              0,
              {0, 0}};
  p.initial = initial;
  return p;
}

// A switch of its own (not an element of gl_toggle), stored by its toggle's callback.
PageParam Switch(int32_t& value, int initial, int control, const char* registryName, int section,
                 int line, const char* heading) {
  // Kind Toggle with storage outside gl_toggle: code that walks the rows has to go through
  // `integer` and cannot count on an element of gl_toggle behind it.
  PageParam p{ParamKind::Toggle, &value, nullptr, control, false, registryName,
              section,           line,   heading, 0,       {0, 0}};
  p.initial = initial;
  return p;
}

// A zone of a page's zone pair; `registryName` null for one the settings do not hold.
PageParam Zone(int32_t& zone, int control, const char* registryName, int section, int line,
               const char* heading) {
  PageParam p{ParamKind::Zone, &zone, nullptr, control, false, registryName,
              section,         line,  heading, 0,       {0, 0}};
  // Zones count from 1, so the member default 0 would name no zone; a reset selects zone 1 for
  // both ends of a pair.
  p.initial = 1;
  return p;
}

// The frame "Probability of slip" of page 8, added after the rest of the page: the inputs of
// the slipprob command with its defaults as initial values, on the lines 8 to 14 of the page-8
// section (after the surface switches of line 7). Uncertain input i (1 to 8) has the list of
// its spread (control 100 + i), its first number (field 100 + i) and its second (field
// 110 + i); the pressure increases are a field of the page's own (127), kept as a count and
// eight numbers.
void AddSlipProbabilityRows(ParamPage& p8) {
  const char* const kSpreads =
      "[probability of slip: spread (0 fixed, 1 uniform, 2 normal) of friction, cohesion, Pp "
      "factor, Pp shift, stress factor, azimuth, strike and dip change]";
  const char* const kFirst = "[probability of slip: values, lower bounds or means]";
  const char* const kSecond = "[probability of slip: upper bounds or standard deviations]";
  const char* const kPlane =
      "[probability of slip: strike, dip, tensile strength, Biot coefficient]";
  const char* const kRun =
      "[probability of slip: samples, seed, threads, stress-factor mode, independent draws]";
  const char* const kResults =
      "[probability of slip: results on the plane, the most unstable plane, the surfaces]";
  const char* const kIncreases = "[probability of slip: number of pressure increases, increases]";
  // The slipprob command's defaults: friction normal 30 sd 2, every other input fixed at
  // cohesion 0, factors 1, shift and changes 0.
  const int spread[kSlipInputs] = {2, 0, 0, 0, 0, 0, 0, 0};
  // Entry i of the three arrays describes one input. Entry 0 has spread 2, first 30 and second 2:
  // a normal with mean 30 and deviation 2. Entry 2 has spread 0 and first 1: a value fixed at 1.
  const double first[kSlipInputs] = {30, 0, 1, 0, 1, 0, 0, 0};
  const double second[kSlipInputs] = {2, 0, 0, 0, 0, 0, 0, 0};
  // The rows keep pointers to these names, not copies; string literals last as long as the
  // program, and so as long as the tables.
  static const char* const spreadNames[kSlipInputs] = {"slipSpread0", "slipSpread1", "slipSpread2",
                                                       "slipSpread3", "slipSpread4", "slipSpread5",
                                                       "slipSpread6", "slipSpread7"};
  static const char* const firstNames[kSlipInputs] = {"slipFirst0", "slipFirst1", "slipFirst2",
                                                      "slipFirst3", "slipFirst4", "slipFirst5",
                                                      "slipFirst6", "slipFirst7"};
  static const char* const secondNames[kSlipInputs] = {"slipSecond0", "slipSecond1", "slipSecond2",
                                                       "slipSecond3", "slipSecond4", "slipSecond5",
                                                       "slipSecond6", "slipSecond7"};
  std::vector<PageParam>& rows = p8.params;
  // Numbers 101 to 108 name lists here and text fields in the next loop, and 101 to 103 name
  // toggles further down; the kind of the row tells them apart. Argument 0 keeps the rows out of
  // CommandArguments(8).
  for (int i = 0; i < kSlipInputs; ++i)
    rows.push_back(
        Choice(gl_slip_spread[i], spread[i], 101 + i, spreadNames[i], 8, 8, kSpreads, 0));
  for (int i = 0; i < kSlipInputs; ++i)
    rows.push_back(Real(ParamKind::Number, gl_slip_first[i], first[i], 101 + i, firstNames[i], 8, 9,
                        kFirst, 0));
  // The fields run from 111 to 118, clear of the plane's fields, which start at 121.
  for (int i = 0; i < kSlipInputs; ++i)
    rows.push_back(Real(ParamKind::Number, gl_slip_second[i], second[i], 111 + i, secondNames[i], 8,
                        10, kSecond, 0));
  rows.push_back(Real(ParamKind::Angle, gl_slip_strike, 45, 121, "slipStrike", 8, 11, kPlane, 0));
  rows.push_back(Real(ParamKind::Angle, gl_slip_dip, 60, 122, "slipDip", 8, 11, kPlane, 0));
  rows.push_back(
      Real(ParamKind::Strength, gl_slip_tension, 0, 123, "slipTension", 8, 11, kPlane, 0));
  rows.push_back(Real(ParamKind::Number, gl_slip_biot, 1, 124, "slipBiot", 8, 11, kPlane, 0));
  rows.push_back(Integer(gl_slip_samples, 1000, 125, "slipSamples", 8, 12, kRun));
  rows.push_back(Integer(gl_slip_seed, 1, 126, "slipSeed", 8, 12, kRun));
  rows.push_back(Integer(gl_slip_threads, 0, 128, "slipThreads", 8, 12, kRun));
  rows.push_back(Choice(gl_slip_mode, 0, 109, "slipMode", 8, 12, kRun, 0));
  rows.push_back(Switch(gl_slip_independent, 0, 104, "slipIndependent", 8, 12, kRun));
  static const char* const resultNames[3] = {"slipPlaneResults", "slipOptimalResults",
                                             "slipSurfaceResults"};
  // The initial value 1 asks for all three results after a reset.
  for (int i = 0; i < 3; ++i)
    rows.push_back(Switch(gl_slip_results[i], 1, 101 + i, resultNames[i], 8, 13, kResults));
  rows.push_back(Integer(gl_slip_dp_count, 3, 0, "slipDpCount", 8, 14, kIncreases));
  const double increases[kSlipPressureIncreases] = {1, 2, 5, 0, 0, 0, 0, 0};
  static const char* const dpNames[kSlipPressureIncreases] = {
      "slipDp0", "slipDp1", "slipDp2", "slipDp3", "slipDp4", "slipDp5", "slipDp6", "slipDp7"};
  for (int i = 0; i < kSlipPressureIncreases; ++i)
    rows.push_back(
        Real(ParamKind::Number, gl_slip_dp[i], increases[i], 0, dpNames[i], 8, 14, kIncreases, 0));
}

// Fills the tables in page order. ParameterPage and the loop over the surface switches find a page
// at its number minus 1, so each page has to be pushed in its numeric place.
std::vector<ParamPage> BuildPages() {
  const char* const kStrengths = "[friction, cohesion, tensile strength]";
  const char* const kZonePair = "[first zone, second zone]";
  std::vector<ParamPage> pages;

  ParamPage p1{1, {}};
  // The switches are arguments 1 to 3. The angles and scales carry argument 0, so
  // CommandArguments(1) leaves them out.
  p1.params = {
      Toggle(kTogNorth, 11, "toggle11", 1, 1, 1),
      Toggle(kTogEast, 12, "toggle12", 1, 1, 2),
      Toggle(kTogVertical, 13, "toggle13", 1, 1, 3),
      Real(ParamKind::AxisAngle, gl_xyz_dir[0], 90, 11, "xyz_dir00", 1, 2, "[coordinate system]",
           0),
      Real(ParamKind::AxisAngle, gl_xyz_dir[1], 0, 12, "xyz_dir01", 1, 2, "[coordinate system]", 0),
      Real(ParamKind::AxisAngle, gl_xyz_dir[2], 0, 13, "xyz_dir10", 1, 2, "[coordinate system]", 0),
      Real(ParamKind::AxisAngle, gl_xyz_dir[3], 0, 14, "xyz_dir11", 1, 2, "[coordinate system]", 0),
      // The Z axis follows from X and Y: shown, not stored.
      Real(ParamKind::AxisAngle, gl_xyz_dir[4], 0, 15, nullptr, 0, 0, nullptr, 0),
      Real(ParamKind::AxisAngle, gl_xyz_dir[5], -90, 16, nullptr, 0, 0, nullptr, 0),
      Real(ParamKind::Scale, gl_stress_scale, -1e-6, 17, "stress scale", 1, 3,
           "[stress scaling factor]", 0),
      Real(ParamKind::Scale, gl_deform_scale, 1, 18, "deform scale", 1, 4, "[plot scaling factor]",
           0),
  };
  // Elements 7 and 8 are the two Z-axis rows, behind three switches and four angles. They are
  // found by position, so a row inserted ahead of them would move the mark to another parameter.
  p1.params[7].fixed = p1.params[8].fixed = true;
  pages.push_back(p1);

  ParamPage p2{2, {}};
  const char* const toggles2[9] = {"toggle21", "toggle22", "toggle23", "toggle24", "toggle25",
                                   "toggle26", "toggle27", "toggle28", "toggle29"};
  // One number serves as index into gl_toggle and as control number, so the nine switches must be
  // consecutive and numbered like their controls. The argument places run from 1 to 9.
  for (int i = 0; i < 9; ++i)
    p2.params.push_back(Toggle(kTogPrincipal + i, kTogPrincipal + i, toggles2[i], 2, 1, i + 1));
  pages.push_back(p2);

  pages.push_back(
      {3,
       {
           Real(ParamKind::Strength, gl_friction[kSlotFp], 30, 31, "friction0", 3, 1, kStrengths,
                1),
           Real(ParamKind::Strength, gl_cohesion[kSlotFp], 10, 32, "cohesion0", 3, 1, kStrengths,
                2),
           Real(ParamKind::Strength, gl_tension[kSlotFp], 0, 33, "tension0", 3, 1, kStrengths, 3),
       }});

  ParamPage p4{4,
               {
                   Toggle(kTogCfs, 41, "toggle41", 4, 1, 7),
                   Toggle(kTogCfsStep, 42, "toggle42", 4, 1, 8),
                   Toggle(kTogCfsCumulative, 43, "toggle43", 4, 1, 9),
                   Real(ParamKind::Angle, gl_strike[kPlaneCoulomb], 45, 41, "strike0", 4, 2,
                        "[strike, dip, rake]", 1),
                   Real(ParamKind::Angle, gl_dip[kPlaneCoulomb], 45, 42, "dip0", 4, 2,
                        "[strike, dip, rake]", 2),
                   Real(ParamKind::Angle, gl_rake[kPlaneCoulomb], 0, 43, "rake0", 4, 2,
                        "[strike, dip, rake]", 3),
                   Real(ParamKind::Strength, gl_friction[kSlotCoulomb], 30, 44, "friction1", 4, 3,
                        kStrengths, 4),
                   Real(ParamKind::Strength, gl_cohesion[kSlotCoulomb], 10, 45, "cohesion1", 4, 3,
                        kStrengths, 5),
                   Real(ParamKind::Strength, gl_tension[kSlotCoulomb], 0, 46, "tension1", 4, 3,
                        kStrengths, 6),
               }};
  // The cumulative range of page 4 is written in the page-5 section.
  p4.params.push_back(Zone(gl_firstZone[kPairCoulomb], 41, "firstZone0", 5, 4, kZonePair));
  p4.params.push_back(Zone(gl_secondZone[kPairCoulomb], 42, "secondZone0", 5, 4, kZonePair));
  pages.push_back(p4);

  // Without a rake among the arguments, friction and cohesion move up to places 3 and 4 and the
  // switches follow at 5 to 7.
  ParamPage p5{
      5,
      {
          Toggle(kTogTendency, 51, "toggle51", 5, 1, 5),
          Toggle(kTogTendencyStep, 52, "toggle52", 5, 1, 6),
          Toggle(kTogTendencyCumulative, 53, "toggle53", 5, 1, 7),
          Real(ParamKind::Angle, gl_strike[kPlaneTendency], 45, 51, "strike1", 5, 2,
               "[strike, dip]", 1),
          Real(ParamKind::Angle, gl_dip[kPlaneTendency], 45, 52, "dip1", 5, 2, "[strike, dip]", 2),
          // Kept in the registry only; the page has no rake.
          Real(ParamKind::Angle, gl_rake[kPlaneTendency], 0, 0, "rake1", 0, 0, nullptr, 0),
          Real(ParamKind::Strength, gl_friction[kSlotTendency], 30, 54, "friction2", 5, 3,
               "[friction, cohesion]", 3),
          Real(ParamKind::Strength, gl_cohesion[kSlotTendency], 10, 55, "cohesion2", 5, 3,
               "[friction, cohesion]", 4),
          Real(ParamKind::Strength, gl_tension[kSlotTendency], 0, 0, "tension2", 0, 0, nullptr, 0),
      }};
  // The cumulative range of page 5 is written in the page-6 section.
  p5.params.push_back(Zone(gl_firstZone[kPairTendency], 51, "firstZone1", 6, 2, kZonePair));
  p5.params.push_back(Zone(gl_secondZone[kPairTendency], 52, "secondZone1", 6, 2, kZonePair));
  pages.push_back(p5);

  ParamPage p6{6, {Toggle(kTogSurfaceStress, 61, "toggle61", 6, 1, 1)}};
  // Neither the registry nor the settings file holds this pair; its rows serve the two lists and
  // the reset, which sets both zones to 1.
  p6.params.push_back(Zone(gl_firstZone[kPairBlocks], 61, nullptr, 0, 0, nullptr));
  p6.params.push_back(Zone(gl_secondZone[kPairBlocks], 62, nullptr, 0, 0, nullptr));
  pages.push_back(p6);

  // Friction and cohesion are arguments when tendencies or the Coulomb failure stress are
  // asked for, the tensile strength only with the Coulomb failure stress.
  const int frictionUsers[2] = {kTogExtTendency, kTogExtCoulomb};
  // With only kTogExtTendency at 1, a command gives friction and cohesion but no tensile strength;
  // with kTogExtCoulomb at 1 it gives all three.
  const int tensionUsers[2] = {kTogExtCoulomb, 0};
  // The switches come first among the arguments here, since their values decide whether places 4
  // to 6 are given.
  pages.push_back({7,
                   {
                       Toggle(kTogExtStress, 71, "toggle71", 7, 1, 1),
                       Toggle(kTogExtTendency, 72, "toggle72", 7, 1, 2),
                       Toggle(kTogExtCoulomb, 73, "toggle73", 7, 1, 3),
                       Real(ParamKind::Strength, gl_friction[kSlotExtSurface], 30, 71, "friction3",
                            7, 2, kStrengths, 4, frictionUsers),
                       Real(ParamKind::Strength, gl_cohesion[kSlotExtSurface], 10, 72, "cohesion3",
                            7, 2, kStrengths, 5, frictionUsers),
                       Real(ParamKind::Strength, gl_tension[kSlotExtSurface], 0, 73, "tension3", 7,
                            2, kStrengths, 6, tensionUsers),
                   }});

  // Page 8: the switches are the last arguments of the "porepressure" command, after the
  // source, its parameters, the Biot coefficient, the stress kind, the plane and the strengths.
  const char* const kPoreHeading =
      "[water density, gravity, gradient, overpressure, variable scale, Biot coefficient]";
  const char* const kSourceHeading = "[pore-pressure source, stress kind]";
  const char* const kPlaneHeading = "[strike, dip, rake]";
  ParamPage p8{8, {}};
  const char* const toggles8[8] = {"toggle81", "toggle82", "toggle83", "toggle84",
                                   "toggle85", "toggle86", "toggle87", "toggle88"};
  // Places 15 to 22. The fourteen places before them belong to rows pushed further down, which
  // works because CommandArguments sorts by place, not by table position.
  for (int i = 0; i < 8; ++i)
    p8.params.push_back(Toggle(kTogPorePressure + i, 81 + i, toggles8[i], 8, 1, 15 + i));
  p8.params.push_back(Choice(gl_pore_source, 0, 81, "poreSource", 8, 2, kSourceHeading, 1));
  p8.params.push_back(Choice(gl_stress_kind, 0, 82, "stressKind", 8, 2, kSourceHeading, 8));
  p8.params.push_back(
      Real(ParamKind::Number, gl_water_density, 1000, 81, "waterDensity", 8, 3, kPoreHeading, 2));
  p8.params.push_back(
      Real(ParamKind::Number, gl_gravity, 9.81, 82, "gravity", 8, 3, kPoreHeading, 3));
  p8.params.push_back(
      Real(ParamKind::Number, gl_pore_gradient, 10, 83, "poreGradient", 8, 3, kPoreHeading, 4));
  p8.params.push_back(
      Real(ParamKind::Number, gl_overpressure, 0, 84, "overpressure", 8, 3, kPoreHeading, 5));
  p8.params.push_back(
      Real(ParamKind::Scale, gl_pore_var_scale, 1e-6, 85, "poreVarScale", 8, 3, kPoreHeading, 6));
  p8.params.push_back(Real(ParamKind::Number, gl_biot, 1, 86, "biot", 8, 3, kPoreHeading, 7));
  p8.params.push_back(
      Real(ParamKind::Angle, gl_strike[kPlanePore], 45, 87, "strike2", 8, 4, kPlaneHeading, 9));
  p8.params.push_back(
      Real(ParamKind::Angle, gl_dip[kPlanePore], 45, 88, "dip2", 8, 4, kPlaneHeading, 10));
  p8.params.push_back(
      Real(ParamKind::Angle, gl_rake[kPlanePore], 0, 89, "rake2", 8, 4, kPlaneHeading, 11));
  p8.params.push_back(
      Real(ParamKind::Strength, gl_friction[kSlotPore], 30, 90, "friction4", 8, 5, kStrengths, 12));
  p8.params.push_back(
      Real(ParamKind::Strength, gl_cohesion[kSlotPore], 10, 91, "cohesion4", 8, 5, kStrengths, 13));
  p8.params.push_back(
      Real(ParamKind::Strength, gl_tension[kSlotPore], 0, 92, "tension4", 8, 5, kStrengths, 14));
  // Lists 83 and 84, because the two choices above already use lists 81 and 82.
  p8.params.push_back(Zone(gl_firstZone[kPairPore], 83, "firstZone3", 8, 6, kZonePair));
  p8.params.push_back(Zone(gl_secondZone[kPairPore], 84, "secondZone3", 8, 6, kZonePair));
  // pages.push_back copies p8, so these rows have to be added before it.
  AddSlipProbabilityRows(p8);
  pages.push_back(p8);

  // The effective results of the surface runs: a switch at the end of pages 6 and 7, the one
  // optional trailing argument of its command, written on the last line of the page-8 section.
  const char* const kSurfaceHeading = "[effective results: internal, external surface, polyline]";
  // `page` says whose table gets the row, while the settings section is 8 for all three. Walked
  // page by page, the tables yield internal surface, external surface and polyline, the order of
  // the heading.
  struct SurfaceSwitch {
    int page, number, control;
    const char* registryName;
    const char* command;
  } const surfaceSwitches[3] = {{6, kTogIntSurfacePore, 62, "toggle62", "intsurface"},
                                {7, kTogExtSurfacePore, 74, "toggle74", "extsurface"},
                                {7, kTogPolylinePore, 75, "toggle75", "extpolyline"}};
  for (const SurfaceSwitch& w : surfaceSwitches) {
    // Argument 0 keeps the switch out of CommandArguments; it is found through TrailingArguments
    // alone.
    PageParam p = Toggle(w.number, w.control, w.registryName, 8, 7, 0);
    p.settingsHeading = kSurfaceHeading;
    p.trailingOf = w.command;
    // Place 1 in all three rows, because each belongs to a different command.
    p.trailing = 1;
    p.since = "1.3.0";
    // The row is copied, so its members are set first. The page must already be in `pages`: page 6
    // is element 5.
    pages[static_cast<size_t>(w.page - 1)].params.push_back(p);
  }
  return pages;
}

}  // namespace

// The local static is built on the first call, which C++ makes thread-safe, and is never rebuilt;
// pointers to its rows rely on that.
const std::vector<ParamPage>& ParameterPages() {
  static const std::vector<ParamPage> pages = BuildPages();
  return pages;
}

// `at` checks the range: page 0 wraps to the largest size_t and throws std::out_of_range, as does
// a number above 8.
const ParamPage& ParameterPage(int number) {
  return ParameterPages().at(static_cast<size_t>(number - 1));
}

// Searches all pages, since one page can serve several commands: page 7 has a row for "extsurface"
// and one for "extpolyline". An unknown word gives an empty vector; `word` must not be null, as
// strcmp reads it.
std::vector<const PageParam*> TrailingArguments(const char* word) {
  std::vector<const PageParam*> args;
  // The loops bind references, so &p is the address of the row in the static table; with copies
  // the pointers would dangle.
  for (const ParamPage& page : ParameterPages())
    for (const PageParam& p : page.params)
      if (p.trailingOf != nullptr && std::strcmp(p.trailingOf, word) == 0) args.push_back(&p);
  std::stable_sort(args.begin(), args.end(), [](const PageParam* a, const PageParam* b) {
    return a->trailing < b->trailing;
  });
  return args;
}

namespace {
// The sections in file order. The first seven are the file as it has always been; a section
// for new lines goes at the end.
const char* const kSettingsSections[] = {"[page 1]", "[page 2]", "[page 3]", "[page 4]",
                                         "[page 5]", "[page 6]", "[page 7]", "[page 8]"};
}  // namespace

int NumSettingsSections() {
  return static_cast<int>(sizeof kSettingsSections / sizeof kSettingsSections[0]);
}

// `section` is used unchecked and must lie within 1 to NumSettingsSections(). Callers have to skip
// rows with section 0, which have no line in the file.
const char* SettingsSectionTitle(int section) {
  return kSettingsSections[section - 1];
}

// Reaches rows without a control or settings line too, such as "rake1", and the fixed Z-axis
// angles.
void ApplyInitialValues() {
  for (const ParamPage& page : ParameterPages())
    for (const PageParam& p : page.params) {
      // The row builders set one of the two pointers and leave the other null, so one branch runs
      // per row. Integer rows have whole initial values, so the cast drops nothing.
      if (p.integer) *p.integer = static_cast<int32_t>(p.initial);
      if (p.real) *p.real = p.initial;
    }
}

// Picks the page's rows with a place above 0 and sorts them by it: page 4 lists its switches
// first, but the result starts with strike, dip and rake. Rows with onlyWith are included, so the
// caller has to test their switches.
std::vector<const PageParam*> CommandArguments(int page) {
  std::vector<const PageParam*> args;
  for (const PageParam& p : ParameterPage(page).params)
    if (p.argument > 0) args.push_back(&p);
  std::stable_sort(args.begin(), args.end(), [](const PageParam* a, const PageParam* b) {
    return a->argument < b->argument;
  });
  return args;
}
