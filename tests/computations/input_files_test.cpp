// Topography and material parameter files: both passes, good and bad files, the messages in
// each add-on's wording.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/addon.h"
#include "common/dem_file.h"
#include "common/line_reader.h"
#include "common/material_file.h"
#include "minihost/host_state.h"
#include "tests/support/test_support.h"

namespace {

using testsupport::TempFile;

// What a run showed: the host's error dialogs and the console.
struct Shown {
  std::vector<std::string> dialogs;
  std::string console;
};

// Runs one read as the given add-on and returns what it showed. GoogleTest allows one stdout
// capture at a time, so the callable passed in must not start its own.
Shown Capture(AddOnKind kind, const std::function<void()>& run) {
  // Set before the run because the add-on kind decides both the wording and whether the message
  // also goes to the console.
  SetCurrentAddOn(kind);
  // Drops messages of earlier runs, so that the dialogs gathered below belong to this run alone.
  minihost::ClearHostLogs();
  testing::internal::CaptureStdout();
  run();
  Shown s;
  s.console = testing::internal::GetCapturedStdout();
  // A copy, so the next call can clear the host's log without changing results already returned.
  s.dialogs = minihost::Host().errorMessages;
  // The kind is state that outlives this call; putting it back to Dialog keeps a Command run from
  // leaking into the next test.
  SetCurrentAddOn(AddOnKind::Dialog);
  return s;
}

// Checks that exactly the expected message was shown, in the add-on's own way: the dialog
// alone, or the dialog and one console line.
void ExpectMessage(const Shown& s, AddOnKind kind, const std::string& message) {
  // An empty message stands for success: neither channel may show anything, whichever add-on ran.
  if (message.empty()) {
    EXPECT_TRUE(s.dialogs.empty());
    EXPECT_EQ(s.console, "");
    return;
  }
  EXPECT_EQ(s.dialogs, std::vector<std::string>{message});
  EXPECT_EQ(s.console, kind == AddOnKind::Command ? message + "\n" : "");
}

// ---- Topography file ---------------------------------------------------------------------

struct DemCase {
  const char* name;
  std::string content;
  // In file order with repeats kept, since the storing pass neither sorts nor merges: a node
  // listed twice is expected twice.
  std::vector<int64_t> nodes;  // expected when the file is good
  std::string message;         // expected from the counting pass when it is bad (both add-ons)
};

// Each row pins one rule of the block syntax. In TwoBlocksOtherSectionsBetween the "**" line
// closes the first block, so the *ELEMENT head and its "1, 2, 3" are skipped; the second *NODE
// then adds 17 twice, giving 3, 17, 17. The same *ELEMENT head inside a block still open is an
// error, as ElementSectionNotClosedOff shows. Of a data line just the leading integer counts; "1"
// alone is enough.
const DemCase kDemCases[] = {
    {"ClosedByComment", "** top\n*NODE\n1, 0.0, 0.0, 0.0\n2 0 0 0\n**\n", {1, 2}, ""},
    {"ClosedByCommentNoFinalLineFeed", "*NODE\n1\n2\n** end", {1, 2}, ""},
    {"ClosedByEndOfFileWithLineFeed", "*NODE\n1\n2\n", {1, 2}, ""},
    {"ClosedByEndOfFileWithoutLineFeed", "*NODE\n1\n2", {1, 2}, ""},
    {"TwoBlocksOtherSectionsBetween",
     "*NODE, NSET=TOP\n3\n**\n*ELEMENT\n1, 2, 3\n*NODE\n   17, 1.0, 2.0, 3.0\n17 1.0 2.0 3.0\n**",
     {3, 17, 17},
     ""},
    {"WindowsLineEnds", "*NODE\r\n5,1,2,3\r\n-6\r\n**\r\n", {5, -6}, ""},
    {"EmptyLineOutsideBlock", "\n*NODE\n8\n**\n\n", {8}, ""},
    {"BlockHeadInsideBlockKeepsItOpen", "*NODE\n1\n*NODE ALL\n2\n", {1, 2}, ""},
    {"TabsAndPlusSign", "*NODE\n\t+12\t3.0\n", {12}, ""},
    {"EmptyLineInsideBlock", "*NODE\n1\n\n2\n**\n", {}, "Wrong file structure"},
    {"WindowsEmptyLineInsideBlock", "*NODE\r\n1\r\n\r\n**\r\n", {}, "Wrong file structure"},
    {"OtherCaseInsideBlock", "*NODE\n1\n*Node\n2\n", {}, "Wrong file structure"},
    {"ElementSectionNotClosedOff", "*NODE\n1\n*ELEMENT\n1, 2\n", {}, "Wrong file structure"},
    {"NotANumber", "*NODE\nx17\n", {}, "Wrong file structure"},
    {"SignWithoutDigits", "*NODE\n- 5\n", {}, "Wrong file structure"},
    {"NumberBeyond64Bits", "*NODE\n99999999999999999999\n", {}, "Wrong file structure"},
    {"OtherCaseDoesNotOpenABlock", "*Node\n1\n2\n", {}, "No nodes detected!"},
    {"OnlyCommentsAndHeads", "** a\n*NODE\n**\n*NODE\n", {}, "No nodes detected!"},
    {"EmptyFile", "", {}, "No nodes detected!"},
};

class DemFile : public testing::TestWithParam<std::tuple<DemCase, AddOnKind>> {};

// Follows the order a caller must keep: the counting pass gives the number of nodes, the caller
// allocates that many, and the storing pass fills them. A row with a message ends after the first
// pass.
TEST_P(DemFile, BothPasses) {
  const auto& [c, kind] = GetParam();
  TempFile file(c.content);
  // No successful count can be -1, so finding it again after a failure proves the output was left
  // alone.
  int64_t count = -1;
  bool ok = false;
  const Shown counting = Capture(kind, [&] { ok = Read_DEM_Data_Dim(file.path(), &count); });
  ExpectMessage(counting, kind, c.message);
  // Fatal on purpose: if a good file failed to count, the size computed from -1 further down would
  // be 0 and there would be no last entry to look at.
  ASSERT_EQ(ok, c.message.empty());
  if (!ok) {
    EXPECT_EQ(count, -1) << "the count is only set on success";
    return;
  }
  ASSERT_EQ(count, static_cast<int64_t>(c.nodes.size()));
  // No row of the table holds node -5, so a store beyond the count cannot go unnoticed by writing
  // the same value.
  std::vector<int64_t> nodes(count + 1, -5);  // one guard entry past the capacity
  const Shown storing =
      Capture(kind, [&] { ok = Read_DEM_Data(file.path(), nodes.data(), count); });
  ExpectMessage(storing, kind, "");
  EXPECT_TRUE(ok);
  EXPECT_EQ(nodes.back(), -5);
  // The guard has been checked and must go before the comparison, as the expected list has no
  // entry for it.
  nodes.pop_back();
  EXPECT_EQ(nodes, c.nodes);
}

INSTANTIATE_TEST_SUITE_P(Cases, DemFile,
                         testing::Combine(testing::ValuesIn(kDemCases),
                                          testing::Values(AddOnKind::Dialog, AddOnKind::Command)),
                         [](const auto& info) {
                           // Each row runs once per add-on, so the suffix is needed to keep the
                           // generated names unique. Row names may hold only letters, digits and
                           // underscores, as GoogleTest requires.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == AddOnKind::Command ? "_Cmd" : "_Dlg");
                         });

TEST(DemFileMessages, UnreadableFileInEachAddOnsWording) {
  int64_t count = 0;
  int64_t nodes[1];
  const char* missing = "/nonexistent/dir/dem.txt";
  ExpectMessage(
      Capture(AddOnKind::Dialog, [&] { EXPECT_FALSE(Read_DEM_Data_Dim(missing, &count)); }),
      AddOnKind::Dialog, "Cannot open file for reading");
  ExpectMessage(
      Capture(AddOnKind::Command, [&] { EXPECT_FALSE(Read_DEM_Data_Dim(missing, &count)); }),
      AddOnKind::Command, "File cannot be opened for reading");
  ExpectMessage(
      Capture(AddOnKind::Command, [&] { EXPECT_FALSE(Read_DEM_Data(missing, nodes, 1)); }),
      AddOnKind::Command, "File cannot be opened for reading");
}

TEST(DemFileMessages, StoringPassNeverWritesPastTheCountedCapacity) {
  TempFile file("*NODE\n1\n2\n3\n**\n");
  // Four entries although the first read is told 2: a stray third node would land in nodes[2],
  // inside the vector, where it can be seen.
  std::vector<int64_t> nodes(4, -5);
  bool ok = true;
  const Shown grown =
      Capture(AddOnKind::Command, [&] { ok = Read_DEM_Data(file.path(), nodes.data(), 2); });
  // Three nodes in the file against a capacity of 2.
  EXPECT_FALSE(ok);
  ExpectMessage(grown, AddOnKind::Command,
                "The file has changed since it was loaded. Load it again!");
  EXPECT_EQ(nodes[2], -5);
  // A file that shrank would leave entries unset: reported the same way.
  const Shown shrunk =
      Capture(AddOnKind::Dialog, [&] { ok = Read_DEM_Data(file.path(), nodes.data(), 4); });
  // Now three nodes against a capacity of 4: the count must match exactly, not merely fit.
  EXPECT_FALSE(ok);
  ExpectMessage(shrunk, AddOnKind::Dialog,
                "The file has changed since it was loaded. Load it again!");
  // A zero count (no earlier load) with a file that holds nodes.
  const Shown none =
      Capture(AddOnKind::Command, [&] { ok = Read_DEM_Data(file.path(), nullptr, 0); });
  // With a capacity of 0 there is no entry to fill, so the null array must never be written
  // through.
  EXPECT_FALSE(ok);
  ExpectMessage(none, AddOnKind::Command,
                "The file has changed since it was loaded. Load it again!");
}

// ---- Material parameter file -------------------------------------------------------------

struct Material {
  int64_t id;
  double friction, cohesion, tension;
  // Exact comparison of doubles works because the table's good rows use values such as 2.5, 0.5
  // and 1e3 that binary floating point holds without rounding.
  bool operator==(const Material& o) const {
    return id == o.id && friction == o.friction && cohesion == o.cohesion && tension == o.tension;
  }
};

struct FpCase {
  const char* name;
  std::string content;
  std::vector<Material> table;  // expected, sorted by ID, when the file is good
  std::string countingMessage;  // "" when the counting pass passes
  // Compared only when the counting pass succeeds; otherwise the test returns before the storing
  // pass.
  std::string storingMessage;   // "" when the storing pass passes
};

// The two spaces are part of the dialog's text. These strings must stay above the table, which
// copies them during initialisation in order of definition.
const std::string kNoData = "No material parameters  detected!";  // dialog wording
const std::string kInvalid = "Anything is missing or wrong in the input file";
const std::string kWrong = "Wrong file structure";

// Layout errors already fail the count, while bad values pass it and fail on storing. IDs must run
// from 1 to the number of lines without gap or repeat: in GapInIds two lines are counted, so 1 and
// 3 cannot be the expected 1 and 2. Friction must lie in 0 to 90, both ends included, and cohesion
// and tension must not be negative; nan is refused too.
const FpCase kFpCases[] = {
    {"ClosedByComment",
     "** materials\n*FP\n1, 30, 10, 0\n2, 25, 5, 1\n** end\n",
     {{1, 30, 10, 0}, {2, 25, 5, 1}},
     "",
     ""},
    {"ClosedByCommentNoFinalLineFeed", "*FP\n1, 30, 10, 0\n**", {{1, 30, 10, 0}}, "", ""},
    {"ClosedByEndOfFileWithLineFeed", "*FP\n1 30 10 0\n", {{1, 30, 10, 0}}, "", ""},
    {"WindowsLineEnds",
     "**\r\n*FP\r\n1,30,10,0\r\n2,25,5,1\r\n**\r\n",
     {{1, 30, 10, 0}, {2, 25, 5, 1}},
     "",
     ""},
    {"IdsInAnyOrderParametersFollow",
     "*FP\n2, 25, 5, 1\n1, 30, 10, 0\n3, 40, 2.5, 0.5\n",
     {{1, 30, 10, 0}, {2, 25, 5, 1}, {3, 40, 2.5, 0.5}},
     "",
     ""},
    {"TwoBlocksTabsAndFifthField",
     "*FP set A\n1\t10\t1\t0\tignored\n**\nfree text\n*FPB\n2 20 2 0 7\n",
     {{1, 10, 1, 0}, {2, 20, 2, 0}},
     "",
     ""},
    {"BoundaryValuesAreValid",
     "*FP\n1, 90, 0, 0\n2, 0, 1e3, 0\n",
     {{1, 90, 0, 0}, {2, 0, 1e3, 0}},
     "",
     ""},
    {"EmptyLineInsideBlock", "*FP\n1, 30, 10, 0\n\n**\n", {}, kWrong, kWrong},
    {"BlankLineInsideBlock", "*FP\n1, 30, 10, 0\n   \n**\n", {}, kWrong, kWrong},
    {"ThreeFields", "*FP\n1, 30, 10\n", {}, kWrong, kWrong},
    {"NodeHeadInsideBlock", "*FP\n1, 30, 10, 0\n*NODE\n", {}, kWrong, kWrong},
    {"IndentedHeadIsAnOrdinaryLine", "  *FP\n1, 30, 10, 0\n", {}, kNoData, ""},
    {"OnlyComments", "** nothing\n**\n", {}, kNoData, ""},
    {"DuplicateId", "*FP\n1, 30, 10, 0\n1, 30, 10, 0\n2, 30, 10, 0\n", {}, "", kInvalid},
    {"GapInIds", "*FP\n1, 30, 10, 0\n3, 30, 10, 0\n", {}, "", kInvalid},
    {"IdZero", "*FP\n0, 30, 10, 0\n1, 30, 10, 0\n", {}, "", kInvalid},
    {"FrictionAbove90", "*FP\n1, 90.5, 10, 0\n", {}, "", kInvalid},
    {"NegativeFriction", "*FP\n1, -1, 10, 0\n", {}, "", kInvalid},
    {"NegativeCohesion", "*FP\n1, 30, -0.1, 0\n", {}, "", kInvalid},
    {"NegativeTension", "*FP\n1, 30, 10, -2\n", {}, "", kInvalid},
    {"NotANumberFriction", "*FP\n1, nan, 10, 0\n", {}, "", kInvalid},
};

class FpFile : public testing::TestWithParam<std::tuple<FpCase, AddOnKind>> {};

TEST_P(FpFile, BothPasses) {
  const auto& [c, kind] = GetParam();
  const bool cmd = kind == AddOnKind::Command;
  // The add-ons differ in one message of this table: the command variant has a single space before
  // "detected". Other messages pass through unchanged.
  auto wording = [&](const std::string& m) {
    return cmd && m == kNoData ? std::string("No material parameters detected!") : m;
  };
  TempFile file(c.content);
  int64_t count = -1;
  bool ok = false;
  ExpectMessage(Capture(kind, [&] { ok = Read_FP_Data_Dim(file.path(), &count); }), kind,
                wording(c.countingMessage));
  ASSERT_EQ(ok, c.countingMessage.empty());
  // No usable count exists here. Were it still -1, n + 1 would wrap to 0 and the arrays below
  // would be empty.
  if (!ok) return;

  const size_t n = static_cast<size_t>(count);
  std::vector<int64_t> ids(n + 1, -5);
  std::vector<double> coh(n + 1, -5), fri(n + 1, -5), ten(n + 1, -5);
  ExpectMessage(Capture(kind,
                        [&] {
                          // Cohesion comes before friction in this call, whereas the file's lines
                          // have friction first: "1, 30, 10, 0" must end up as fri 30 and coh 10.
                          ok = Read_FP_Data(file.path(), ids.data(), coh.data(), fri.data(),
                                            ten.data(), count);
                        }),
                kind, wording(c.storingMessage));
  ASSERT_EQ(ok, c.storingMessage.empty());
  // The guards are checked before the return below, so a storing pass that fails on bad values is
  // also held to its capacity.
  EXPECT_EQ(ids[n], -5);
  EXPECT_EQ(coh[n], -5);
  EXPECT_EQ(fri[n], -5);
  EXPECT_EQ(ten[n], -5);
  if (!ok) return;
  std::vector<Material> table;
  // Back to the order of Material, friction before cohesion. The rows are taken as stored, so the
  // comparison also demands that the reader sorted them by ID.
  for (size_t i = 0; i < n; ++i) table.push_back({ids[i], fri[i], coh[i], ten[i]});
  EXPECT_EQ(table, c.table);
}

INSTANTIATE_TEST_SUITE_P(Cases, FpFile,
                         testing::Combine(testing::ValuesIn(kFpCases),
                                          testing::Values(AddOnKind::Dialog, AddOnKind::Command)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == AddOnKind::Command ? "_Cmd" : "_Dlg");
                         });

