// `minihost ui`: scripted sessions with the built interactive add-on, end to end.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "minihost/datafile.h"
#include "minihost/demo.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct SessionRun {
  int status = -1;
  std::string out, err;
  std::vector<std::string> lines;  // standard output by line
};

using testsupport::ReadFile;

class UiSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = guitest::MakeTempDir();
    fs::create_directory(dir / "home");
#ifdef _WIN32
    settingskey::Remove();  // the Windows store, like the empty home folder
#endif
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Runs a script (the home folder set first) on the two-step model unless data is "".
  SessionRun Session(const std::string& script,
                     const std::string& data = std::string(SABRE_TEST_DATA) +
                                               "/gui_two_steps.dat") {
    const fs::path file = dir / "session.txt";
    std::ofstream(file) << "home " << (dir / "home").string() << "\n" << script;
    std::string cmd = std::string(SABRE_BIN_DIR) + "/minihost ui " + file.string();
    if (!data.empty()) cmd += " --data " + data;
    testsupport::CommandRun run = testsupport::RunCaptured(cmd, (dir / "session").string());
    SessionRun r;
    r.status = run.ExitCode();
    r.out = std::move(run.out);
    r.err = std::move(run.err);
    r.lines = testsupport::Lines(r.out);
    return r;
  }

  // The dump line of control K of page P.
  static std::string Line(const SessionRun& r, int page, int number) {
    const std::string head =
        "{\"page\": " + std::to_string(page) + ", \"number\": " + std::to_string(number) + ",";
    for (const std::string& l : r.lines)
      if (l.compare(0, head.size(), head) == 0) return l;
    return "";
  }

  fs::path dir;
};

