// The command add-on SabrevaneCmd, loaded from the built library into this process as the host
// loads it: registration, the model check before every command, parsing, echo lines, the file
// check, and the rejection of commands that cannot do what they were asked.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "minihost/demo.h"
#include "minihost/host_state.h"
#include "tests/support/command_harness.h"
#include "tests/support/model_builder.h"

using namespace minihost;
using cmdtest::Lines;
using cmdtest::RunCommands;

namespace {

const char kFailed[] = "job.mcr:2: Error processing macro command\n";

// The add-on is loaded once and stays in the process, while logs and model are renewed for each
// test. Registrations therefore carry over from test to test, and the data does not.
class CommandAddOn : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { cmdtest::LoadCommandAddOn(); }
  // Also called directly by the model check test, to replace a spoiled data set with a fresh one.
  void SetUp() override {
    ClearHostLogs();
    DemoOptions small;
    small.size = 2;
    BuildDemoDataSet(small, &Host().data);
  }
};

TEST_F(CommandAddOn, RegistersItsHandlerAndAnIdleListener) {
  const HostState& h = Host();
  // This points into the host's list of add-ons, which a later load could grow and move. It is
  // therefore not used after the second LoadAddOn below.
  const RegisteredAddOn* self = nullptr;
  for (const auto& a : h.addOns)
    if (a.name == "SabrevaneCmd") self = &a;
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->hostVersion, 110);
  EXPECT_EQ(self->versionText, "V1.0(2019.1.0.99403) Mar 13 2020");
  EXPECT_FALSE(self->author.empty());
  bool handler = false;
  // The comparison and the callback test are joined before the result is or-ed in, so one entry
  // with both the right owner and a callback is enough.
  for (const auto& m : h.macroCommands) handler |= m.addOnId == "SabrevaneCmd" && m.callback;
  EXPECT_TRUE(handler);
  // Guards the back() calls, which are undefined on an empty list. The listener looked at is the
  // last one registered.
  ASSERT_FALSE(h.stateListeners.empty());
  EXPECT_EQ(h.stateListeners.back().mode, 2);
  EXPECT_EQ(h.stateListeners.back().api, 1);
  // Zero means that every global lock taken while loading has been released again.
  EXPECT_EQ(h.globalLockDepth, 0);
  EXPECT_TRUE(h.menuEntries.empty());
  // Asked for again, by name in its folder, the library is not initialised a second time.
  SetAddOnFolder(SABRE_LIB_DIR);
  std::string error;
  ASSERT_TRUE(LoadAddOn("SabrevaneCmd", &error)) << error;
  int registrations = 0;
  // The reference h still shows the live host state, so a second entry made by the repeated load
  // would be counted here.
  for (const auto& a : h.addOns) registrations += a.name == "SabrevaneCmd";
  EXPECT_EQ(registrations, 1);
}

TEST_F(CommandAddOn, FailedModelCheckShowsItsMessageAndEchoesNothing) {
  // The spoil functions are plain function pointers, so the lambdas below must not capture
  // anything.
  struct Case {
    const char* what;
    void (*spoil)(DataSet&);
    const char* message;
  };
  const Case cases[] = {
      {"no data", [](DataSet& d) { d.Clear(); }, "No data are available. Load a model first!"},
      {"zone 1 of quadrilaterals", [](DataSet& d) { d.zones[0].type = ZoneType_FEQuad; },
       "A 3D Finite Element model must be loaded."},
      {"no Y", [](DataSet& d) { d.varNames[d.FindVar("Y")] = "Northing"; },
       "Model-coordinates X or Y or Z are missing in the data set! "},
      {"no Z Displacement",
       [](DataSet& d) { d.varNames[d.FindVar("Z Displacement")] = "W Displacement"; },
       "At least one displacement component is missing in the data set! "},
      {"no XY Stress", [](DataSet& d) { d.varNames[d.FindVar("XY Stress")] = "XY Strain"; },
       "At least one stress component is missing in the data set! "},
  };
  // Each spoiled model is tried with a valid and an unknown command, and both must give the same
  // single message. This pins the model check ahead of the command lookup.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rebuilds the model, because the damage of the previous case would otherwise remain and could
    // trigger its message first.
    SetUp();
    c.spoil(Host().data);
    // An unknown command costs a model check too: its word is not echoed when the check fails.
    for (const char* command : {"geo-coordinates, 90, 0, 0, 0, 1, 1, 1", "nosuchcommand, 1"}) {
      // The count of error messages below is exact, so those of the previous command must go
      // first.
      ClearHostLogs();
      const auto o = RunCommands({command});
      EXPECT_EQ(o.status, RunStatus::CommandFailed);
      // Comparing the whole output, not searching in it, is what proves that no command word was
      // echoed.
      EXPECT_EQ(o.out, std::string(c.message) + "\n");
      ASSERT_EQ(Host().errorMessages.size(), 1u);
      EXPECT_EQ(Host().errorMessages[0], c.message);
      EXPECT_EQ(o.err, std::string("job.mcr:2: Error processing macro command\n"));
      // The error text the add-on allocated has been released by the host.
      EXPECT_EQ(Host().stringsAllocated, Host().stringsReleased);
    }
  }
}

