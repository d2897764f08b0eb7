// Bad input end to end: the built minihost program runs jobs on small generated files that are
// wrong in the ways real files go wrong. Every run must end with an exit code and a message
// that says what is wrong (the system's own message where it has one), never with a crash, a
// sanitizer report or a hang; a run that fails leaves no result file and an earlier result of
// the same name as it was; no input file is ever written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "minihost/datafile.h"
#include "minihost/dataset.h"
#include "minihost/demo.h"
#include "tests/support/model_builder.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// SetUp plants this text as result.dat, and Job compares it, time stamp included, before and after
// a run that fails.
constexpr const char* kEarlierResult = "an earlier result that a failed run must keep\n";

using testsupport::Lines;
using testsupport::ReadFile;
using testsupport::WriteFile;

// What is left of one run of the program: how it ended and the two captured streams. The default
// code of -1 stays outside the range that ExpectOrderlyEnd accepts.
struct Outcome {
  bool exited = false;  // ended by exit, not by a signal or the time limit
  int code = -1;
  std::string out, err;
};

// Runs minihost in a folder with a time limit and, outside the sanitizer build, a limit on the
// address space, so that an allocation sized from a count in a file fails instead of taking
// the machine.
Outcome RunMinihost(const std::string& dir, const std::string& args) {
  // Core dumps are turned off because the run's working folder is the test folder, where a core
  // file would show up in the snapshots as a new file.
  std::string limits = "ulimit -c 0; ";
#ifndef SABRE_UNDER_ASAN
  // The unit is KiB, so 4194304 is 4 GiB. The sanitizer build has to go without this limit because
  // AddressSanitizer reserves far more address space than that for its shadow memory.
  limits += "ulimit -v 4194304; ";
#endif
  // The program gets a TERM signal after 120 seconds and a KILL 5 seconds later if it still runs.
  // With exec the shell is replaced by timeout, whose exit status is then the one seen here. The
  // whole command is later put between double quotes for /bin/sh, so args must hold no double
  // quote, dollar sign or backquote, and dir no single quote.
  const std::string cmd = "cd '" + dir + "' && " + limits + "exec timeout -k 5 120 " +
                          SABRE_BIN_DIR + "/minihost " + args;
  testsupport::CommandRun r = testsupport::RunCaptured("/bin/sh -c \"" + cmd + "\"", dir + "/");
  Outcome o;
  o.code = r.ExitCode();
  // A negative code leaves exited false. Codes from 128 up are the shell's way of reporting a
  // signal, for example 139 = 128 + 11 for a segmentation fault.
  if (o.code >= 0)
    o.exited = o.code != 124 && o.code != 137 && o.code < 128;  // 124, 137: time limit
  o.out = std::move(r.out);
  o.err = std::move(r.err);
  return o;
}

// An orderly end: an exit code of the command line and no report of a fault.
void ExpectOrderlyEnd(const Outcome& o) {
  // Codes such as 127, which a shell gives when a program cannot be started, count as exited in
  // RunMinihost but fail here because they are above 2.
  EXPECT_TRUE(o.exited && o.code >= 0 && o.code <= 2)
      << "exit " << o.code << " (signal, time-out or crash)\n"
      << o.err;
  // The exit code alone is not enough: the undefined-behaviour sanitizer can print "runtime error"
  // and let the program go on to a normal exit. An allocation failure that is caught and printed
  // as std::bad_alloc also counts as a fault, since a message has to say what is wrong with the
  // input.
  for (const char* fault : {"Sanitizer", "runtime error", "terminate called", "Segmentation",
                            "Aborted", "std::bad_alloc"})
    EXPECT_EQ(o.err.find(fault), std::string::npos) << o.err;
}

// Contents and modification times of the files in a folder.
struct FileState {
  std::string content;
  // Nanoseconds since the epoch. The time is kept beside the content so that a file rewritten with
  // the same bytes still counts as changed.
  int64_t mtimeNs;
  bool operator==(const FileState& o) const { return content == o.content && mtimeNs == o.mtimeNs; }
};
// Maps file name to state, so that two snapshots can be compared name by name or as a whole.
// Subfolders are skipped and not entered: a new folder, or a change inside one, does not show.
std::map<std::string, FileState> Snapshot(const std::string& dir) {
  std::map<std::string, FileState> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    struct stat st;
    stat(e.path().c_str(), &st);
    // The seconds are widened to 64 bits before the multiplication; present-day times give about
    // 1.7e18, below the limit of about 9.2e18.
    files[e.path().filename().string()] = {
        ReadFile(e.path().string()), int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
  }
  return files;
}

