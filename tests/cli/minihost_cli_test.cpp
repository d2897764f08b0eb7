// The minihost program on the command line: exit codes, where messages go, and that a failed
// run writes no result.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "minihost/datafile.h"
#include "minihost/demo.h"
#include "platform/library.h"
#include "tests/support/command_harness.h"

using cmdtest::FileExists;
using cmdtest::ReadFile;
using cmdtest::RunMinihost;
using cmdtest::WriteFile;
using minihost::RunStatus;

namespace {

// Gives each test a scratch folder named after the test, so the job and model files of one test
// are not seen by another.
class MinihostCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = cmdtest::ScratchDir(std::string("minihost_cli_") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // The demo model of size 1, written to model.dat.
  ::testing::AssertionResult WriteSmallModel(minihost::DataSet* model) const {
    // Size 1 keeps the files small. The demo command refuses it, but BuildDemoDataSet is called
    // directly here, past the option check.
    minihost::DemoOptions small;
    small.size = 1;
    minihost::BuildDemoDataSet(small, model);
    std::string error;
    // Returned as an assertion result so that a caller's ASSERT_TRUE shows the writer's error
    // text.
    if (minihost::WriteDataFile(Path("model.dat"), *model, error))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << error;
  }
  std::string dir_;
};

TEST_F(MinihostCli, UsageErrorsExitWithTwoAndSayWhat) {
  struct Case {
    std::string args, message;
  };
  WriteFile(Path("bad.mcr"), "#!MC 1410\n# fine so far\n$!OPENLAYOUT \"x.lay\"\n");
  WriteFile(Path("addon.mcr"), "#!MC 1410\n$!LOADADDON \"NoSuchAddOn\"\n");
  // The host library: a library, but no add-on.
#ifdef _WIN32
  const std::string hostLibrary = std::string(SABRE_BIN_DIR) + "/sabrehost.dll";
#else
  const std::string hostLibrary = std::string(SABRE_LIB_DIR) + "/libsabrehost.so";
#endif
  WriteFile(Path("notaddon.mcr"), "#!MC 1410\n$!LOADADDON \"" + hostLibrary + "\"\n");
  // Each message is only the beginning of what is expected. The case for the host library stops
  // after "add-on library " because the text that follows is not pinned here.
  const Case cases[] = {
      {"", "minihost: no command given"},
      {"frobnicate", "minihost: unknown command 'frobnicate'"},
      {"run", "minihost: run expects one macro file"},
      {"run '" + Path("bad.mcr") + "' --colour red", "minihost: unknown option --colour"},
      {"run '" + Path("bad.mcr") + "' --out", "minihost: --out needs a value"},
      {"run '" + Path("missing.mcr") + "'",
       "minihost: " + Path("missing.mcr") + ": cannot open the macro file for reading"},
      {"run '" + dir_ + "'", "minihost: " + dir_ + ": is a folder, not a macro file"},
      {"run '" + Path("bad.mcr") + "'",
       "minihost: " + Path("bad.mcr") + ":3: unknown macro command $!OPENLAYOUT"},
      {"run '" + Path("addon.mcr") + "'", Path("addon.mcr") + ":2: add-on 'NoSuchAddOn' not found"},
      {"run '" + Path("notaddon.mcr") + "'", Path("notaddon.mcr") + ":2: add-on library "},
      {"demo '" + Path("d") + "' --size 0",
       "minihost: --size expects a whole number from 2 to 1000"},
      // Below 2 the mesh lacks one of the three material layers the material file lists.
      {"demo '" + Path("d") + "' --size 1",
       "minihost: --size expects a whole number from 2 to 1000"},
      {"demo '" + Path("a,b") + "'",
       "minihost: the demo folder '" + Path("a,b") + "' must not contain commas or quotes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto o = RunMinihost(c.args);
    EXPECT_EQ(o.status, RunStatus::InputError);
    // rfind with position 0 matches only at the start, so the message must come first and other
    // text may follow it.
    EXPECT_EQ(o.err.rfind(c.message, 0), 0u) << o.err;
    EXPECT_EQ(o.out, "");
  }
}

TEST_F(MinihostCli, HelpAndVersionGoToStandardOutputAndExitWithZero) {
  struct Case {
    std::string args;
    std::vector<std::string> shown;
  };
  // The texts are fragments looked for one by one, so the help may change its order and layout as
  // long as each of them is still there.
  const Case cases[] = {
      {"--help", {"Usage: minihost", "run", "demo", "info", "ui", "--version", "Exit codes"}},
      {"-h", {"Usage: minihost", "run", "demo"}},
      {"help", {"Usage: minihost", "run", "demo"}},
      {"run --help",
       {"Usage: minihost run", "JOB.mcr", "--data MODEL", "--out RESULT", "--zone NAME",
        "--compress", "--stress NAME"}},
      {"demo --help", {"Usage: minihost demo", "DIR", "--size N"}},
      {"info --help", {"Usage: minihost info", "MODEL"}},
      {"ui --help", {"Usage: minihost ui", "SCRIPT", "--data MODEL"}},
      {"convert --help", {"Usage: minihost convert", "IN OUT", "--zone NAME", "--compress"}},
      {"plot --help", {"minihost plot mohr", "minihost plot map", "--axes XT,XP,YT,YP"}},
      // Asked for one kind, anywhere among its options.
      {"plot mohr --help", {"minihost plot mohr", "--friction DEG"}},
      {"plot map --zone 'Step 1' -h", {"minihost plot map", "--depth Z"}},
      // The program's version and the texts the add-ons register with.
      {"--version",
       {std::string("minihost ") + SABRE_VERSION + "\n", "Sabrevane V1.2(2019.1.0.99403)",
        "SabrevaneCmd V1.0(2019.1.0.99403) Mar 13 2020\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    if (!SABRE_PICTURES && c.args.rfind("plot", 0) == 0) continue;  // a build without pictures
    const auto o = RunMinihost(c.args);
    EXPECT_EQ(o.status, RunStatus::Ok) << o.err;
    EXPECT_EQ(o.err, "");
    // Each fragment is searched from the beginning of the output; their order is not checked.
    for (const std::string& text : c.shown) EXPECT_NE(o.out.find(text), std::string::npos) << o.out;
  }
}

TEST_F(MinihostCli, OptionsTakeTheirValueEitherWayAndNameWhatIsWrong) {
  struct Case {
    std::string args, message;
  };
  // The messages end with a line break, so here the whole first line is pinned, not just its
  // beginning. A bad value is quoted back, as in "not 'x'", while a missing one only names the
  // option.
  const Case cases[] = {
      {"--colour", "minihost: unknown option --colour\n"},
      {"info '" + Path("m.dat") + "' -x", "minihost: unknown option -x\n"},
      {"demo '" + Path("d") + "' --size=x",
       "minihost: --size expects a whole number from 2 to "
       "1000, not 'x'\n"},
      {"demo '" + Path("d") + "' --size", "minihost: --size needs a value\n"},
      {"ui", "minihost: ui expects one script\n"},
      {"info a b", "minihost: info expects one data file\n"},
      {"demo a b", "minihost: demo expects at most one folder\n"},
      {"run --data", "minihost: --data needs a value\n"},
      // A word that a subcommand without positional arguments left over.
      {"gui stray", "minihost: unknown argument 'stray'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto o = RunMinihost(c.args);
    EXPECT_EQ(o.status, RunStatus::InputError);
    EXPECT_EQ(o.err.rfind(c.message, 0), 0u) << o.err;
    // The usage lines follow the message.
    EXPECT_NE(o.err.find("\nusage:\n  minihost run JOB.mcr"), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
  }
  // --name=VALUE is --name VALUE.
  WriteFile(Path("job.mcr"), "#!MC 1410\n");
  // The macro holds nothing but its header, so the model passes from --data to --out without a
  // command touching it.
  minihost::DataSet model;
  ASSERT_TRUE(WriteSmallModel(&model));
  const auto o = RunMinihost("run '" + Path("job.mcr") + "' --data='" + Path("model.dat") +
                             "' --out='" + Path("copy.dat") + "'");
  EXPECT_EQ(o.status, RunStatus::Ok) << o.err;
  // Equal bytes show more than that both options were understood: reading a written data file and
  // writing it again must reproduce it exactly.
  EXPECT_EQ(ReadFile(Path("copy.dat")), ReadFile(Path("model.dat")));
}

TEST_F(MinihostCli, FailedAddOnCommandExitsWithOneAndWritesNoResult) {
  // No model loaded: the model check of the first command fails.
  WriteFile(Path("job.mcr"),
            "#!MC 1410\n$!LOADADDON \"SabrevaneCmd\"\n"
            "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='stress, 90, 0, 0, 0, -1e-6, "
            "1, 1, 1, 1, 1, 1, 1, 1, 1'\n"
            "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='never reached'\n"
            "$!WRITEDATASET \"|MFBD|/written.dat\"\n");
  // A result could be written in two ways here: by --out, or by the $!WRITEDATASET that follows
  // the failing command. Both are checked below.
  const auto o = RunMinihost("run '" + Path("job.mcr") + "' --out '" + Path("result.dat") + "'");
  EXPECT_EQ(o.status, RunStatus::CommandFailed);
  // What the add-on prints passes through on standard output; the host's error dialog and the
  // failed command go to standard error.
  EXPECT_EQ(o.out, "No data are available. Load a model first!\n");
  EXPECT_NE(o.err.find("No data are available. Load a model first!"), std::string::npos);
  EXPECT_NE(o.err.find(Path("job.mcr") + ":3: Error processing macro command"), std::string::npos)
      << o.err;
  EXPECT_FALSE(FileExists(Path("result.dat")));
  EXPECT_FALSE(FileExists(Path("written.dat")));
}

TEST_F(MinihostCli, FailedRunKeepsItsInputAndAnOldResult) {
  minihost::DataSet model;
  ASSERT_TRUE(WriteSmallModel(&model));
  // Taken before the runs, because the second pass names the model file as its own output.
  const std::string input = ReadFile(Path("model.dat"));
  WriteFile(Path("result.dat"), "an older result\n");
  // The first command succeeds and changes the data set; the second fails.
  WriteFile(
      Path("job.mcr"),
      "#!MC 1410\n$!LOADADDON \"SabrevaneCmd\"\n"
      "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='geo-coordinates, 90, 0, 0, 0, 1, 1, 1'\n"
      "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='tvd, 90, 0, 0, 0, 1, |MFBD|/none.txt'\n");
  // The first pass aims at an existing result, the second at the input file. In both, the first
  // command has already changed the data set in memory when tvd fails on none.txt, which this test
  // does not create, so a result written too early would show in one of the two files.
  for (const char* out : {"result.dat", "model.dat"}) {
    SCOPED_TRACE(out);
    const auto o = RunMinihost("run '" + Path("job.mcr") + "' --data '" + Path("model.dat") +
                               "' --out '" + Path(out) + "'");
    EXPECT_EQ(o.status, RunStatus::CommandFailed) << o.err;
    EXPECT_EQ(ReadFile(Path("result.dat")), "an older result\n");
    // Both files are compared after each pass, whichever of them was the target.
    EXPECT_EQ(ReadFile(Path("model.dat")), input);
  }
  // Nothing else was left in the folder, such as a half-written temporary file.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++entries;
  // The three are model.dat, result.dat and job.mcr.
  EXPECT_EQ(entries, 3u);
}

TEST_F(MinihostCli, MacroReadsAndWritesDataSets) {
  minihost::DataSet model;
  ASSERT_TRUE(WriteSmallModel(&model));
  std::string error;
  // The model is read before the add-on is loaded, and neither --data nor --out is given, so the
  // input and the output come from the macro alone.
  WriteFile(
      Path("job.mcr"),
      "#!MC 1410\n$!READDATASET  '\"|MFBD|/model.dat\" '\n  READDATAOPTION = NEW\n"
      "$!LOADADDON \"SabrevaneCmd\"\n"
      "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='geo-coordinates, 90, 0, 0, 0, 1, 0, 0'\n"
      "$!WRITEDATASET \"|MFBD|/out.dat\"\n");
  const auto o = RunMinihost("run '" + Path("job.mcr") + "'");
  ASSERT_EQ(o.status, RunStatus::Ok) << o.err;
  EXPECT_EQ(o.out, "geo-coordinates\n");
  minihost::DataSet out;
  ASSERT_TRUE(minihost::ReadDataFile(Path("out.dat"), out, error)) << error;
  // FindVar gives the variable's index, so zero is a valid answer and a missing variable shows as
  // a negative number.
  EXPECT_GE(out.FindVar("N Coordinate"), 0);
  // The command works on the variables; the number of zones must come through reading, processing
  // and writing unchanged.
  EXPECT_EQ(out.zones.size(), model.zones.size());
}

TEST_F(MinihostCli, UnreadableDataIsAnInputError) {
  // The zone header announces two points of one variable, but only one value follows.
  WriteFile(Path("broken.dat"), "TITLE = \"x\"\nVARIABLES = \"X\"\nZONE T=\"a\", I=2\n1\n");
  WriteFile(Path("job.mcr"), "#!MC 1410\n$!READDATASET \"|MFBD|/broken.dat\"\n");
  WriteFile(Path("empty.mcr"), "#!MC 1410\n");
  const auto o = RunMinihost("run '" + Path("job.mcr") + "'");
  EXPECT_EQ(o.status, RunStatus::InputError);
  // Two positions are chained: the macro line that asked for the data, then the data file with its
  // own position after the colon.
  EXPECT_EQ(o.err.rfind(Path("job.mcr") + ":2: " + Path("broken.dat") + ":", 0), 0u) << o.err;
  // The macro has no commands, so the failure can only come from --data.
  const auto d = RunMinihost("run '" + Path("empty.mcr") + "' --data '" + Path("none.dat") + "'");
  EXPECT_EQ(d.status, RunStatus::InputError);
  EXPECT_NE(d.err.find(Path("none.dat")), std::string::npos) << d.err;
  // The folders on the way to r.dat do not exist and the run must not count on creating them. An
  // output that cannot be written gives the input error status, not that of a failed command.
  const auto w =
      RunMinihost("run '" + Path("empty.mcr") + "' --out '" + Path("no/such/dir/r.dat") + "'");
  EXPECT_EQ(w.status, RunStatus::InputError);
  EXPECT_NE(w.err.find("r.dat"), std::string::npos) << w.err;
}

TEST_F(MinihostCli, UnregisteredAddOnIdIsAnInputError) {
  // No $!LOADADDON comes first, so there is no add-on that could have registered this identifier.
  WriteFile(Path("job.mcr"), "#!MC 1410\n$!ADDONCOMMAND ADDONID='Other' COMMAND='x'\n");
  const auto o = RunMinihost("run '" + Path("job.mcr") + "'");
  EXPECT_EQ(o.status, RunStatus::InputError);
  // Compared as a whole: the message begins with the macro's position, without the "minihost: "
  // prefix that usage errors carry.
  EXPECT_EQ(o.err,
            Path("job.mcr") + ":2: no add-on has registered the command identifier 'Other'\n");
}

TEST_F(MinihostCli, AddOnByPathByNameAndByFileName) {
  // The file name of a library differs between platforms, so it is built by the platform layer
  // instead of being spelled out.
  const std::string file = platform::LibraryFileName("SabrevaneCmd");
  // Three spellings of one add-on: full path, bare name and file name without a folder. Since they
  // stand in one macro, the run also shows that naming an add-on again is accepted without a
  // message.
  WriteFile(Path("job.mcr"), std::string("#!MC 1410\n$!LOADADDON \"") + SABRE_LIB_DIR + "/" + file +
                                 "\"\n$!LOADADDON \"SabrevaneCmd\"\n$!LOADADDON \"" + file +
                                 "\"\n");
  const auto o = RunMinihost("run '" + Path("job.mcr") + "'");
  EXPECT_EQ(o.status, RunStatus::Ok) << o.err;
  EXPECT_EQ(o.err, "");
}

// `info --ranges`: every variable's minimum and maximum over every zone that holds it, the
// no-value markers and not-a-number left out, cell-centred values counted as they are.
TEST_F(MinihostCli, InfoRangesLeaveOutTheNoValueMarkers) {
  // C is cell-centred, so it has one value fewer than there are points: three for I=4 and two for
  // I=3. The markers -999 and -9999 and the NaN are spread over both zones.
  WriteFile(Path("r.dat"),
            "TITLE = \"ranges\"\nVARIABLES = \"X\" \"V\" \"C\"\n"
            "ZONE T=\"a\", I=4, DATAPACKING=BLOCK, VARLOCATION=([3]=CELLCENTERED)\n"
            "1 2 3 4\n-999 5 -9999 -2.5\n7 8 9\n"
            "ZONE T=\"b\", I=3, DATAPACKING=BLOCK, VARLOCATION=([3]=CELLCENTERED)\n"
            "-1 0 1\nNaN 6.5 -999\n-3 4\n");
  const cmdtest::Outcome o = RunMinihost("info '" + Path("r.dat") + "' --ranges");
  ASSERT_EQ(o.status, RunStatus::Ok) << o.err;
  // The row of a variable: its min, max and number of zones.
  auto row = [&o](const std::string& name) {
    // Starts at the table's heading so that an earlier line of the output beginning with the same
    // name is not taken for the row. If the heading is missing, substr throws and the test fails.
    std::istringstream lines(o.out.substr(o.out.find("Ranges over every zone")));
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string first, min, max, zones;
      // The fields are kept as text, so the checks pin the printed form of the numbers too. Lines
      // with fewer than four words, or with another first word, are passed over.
      if (words >> first >> min >> max >> zones && first == name)
        return min + " " + max + " " + zones;
    }
    return std::string("no row");
  };
  // Zone a spans 1 to 4 and zone b -1 to 1; together that is -1 to 4 over two zones.
  EXPECT_EQ(row("X"), "-1 4 2");
  // Without the markers zone a leaves 5 and -2.5, and zone b only 6.5. Had a marker been counted,
  // the minimum would be -999 or -9999.
  EXPECT_EQ(row("V"), "-2.5 6.5 2");
  // The cell values 7 8 9 and -3 4 give -3 to 9.
  EXPECT_EQ(row("C"), "-3 9 2");
  // Without the option, no table.
  const cmdtest::Outcome plain = RunMinihost("info '" + Path("r.dat") + "'");
  EXPECT_EQ(plain.out.find("Ranges over every zone"), std::string::npos);
}

}  // namespace