TEST_F(CommandAddOn, UnknownCommandIsEchoedNamedAndFails) {
  // The echo keeps the case as typed but drops the blanks around the word, while the message shows
  // the lower-case form. The second command would add an echo of its own if it ran.
  const auto o = RunCommands({"  Slip-Tendency , 1, 2", "stress, 90, 0, 0, 0, -1e-6"});
  EXPECT_EQ(o.status, RunStatus::CommandFailed);
  EXPECT_EQ(Lines(o.out),
            (std::vector<std::string>{"Slip-Tendency", "Unknown command: slip-tendency"}));
  EXPECT_EQ(o.err, kFailed);  // the macro stopped: the second command did not run
}

TEST_F(CommandAddOn, NamesAreTrimmedOfBlanksAndUnprintableCharacters) {
  // Bytes outside printable ASCII go at either end (the two of an accented letter included);
  // inside a name they stay.
  const auto o = RunCommands(
      {"intsurfaceslip, -1e-6, 1, \x01\t North Block\x7f , \xc3\xa9South\xc3\xa9 \r\n"});
  const auto lines = Lines(o.out);
  ASSERT_GE(lines.size(), 3u) << o.out;
  EXPECT_EQ(lines[1], "moving block name: 'North Block'");
  EXPECT_EQ(lines[2], "reference block name: 'South'");
  // The literal is split after \x01 because a hex escape takes in all hex digits that follow:
  // \x01d would be one character instead of two.
  const auto inner =
      RunCommands({"intsurfaceslip, -1e-6, 1, Nord\xc3\xa9"
                   "st, S\x01"
                   "d"});
  const auto innerLines = Lines(inner.out);
  ASSERT_GE(innerLines.size(), 3u) << inner.out;
  EXPECT_EQ(innerLines[1],
            "moving block name: 'Nord\xc3\xa9"
            "st'");
  EXPECT_EQ(innerLines[2],
            "reference block name: 'S\x01"
            "d'");
}

TEST_F(CommandAddOn, CommandWordLongerThanItsBufferIsUnknown) {
  // The word has 36 characters and begins with a real command name. If it were cut to fit a
  // buffer, it could pass for geo-coordinates, so the message must show all of it.
  const std::string word = "GEO-COORDINATES-" + std::string(20, 'X');
  const auto o = RunCommands({word + ", 90, 0, 0, 0, 1, 1, 1"});
  EXPECT_EQ(o.status, RunStatus::CommandFailed);
  std::string lower = word;
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(Lines(o.out), (std::vector<std::string>{word, "Unknown command: " + lower}));
}

TEST_F(CommandAddOn, EmptyCommandTextsAreRejected) {
  // Texts of nothing but separators and blanks count as empty. The model is intact here, so the
  // model check passes and the only output is this message, without an echo.
  for (const char* text : {"", ",,,", "   ", " , ,"}) {
    SCOPED_TRACE(std::string("'") + text + "'");
    const auto o = RunCommands({text});
    EXPECT_EQ(o.status, RunStatus::CommandFailed);
    EXPECT_EQ(o.out, "Empty macro command!\n");
  }
}

