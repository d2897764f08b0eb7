// The add-ons read the stress components node by node: a model whose stresses are cell-centred
// (or partly so) is refused by the model check, with the variable, its location and the zone
// named, before anything is computed; displacements the command does not read may lie anywhere.
#include <gtest/gtest.h>

#include <string>

#include "minihost/datafile.h"
#include "platform/library.h"
#include "tests/support/command_harness.h"

namespace {

// Two tetrahedra on five nodes (more nodes than cells, as in every real mesh); `location`
// is the VARLOCATION entry, empty for none.
std::string TwoTets(const std::string& location) {
  return "VARIABLES = \"X\" \"Y\" \"Z\" \"XX Stress\" \"YY Stress\" \"ZZ Stress\" \"XY Stress\" "
         "\"YZ Stress\" \"ZX Stress\" \"X Displacement\" \"Y Displacement\" \"Z Displacement\"\n"
         "ZONE T=\"Step 1\", ZONETYPE=FETETRAHEDRON, NODES=5, ELEMENTS=2, DATAPACKING=BLOCK" +
         (location.empty() ? "" : ", VARLOCATION=(" + location + ")") +
         "\n"
         "0 100 0 0 100\n0 0 100 0 100\n0 0 0 100 100\n" +
         [&] {
           // Each variable: five values when node-located, two when cell-centred.
           std::string v;
           for (int var = 4; var <= 12; ++var) {
             const std::string n = std::to_string(var);
             const bool cell = location.find("[" + n + "]") != std::string::npos ||
                               (location.find("[4-9]") != std::string::npos && var <= 9) ||
                               (location.find("[10-12]") != std::string::npos && var >= 10);
             v += cell ? "-1e6 -2e6\n" : "-1e6 -1e6 -1e6 -1e6 -1e6\n";
           }
           return v;
         }() +
         "1 2 3 4\n2 3 4 5\n";
}

cmdtest::Outcome RunStress(const std::string& dir, const std::string& model) {
  cmdtest::WriteFile(dir + "/model.dat", model);
  const std::string lib =
      std::string(SABRE_LIB_DIR) + "/" + platform::LibraryFileName("SabrevaneCmd");
  cmdtest::WriteFile(dir + "/job.mcr",
                     "#!MC 1410\n$!LOADADDON \"" + lib +
                         "\"\n$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='stress, 90, 0, 0, "
                         "0, -1e-6, 1, 0, 0, 0, 0, 0, 0, 0, 0'\n");
  return cmdtest::RunJobInFolder(dir);
}

TEST(CellLocatedStress, ModelCheckRefusesItNamingVariableLocationAndZone) {
  const std::string dir = cmdtest::ScratchDir("e2e_cell_stress");
  const struct {
    const char* location;
    const char* message;
  } cases[] = {
      {"[4-9]=CELLCENTERED",
       "\"XX Stress\" is cell-centred in zone 1 (\"Step 1\"), but the stress components are read "
       "node by node: they must be node-located (average the cell values to the nodes first)."},
      {"[7]=CELLCENTERED",
       "The stress components have mixed locations in zone 1 (\"Step 1\"): \"XX Stress\" is "
       "node-located, \"XY Stress\" cell-centred. They are read node by node and must all be "
       "node-located."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    const cmdtest::Outcome r = RunStress(dir, TwoTets(c.location));
    EXPECT_EQ(r.status, minihost::RunStatus::CommandFailed) << r.out << r.err;
    EXPECT_EQ(r.out, std::string(c.message) + "\n");
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Error processing macro command"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir + "/out.dat"));  // nothing computed, nothing written
  }
}

TEST(CellLocatedStress, NodeLocatedStressRunsWhateverTheDisplacementsAre) {
  const std::string dir = cmdtest::ScratchDir("e2e_cell_disp");
  for (const char* location : {"", "[10-12]=CELLCENTERED"}) {
    SCOPED_TRACE(location);
    std::filesystem::remove(dir + "/out.dat");
    const cmdtest::Outcome r = RunStress(dir, TwoTets(location));
    ASSERT_EQ(r.status, minihost::RunStatus::Ok) << r.out << r.err;
    EXPECT_EQ(r.out, "stress\n");
    minihost::DataSet out;
    std::string error;
    ASSERT_TRUE(minihost::ReadDataFile(dir + "/out.dat", out, error)) << error;
    // Every component -1 MPa: the tensor -J (all ones) has eigenvalues -3, 0, 0; S1 is 3 MPa in
    // compression.
    EXPECT_NEAR(cmdtest::Value(out, "S1", 0, 4), 3, 1e-9);
  }
}

}  // namespace
