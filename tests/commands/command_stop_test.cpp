// The built minihost running macros against the built command add-on: a command that cannot do
// what it was asked stops the macro with exit code 1 and no result file, after its messages;
// the demo job runs through and writes its result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minihost/datafile.h"
#include "minihost/demo.h"
#include "tests/support/command_harness.h"

using namespace minihost;
using cmdtest::FileExists;
using cmdtest::Lines;
using cmdtest::RunMinihost;
using cmdtest::WriteFile;

namespace {

// The scratch folder and its files are made once and shared by the tests below, which add only
// their own outputs to it: job.mcr, result.dat and demo_out.
class CommandStops : public ::testing::Test {
 protected:
  // One model is written four times. Between writes a variable is renamed in place, so its values
  // and index stay and only the lookup by name fails. Each rename is undone before the next, so
  // every spoiled file lacks exactly one name. An ASSERT that fails here leaves the function at
  // once, and the files after it are not written.
  static void SetUpTestSuite() {
    dir_ = cmdtest::ScratchDir("command_stops");
    DemoOptions options;
    options.size = 2;
    DataSet model;
    BuildDemoDataSet(options, &model);
    std::string error;
    // The cases also read footwall.txt, topography.txt and materials.txt, and the demo test runs
    // demo.mcr. No WriteFile call below makes these, so they have to come from this step.
    ASSERT_TRUE(WriteDemoInputs(options, dir_, &error)) << error;
    ASSERT_TRUE(WriteDataFile(dir_ + "/model.dat", model, error)) << error;
    // FindVar gives a negative index for an unknown name, so the name looked up must be in the
    // model at this point. The same holds for each rename below.
    model.varNames[model.FindVar("Z Displacement")] = "Z Offset";
    ASSERT_TRUE(WriteDataFile(dir_ + "/nodisp.dat", model, error)) << error;
    // Without this undo, nouid.dat would still lack a displacement component, and the model check
    // would stop the command before the missing Node UserID was noticed.
    model.varNames[model.FindVar("Z Offset")] = "Z Displacement";
    model.varNames[model.FindVar("Node UserID")] = "Node Label";
    ASSERT_TRUE(WriteDataFile(dir_ + "/nouid.dat", model, error)) << error;
    model.varNames[model.FindVar("Node Label")] = "Node UserID";
    // This last rename is not undone, since the model is not written again.
    model.varNames[model.FindVar("Material ID")] = "Rock Type";
    ASSERT_TRUE(WriteDataFile(dir_ + "/nomat.dat", model, error)) << error;
    // The zone name Footwall is meant to collide with the one footwall.txt produces, while this
    // surface has just three nodes and one triangle.
    WriteFile(dir_ + "/clash.txt",
              "*NAME,Footwall\n*NODE\n1\n3\n5\n*ELEMENT,TYPE=S3\n1, 1, 3, 5\n**\n");
    // Node 1 comes first and must be accepted: the expected message names only 99999999.
    WriteFile(dir_ + "/topo_missing.txt", "*NODE\n1\n99999999\n**\n");
    // The file exists and opens, so the command passes the file check and fails only once it finds
    // no node in it.
    WriteFile(dir_ + "/topo_empty.txt", "** no nodes\n");
    // Only materials 1 and 2 are given. The case holds as long as the demo model uses at least one
    // other material ID.
    WriteFile(dir_ + "/materials_short.txt", "*FP\n1, 30, 5, 2\n2, 32, 10, 4\n**\n");
    WriteFile(dir_ + "/materials_bad.txt", "*FP\n1, thirty\n**\n");
    WriteFile(dir_ + "/surface_ghost.txt",
              "*NAME,Ghost\n*NODE\n77777777\n1\n3\n*ELEMENT,TYPE=S3\n1, 77777777, 1, 3\n**\n");
    // The node line has two coordinates after its number. The one in poly_one.txt has three, so
    // that file is refused for its single node and not for the form of its line.
    WriteFile(dir_ + "/ext_bad.txt", "*NAME,Bad\n*NODE\n1, 0.0, 0.0\n**\n");
    WriteFile(dir_ + "/poly_one.txt", "*NAME,W\n*NODE\n1, 0.0, 0.0, 0.0\n**\n");
  }
  // The demo test leaves a result.dat behind, which would look like the output of a failed macro.
  // This runs once per test, not per case, and a missing file is no problem because the return
  // value of remove is ignored.
  void SetUp() override { std::remove(Path("result.dat").c_str()); }
  static std::string Path(const std::string& name) { return dir_ + "/" + name; }
  // Static because SetUpTestSuite is static and gtest builds a new fixture object for each test.
  static std::string dir_;
};
std::string CommandStops::dir_;

// The last two members have defaults, so most cases give only the first three. The order matters:
// a case with a setup must also spell out its data file.
struct StopCase {
  const char* what;
  std::string command;
  std::vector<std::string> lines;  // console lines of the setup and the failing command
  const char* data = "model.dat";
  std::string setup = "";  // a command that succeeds before the failing one
};

TEST_F(CommandStops, FailingCommandsStopTheMacroAndWriteNoResult) {
  const std::string d = dir_ + "/";
  // The expected lines show how far each command got. The model check comes before the echo, so
  // its case has no command word. Too few arguments are noticed after the word but before any
  // input file is named. The remaining cases fail on the content of files, zones or the model,
  // after the names have been echoed.
  const StopCase cases[] = {
      {"model check",
       "geo-coordinates, 90, 0, 0, 0, 1, 1, 1",
       {"At least one displacement component is missing in the data set! "},
       "nodisp.dat"},
      {"unknown command", "frobnicate, 1, 2", {"frobnicate", "Unknown command: frobnicate"}},
      {"too few arguments", "sdt, 90, 0", {"sdt", "Too few arguments for command sdt!"}},
      {"missing file",
       "extpolyline, -1e-6, 1, " + d + "nothing.txt",
       {"extpolyline", "input file: '" + d + "nothing.txt'",
        "Input file does not exist or cannot be opened for reading!"}},
      {"a folder named as the input file",
       "tvd, 90, 0, 0, 0, 1, " + d,
       {"tvd", "input file: '" + d + "'",
        "Input file does not exist or cannot be opened for reading!"}},
      {"topography node not in the model",
       "tvd, 90, 0, 0, 0, 1, " + d + "topo_missing.txt",
       {"tvd", "input file: '" + d + "topo_missing.txt'",
        "Node 99999999 is missing in the FE model!"}},
      {"topography without nodes",
       "tvd, 90, 0, 0, 0, 1, " + d + "topo_empty.txt",
       {"tvd", "input file: '" + d + "topo_empty.txt'", "No nodes detected!"}},
      {"materials do not span the model",
       "fp, -1e-6, 1, " + d + "materials_short.txt",
       {"fp", "input file: '" + d + "materials_short.txt'",
        "At least one Material ID is missing in the input file! "}},
      {"material file unreadable",
       "fp, -1e-6, 1, " + d + "materials_bad.txt",
       {"fp", "input file: '" + d + "materials_bad.txt'", "Wrong file structure",
        "wrong input file!"}},
      {"cfs range not found",
       "cfs, 90, 0, 0, 0, -1e-6, 45, 60, 90, 30, 10, 0, 1, 1, 1, Step 1, Step 7",
       {"cfs", "first zone name: 'Step 1'", "second zone name: 'Step 7'",
        "Second zone does not exist!"}},
      {"sdt range not found",
       "sdt, 90, 0, 0, 0, -1e-6, 45, 60, 30, 10, 1, 1, 1, First, Step 2",
       {"sdt", "first zone name: 'First'", "second zone name: 'Step 2'",
        "First zone does not exist!"}},
      {"internal surface node not in the model",
       "intsurface, -1e-6, 1, " + d + "surface_ghost.txt",
       {"intsurface", "input file: '" + d + "surface_ghost.txt'",
        "Node 77777777 is missing in the FE model!"}},
      {"blocks not found",
       "intsurfaceslip, -1e-6, 1, North, South",
       {"intsurfaceslip", "moving block name: 'North'", "reference block name: 'South'",
        "moving block does not exist!", "reference block does not exist!"}},
      {"external surface unreadable",
       "extsurface, -1e-6, 1, 1, 0, 0, " + d + "ext_bad.txt",
       {"extsurface", "input file: '" + d + "ext_bad.txt'", "wrong input file!"}},
      {"topography without user IDs in the model",
       "tvd, 90, 0, 0, 0, 1, " + d + "topography.txt",
       {"tvd", "input file: '" + d + "topography.txt'",
        "Node UserID is missing in the data set! Cannot proceed."},
       "nouid.dat"},
      {"materials without material IDs in the model",
       "fp, -1e-6, 1, " + d + "materials.txt",
       {"fp", "input file: '" + d + "materials.txt'",
        "Material ID is missing in the data set! Cannot proceed."},
       "nomat.dat"},
      {"surface zones of the same name and another size",
       "intsurface, -1e-6, 1, " + d + "clash.txt",
       {"intsurface", "input file: '" + d + "footwall.txt'", "intsurface",
        "input file: '" + d + "clash.txt'", "A zone with same name but different geometry exists!"},
       "model.dat",
       "intsurface, -1e-6, 1, " + d + "footwall.txt"},
      {"polyline of one node",
       "extpolyline, -1e-6, 1, " + d + "poly_one.txt",
       {"extpolyline", "input file: '" + d + "poly_one.txt'", "wrong input file!"}},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string job = Path("job.mcr");
    const std::string setup =
        c.setup.empty()
            ? ""
            : "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND=" + cmdtest::Quote(c.setup) + "\n";
    // The closing geo-coordinates command is valid on the full model. If the macro went on after
    // the failure, its echo would show up as an extra console line.
    WriteFile(job,
              "#!MC 1410\n$!LOADADDON \"SabrevaneCmd\"\n" + setup +
                  "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND=" + cmdtest::Quote(c.command) +
                  "\n$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='geo-coordinates, 90, 0, "
                  "0, 0, 1, 1, 1'\n");
    const auto o = RunMinihost("run '" + job + "' --data '" + Path(c.data) + "' --out '" +
                               Path("result.dat") + "'");
    EXPECT_EQ(o.status, RunStatus::CommandFailed) << o.out << o.err;
    EXPECT_EQ(Lines(o.out), c.lines);  // the next command did not run: no echo of it
    const std::string line = c.setup.empty() ? ":3: " : ":4: ";
    EXPECT_NE(o.err.find(job + line + "Error processing macro command"), std::string::npos)
        << o.err;
    // Checked in every round, which also keeps the next one meaningful, as nothing deletes the
    // file between cases.
    EXPECT_FALSE(FileExists(Path("result.dat")));
  }
}

TEST_F(CommandStops, DemoJobRunsThroughAndWritesItsResult) {
  const auto o = RunMinihost("run '" + Path("demo.mcr") + "' --data '" + Path("model.dat") +
                             "' --out '" + Path("result.dat") + "'");
  ASSERT_EQ(o.status, RunStatus::Ok) << o.out << o.err;
  ASSERT_TRUE(FileExists(Path("result.dat")));
  DataSet result;
  std::string error;
  // Reading the file back shows that the host can load its own result, not merely that some file
  // was written.
  ASSERT_TRUE(ReadDataFile(Path("result.dat"), result, error)) << error;
  for (const char* var : {"N Coordinate", "TVD", "SHazi", "FP", "D_CFS_C", "D_ST_C",
                          "Normal CStress", "Slip Rake", "Coulomb_FS"})
    EXPECT_GE(result.FindVar(var), 0) << var;
  // Echo lines of the commands, in macro order, among the add-on's console lines.
  const auto lines = Lines(o.out);
  // The position only moves forward, so the words must appear in this order, with other lines
  // allowed between them. Whole lines are compared, so a message that merely contains a word does
  // not count.
  size_t at = 0;
  for (const char* word : {"geo-coordinates", "tvd", "stress", "fp", "cfs", "sdt", "intsurface",
                           "intsurface", "intsurfaceslip", "extsurface", "extpolyline"}) {
    while (at < lines.size() && lines[at] != word) ++at;
    // A missing word runs the position to the end, and all later words then fail too. The first
    // failure names the real culprit.
    EXPECT_LT(at, lines.size()) << word;
    // Steps past the line just matched. Otherwise one intsurface echo would satisfy both
    // intsurface entries.
    ++at;
  }
}

// The demo gets its own folder because it writes files with the same names as the shared inputs,
// here for size 3 instead of 2.
TEST_F(CommandStops, DemoCommandWritesModelInputsResultAndTable) {
  const std::string dir = Path("demo_out");
  const auto o = RunMinihost("demo '" + dir + "' --size 3");
  ASSERT_EQ(o.status, RunStatus::Ok) << o.out << o.err;
  for (const char* f : {"model.dat", "result.dat", "demo.mcr", "topography.txt", "materials.txt",
                        "footwall.txt", "hangingwall.txt", "synthetic_fault.txt", "well.txt"})
    EXPECT_TRUE(FileExists(dir + "/" + f)) << f;
  EXPECT_NE(o.out.find("Result variables"), std::string::npos);
  // The blanks around each name make it match as a whole word, so a longer variable name that
  // starts the same way does not pass for it.
  for (const char* var : {"SHazi", "RSR", "Dip Slip", "Slip_T"})
    EXPECT_NE(o.out.find(std::string("  ") + var + " "), std::string::npos) << var;
}

}  // namespace