// A folder with the small demo model and its input files, and an earlier result.dat.
class BadInput : public ::testing::Test {
 protected:
  void SetUp() override {
    // For a parameterized test the name has the form Test/Case, and the slash would otherwise make
    // a nested folder.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    // The process number keeps test processes that run at the same time out of each other's
    // folders.
    dir_ = ::testing::TempDir() + "bad_input_" + name + "_" + std::to_string(getpid());
    // A failed test leaves its folder behind, so a later process with the same number could find
    // old files here.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Test data below depends on this size and step count: the node numbers of kFootwallNodes
    // belong to size 2, and the macros name the zones Step 1 and Step 3.
    options_.size = 2;
    options_.steps = 3;
    minihost::DataSet model;
    minihost::BuildDemoDataSet(options_, &model);
    std::string error;
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
    // half-built folder.
    ASSERT_TRUE(minihost::WriteDataFile(Path("model.dat"), model, error)) << error;
    // Tests that name an input file without writing it, such as topography.txt and
    // synthetic_fault.txt, count on this call to have put it there.
    ASSERT_TRUE(minihost::WriteDemoInputs(options_, dir_, &error)) << error;
    WriteFile(Path("result.dat"), kEarlierResult);
  }
  void TearDown() override {
    // After a failure the folder stays, with the macro and the inputs of the last run, so that the
    // run can be repeated by hand.
    if (!HasFailure()) fs::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // Runs a macro (written to job.mcr) with --data DATA --out result.dat and checks that it
  // ended in order, that no input changed and, when it failed, that the earlier result.dat is
  // as it was and no other file appeared.
  Outcome Job(const std::string& macro, const std::string& data = "model.dat") {
    // The macro is written before the first snapshot, which makes it one of the inputs that the
    // run may not change.
    WriteFile(Path("job.mcr"), macro);
    const auto before = Snapshot(dir_);
    // The program runs inside the folder, so data is a name relative to it, and messages show the
    // same relative names. It is put in single quotes and must not contain one.
    const Outcome o = RunMinihost(dir_, "run job.mcr --data '" + data + "' --out result.dat");
    ExpectOrderlyEnd(o);
    const auto after = Snapshot(dir_);
    for (const auto& [name, state] : before) {
      // A successful run is meant to replace result.dat, so it is exempt from the comparison then.
      // After any other exit code it is compared like an input.
      if (name == "result.dat" && o.code == 0) continue;
      // The count is tested first because at() throws for a missing name; a deleted file is thus
      // reported as changed.
      EXPECT_TRUE(after.count(name) && after.at(name) == state) << name << " changed";
    }
    // This holds for successful runs too. They pass because SetUp has already put a result.dat
    // into the first snapshot; a test that removes it first can use Job only for runs that fail.
    for (const auto& [name, state] : after) EXPECT_TRUE(before.count(name)) << name << " appeared";
    if (o.code == 0) {
      // The comparison above has skipped result.dat in this case, so reading it back is what shows
      // that a complete data file was written.
      minihost::DataSet result;
      std::string error;
      EXPECT_TRUE(minihost::ReadDataFile(Path("result.dat"), result, error)) << error;
    }
    return o;
  }

  // A job of one command of the command add-on.
  Outcome Command(const std::string& command, const std::string& data = "model.dat") {
    return Job(
        "#!MC 1410\n$!LOADADDON \"SabrevaneCmd\"\n"
        "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='" +
            command + "'\n",
        data);
  }

  std::string dir_;
  minihost::DemoOptions options_;
};

std::string Repeat(const std::string& s, size_t n) {
  std::string r;
  r.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) r += s;
  return r;
}

// ---- The four input files, through the commands that read them ----------------------------

enum class Input { Topography, Material, InternalSurface, ExternalSurface, Polyline };

// Builds a command that gets as far as reading the given file. The word before the first comma is
// also what the program echoes first, and the test cuts it out of this string for its expected
// output.
std::string CommandFor(Input kind, const std::string& file) {
  switch (kind) {
    case Input::Topography:
      return "tvd, 90, 0, 0, 0, 1, " + file;
    case Input::Material:
      // The 1 is the mode in which fp takes its values from a file. In mode 0 the numbers stand in
      // the command itself, as in "fp, -1e-6, 0, 30, 5, 0".
      return "fp, -1e-6, 1, " + file;
    case Input::InternalSurface:
      return "intsurface, -1e-6, 1, " + file;
    case Input::ExternalSurface:
      return "extsurface, -1e-6, 1, 1, 1, 1, 30, 5, 0, " + file;
    case Input::Polyline:
      return "extpolyline, -1e-6, 1, " + file;
  }
  return "";
}

// One bad or odd input file and what the run must say about it. The kind selects the command
// through CommandFor.
struct InputCase {
  const char* name;
  Input kind;
  // A std::string, because some cases contain zero bytes. Those are built with an explicit length;
  // from the bare literal the content would end at the first zero byte.
  std::string content;
  // In these tests 1 means that an add-on command failed, and 2 that the run itself could not go
  // on, for example because of the macro, the data file or the add-on library.
  int code;                           // exit code
  // Empty for the cases that succeed. For a failing case each entry must also appear on standard
  // error with "Error: " in front.
  std::vector<std::string> messages;  // console lines after the command's echo lines
};

// GoogleTest finds this overload through the type's namespace and prints the case by name; without
// it a failure would show the raw bytes of the object.
void PrintTo(const InputCase& c, std::ostream* os) {
  *os << c.name;
}

// Footwall surface of the demo model (size 2): fault nodes 5, 11, ... 53 of the model.
const std::string kFootwallNodes = "*NAME,Footwall\n*NODE\n5\n11\n17\n23\n29\n35\n41\n47\n53\n";
// Ends inside the node list, after a line end, so that a case can add node lines before its
// *ELEMENT block. Unlike the internal surface, which refers to nodes of the model, these nodes
// bring their own coordinates.
const std::string kExtNodes =
    "*NAME,Patch\n*NODE\n1, 100, 500, -100\n2, 600, 500, -100\n"
    "3, 100, 1500, -600\n";
// Stops right after *NODE; each case that uses it supplies the node lines.
const std::string kWell = "*NAME,Well\n*NODE\n";
// Topography cases expect this line alone, while material cases expect it followed by kWrongFile.
// The order matters, since the output is compared line by line.
const std::string kWrongStructure = "Wrong file structure";
const std::string kWrongFile = "wrong input file!";
// For material files whose lines can be read but whose values are refused: a friction of 1e999 or
// nan, or identifiers that are zero, negative or repeated.
const std::string kMaterialWrong = "Anything is missing or wrong in the input file";