TEST(FpFileMessages, UnreadableFileInEachAddOnsWording) {
  int64_t count = 0;
  const char* missing = "/nonexistent/dir/fp.txt";
  ExpectMessage(
      Capture(AddOnKind::Dialog, [&] { EXPECT_FALSE(Read_FP_Data_Dim(missing, &count)); }),
      AddOnKind::Dialog, "Cannot open file for reading");
  ExpectMessage(
      Capture(AddOnKind::Command, [&] { EXPECT_FALSE(Read_FP_Data_Dim(missing, &count)); }),
      AddOnKind::Command, "File cannot be opened for reading");
}

TEST(FpFileMessages, StoringPassNeverWritesPastTheCountedCapacity) {
  TempFile file("*FP\n1, 30, 10, 0\n2, 25, 5, 1\n");
  // Two entries each, but the call passes a capacity of 1, which makes the second entry the guard.
  int64_t ids[2] = {-5, -5};
  double c[2] = {-5, -5}, f[2] = {-5, -5}, t[2] = {-5, -5};
  bool ok = true;
  const Shown s =
      Capture(AddOnKind::Command, [&] { ok = Read_FP_Data(file.path(), ids, c, f, t, 1); });
  EXPECT_FALSE(ok);
  ExpectMessage(s, AddOnKind::Command, "The file has changed since it was loaded. Load it again!");
  EXPECT_EQ(ids[1], -5);
  EXPECT_EQ(c[1], -5);
}

