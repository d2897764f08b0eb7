// Data files and macros as other programs write them, through the built minihost: auxiliary
// data whose names carry dots, variable names one per line, zone settings spread over lines,
// shared variables and connectivity, and the quoting forms of $!ADDONCOMMAND.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "minihost/datafile.h"
#include "platform/library.h"
#include "tests/support/command_harness.h"

namespace {

const char* kForeign =
    "TITLE = \"written elsewhere\"\nFILETYPE = FULL\nVARIABLES = \"X\"\n\"Y\"\n\"Z\"\n"
    "DATASETAUXDATA Common.Author=\"someone\"\n"
    "ZONE T = \"Step 1\"\n STRANDID=0, SOLUTIONTIME=0.5\n"
    " NODES=4, ELEMENTS=1, ZONETYPE=FETETRAHEDRON\n DATAPACKING=BLOCK\n"
    " AUXDATA Common.Time=\"0.5\"\n"
    "0 1 0 0\n0 0 1 0\n0 0 0 1\n1 2 3 4\n"
    "ZONE T=\"Step 2\", ZONETYPE=FETETRAHEDRON, NODES=4, ELEMENTS=1, DATAPACKING=BLOCK, "
    "VARSHARELIST=([1-3]=1), CONNECTIVITYSHAREZONE=1, SOLUTIONTIME=1.5\n";

TEST(Blackbox2ForeignFiles, InfoOnAuxDataWithDottedNames) {
  const std::string dir = cmdtest::ScratchDir("e2e_foreign");
  // Not "aux.dat": Windows reserves AUX (like CON and NUL) as a device name.
  cmdtest::WriteFile(dir + "/auxiliary.dat", kForeign);
  const cmdtest::Outcome r = cmdtest::RunMinihost("info '" + dir + "/auxiliary.dat'");
  ASSERT_EQ(r.status, minihost::RunStatus{}) << r.err;
  const auto lines = cmdtest::Lines(r.out);
  ASSERT_GE(lines.size(), 6u) << r.out;
  EXPECT_EQ(lines[1], "Title: written elsewhere");
  EXPECT_EQ(lines[2], "Zones: 2");
  EXPECT_NE(r.out.find("   1  Step 1  FETETRAHEDRON      4         1       0            0.5"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("   2  Step 2  FETETRAHEDRON      4         1       0            1.5"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Variables: 3"), std::string::npos) << r.out;
}

}  // namespace

namespace {

std::string TetModel(int steps) {
  std::string t =
      "VARIABLES = \"X\" \"Y\" \"Z\" \"XX Stress\" \"YY Stress\" \"ZZ Stress\" \"XY Stress\" "
      "\"YZ Stress\" \"ZX Stress\" \"X Displacement\" \"Y Displacement\" \"Z Displacement\"\n";
  const char* pts[4] = {"0 0 0", "100 0 0", "0 100 0", "0 0 100"};
  for (int s = 1; s <= steps; ++s) {
    t += std::string("ZONE T=\"") + (s == 1 ? "Step 1" : "Bob's \\\"2\\\"") +
         "\", ZONETYPE=FETETRAHEDRON, NODES=4, ELEMENTS=1, DATAPACKING=POINT\n";
    for (const char* p : pts)
      t += std::string(p) + (s == 1 ? " -30e6" : " -40e6") + " -10e6 -20e6 0 0 0 0 0 0\n";
    t += "1 2 3 4\n";
  }
  return t;
}

using cmdtest::Value;

// --data and --out with a macro that reads and writes data sets itself; the add-on loaded by
// path; double-quoted commands with escaped quotes, a command spread over lines, and a zone
// name holding both quote characters.
TEST(Blackbox2ForeignFiles, MacroQuotingAndDataSetCommands) {
  const std::string dir = cmdtest::ScratchDir("e2e_quoting");
  cmdtest::WriteFile(dir + "/one.dat", TetModel(1));
  cmdtest::WriteFile(dir + "/two.dat", TetModel(2));
  const std::string lib =
      std::string(SABRE_LIB_DIR) + "/" + platform::LibraryFileName("SabrevaneCmd");
  cmdtest::WriteFile(
      dir + "/job.mcr",
      "#!MC 1410\n$!LOADADDON \"" + lib +
          "\"\n$!READDATASET  '\"|MFBD|/two.dat\" '\n  READDATAOPTION = NEW\n"
          "$!ADDONCOMMAND ADDONID=\"SabrevaneCmd\" COMMAND=\"geo-coordinates, 90, 0, 0, 0, 1, "
          "0, 0\"\n"
          "$!ADDONCOMMAND\n  ADDONID = 'SabrevaneCmd'\n  COMMAND = 'stress, 90, 0, 0, 0,\n"
          " -1e-6, 1, 0, 0, 0, 0, 0, 0, 0, 0'\n"
          "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='cfs, 90, 0, 0, 0, -1e-6, 0, 90, 0, "
          "30, 0, 0, 1, 0, 1, Step 1, Bob\\'s \"2\"'\n"
          "$!WRITEDATASET \"|MFBD|/mid.dat\"\n"
          "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND=\"sdt, 90, 0, 0, 0, -1e-6, 0, 90, 30, "
          "0, 1, 0, 1, Step 1, Bob's \\\"2\\\"\"\n");
  const cmdtest::Outcome r = cmdtest::RunJobInFolder(dir, "one.dat");
  ASSERT_EQ(r.status, minihost::RunStatus{}) << r.out << r.err;
  EXPECT_EQ(r.out,
            "geo-coordinates\nstress\ncfs\nfirst zone name: 'Step 1'\nsecond zone name: 'Bob's "
            "\"2\"'\nsdt\nfirst zone name: 'Step 1'\nsecond zone name: 'Bob's \"2\"'\n");
  minihost::DataSet mid, out;
  std::string error;
  ASSERT_TRUE(minihost::ReadDataFile(dir + "/mid.dat", mid, error)) << error;
  ASSERT_TRUE(minihost::ReadDataFile(dir + "/out.dat", out, error)) << error;
  ASSERT_EQ(out.zones.size(), 2u);  // the macro's data set replaced the one of --data
  EXPECT_EQ(out.zones[1].name, "Bob's \"2\"");
  EXPECT_EQ(mid.FindVar("ST"), -1);
  const double mu = std::tan(3.141592653589793 / 6);
  for (int k = 0; k < 4; ++k) {
    // Strike 0, dip 90: the plane normal is the model X axis, no shear.
    EXPECT_NEAR(Value(mid, "CFS", 0, k), -30 * mu, 1e-9);
    EXPECT_NEAR(Value(mid, "CFS", 1, k), -40 * mu, 1e-9);
    EXPECT_NEAR(Value(mid, "D_CFS_C", 1, k), -10 * mu, 1e-9);
    EXPECT_NEAR(Value(out, "S1", 1, k), 40, 1e-9);
    EXPECT_NEAR(Value(out, "DT", 1, k), 0, 1e-9);
    EXPECT_NEAR(Value(out, "D_ST_C", 1, k), 0, 1e-9);
  }
}

}  // namespace

namespace {

// "N*value" repeats of list-directed output, in block and point packing, across variables;
// a repeat that runs past the zone's values is an error that says where.
TEST(Blackbox2ForeignFiles, RepeatCountsInValues) {
  minihost::DataSet d;
  std::string error;
  const std::string block =
      "VARIABLES = X, Y, Z, \"P\"\r\nZONE T=\"a\", ZONETYPE=FETETRAHEDRON, NODES=4, ELEMENTS=1, "
      "DATAPACKING=BLOCK, VARLOCATION=([4]=CELLCENTERED)\r\n0 1 0 0\r\n4*0.0\r\n3*0 1 -.5\r\n"
      "1 2 3 4\r\n";
  ASSERT_TRUE(minihost::ReadDataText(block.data(), block.size(), "block.dat", d, error)) << error;
  EXPECT_EQ(d.zones[0].vars[1].data->values, (std::vector<double>{0, 0, 0, 0}));
  EXPECT_EQ(d.zones[0].vars[2].data->values, (std::vector<double>{0, 0, 0, 1}));
  EXPECT_EQ(d.zones[0].vars[3].data->values, (std::vector<double>{-0.5}));
  const std::string point =
      "VARIABLES = \"X\" \"Y\" \"Z\"\nZONE T=\"a\", ZONETYPE=FETETRAHEDRON, NODES=4, "
      "ELEMENTS=1\n2*7 0 1 2*0 0 1 0 2*0 1.5\n1 2 3 4\n";
  ASSERT_TRUE(minihost::ReadDataText(point.data(), point.size(), "point.dat", d, error)) << error;
  EXPECT_EQ(d.zones[0].vars[0].data->values, (std::vector<double>{7, 1, 0, 0}));
  EXPECT_EQ(d.zones[0].vars[1].data->values, (std::vector<double>{7, 0, 1, 0}));
  EXPECT_EQ(d.zones[0].vars[2].data->values, (std::vector<double>{0, 0, 0, 1.5}));
  const std::string over =
      "VARIABLES = \"X\" \"Y\" \"Z\"\nZONE T=\"a\", ZONETYPE=FETETRAHEDRON, NODES=4, "
      "ELEMENTS=1, DATAPACKING=BLOCK\n13*0\n1 2 3 4\n";
  EXPECT_FALSE(minihost::ReadDataText(over.data(), over.size(), "over.dat", d, error));
  EXPECT_EQ(error, "over.dat:3: a repeat count runs past the values of zone 1 by 1");
}

}  // namespace