// Literals beginning with \x7f are split before ELF because E and F are hex digits and would be
// taken into the escape. The number 99999999999999999999 is about 1e20, beyond 64-bit integers,
// and 1e999 is beyond the range of a double. In the long-name case substr(14) drops
// "*NAME,Footwall", 6 + 8 characters, and keeps the rest from the line end on. Cases with code 0
// are as important as the others: they fix which oddities must be accepted.
const InputCase kInputCases[] = {
    // Topography.
    {"TopoBinaryJunkInBlock",
     Input::Topography,
     std::string("*NODE\n\x80\x81\0junk\n**\n", 16),
     1,
     {kWrongStructure}},
    {"TopoBinaryJunkOnly",
     Input::Topography,
     std::string("\x7f"
                 "ELF\0\x01\xff\xfe\n",
                 9),
     1,
     {"No nodes detected!"}},
    {"TopoVeryLongLine", Input::Topography, "*NODE\n1" + Repeat(", 0.0", 400000) + "\n**\n", 0, {}},
    {"TopoNumberOfAMillionDigits",
     Input::Topography,
     "*NODE\n" + std::string(1000000, '9') + "\n**\n",
     1,
     {kWrongStructure}},
    {"TopoLastLineWithoutLineEnd", Input::Topography, "*NODE\n1\n3\n5", 0, {}},
    {"TopoNodeNumberOutOfRange",
     Input::Topography,
     "*NODE\n99999999999999999999\n**\n",
     1,
     {kWrongStructure}},
    {"TopoNodeNumbersZeroAndNegative",
     Input::Topography,
     "*NODE\n1\n0\n-5\n**\n",
     1,
     {"Node 0 is missing in the FE model!"}},
    {"TopoNegativeNodeNumber",
     Input::Topography,
     "*NODE\n1\n-5\n**\n",
     1,
     {"Node -5 is missing in the FE model!"}},
    {"TopoDuplicatedNodes", Input::Topography, "*NODE\n1\n1\n3\n5\n**\n", 0, {}},
    // Material parameters.
    {"MaterialBinaryJunk",
     Input::Material,
     std::string("*FP\n\0\x01\x02 junk\n**\n", 17),
     1,
     {kWrongStructure, kWrongFile}},
    {"MaterialVeryLongLine",
     Input::Material,
     "*FP\n1, 30, 5, 0" + Repeat(" 7", 500000) + "\n2, 30, 5, 0\n3, 30, 5, 0\n**\n",
     0,
     {}},
    {"MaterialLastLineWithoutLineEnd",
     Input::Material,
     "*FP\n1, 30, 5, 0\n2, 30, 5, 0\n3, 30, 5, 0",
     0,
     {}},
    {"MaterialFrictionOutOfRange",
     Input::Material,
     "*FP\n1, 1e999, 5, 0\n2, 30, 5, 0\n3, 30, 5, 0\n**\n",
     1,
     {kMaterialWrong}},
    {"MaterialNaNFriction",
     Input::Material,
     "*FP\n1, nan, 5, 0\n2, 30, 5, 0\n3, 30, 5, 0\n**\n",
     1,
     {kMaterialWrong}},
    {"MaterialIdOutOfRange",
     Input::Material,
     "*FP\n99999999999999999999, 30, 5, 0\n**\n",
     1,
     {kWrongStructure, kWrongFile}},
    {"MaterialIdZero",
     Input::Material,
     "*FP\n0, 30, 5, 0\n1, 30, 5, 0\n2, 30, 5, 0\n**\n",
     1,
     {kMaterialWrong}},
    {"MaterialIdNegative",
     Input::Material,
     "*FP\n-1, 30, 5, 0\n1, 30, 5, 0\n2, 30, 5, 0\n**\n",
     1,
     {kMaterialWrong}},
    {"MaterialDuplicatedIds",
     Input::Material,
     "*FP\n1, 30, 5, 0\n1, 30, 5, 0\n2, 30, 5, 0\n**\n",
     1,
     {kMaterialWrong}},
    // Internal surface.
    {"IntSurfaceBinaryJunk",
     Input::InternalSurface,
     std::string("*NAME,Footwall\n*NODE\n\xff\xfe\0\n**\n", 27),
     1,
     {kWrongFile}},
    {"IntSurfaceVeryLongName",
     Input::InternalSurface,
     "*NAME," + std::string(5000, 'N') + kFootwallNodes.substr(14) +
         "*ELEMENT,TYPE=S4\n1, 5, 11, 29, 23\n**\n",
     0,
     {}},
    {"IntSurfaceLastLineWithoutLineEnd",
     Input::InternalSurface,
     kFootwallNodes + "*ELEMENT,TYPE=S4\n1, 5, 11, 29, 23\n**",
     0,
     {}},
    {"IntSurfaceNodeNumberOutOfRange",
     Input::InternalSurface,
     kFootwallNodes + "99999999999999999999\n*ELEMENT,TYPE=S4\n1, 5, 11, 29, 23\n**\n",
     1,
     {kWrongFile}},
    // Regression: node 0 in the connectivity, not in the node list, passed the lookup.
    {"IntSurfaceNodeZeroNotInNodeList",
     Input::InternalSurface,
     kFootwallNodes + "*ELEMENT,TYPE=S4\n1, 0, 11, 29, 23\n**\n",
     1,
     {"Node 0 is missing in the fault node set!"}},
    {"IntSurfaceNegativeNodeNumber",
     Input::InternalSurface,
     "*NAME,Footwall\n*NODE\n-3\n11\n29\n*ELEMENT,TYPE=S3\n1, -3, 11, 29\n**\n",
     1,
     {"Node -3 is missing in the FE model!"}},
    {"IntSurfaceUnknownNodeInElement",
     Input::InternalSurface,
     kFootwallNodes + "*ELEMENT,TYPE=S4\n1, 5, 11, 29, 999999\n**\n",
     1,
     {"Node 999999 is missing in the fault node set!"}},
    {"IntSurfaceDuplicatedNodes",
     Input::InternalSurface,
     kFootwallNodes + "5\n*ELEMENT,TYPE=S4\n1, 5, 11, 29, 23\n**\n",
     0,
     {}},
    // External surface.
    {"ExtSurfaceBinaryJunk",
     Input::ExternalSurface,
     std::string("*NAME,Patch\n*NODE\n\x01\x02\0\xff\n**\n", 25),
     1,
     {kWrongFile}},
    {"ExtSurfaceLastLineWithoutLineEnd",
     Input::ExternalSurface,
     kExtNodes + "*ELEMENT,TYPE=S3\n1, 1, 2, 3",
     0,
     {}},
    {"ExtSurfaceCoordinatesOutOfRange",
     Input::ExternalSurface,
     "*NAME,Patch\n*NODE\n1, 1e999, 500, -100\n2, 600, -1e999, -100\n3, 100, 1500, nan\n"
     "*ELEMENT,TYPE=S3\n1, 1, 2, 3\n**\n",
     0,
     {}},
    // Regression: node 0 in the connectivity, not in the node list, gave a zone whose
    // connectivity pointed before its first node.
    {"ExtSurfaceNodeZeroNotInNodeList",
     Input::ExternalSurface,
     kExtNodes + "*ELEMENT,TYPE=S3\n1, 1, 2, 0\n**\n",
     1,
     {"Node 0 is missing in the surface node set!"}},
    {"ExtSurfaceNegativeNodeNotInNodeList",
     Input::ExternalSurface,
     kExtNodes + "*ELEMENT,TYPE=S3\n1, 1, 2, -7\n**\n",
     1,
     {"Node -7 is missing in the surface node set!"}},
    {"ExtSurfaceDuplicatedNodes",
     Input::ExternalSurface,
     kExtNodes + "1, 5, 5, -5\n*ELEMENT,TYPE=S3\n1, 1, 2, 3\n**\n",
     0,
     {}},
    {"ExtSurfaceQuadrilateral",
     Input::ExternalSurface,
     kExtNodes + "4, 600, 1500, -600\n*ELEMENT,TYPE=S4\n1, 1, 2, 4, 3\n**\n",
     1,
     {kWrongFile}},
    // Polyline.
    {"PolylineBinaryJunk",
     Input::Polyline,
     std::string("*NAME,Well\n*NODE\n\x80\0\n**\n", 21),
     1,
     {kWrongFile}},
    {"PolylineVeryLongLine",
     Input::Polyline,
     kWell + "1, 400, 1000, -10" + Repeat(" 0", 500000) + "\n2, 400, 1000, -500\n**\n",
     0,
     {}},
    {"PolylineLastLineWithoutLineEnd",
     Input::Polyline,
     kWell + "1, 400, 1000, -10\n2, 400, 1000, -500",
     0,
     {}},
    {"PolylineCoordinatesNotFinite",
     Input::Polyline,
     kWell + "1, nan, 1000, -10\n2, 400, 1000, -inf\n3, 1e999, 0, 0\n**\n",
     0,
     {}},
    {"PolylineNodeNumbersZeroAndNegative",
     Input::Polyline,
     kWell + "0, 400, 1000, -10\n-1, 400, 1000, -500\n**\n",
     0,
     {}},
    {"PolylineDuplicatedNodes",
     Input::Polyline,
     kWell + "1, 400, 1000, -10\n1, 400, 1000, -10\n**\n",
     0,
     {}},
    {"PolylineOneNode", Input::Polyline, kWell + "1, 400, 1000, -10\n**\n", 1, {kWrongFile}},
    {"PolylineNodeNumberOutOfRange",
     Input::Polyline,
     kWell + "99999999999999999999, 0, 0, 0\n2, 0, 0, 1\n**\n",
     1,
     {kWrongFile}},
};