TEST_F(CommandAddOn, TooFewArgumentsAreRejectedForEveryCommand) {
  // Each command with one argument fewer than it needs (optional ones switched on).
  const char* const commands[] = {
      "geo-coordinates, 90, 0, 0, 0, 1, 1",
      "tvd, 90, 0, 0, 0, 1",
      "stress, 90, 0, 0, 0, -1e-6, 1, 1, 1, 1, 1, 1, 1, 1",
      "fp, -1e-6, 1",
      "fp, -1e-6, 0, 30, 10",
      "cfs, 90, 0, 0, 0, -1e-6, 45, 60, 90, 30, 10, 0, 1, 1, 1, Step 1",
      "sdt, 90, 0, 0, 0, -1e-6, 45, 60, 30, 10, 1, 1, 1, Step 1",
      "intsurface, -1e-6, 1",
      "intsurfaceslip, -1e-6, 1, North",
      "extsurface, -1e-6, 1, 1, 0, 1, 30, 10, 0",
      "extsurface, -1e-6, 1, 1, 1, 0, 30, 10",
      "extpolyline, -1e-6, 1",
  };
  // For fp and extsurface the number of arguments needed depends on their own values, so each
  // appears twice. With mode 1, fp needs just one more argument, a file name. With mode 0, it
  // needs another value after 30 and 10.
  for (const char* c : commands) {
    SCOPED_TRACE(c);
    const auto o = RunCommands({c});
    EXPECT_EQ(o.status, RunStatus::CommandFailed);
    const auto lines = Lines(o.out);
    // Exactly two lines means that the count is checked before any file or zone name is echoed.
    ASSERT_EQ(lines.size(), 2u) << o.out;
    const std::string word = std::string(c).substr(0, std::string(c).find(','));
    EXPECT_EQ(lines[0], word);
    EXPECT_EQ(lines[1], "Too few arguments for command " + word + "!");
  }
}

TEST_F(CommandAddOn, ModeOfFpMustBeAnInteger) {
  // Mode 0 needs this many arguments, so the command is not refused for being too short, and the
  // mode itself is what fails.
  const auto o = RunCommands({"fp, -1e-6, x, 30, 10, 0"});
  EXPECT_EQ(o.status, RunStatus::CommandFailed);
  EXPECT_EQ(Lines(o.out),
            (std::vector<std::string>{"fp", "The mode of command fp is not an integer!"}));
}

TEST_F(CommandAddOn, MissingInputFileIsEchoedAndStopsTheMacro) {
  // The path has blanks inside and gets more around it in the command. The inner ones must survive
  // and the outer ones must go, or the echoed name would differ.
  const std::string missing = ::testing::TempDir() + "no such folder/topo.txt";
  const auto o = RunCommands({"tvd, 90, 0, 0, 0, 1,   " + missing + "  ", "nosuchcommand"});
  EXPECT_EQ(o.status, RunStatus::CommandFailed);
  EXPECT_EQ(Lines(o.out), (std::vector<std::string>{
                              "tvd", "input file: '" + missing + "'",
                              "Input file does not exist or cannot be opened for reading!"}));
  EXPECT_EQ(o.err, kFailed);
}

TEST_F(CommandAddOn, TextsLongerThanTheirFieldsAreRejectedWhole) {
  // Both texts are one character over their limits of 1023 and 99, so an off-by-one in the length
  // check would show. A text cut to size instead of refused could name a different file or zone.
  const std::string longPath(1024, 'p');
  const std::string longName(100, 'n');
  struct Case {
    std::string command, line;
  };
  const Case cases[] = {
      {"extpolyline, -1e-6, 1, " + longPath,
       "Input file name of command extpolyline is longer than 1023 characters!"},
      {"cfs, 90, 0, 0, 0, -1e-6, 45, 60, 90, 30, 10, 0, 1, 1, 1, " + longName + ", Step 2",
       "First zone name of command cfs is longer than 99 characters!"},
      {"sdt, 90, 0, 0, 0, -1e-6, 45, 60, 30, 10, 1, 1, 1, Step 1, " + longName,
       "Second zone name of command sdt is longer than 99 characters!"},
      {"intsurfaceslip, -1e-6, 1, " + longName + ", South",
       "Moving block name of command intsurfaceslip is longer than 99 characters!"},
      {"intsurfaceslip, -1e-6, 1, North, " + longName,
       "Reference block name of command intsurfaceslip is longer than 99 characters!"},
  };
  for (const Case& c : cases) {
    const auto o = RunCommands({c.command});
    EXPECT_EQ(o.status, RunStatus::CommandFailed);
    const auto lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 2u) << o.out;  // no echo of a name: nothing was stored
    EXPECT_EQ(lines[1], c.line);
  }
  // The longest texts that fit are taken: 99 characters of a name, trimmed first.
  const std::string name99(99, 'n');
  // With its blanks and tab the name takes up 103 characters, but 99 remain after trimming. It is
  // accepted only if the length is measured after the trim.
  const auto o = RunCommands({"intsurfaceslip, -1e-6, 1,  " + name99 + " \t, South"});
  const auto lines = Lines(o.out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], "moving block name: '" + name99 + "'");
  EXPECT_EQ(lines[2], "reference block name: 'South'");
}

}  // namespace
