// The parameter tables of the eight pages: the registry holds the values it always held, every
// command's own arguments are numbered without gaps, every settings line has one heading, and
// every control a row names exists on the row's page with the kind the row needs.
#include "common/page_schema.h"

#include <map>
#include <set>
#include <string>
#include <utility>

#include "tests/support/dialog_fixture.h"

namespace {

// Walks the rows of every page once, gathering registry names and the addresses of the variables
// behind them, then compares the names with the hand-written lists. Adding, renaming or dropping a
// registry name in the tables fails here until the lists agree.
TEST(ParameterPages, RegistryHoldsEachValueOnce) {
  // The names the registry key of the interactive add-on has always held.
  const std::set<std::string> expected = {
      "xyz_dir00",    "xyz_dir01",   "xyz_dir10", "xyz_dir11", "cohesion0",  "cohesion1",
      "cohesion2",    "cohesion3",   "friction0", "friction1", "friction2",  "friction3",
      "tension0",     "tension1",    "tension2",  "tension3",  "strike0",    "dip0",
      "rake0",        "strike1",     "dip1",      "rake1",     "firstZone0", "secondZone0",
      "firstZone1",   "secondZone1", "toggle11",  "toggle12",  "toggle13",   "toggle21",
      "toggle22",     "toggle23",    "toggle24",  "toggle25",  "toggle26",   "toggle27",
      "toggle28",     "toggle29",    "toggle41",  "toggle42",  "toggle43",   "toggle51",
      "toggle52",     "toggle53",    "toggle61",  "toggle71",  "toggle72",   "toggle73",
      "deform scale", "stress scale"};
  // The names added with the pore-pressure page.
  const std::set<std::string> added = {
      "toggle81",   "toggle82",     "toggle83",   "toggle84",     "toggle85",     "toggle86",
      "toggle87",   "toggle88",     "toggle62",   "toggle74",     "toggle75",     "poreSource",
      "stressKind", "waterDensity", "gravity",    "poreGradient", "overpressure", "poreVarScale",
      "biot",       "strike2",      "dip2",       "rake2",        "friction4",    "cohesion4",
      "tension4",   "firstZone3",   "secondZone3"};
  // The names added with the frame of the probability of slip on page 8.
  std::set<std::string> slip = {
      "slipStrike",      "slipDip",          "slipTension",        "slipBiot",
      "slipSamples",     "slipSeed",         "slipThreads",        "slipMode",
      "slipIndependent", "slipPlaneResults", "slipOptimalResults", "slipSurfaceResults",
      "slipDpCount"};
  // Four stems by eight indices give 32 more names, slipSpread0 to slipDp7.
  for (int i = 0; i < 8; ++i)
    for (const char* stem : {"slipSpread", "slipFirst", "slipSecond", "slipDp"})
      slip.insert(stem + std::to_string(i));
  std::set<std::string> all = expected;
  all.insert(added.begin(), added.end());
  all.insert(slip.begin(), slip.end());
  std::multiset<std::string> names;
  std::set<const void*> stores;
  for (const ParamPage& page : ParameterPages())
    for (const PageParam& p : page.params) {
      // Comparing the two null tests demands exactly one pointer: a row with both set fails just
      // like a row with neither.
      EXPECT_NE(p.integer == nullptr, p.real == nullptr) << "one store per row";
      // Integer and real stores go into one set as untyped addresses, so insert reports false as
      // soon as a second row on any page points at the same variable.
      EXPECT_TRUE(stores.insert(p.integer ? static_cast<const void*>(p.integer) : p.real).second)
          << "a parameter in two rows";
      // A row may go without a registry name; its store is still checked above.
      if (p.registryName) names.insert(p.registryName);
    }
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), all);
  // The set comparison finds missing and unexpected names but hides repeats. A name used by two
  // rows leaves the sets equal, while the multiset is one larger than the list.
  EXPECT_EQ(names.size(), all.size()) << "a registry name in two rows";
}

// Argument numbers restart on each page, so they are checked inside the page loop. Settings lines
// are gathered over all pages first, because they are keyed by section and not by page.
TEST(ParameterPages, ArgumentsAndSettingsLinesAreNumberedWithoutGaps) {
  std::map<std::pair<int, int>, std::set<std::string>> headings;  // (section, line) -> headings
  for (const ParamPage& page : ParameterPages()) {
    SCOPED_TRACE("page " + std::to_string(page.number));
    std::set<int> positions;
    int count = 0;
    for (const PageParam& p : page.params) {
      if (p.argument > 0) {
        ++count;
        positions.insert(p.argument);
      } else {
        EXPECT_EQ(p.onlyWith[0], 0) << "a condition on a value that is no argument";
      }
      // Rows that share a settings line add their headings to one set, which stays at size one
      // only while they agree.
      if (p.settingsSection > 0)
        headings[{p.settingsSection, p.settingsLine}].insert(p.settingsHeading);
    }
    EXPECT_EQ(static_cast<int>(positions.size()), count) << "two arguments at one place";
    if (count > 0) {
      EXPECT_EQ(*positions.begin(), 1);
      // With distinct numbers, a lowest of 1 and a highest equal to the count leave no room for a
      // gap: 1, 2, 4 are three numbers but end at 4.
      EXPECT_EQ(*positions.rbegin(), count);
    }
    const std::vector<const PageParam*> args = CommandArguments(page.number);
    // The list must come in argument order, with argument 1 at index 0.
    for (size_t i = 0; i < args.size(); ++i) EXPECT_EQ(args[i]->argument, static_cast<int>(i) + 1);
  }
  for (int section = 1; section <= 8; ++section) {
    int lines = 0;
    while (headings.count({section, lines + 1})) ++lines;
    EXPECT_GT(lines, 0) << "section " << section << " is empty";
    for (const auto& h : headings)
      if (h.first.first == section) {
        EXPECT_LE(h.first.second, lines) << "a gap before line " << h.first.second;
        EXPECT_EQ(h.second.size(), 1u) << "line " << h.first.second << " of section " << section;
      }
  }
}

class ParameterPageControls : public guitest::DialogFixture {};

TEST_F(ParameterPageControls, EachRowsControlIsOnItsPageWithTheRightKind) {
  Open(2);
  // Indexed by page number, so slot 0 is only a filler.
  const int32_t pages[9] = {kTecGUIBadId,  Tab1_1Manager, Tab2_1Manager,
                            Tab3_1Manager, Tab4_1Manager, Tab5_1Manager,
                            Tab6_1Manager, Tab7_1Manager, Tab8_1Manager};
  for (const ParamPage& page : ParameterPages())
    for (const PageParam& p : page.params) {
      if (!p.control) continue;
      SCOPED_TRACE("page " + std::to_string(page.number) + ", control " +
                   std::to_string(p.control));
      const minihost::Control* c = minihost::Gui().Find(ParamControl(page.number, p));
      // Stops the whole test, since the checks below dereference the control.
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->parent, pages[page.number]);
      // Zones and choices both need a list. Any kind not named here is expected to be a text
      // field, so a new kind with another control needs its own branch.
      const minihost::ControlKind kind = p.kind == ParamKind::Toggle ? minihost::ControlKind::Toggle
                                         : p.kind == ParamKind::Zone || p.kind == ParamKind::Choice
                                             ? minihost::ControlKind::List
                                             : minihost::ControlKind::TextField;
      EXPECT_EQ(c->kind, kind);
      if (p.fixed) {
        EXPECT_FALSE(c->sensitive) << "a derived value open to editing";
      }
    }
}

}  // namespace