// Each case is a test of its own and gets a fresh folder from SetUp.
class BadInputFile : public BadInput, public ::testing::WithParamInterface<InputCase> {};

TEST_P(BadInputFile, SaysWhatIsWrongAndLosesNothing) {
  const InputCase& c = GetParam();
  WriteFile(Path("input.txt"), c.content);
  const std::string command = CommandFor(c.kind, "input.txt");
  const Outcome o = Command(command);
  EXPECT_EQ(o.code, c.code) << o.out << o.err;
  // The command word and the echo of the file name, then the messages.
  std::vector<std::string> expected = {command.substr(0, command.find(',')),
                                       "input file: 'input.txt'"};
  expected.insert(expected.end(), c.messages.begin(), c.messages.end());
  // The whole output is compared, so an extra line fails the test just as a missing one does.
  EXPECT_EQ(Lines(o.out), expected);
  if (c.code == 1) {
    for (const std::string& m : c.messages)
      EXPECT_NE(o.err.find("Error: " + m + "\n"), std::string::npos) << o.err;
    // The position is that of the $!ADDONCOMMAND line in the macro built by Command.
    EXPECT_NE(o.err.find("job.mcr:3: Error processing macro command"), std::string::npos);
  }
}

// The case name becomes part of the test name, so it must be unique in its table and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BadInputFile, ::testing::ValuesIn(kInputCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Data files ---------------------------------------------------------------------------

const char kVars[] =
    "VARIABLES = \"X\" \"Y\" \"Z\" \"XX Stress\" \"YY Stress\" \"ZZ Stress\" \"XY Stress\" "
    "\"YZ Stress\" \"ZX Stress\" \"X Displacement\" \"Y Displacement\" \"Z Displacement\"\n";

// One tetrahedron, every variable 0 except the coordinates.
std::string Tetra(const std::string& connectivity, const std::string& x = "0 1 0 0") {
  return std::string(kVars) +
         "ZONE T=\"t\", ZONETYPE=FETETRAHEDRON, NODES=4, ELEMENTS=1, DATAPACKING=BLOCK\n" + x +
         "\n0 0 1 0\n0 0 0 1\n" + Repeat("0 0 0 0\n", 9) + connectivity + "\n";
}

struct DataCase {
  const char* name;
  std::string content;
  // Begins with the line number in bad.dat and includes the final line end, because the comparison
  // is exact.
  std::string message;  // standard error, after "minihost: bad.dat:"
};

void PrintTo(const DataCase& c, std::ostream* os) {
  *os << c.name;
}

