// The result catalogue: one row per result, in the order of its ids, and the manual's index of
// variables (docs/results.md) saying of each what the catalogue says.
#include "common/result_catalogue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Ids double as array indices, so a row that is inserted or moved without renumbering fails at its
// own position.
TEST(ResultCatalogue, RowsAreInTheOrderOfTheirIdsWithUniqueNames) {
  std::set<std::string> names;
  for (int i = 0; i < kNumResults; ++i) {
    const ResultVariable& r = kResultCatalogue[i];
    EXPECT_EQ(static_cast<int>(r.id), i) << r.name;
    EXPECT_TRUE(names.insert(r.name).second) << r.name << " twice";
    // Compares addresses: the lookup has to return the catalogue's own row, not a copy or an
    // earlier row of the same name.
    EXPECT_EQ(FindResult(r.name), &r);
    EXPECT_GE(r.page, 1);
    EXPECT_NE(std::string(r.commands), "");
  }
  EXPECT_EQ(FindResult("XX Stress"), nullptr);
  EXPECT_EQ(FindResult("cfs"), nullptr) << "names are exact";
}

std::string UnitWord(ResultUnit u) {
  switch (u) {
    case ResultUnit::Stress:
      return "stress";
    case ResultUnit::Length:
      return "model length";
    case ResultUnit::Degrees:
      return "degrees";
    case ResultUnit::Dimensionless:
      return "none";
    case ResultUnit::UnitVector:
      return "unit vector";
  }
  // Reached only by a value outside the enumerators; it then shows up as a unit mismatch in the
  // comparison with the manual.
  return "?";
}

// Keeps empty pieces and returns the whole string when the separator is absent: "a, b" by ", "
// gives "a" and "b". The separator must not be empty, as the search would then never advance.
std::vector<std::string> Split(const std::string& s, const std::string& by) {
  std::vector<std::string> out;
  size_t begin = 0;
  for (size_t at; (at = s.find(by, begin)) != std::string::npos; begin = at + by.size())
    out.push_back(s.substr(begin, at - begin));
  out.push_back(s.substr(begin));
  return out;
}

// A documented variable: its kind, unit and the "written by" cell of its row.
struct Documented {
  std::string kind, unit, writtenBy;
};

// Keyed by variable name; a row that names several variables gives one entry for each, sharing
// kind and "written by" cell.
std::map<std::string, Documented> IndexOfVariables() {
  std::ifstream in(std::string(SABRE_SOURCE_DIR) + "/docs/results.md");
  EXPECT_TRUE(in) << "docs/results.md";
  std::map<std::string, Documented> index;
  bool inTable = false;
  const std::regex quoted("`\"([^\"]+)\"`");
  for (std::string line; std::getline(in, line);) {
    if (line == "## Index of all variables") inTable = true;
    // Heading and ruler lines of the table lack the quoted name and are passed over; the first
    // blank line after at least one entry ends the table.
    if (!inTable || line.rfind("| `\"", 0) != 0) {
      if (inTable && !index.empty() && line.empty()) break;
      continue;
    }
    // Drops the outer bars, so "| a | b |" (9 characters) becomes "a | b". The prefix test above
    // guarantees the 4 characters subtracted.
    const std::vector<std::string> cells = Split(line.substr(2, line.size() - 4), " | ");
    EXPECT_EQ(cells.size(), 5u) << line;
    if (cells.size() != 5) continue;
    std::vector<std::string> names;
    for (std::sregex_iterator m(cells[0].begin(), cells[0].end(), quoted), end; m != end; ++m)
      names.push_back((*m)[1]);
    // One unit for the row, or one per name.
    std::vector<std::string> units = Split(cells[2], ", ");
    if (units.size() == 1) units.assign(names.size(), units[0]);
    EXPECT_EQ(units.size(), names.size()) << line;
    // Bounded by both sizes because the check before it records a mismatch but does not stop.
    for (size_t i = 0; i < names.size() && i < units.size(); ++i)
      EXPECT_TRUE(index.emplace(names[i], Documented{cells[1], units[i], cells[3]}).second)
          << names[i] << " documented twice";
  }
  return index;
}

TEST(ResultCatalogue, TheManualsIndexOfVariablesSaysWhatTheCatalogueSays) {
  const std::map<std::string, Documented> index = IndexOfVariables();
  ASSERT_FALSE(index.empty());
  for (const ResultVariable& r : kResultCatalogue) {
    SCOPED_TRACE(r.name);
    const auto d = index.find(r.name);
    // Fatal, since the lines below dereference the iterator.
    ASSERT_NE(d, index.end()) << "not in the manual's index";
    EXPECT_EQ(d->second.kind, r.location == ResultLocation::Node ? "node" : "element");
    EXPECT_EQ(d->second.unit, UnitWord(r.unit));
    for (const std::string& word : Split(r.commands, ", "))
      EXPECT_NE(d->second.writtenBy.find("`" + word + "`"), std::string::npos) << word;
    // Captures the list after the first "page" or "pages" followed by a space: "pages 2, 5" gives
    // "2, 5".
    const std::regex page("pages? ([0-9, ]*)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(d->second.writtenBy, m, page)) << d->second.writtenBy;
    EXPECT_NE(m[1].str().find(std::to_string(r.page)), std::string::npos) << m[1].str();
  }
  // The reverse direction: the manual may not list a variable that the catalogue lacks.
  for (const auto& d : index) EXPECT_NE(FindResult(d.first.c_str()), nullptr) << d.first;
}

}  // namespace