TEST_F(UiSessionTest, EventsAndDumpEndToEnd) {
  const SessionRun r = Session(
      "# the axes, a switch and the zone lists\n"
      "menu Tools Sabrevane\n"
      "type 1.15 370\n"
      "toggle 1.9 on\n"
      "page 3\n"
      "type 3.6 -30\n"
      "page 4\n"
      "toggle 4.12 on\n"
      "select 4.23 2\n"
      "dump\n"
      "close\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // One line per control: 117 of the first seven pages, three switches added to pages 6 and 7,
  // 46 of the pore-pressure page and 56 of its frame of the probability of slip.
  EXPECT_EQ(r.lines.size(), 117u + 3u + 46u + 56u);
  EXPECT_EQ(Line(r, 1, 15),
            "{\"page\": 1, \"number\": 15, \"kind\": \"textfield\", \"text\": \"  10.000\", "
            "\"sensitive\": true, \"value\": null, \"items\": [], \"selection\": 0, \"x\": 1865, "
            "\"y\": 457, \"width\": 1070, \"height\": 145, \"tab\": \"General\"}");
  EXPECT_NE(Line(r, 1, 9).find("\"value\": 1"), std::string::npos);
  // The geo-coordinates "Calculate" follows its switch.
  EXPECT_NE(Line(r, 1, 21).find("\"sensitive\": true"), std::string::npos);
  EXPECT_NE(Line(r, 3, 6).find("\"text\": \"  30.000\""), std::string::npos);
  EXPECT_EQ(Line(r, 4, 23),
            "{\"page\": 4, \"number\": 23, \"kind\": \"list\", \"text\": \"\", \"sensitive\": "
            "true, \"value\": null, \"items\": [\"Step 1\", \"Step 2\"], \"selection\": 2, "
            "\"x\": 2055, \"y\": 1516, \"width\": 2176, \"height\": 413, \"tab\": \"CFS\"}");
  // Closing saved the settings: friction of page 3 on line 19.
#ifdef _WIN32
  EXPECT_EQ(settingskey::Double(L"friction0"), 30.0);
  EXPECT_EQ(settingskey::Double(L"cohesion0"), 10.0);
#else
  const std::string ini = ReadFile(dir / "home" / "Sabrevane.ini");
  EXPECT_NE(ini.find("\n  3.00000000e+01   1.00000000e+01   0.00000000e+00\n\n[page 4]"),
            std::string::npos);
  EXPECT_NE(ini.find("\n   1    0    0\n[coordinate system]"), std::string::npos);
#endif
}

TEST_F(UiSessionTest, LoadComputeAndWriteTheResult) {
  minihost::DemoOptions options;
  options.size = 3;
  std::string error;
  ASSERT_TRUE(minihost::WriteDemoModelFile(options, (dir / "model.dat").string(), &error)) << error;
  ASSERT_TRUE(minihost::WriteDemoInputs(options, dir.string(), &error)) << error;
  const std::string result = (dir / "result.dat").string();
  const SessionRun r = Session(
      "menu Tools Sabrevane\n"
      "toggle 1.10 on\n"
      "press 1.21\n"
      "file cancel\n"
      "press 1.11\n"
      "file " +
          (dir / "topography.txt").string() +
          "\n"
          "press 1.11\n"
          "press 1.6\n"
          "page 3\n"
          "press 3.8\n"
          "dump\n"
          "write " +
          result +
          "\n"
          "close\n",
      (dir / "model.dat").string());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");  // no messages
  EXPECT_NE(Line(r, 1, 6).find("\"text\": \"Calculate\", \"sensitive\": false"),
            std::string::npos);  // the page switch returned page 1 to not loaded
  minihost::DataSet out;
  ASSERT_TRUE(minihost::ReadDataFile(result, out, error)) << error;
  EXPECT_GE(out.FindVar("E Coordinate"), 0);
  EXPECT_LT(out.FindVar("N Coordinate"), 0);
  EXPECT_GE(out.FindVar("TVD"), 0);
  EXPECT_GE(out.FindVar("FP"), 0);
}

// The dialog does not follow the data set while it is open: after another model is loaded
// under it, Calculate refuses and changes nothing; the same model loaded again (same zones by
// number, name and size) computes.
TEST_F(UiSessionTest, ChangedDataSetIsRefusedUntilTheDialogIsOpenedAgain) {
  const std::string two = std::string(SABRE_TEST_DATA) + "/gui_two_steps.dat";
  minihost::DataSet model;
  std::string error;
  ASSERT_TRUE(minihost::ReadDataFile(two, model, error)) << error;
  model.zones.resize(1);
  const std::string one = (dir / "one_step.dat").string();
  ASSERT_TRUE(minihost::WriteDataFile(one, model, error)) << error;
  const std::string refused = (dir / "refused.dat").string(), done = (dir / "done.dat").string();
  const SessionRun r =
      Session("menu Tools Sabrevane\npage 4\ntoggle 4.13 on\nload " + one + "\npress 4.19\nwrite " +
              refused + "\nload " + two + "\npress 4.19\nwrite " + done + "\nclose\nload " + one +
              "\nmenu Tools Sabrevane\npage 4\npress 4.19\nclose\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "Error: The data set has changed since the dialog was opened. Close the dialog and "
            "open it again!\n");
  minihost::DataSet out;
  ASSERT_TRUE(minihost::ReadDataFile(refused, out, error)) << error;
  EXPECT_LT(out.FindVar("CFS"), 0);
  EXPECT_EQ(ReadFile(refused), ReadFile(one));
  ASSERT_TRUE(minihost::ReadDataFile(done, out, error)) << error;
  EXPECT_GE(out.FindVar("CFS"), 0);
}

TEST_F(UiSessionTest, LinesThatCannotBeCarriedOutStopTheSession) {
  struct Case {
    const char* what;
    const char* script;
    int line;  // the line named, counting the home line the fixture puts first
    const char* reason;
  };
  const Case cases[] = {
      {"insensitive button", "menu Tools Sabrevane\npress 1.6\n", 3, "insensitive"},
      {"control on another page", "menu Tools Sabrevane\ntoggle 2.3 on\n", 3,
       "not the current page"},
      {"wrong kind", "menu Tools Sabrevane\npress 1.15\n", 3, "is a textfield, not a button"},
      {"no such control", "menu Tools Sabrevane\npress 1.26\n", 3, "page 1 has no control 26"},
      {"no such item", "menu Tools Sabrevane\npage 4\ntoggle 4.12 on\nselect 4.22 3\n", 5,
       "no item 3"},
      {"no dialog yet", "# nothing opened\npage 2\n", 3, "no dialog has been opened"},
      {"no such menu entry", "menu Tools Other\n", 2, "no menu entry 'Other'"},
      {"unknown event", "menu Tools Sabrevane\nclick 1.6\n", 3, "unknown event 'click'"},
      {"bad toggle state", "menu Tools Sabrevane\ntoggle 1.9 yes\n", 3, "on or off"},
      {"page 0", "menu Tools Sabrevane\npage 0\n", 3, "page number, not '0'"},
      {"page beyond the tabs", "menu Tools Sabrevane\npage 9\n", 3, "no page 9"},
      {"page not a number", "menu Tools Sabrevane\npage 2x\n", 3, "not '2x'"},
      {"page out of any range", "menu Tools Sabrevane\npage 99999999999999999999\n", 3,
       "page number"},
      {"control without a dot", "menu Tools Sabrevane\ntype 15 1\n", 3, "not a control"},
      {"control number not a number", "menu Tools Sabrevane\ntype 1.x 1\n", 3, "not a control"},
      {"page of a control beyond the tabs", "menu Tools Sabrevane\npress 9.1\n", 3,
       "page 9 has no control 1"},
      {"item not a number", "menu Tools Sabrevane\npage 4\ntoggle 4.12 on\nselect 4.23 -1\n", 5,
       "item number"},
      {"event after closing", "menu Tools Sabrevane\nclose\ntype 1.15 5\n", 4, "not on the screen"},
      {"closing twice", "menu Tools Sabrevane\nclose\nclose\n", 4, "not on the screen"},
      {"control characters", "menu Tools Sabrevane\n\x01\x7f\n", 3, "unknown event '\\x01\\x7f'"},
      {"file without a path", "file\n", 2, "path or cancel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SessionRun r = Session(c.script);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("session.txt:" + std::to_string(c.line) + ": "), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
  }
}

// A person's sessions: a load then a cancelled and a failed load before Calculate; a typed
// scale through page switches into the settings file; switches of -1 and 2 in the settings
// file; opposite axes followed by Adjust.
TEST_F(UiSessionTest, LoadsTypedValuesSwitchesAndAxesAsAPersonMeetsThem) {
  minihost::DemoOptions options;
  options.size = 3;
  std::string error;
  ASSERT_TRUE(minihost::WriteDemoModelFile(options, (dir / "model.dat").string(), &error)) << error;
  ASSERT_TRUE(minihost::WriteDemoInputs(options, dir.string(), &error)) << error;
  const std::string data = (dir / "model.dat").string();
  const std::string topography = (dir / "topography.txt").string();
  std::ofstream(dir / "bad.txt") << "*NODE\n";

  // Load, Calculate, cancelled load, Calculate, load that does not count, Calculate: only the
  // failed count speaks, and the TVD is there.
  const std::string result = (dir / "result.dat").string();
  SessionRun r = Session("menu Tools Sabrevane\nfile " + topography +
                             "\npress 1.11\npress 1.6\nfile cancel\npress 1.11\npress 1.6\n"
                             "file " +
                             (dir / "bad.txt").string() + "\npress 1.11\npress 1.6\nwrite " +
                             result + "\nclose\n",
                         data);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(testsupport::Lines(r.err).size(), 1u) << r.err;
  EXPECT_EQ(r.err.find("Cannot open"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("has changed"), std::string::npos) << r.err;
  minihost::DataSet out;
  ASSERT_TRUE(minihost::ReadDataFile(result, out, error)) << error;
  EXPECT_GE(out.FindVar("TVD"), 0);

  // The typed scale reaches the settings file exactly; the field shows it formatted.
  r = Session("menu Tools Sabrevane\ntype 1.25 -1.23456e-6\npage 2\npage 1\ndump\nclose\n", data);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(Line(r, 1, 25).find("\"text\": \"-1.235e-06\""), std::string::npos);
#ifdef _WIN32
  // The settings key holds the typed double itself.
  EXPECT_EQ(settingskey::Double(L"stress scale"), -1.23456e-6);

  // Settings with East -1 and the cumulative switch of page 4 at 2.
  const int32_t north = 1, east = -1, cumulative = 2;
  ASSERT_TRUE(settingskey::Set(L"toggle11", REG_DWORD, &north, 4));
  ASSERT_TRUE(settingskey::Set(L"toggle12", REG_DWORD, &east, 4));
  ASSERT_TRUE(settingskey::Set(L"toggle43", REG_DWORD, &cumulative, 4));
  r = Session("menu Tools Sabrevane\ndump\nclose\n", data);
#else
  const std::vector<std::string> settings =
      testsupport::Lines(ReadFile((dir / "home" / "Sabrevane.ini").string()));
  ASSERT_GE(settings.size(), 9u);
  EXPECT_EQ(settings[8], " -1.23456000e-06");

  // Settings with East -1 (line 5) and the cumulative switch of page 4 at 2 (line 23).
  std::vector<std::string> edited = settings;
  edited[4] = "   1   -1    0";
  edited[22] = "   0    0    2";
  std::ofstream ini(dir / "home" / "Sabrevane.ini");
  for (const std::string& l : edited) ini << l << "\n";
  ini.close();
  r = Session(
      "layout " + (dir / "home" / "job.lay").string() + "\nmenu Tools Sabrevane\ndump\nclose\n",
      data);
#endif
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(Line(r, 1, 9).find("\"value\": 1,"), std::string::npos);   // North on
  EXPECT_NE(Line(r, 1, 10).find("\"value\": 0,"), std::string::npos);  // East kept off
  EXPECT_NE(Line(r, 1, 21).find("\"sensitive\": true"), std::string::npos);
  EXPECT_NE(Line(r, 4, 12).find("\"value\": 0,"), std::string::npos);  // cumulative kept off

  // Opposite axes, then Adjust: one message naming both; the Y axis typed before (trend 0) is
  // kept and Adjust turns it perpendicular to X (315), where the refused pair gave 180.
  r = Session("menu Tools Sabrevane\ntype 1.15 45\ntype 1.17 225\npress 1.20\ndump\nclose\n", data);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "Error: The X axis (trend 45, plunge 0) and the Y axis (trend 225, plunge 0) are "
            "parallel or opposite (within 0.01 degrees) and define no frame. The previous axes "
            "are kept.\n");
  EXPECT_NE(Line(r, 1, 15).find("\"text\": \"  45.000\""), std::string::npos);
  EXPECT_NE(Line(r, 1, 17).find("\"text\": \" 315.000\""), std::string::npos) << Line(r, 1, 17);
}

TEST_F(UiSessionTest, MessagesGoToStandardErrorAndAreAnswered) {
  // Without data the launch check fails; the session goes on.
  const SessionRun r = Session("menu Tools Sabrevane\n# still running\n", "");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("No data are available. Load a model first!"), std::string::npos);
}

TEST_F(UiSessionTest, UnreadableInputsExitWithTwo) {
  const SessionRun r = Session("menu Tools Sabrevane\n", (dir / "missing.dat").string());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("missing.dat"), std::string::npos);
  const std::string ui = std::string(SABRE_BIN_DIR) + "/minihost ui ";
  const std::string base = (dir / "run").string();
  EXPECT_EQ(testsupport::RunCaptured(ui + (dir / "none.txt").string(), base).ExitCode(), 2);
  // A folder is no script.
  EXPECT_EQ(testsupport::RunCaptured(ui + dir.string(), base).ExitCode(), 2);
}

}  // namespace