// The huge counts must lead to an end-of-file message and not to an allocation of that size:
// 100000 x 100000 x 100000 is 1000000000000000 points, far beyond the 4 GiB limit. In quoted text,
// control bytes and \x7f are expected as written-out escapes, while bytes such as \xff come
// through unchanged. In TooManyValues the zone takes 1 and 2, so the 3 is read as the start of a
// new record.
const DataCase kDataCases[] = {
    {"TruncatedInTheMiddleOfABlock",
     std::string(kVars) +
         "ZONE T=\"t\", ZONETYPE=FETETRAHEDRON, NODES=4, ELEMENTS=1, DATAPACKING=BLOCK\n"
         "0 1 0 0\n0 0 1 0\n0 0",
     "5: the file ends in the values of zone 1, variable \"Z\" (expected 4 values)\n"},
    {"BinaryJunk",
     std::string("\x7f"
                 "ELF\x02\x01\x01\0\0 more",
                 14),
     "1: expected a record such as ZONE, found \"\\x7fELF\\x02\\x01\\x01\\x00\\x00\"\n"},
    {"BinaryJunkAfterTheVariables", std::string("VARIABLES = \"X\"\n\x01\xff\xfe junk\n", 26),
     "2: expected a variable name, found \"\\x01\xff\xfe\"\n"},
    {"TruncatedInThePoints", "VARIABLES = \"X\" \"Y\"\nZONE T=\"a\", I=3, F=POINT\n0 0\n1 1\n",
     "4: the file ends in the values of zone 1 (expected 3 points)\n"},
    {"TooManyValues", "VARIABLES = \"X\"\nZONE T=\"a\", I=2, DATAPACKING=BLOCK\n1 2 3\n",
     "3: expected a record such as ZONE, found \"3\"\n"},
    {"CountFarBeyondTheFile",
     std::string(kVars) + "ZONE T=\"t\", ZONETYPE=FEBRICK, NODES=99999999999, "
                          "ELEMENTS=99999999999, DATAPACKING=BLOCK\n1\n",
     "3: the file ends in the values of zone 1, variable \"X\" (expected 99999999999 values)\n"},
    {"OrderedCountsBeyondAnyMemory",
     "VARIABLES = \"X\" \"Y\"\nZONE T=\"a\", I=100000, J=100000, K=100000, F=POINT\n1\n",
     "3: the file ends in the values of zone 1 (expected 1000000000000000 points)\n"},
    {"NegativeCount",
     std::string(kVars) + "ZONE T=\"t\", ZONETYPE=FETETRAHEDRON, NODES=-4, ELEMENTS=1\n",
     "2: expected a count of 0 or more after NODES=\n"},
    {"ConnectivityBeyondTheNodes", Tetra("1 2 3 5"),
     "15: node number 5 is outside 1..4 in the connectivity of zone 1\n"},
    {"ConnectivityZero", Tetra("0 2 3 4"),
     "15: node number 0 is outside 1..4 in the connectivity of zone 1\n"},
    {"ConnectivityNegative", Tetra("1 -2 3 4"),
     "15: node number -2 is outside 1..4 in the connectivity of zone 1\n"},
    {"ConnectivityMissing", Tetra(""),
     "15: the file ends in the connectivity of zone 1 (expected 4 numbers)\n"},
};

class BadDataFile : public BadInput, public ::testing::WithParamInterface<DataCase> {};