TEST(DataLineFields, ReadLikeTheFormattedInputPattern) {
  // Reads ID, friction, cohesion and tension in that order. The && chain stops at the first field
  // that fails, leaving the later outputs with their old values.
  auto material = [](std::string line, int64_t* id, double* f, double* c, double* t) {
    Fields fields(line);
    return fields.Int(id) && fields.Real(f) && fields.Real(c) && fields.Real(t);
  };
  int64_t id = 0;
  double f = 0, c = 0, t = 0;
  // An integer field stops at the decimal point; the rest is the next field.
  ASSERT_TRUE(material("1.5 30 10 0", &id, &f, &c, &t));
  // "1.5 30 10 0" splits into 1, .5, 30 and 10; the closing 0 is a fifth field and stays unread.
  EXPECT_EQ(id, 1);
  EXPECT_EQ(f, 0.5);
  EXPECT_EQ(c, 30);
  EXPECT_EQ(t, 10);
  // Commas, blanks and both together separate fields; an exponent, a missing leading zero and a
  // plus sign are accepted, and the carriage return of a Windows line end does no harm.
  ASSERT_TRUE(material("  -3,1e1, .25 +2\r", &id, &f, &c, &t));
  EXPECT_EQ(id, -3);
  EXPECT_EQ(f, 10);
  EXPECT_EQ(c, 0.25);
  EXPECT_EQ(t, 2);
  EXPECT_FALSE(material("x 1 2 3", &id, &f, &c, &t));
  EXPECT_FALSE(material("1 2 3 x", &id, &f, &c, &t));
  // Four good numbers follow the lone sign, so a reader that merely skipped the sign would succeed
  // and be caught here.
  EXPECT_FALSE(material("- 1 2 3 4", &id, &f, &c, &t));
  // Twenty digits exceed the largest 64-bit integer, 9223372036854775807; the field must fail
  // rather than wrap or clamp.
  EXPECT_FALSE(material("99999999999999999999 1 2 3", &id, &f, &c, &t));
}

}  // namespace
