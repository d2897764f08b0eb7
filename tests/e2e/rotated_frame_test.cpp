// End-to-end run of the built minihost on a model unlike the demo: tetrahedra, Z pointing down
// with the X axis at azimuth 30, lower-case variable names, POINT packing with Fortran-style
// numbers and a foreign triangle zone between the two steps. The stress state is Andersonian
// with SHmax along the model X axis, so every attribute has a closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "minihost/datafile.h"
#include "tests/support/command_harness.h"

namespace {

const double kNodes[4][3] = {{0, 0, 100}, {100, 0, 100}, {0, 100, 100}, {0, 0, 200}};

std::string ModelText() {
  std::string t =
      "TITLE=\"tet, Z down\"\nVARIABLES = \"x\" \"y\" \"z\" \"xx stress\" \"yy stress\" "
      "\"zz stress\" \"xy stress\" \"yz stress\" \"zx stress\" \"x displacement\" "
      "\"y displacement\" \"z displacement\"\n";
  for (int step = 1; step <= 2; ++step) {
    t += "ZONE T=\"Step " + std::to_string(step) +
         "\", ZONETYPE=FETETRAHEDRON, NODES=4, ELEMENTS=1, DATAPACKING=POINT, STRANDID=1, "
         "SOLUTIONTIME=" +
         std::to_string(step) + "\n";
    for (const auto& p : kNodes) {
      // Pascal, tension positive: SHmax 30 MPa along X, Shmin 10 MPa along Y, SV 20 MPa.
      t += std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) +
           " -3.0D+07 -1.0D+07 -2.0d7 0.0 0.0 0.0 0.5D-01 0.0 0.0\n";
    }
    t += "1 2 3 4\n";
    if (step == 1) {
      t += "ZONE T=\"Skin\", ZONETYPE=FETRIANGLE, NODES=3, ELEMENTS=1, DATAPACKING=POINT\n";
      for (int n = 0; n < 3; ++n) t += "1 2 3 4 5 6 7 8 9 10 11 12\n";
      t += "1 2 3\n";
    }
  }
  return t;
}

using cmdtest::Value;

TEST(BlackboxFrames, AndersonianStateOnTetrahedraWithZDown) {
  const std::string dir = cmdtest::ScratchDir("e2e_frames");
  cmdtest::WriteFile(dir + "/model.dat", ModelText());
  cmdtest::WriteFile(dir + "/job.mcr",
                     "#!MC 1410\n$!LOADADDON \"SabrevaneCmd\"\n"
                     "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='geo-coordinates, 30, 0, "
                     "120, 0, 1, 1, 1'\n"
                     "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='stress, 30, 0, 120, 0, "
                     "-1e-6, 1, 1, 1, 1, 1, 1, 1, 1, 1'\n");
  const cmdtest::Outcome r = cmdtest::RunJobInFolder(dir);
  ASSERT_EQ(r.out, "geo-coordinates\nstress\n") << r.err;

  minihost::DataSet model, out;
  std::string error;
  ASSERT_TRUE(minihost::ReadDataFile(dir + "/model.dat", model, error)) << error;
  ASSERT_TRUE(minihost::ReadDataFile(dir + "/out.dat", out, error)) << error;
  ASSERT_EQ(out.zones.size(), 3u);
  const double pi = 3.141592653589793;
  for (int zone : {0, 2}) {
    for (int k = 0; k < 4; ++k) {
      // Model variables untouched, bit for bit.
      for (size_t v = 0; v < model.varNames.size(); ++v)
        EXPECT_EQ(model.zones[zone].vars[v].data->values[k],
                  out.zones[zone].vars[v].data->values[k]);
      const double x = kNodes[k][0], y = kNodes[k][1], z = kNodes[k][2];
      // X at azimuth 30, Y at azimuth 120, Z down.
      EXPECT_NEAR(Value(out, "N Coordinate", zone, k),
                  x * std::cos(pi / 6) + y * std::cos(2 * pi / 3), 1e-9);
      EXPECT_NEAR(Value(out, "E Coordinate", zone, k),
                  x * std::sin(pi / 6) + y * std::sin(2 * pi / 3), 1e-9);
      EXPECT_NEAR(Value(out, "V Coordinate", zone, k), z, 1e-9);

      EXPECT_NEAR(Value(out, "SHmax", zone, k), 30, 1e-9);
      EXPECT_NEAR(Value(out, "Shmin", zone, k), 10, 1e-9);
      EXPECT_NEAR(Value(out, "SV", zone, k), 20, 1e-9);
      EXPECT_NEAR(Value(out, "SHazi", zone, k), 30, 1e-7);
      EXPECT_NEAR(Value(out, "SHx", zone, k), 1, 1e-9);
      EXPECT_NEAR(Value(out, "SHy", zone, k), 0, 1e-9);
      EXPECT_NEAR(Value(out, "SHz", zone, k), 0, 1e-9);
      EXPECT_NEAR(Value(out, "S1tr", zone, k), 30, 1e-7);
      EXPECT_NEAR(Value(out, "S1pl", zone, k), 0, 1e-7);
      EXPECT_NEAR(Value(out, "S2pl", zone, k), 90, 1e-7);
      EXPECT_NEAR(Value(out, "S3tr", zone, k), 120, 1e-7);
      EXPECT_NEAR(Value(out, "(S2-S3)/(S1-S3)", zone, k), 0.5, 1e-12);
      // Strike-slip regime: Shmin <= SV <= SHmax, RSR = 1.5 - (R - 0.5).
      EXPECT_NEAR(Value(out, "RSR", zone, k), 1.5, 1e-12);
      EXPECT_NEAR(Value(out, "0.5(SHmax-Shmin)/SV", zone, k), 1.0, 1e-12);  // half the sum
    }
  }
  // The foreign zone is not a step: nothing is computed there.
  EXPECT_EQ(Value(out, "SHmax", 1, 0), 0.0);
}

}  // namespace