TEST_P(BadDataFile, SaysFileLineAndWhatAndLosesNothing) {
  const DataCase& c = GetParam();
  WriteFile(Path("bad.dat"), c.content);
  // The macro is a bare header, so the failure can come only from the data file given with --data.
  const Outcome o = Job("#!MC 1410\n", "bad.dat");
  EXPECT_EQ(o.code, 2);
  EXPECT_EQ(o.err, "minihost: bad.dat:" + c.message);
  // Nothing may reach standard output, since the run ends before any command.
  EXPECT_EQ(o.out, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, BadDataFile, ::testing::ValuesIn(kDataCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BadInput, DataFileReadByTheMacroNamesTheMacroLineAndTheDataFileLine) {
  WriteFile(Path("bad.dat"), Tetra("1 2 3 9"));
  WriteFile(Path("job.mcr"), "#!MC 1410\n# read\n$!READDATASET \"bad.dat\"\n");
  const auto before = Snapshot(dir_);
  // Job is not used because it would pass --data; here the macro itself must be what opens the
  // file.
  const Outcome o = RunMinihost(dir_, "run job.mcr --out result.dat");
  ExpectOrderlyEnd(o);
  EXPECT_EQ(o.code, 2);
  EXPECT_EQ(o.err,
            "job.mcr:3: bad.dat:15: node number 9 is outside 1..4 in the connectivity of zone 1\n");
  // Covers the inputs and the earlier result.dat in one comparison, which is right because this
  // run must fail.
  EXPECT_EQ(Snapshot(dir_), before);
}

// Values that are not finite are data, not errors: they are read, carried and written back
// bit for bit.
TEST_F(BadInput, NaNAndInfinitiesInValuesReadAndWriteBack) {
  // The four texts become the X values of the four nodes. The last, 1e999, is too large for a
  // double and is expected to arrive as positive infinity.
  WriteFile(Path("odd.dat"), Tetra("1 2 3 4", "nan -inf inf 1e999"));
  const Outcome o = Job("#!MC 1410\n", "odd.dat");
  ASSERT_EQ(o.code, 0) << o.err;
  minihost::DataSet result;
  std::string error;
  ASSERT_TRUE(minihost::ReadDataFile(Path("result.dat"), result, error)) << error;
  const auto& x = result.zones.at(0).vars.at(0).data->values;
  ASSERT_EQ(x.size(), 4u);
  // NaN is unequal to itself, so it needs isnan where the infinities can be compared directly.
  EXPECT_TRUE(std::isnan(x[0]));
  EXPECT_EQ(x[1], -INFINITY);
  EXPECT_EQ(x[2], INFINITY);
  EXPECT_EQ(x[3], INFINITY);
}

TEST_F(BadInput, ZoneOfZeroNodesRunsEveryCommandWithoutFault) {
  WriteFile(Path("empty.dat"),
            std::string(kVars) +
                "ZONE T=\"empty\", ZONETYPE=FEBRICK, NODES=0, ELEMENTS=0, DATAPACKING=BLOCK\n");
  // The four commands run one after another in the same folder, and each call of Command rewrites
  // job.mcr before Job takes its first snapshot.
  const Outcome a = Command("stress, 90, 0, 0, 0, -1e-6, 1, 1, 1, 1, 1, 1, 1, 1, 1", "empty.dat");
  EXPECT_EQ(a.code, 0) << a.err;
  const Outcome b = Command("cfs, 90, 0, 0, 0, -1e-6, 15, 60, -90, 30, 5, 0, 1, 1, 0", "empty.dat");
  EXPECT_EQ(b.code, 0) << b.err;
  // This one must fail, because kVars has no variable called Node UserID. Job then also checks
  // that the result written by the cfs run just before is left as it was.
  const Outcome c = Command("tvd, 90, 0, 0, 0, 1, topography.txt", "empty.dat");
  EXPECT_EQ(c.code, 1);
  EXPECT_NE(c.out.find("Node UserID is missing in the data set!"), std::string::npos) << c.out;
  const Outcome d =
      Command("extsurface, -1e-6, 1, 1, 1, 1, 30, 5, 0, synthetic_fault.txt", "empty.dat");
  EXPECT_EQ(d.code, 0) << d.err;
}

// ---- Macro files and command texts --------------------------------------------------------

struct MacroCase {
  const char* name;
  std::string macro;  // after the header
  int code;
  std::string err;  // standard error (exactly)
  std::string out;  // standard output (exactly)
};

void PrintTo(const MacroCase& c, std::ostream* os) {
  *os << c.name;
}

const std::string kLoad = "$!LOADADDON \"SabrevaneCmd\"\n";
std::string AddOnCommand(const std::string& text) {
  return "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='" + text + "'\n";
}
const std::string kFailedAt3 = "job.mcr:3: Error processing macro command\n";

// The length cases lie one past the limit: 1024 characters for a field of 1023, and 100 for one of
// 99. In the cfs case the last switch is 1, which calls for two zone names, and only one is given.
// Two switches of 2147483647 add up to 4294967294, more than a signed 32-bit integer holds.
// AddOnPathThatIsNoLibrary leaves its error text empty because the test treats it separately.
const MacroCase kMacroCases[] = {
    {"UnbalancedSingleQuote", kLoad + "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='stress, 9\n",
     2, "minihost: job.mcr:3: the text quoted with ' is not closed\n", ""},
    {"UnbalancedDoubleQuote", kLoad + "$!ADDONCOMMAND ADDONID=\"SabrevaneCmd COMMAND='x'\n", 2,
     "minihost: job.mcr:3: the text quoted with \" is not closed\n", ""},
    {"UnknownMacroCommand", kLoad + "$!FROBNICATE X=1\n", 2,
     "minihost: job.mcr:3: unknown macro command $!FROBNICATE\n", ""},
    {"TextThatIsNoCommand", "\x01\x02 junk\n", 2,
     "minihost: job.mcr:2: expected a command beginning with $!, found '\\x01\\x02'\n", ""},
    {"AddOnThatDoesNotExist", "$!LOADADDON \"NoSuchAddOn\"\n", 2,
     std::string("job.mcr:2: add-on 'NoSuchAddOn' not found: no library ") + SABRE_BIN_DIR +
         "/../lib/libNoSuchAddOn.so\n",
     ""},
    {"AddOnPathThatIsNoLibrary", "$!LOADADDON \"./model.dat\"\n", 2, "", ""},
    {"CommandForAnAddOnNotLoaded", AddOnCommand("stress"), 2,
     "job.mcr:2: no add-on has registered the command identifier 'SabrevaneCmd'\n", ""},
    {"UnknownCommandWord", kLoad + AddOnCommand("frobnicate, 1, 2"), 1, kFailedAt3,
     "frobnicate\nUnknown command: frobnicate\n"},
    {"EmptyCommandText", kLoad + AddOnCommand(" , ,"), 1, kFailedAt3, "Empty macro command!\n"},
    {"FewerArgumentsThanTheTable", kLoad + AddOnCommand("stress, 90, 0, 0"), 1, kFailedAt3,
     "stress\nToo few arguments for command stress!\n"},
    {"NamesMissingAfterTheCumulativeSwitch",
     kLoad + AddOnCommand("cfs, 90, 0, 0, 0, -1e-6, 15, 60, -90, 30, 5, 0, 1, 1, 1, Step 1"), 1,
     kFailedAt3, "cfs\nToo few arguments for command cfs!\n"},
    {"ModeThatDoesNotParse", kLoad + AddOnCommand("fp, -1e-6, one, materials.txt"), 1, kFailedAt3,
     "fp\nThe mode of command fp is not an integer!\n"},
    // A number that does not parse leaves its parameter as it was; the command runs.
    {"NumbersThatDoNotParse",
     kLoad + AddOnCommand("stress, east, 0, 0, 0, x, 1, 1, 1, 1, 1, 1, 1, 1, 1"), 0, "",
     "stress\n"},
    {"PathLongerThanItsField",
     kLoad + AddOnCommand("tvd, 90, 0, 0, 0, 1, " + std::string(1024, 'p')), 1, kFailedAt3,
     "tvd\nInput file name of command tvd is longer than 1023 characters!\n"},
    {"BlockNameLongerThanItsField",
     kLoad + AddOnCommand("intsurfaceslip, -1e-6, 1, " + std::string(100, 'n') + ", Footwall"), 1,
     kFailedAt3,
     "intsurfaceslip\nMoving block name of command intsurfaceslip is longer than 99 "
     "characters!\n"},
    {"ZoneNameLongerThanItsField",
     kLoad + AddOnCommand("sdt, 90, 0, 0, 0, -1e-6, 15, 60, 30, 0, 1, 1, 1, Step 1, " +
                          std::string(100, 'z')),
     1, kFailedAt3, "sdt\nSecond zone name of command sdt is longer than 99 characters!\n"},
    {"CommandWordLongerThanItsField", kLoad + AddOnCommand(std::string(40, 'w') + ", 1"), 1,
     kFailedAt3, std::string(40, 'w') + "\nUnknown command: " + std::string(40, 'w') + "\n"},
    {"InputFileThatDoesNotExist", kLoad + AddOnCommand("tvd, 90, 0, 0, 0, 1, nowhere.txt"), 1,
     kFailedAt3,
     "tvd\ninput file: 'nowhere.txt'\nInput file does not exist or cannot be opened for "
     "reading!\n"},
    // Regression: switches summed in 32 bits overflowed (found by the command fuzz target).
    {"SwitchesWhoseSumOverflows",
     kLoad + AddOnCommand("sdt, 90, 0, 0, 0, -1e-6, 15, 60, 30, 0, 2147483647, 2147483647, 0") +
         AddOnCommand("cfs, 90, 0, 0, 0, -1e-6, 15, 60, -90, 30, 5, 0, 2147483647, 2147483647, 0"),
     0, "", "sdt\ncfs\n"},
};

class BadMacro : public BadInput, public ::testing::WithParamInterface<MacroCase> {};

TEST_P(BadMacro, SaysWhatIsWrongAndLosesNothing) {
  const MacroCase& c = GetParam();
  const Outcome o = Job("#!MC 1410\n" + c.macro);
  EXPECT_EQ(o.code, c.code);
  // The rest of this message is not compared, as the dynamic loader's wording differs between
  // systems. Calling rfind with position 0 tests whether the text begins with the prefix.
  if (std::string(c.name) == "AddOnPathThatIsNoLibrary")
    EXPECT_EQ(o.err.rfind("job.mcr:2: cannot load add-on library", 0), 0u) << o.err;
  else
    EXPECT_EQ(o.err, c.err);
  EXPECT_EQ(o.out, c.out);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadMacro, ::testing::ValuesIn(kMacroCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BadInput, MacroOfBinaryJunkIsNoMacro) {
  // The length of 16 keeps the zero bytes in the string. The first line ends early, at the line
  // feed after PNG, so the message quotes just that and not the thousands of characters behind it.
  const Outcome o = Job(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(5000, 'x'));
  EXPECT_EQ(o.code, 2);
  EXPECT_EQ(o.err,
            "minihost: job.mcr:1: expected the macro header #!MC 1410, found "
            "'\x89PNG'\n");
}

TEST_F(BadInput, FailedRunWithoutAnEarlierResultLeavesNone) {
  // With no earlier file in the snapshot, Job would also report a result.dat left by the failed
  // run as one that appeared.
  fs::remove(Path("result.dat"));
  const Outcome o = Command("fp, -1e-6, 1, nowhere.txt");
  EXPECT_EQ(o.code, 1);
  EXPECT_FALSE(fs::exists(Path("result.dat")));
}

TEST_F(BadInput, ResultInAFolderThatDoesNotExistIsAnErrorThatWritesNothing) {
  WriteFile(Path("job.mcr"), "#!MC 1410\n");
  const auto before = Snapshot(dir_);
  // Job always writes to result.dat in the test folder, so this run is started directly.
  const Outcome o = RunMinihost(dir_, "run job.mcr --data model.dat --out nowhere/result.dat");
  ExpectOrderlyEnd(o);
  EXPECT_EQ(o.code, 2);
  // Only the beginning is checked; what follows the path is left open.
  EXPECT_EQ(o.err.rfind("minihost: nowhere/result.dat: ", 0), 0u) << o.err;
  EXPECT_EQ(Snapshot(dir_), before);
  // Needed beside the snapshots, which skip folders and would not show an empty one.
  EXPECT_FALSE(fs::exists(Path("nowhere")));
}

// ---- The settings file of the interactive add-on ----------------------------------------

struct SettingsCase {
  const char* name;
  std::string content;
  bool changesNothing;  // the dialog shows what it shows without a settings file; otherwise
                        // some value of the file converts and shows
};

void PrintTo(const SettingsCase& c, std::ostream* os) {
  *os << c.name;
}

// Every value line of a settings file (lines 5, 7, 9, ... as written) holding the same text.
std::string SettingsWithValueLines(const std::string& values) {
  std::string text;
  for (int line = 1; line <= 49; ++line) text += (line < 5 ? "[x]" : values) + "\n";
  return text;
}

// 4294967296 is 2 to the power 32, whose low 32 bits are zero; 1e999 is too large for a double and
// 1e-999 too small. BinaryJunk goes on for 60 more lines, past the 49 that SettingsWithValueLines
// writes, and VeryLongLines has 49 lines of 100002 characters each.
const SettingsCase kSettingsCases[] = {
    {"Empty", "", true},
    {"BinaryJunk",
     std::string("\x7f"
                 "ELF\x02\x01\x01\0\0\0\n\xff\xfe\n\x01\x02junk\n",
                 20) +
         Repeat(std::string("\0\xff\n", 3), 60),
     true},
    {"VeryLongLines", Repeat("[" + std::string(100000, 'x') + "]\n", 49), true},
    {"IntegersBeyond32Bits", SettingsWithValueLines("99999999999 -99999999999 4294967296"), false},
    {"RealsOutOfRange", SettingsWithValueLines("1e999 -1e999 nan 1e-999"), false},
    // Regression: switch sums for the sensitivity of the Calculate buttons overflowed.
    {"SwitchesWhoseSumOverflows",
     SettingsWithValueLines("2147483647 2147483647 2147483647 2147483647 2147483647 2147483647 "
                            "2147483647 2147483647 2147483647"),
     false},
    {"TruncatedInALine", "['Sabrevane' configuration file]\n\n[page 1]\n[toggles]\n   1    0",
     false},
};

class BadSettings : public BadInput, public ::testing::WithParamInterface<SettingsCase> {
 protected:
  // Opens the dialog with the settings file beside the current layout, shows every page and
  // closes it; returns what the dialog showed.
  Outcome OpenDialog() {
    // Does nothing when the folder is already there, which matters because a test calls this
    // function twice.
    fs::create_directories(Path("home"));
    fs::create_directories(Path("layout"));
    // The script points home and layout into the test folder, so the settings of the user who runs
    // the tests play no part.
    std::string script =
        "home " + Path("home") + "\nlayout " + Path("layout/job.lay") + "\nmenu Tools Sabrevane\n";
    // All seven pages are shown before the dump, so that the code behind each page runs on the
    // values from the file.
    for (int page = 1; page <= 7; ++page) script += "page " + std::to_string(page) + "\n";
    WriteFile(Path("session.ui"), script + "dump\nclose\n");
    const Outcome o = RunMinihost(dir_, "ui session.ui --data model.dat");
    ExpectOrderlyEnd(o);
    return o;
  }
};

TEST_P(BadSettings, DialogOpensAndClosesInOrder) {
  // The baseline: no settings file has been written yet, so this output is what the dialog shows
  // by itself.
  const Outcome withoutSettings = OpenDialog();
  ASSERT_EQ(withoutSettings.code, 0) << withoutSettings.err;
  const SettingsCase& c = GetParam();
  // The first run may have left its own settings file in home. It is removed so that the file
  // beside the layout is the one that decides; remove does not complain when there is none.
  fs::remove(Path("home/Sabrevane.ini"));
  WriteFile(Path("layout/Sabrevane.ini"), c.content);
  const Outcome o = OpenDialog();
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.err, "");
  // The file is read: what converts changes what the dialog shows, and nothing else does.
  if (c.changesNothing) {
    EXPECT_EQ(o.out, withoutSettings.out);
  } else {
    // Without the cases that must differ, a program that ignored the settings file altogether
    // would pass.
    EXPECT_NE(o.out, withoutSettings.out);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadSettings, ::testing::ValuesIn(kSettingsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Stress components that are not numbers --------------------------------------------

// NaN stress components at two nodes of the first step: the results there follow the rules
// for undefined values, and every other node has exactly the results of the clean model.
TEST_F(BadInput, NaNStressAtSomeNodesLeavesOtherNodesUnaffected) {
  minihost::DataSet model;
  minihost::BuildDemoDataSet(options_, &model);
  // Indexes from 0; failure messages print node numbers from 1, so index 7 is node 8.
  const int64_t zzNode = 7, xyNode = 20;
  minihost::FieldValues(model, 1, "ZZ Stress")[zzNode] = NAN;
  minihost::FieldValues(model, 1, "XY Stress")[xyNode] = NAN;
  std::string error;
  ASSERT_TRUE(minihost::WriteDataFile(Path("nan.dat"), model, error)) << error;

  // The cfs and sdt commands take Step 1 and Step 3 by name with their last switch set to 1, so
  // results are compared across the steps and not just in the one that holds the NaN.
  const std::string commands =
      "#!MC 1410\n" + kLoad +
      AddOnCommand("stress, 90, 0, 0, 0, -1e-6, 1, 1, 1, 1, 1, 1, 1, 1, 1") +
      AddOnCommand("fp, -1e-6, 0, 30, 5, 0") +
      AddOnCommand("cfs, 90, 0, 0, 0, -1e-6, 15, 60, -90, 30, 5, 0, 1, 1, 1, Step 1, Step 3") +
      AddOnCommand("sdt, 90, 0, 0, 0, -1e-6, 15, 60, 30, 0, 1, 1, 1, Step 1, Step 3");
  const Outcome clean = Job(commands);
  ASSERT_EQ(clean.code, 0) << clean.err;
  minihost::DataSet cleanResult, nanResult;
  // Must be read before the second Job, which writes to the same result.dat.
  ASSERT_TRUE(minihost::ReadDataFile(Path("result.dat"), cleanResult, error)) << error;
  const Outcome withNaN = Job(commands, "nan.dat");
  ASSERT_EQ(withNaN.code, 0) << withNaN.err;
  // The console output must be the same, so NaN in the data gives no extra message and stops no
  // command.
  EXPECT_EQ(withNaN.out, clean.out);
  ASSERT_TRUE(minihost::ReadDataFile(Path("result.dat"), nanResult, error)) << error;

  // Same names and same zone count are required first, because the loops below use one pair of
  // indexes for both data sets.
  ASSERT_EQ(nanResult.varNames, cleanResult.varNames);
  ASSERT_EQ(nanResult.zones.size(), cleanResult.zones.size());
  // Compares from the first variable that the commands added; the ones before it are the model's
  // own, where the planted NaN is expected to differ.
  const size_t firstResult = model.varNames.size();
  // Without added variables the loops would compare nothing and the test would pass for no reason.
  ASSERT_GT(nanResult.varNames.size(), firstResult);
  for (size_t z = 0; z < nanResult.zones.size(); ++z) {
    for (size_t v = firstResult; v < nanResult.varNames.size(); ++v) {
      const auto& a = cleanResult.zones[z].vars[v].data;
      const auto& b = nanResult.zones[z].vars[v].data;
      // A variable may have no data in a zone. Values not stored at nodes are left out because
      // their index would not be a node number.
      if (!a || !b || a->location != ValueLocation_Nodal) continue;
      ASSERT_EQ(a->values.size(), b->values.size());
      for (size_t k = 0; k < a->values.size(); ++k) {
        // The two nodes are skipped in every zone, not only in the one where the NaN was planted.
        if (static_cast<int64_t>(k) == zzNode || static_cast<int64_t>(k) == xyNode) continue;
        // Compares bytes: equal NaN patterns count as the same, which == would deny, and 0.0 and
        // -0.0 count as different, which == would not notice.
        EXPECT_EQ(std::memcmp(&a->values[k], &b->values[k], sizeof(double)), 0)
            << nanResult.varNames[v] << ", zone " << z + 1 << ", node " << k + 1;
      }
    }
  }

  // The ratio rules at the two nodes: the no-value marker where the denominator is 0 or not a
  // number. SV comes from ZZ alone in the default frame, so it is not a number at zzNode.
  auto value = [&](const char* var, int64_t node) {
    const int32_t v = nanResult.FindVar(var);
    // A missing variable is recorded as a failure, and the 0.0 returned next avoids indexing with
    // a negative number.
    EXPECT_GE(v, 0) << var;
    // Reads the first zone, the step in which the NaN values were planted.
    return v < 0 ? 0.0 : nanResult.zones[0].vars[v].data->values[node];
  };
  EXPECT_TRUE(std::isnan(value("SV", zzNode)));
  for (int64_t node : {zzNode, xyNode}) {
    // Adds the node index to failure messages, which would otherwise look the same for both nodes.
    SCOPED_TRACE(node);
    const double shmin = value("Shmin", node), sv = value("SV", node);
    const bool shminUndefined = std::isnan(shmin) || shmin == 0;
    const bool svUndefined = std::isnan(sv) || sv == 0;
    // The marker is checked only where the denominator is undefined; where Shmin is an ordinary
    // number the ratio is not looked at here.
    if (shminUndefined) {
      EXPECT_EQ(value("SHmax/Shmin", node), -999.0);
    }
    // At zzNode SV has just been checked to be NaN, so the three ratios over SV are tested at
    // least there; at xyNode it depends on the computed SV.
    if (svUndefined) {
      EXPECT_EQ(value("SHmax/SV", node), -999.0);
      EXPECT_EQ(value("Shmin/SV", node), -999.0);
      EXPECT_EQ(value("0.5(SHmax-Shmin)/SV", node), -999.0);
    }
  }
}

}  // namespace
