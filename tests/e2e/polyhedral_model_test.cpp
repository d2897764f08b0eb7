// End-to-end run of the built minihost on a polyhedral model written by hand: two unit cubes as
// FEPOLYHEDRON elements sharing the face x = 1, a cell-centred "Material ID" of 1 and 2, and
// three steps of a strike-slip Andersonian state (SHmax along the model X axis = east) whose
// magnitudes vary by node and step, so every result has a closed form.
#include "tests/e2e/polyhedral_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "minihost/datafile.h"
#include "tests/support/command_harness.h"

namespace {

using namespace bb2poly;

using cmdtest::Value;

// One macro runs the commands, and the results are compared with values recomputed from SH, Sh and
// SV at each node and step. The expectations rest on SH > SV > Sh, which holds throughout: SH - SV
// is 10 + 2s and SV - Sh is 10. A change of the model stresses has to keep that order, or S1, S2
// and S3 swap roles.
TEST(Blackbox2Polyhedra, EveryNodeCommandOnTwoPolyhedra) {
  const std::string dir = cmdtest::ScratchDir("e2e_poly");
  cmdtest::WriteFile(dir + "/model.dat", ModelText());
  // Friction and cohesion are 30 and 1 for element 1, 40 and 3 for element 2; the per-material FP
  // check at the end of the loop repeats these numbers.
  cmdtest::WriteFile(dir + "/mat.txt", "*FP\n1, 30, 1, 0\n2, 40, 3, 1\n");
  // Both fp commands write the variable FP, so the uniform result is saved to uniform.dat before
  // the per-material one replaces it.
  cmdtest::WriteFile(
      dir + "/job.mcr",
      "#!MC 1410\n$!LOADADDON \"SabrevaneCmd\"\n"
      "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='geo-coordinates, 90, 0, 0, 0, 1, 1, 1'\n"
      "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='stress, 90, 0, 0, 0, -1e-6, 1, 1, 1, 1, "
      "1, 1, 1, 1, 1'\n"
      "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='cfs, 90, 0, 0, 0, -1e-6, 45, 90, 180, 30, "
      "1, 0, 1, 1, 1, Step 1, Step 3'\n"
      "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='sdt, 90, 0, 0, 0, -1e-6, 45, 90, 30, 0, "
      "1, 1, 1, Step 1, Step 3'\n"
      "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='fp, -1e-6, 0, 30, 1, 0'\n"
      "$!WRITEDATASET \"" +
          dir +
          "/uniform.dat\"\n"
          "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='fp, -1e-6, 1, " +
          dir + "/mat.txt'\n");
  const cmdtest::Outcome r = cmdtest::RunJobInFolder(dir);
  ASSERT_EQ(r.status, minihost::RunStatus{}) << r.out << r.err;
  EXPECT_EQ(r.out,
            "geo-coordinates\nstress\ncfs\nfirst zone name: 'Step 1'\nsecond zone name: "
            "'Step 3'\nsdt\nfirst zone name: 'Step 1'\nsecond zone name: 'Step 3'\nfp\nfp\n"
            "input file: '" +
                dir + "/mat.txt'\n")
      << r.err;

  minihost::DataSet uni, out;
  std::string error;
  ASSERT_TRUE(minihost::ReadDataFile(dir + "/uniform.dat", uni, error)) << error;
  ASSERT_TRUE(minihost::ReadDataFile(dir + "/out.dat", out, error)) << error;
  ASSERT_EQ(out.zones.size(), 3u);
  const double mu30 = std::tan(3.141592653589793 / 6);
  const double d2r = 3.141592653589793 / 180;
  for (int s = 1; s <= 3; ++s) {
    const int z = s - 1;
    EXPECT_EQ(out.zones[z].type, ZoneType_FEPolyhedron);
    for (int k = 1; k <= 12; ++k) {
      const int n = k - 1;
      const double sh = SH(k, s), hm = Sh(k, s), sv = SV(k, s);
      SCOPED_TRACE("step " + std::to_string(s) + " node " + std::to_string(k));
      // With the X axis at azimuth 90, model Y is north and model X is east. V counts downwards,
      // so node 3 at z = 1 gets V = -1.
      EXPECT_NEAR(Value(out, "N Coordinate", z, n), kPos[n][1], 1e-12);
      EXPECT_NEAR(Value(out, "E Coordinate", z, n), kPos[n][0], 1e-12);
      EXPECT_NEAR(Value(out, "V Coordinate", z, n), -kPos[n][2], 1e-12);
      EXPECT_NEAR(Value(out, "S1", z, n), sh, 1e-9);
      EXPECT_NEAR(Value(out, "S2", z, n), sv, 1e-9);
      EXPECT_NEAR(Value(out, "S3", z, n), hm, 1e-9);
      EXPECT_NEAR(Value(out, "S1tr", z, n), 90, 1e-6);
      EXPECT_NEAR(Value(out, "S2pl", z, n), 90, 1e-6);
      EXPECT_NEAR(Value(out, "SHmax", z, n), sh, 1e-9);
      EXPECT_NEAR(Value(out, "Shmin", z, n), hm, 1e-9);
      EXPECT_NEAR(Value(out, "SV", z, n), sv, 1e-9);
      EXPECT_NEAR(Value(out, "SHazi", z, n), 90, 1e-6);
      // A principal axis has two opposite directions, so the sign of the component is left open.
      EXPECT_NEAR(std::fabs(Value(out, "SHx", z, n)), 1, 1e-9);
      const double R = (sv - hm) / (sh - hm);
      EXPECT_NEAR(Value(out, "(S2-S3)/(S1-S3)", z, n), R, 1e-12);
      // Node 1 of step 1 has SH = 33, SV = 21 and Sh = 11, so R = 10 / 22 = 0.4545 and RSR =
      // 1.5455.
      EXPECT_NEAR(Value(out, "RSR", z, n), 1.5 - (R - 0.5), 1e-12);  // strike-slip regime
      EXPECT_NEAR(Value(out, "0.5(SHmax-Shmin)/SV", z, n), 0.5 * (sh + hm) / sv, 1e-12);
      // Vertical plane striking N45E: normal at azimuth 315, 45 degrees from SHmax.
      const double sn = 0.5 * (sh + hm), tau = 0.5 * (sh - hm);
      // For node 1 of step 1, sn = 22 and tau = 11, so CFS = 11 - 22 * 0.5774 - 1 = -2.70; the
      // last term is the cohesion.
      const double cfs = tau - sn * mu30 - 1;  // rake 180 turns the strike shear positive
      EXPECT_NEAR(Value(out, "CFS", z, n), cfs, 1e-9);
      const double cfs1 = 0.5 * (SH(k, 1) - hm) - 0.5 * (SH(k, 1) + hm) * mu30 - 1;
      // In step 1 this evaluates the formulas for a step 0 that the model does not have, so the
      // value is used only from step 2 on.
      const double cfsPrev = 0.5 * (SH(k, s - 1) - hm) - 0.5 * (SH(k, s - 1) + hm) * mu30 - 1;
      if (s > 1) {
        EXPECT_NEAR(Value(out, "D_CFS_S", z, n), cfs - cfsPrev, 1e-9);
      }
      EXPECT_NEAR(Value(out, "D_CFS_C", z, n), s == 1 ? 0 : cfs - cfs1, 1e-9);
      const double st = tau / sn / mu30,
                   st1 = 0.5 * (SH(k, 1) - hm) / (0.5 * (SH(k, 1) + hm)) / mu30;
      EXPECT_NEAR(Value(out, "ST", z, n), st, 1e-9);
      // At 45 degrees the normal stress lies midway between S1 and S3, (33 - 22) / (33 - 11) =
      // 0.5, whatever the magnitudes. That is also why D_DT_C stays 0 over the steps.
      EXPECT_NEAR(Value(out, "DT", z, n), 0.5, 1e-9);
      // Rakes of 180 and -180 are the same direction.
      EXPECT_NEAR(std::fabs(Value(out, "ST_rake", z, n)), 180, 1e-6);
      EXPECT_NEAR(Value(out, "D_ST_C", z, n), s == 1 ? 0 : st - st1, 1e-9);
      EXPECT_NEAR(Value(out, "D_DT_C", z, n), 0, 1e-9);
      // Uniform fracture potential: friction 30, cohesion 1.
      const double fpu = tau / (1 * std::cos(30 * d2r) + std::sin(30 * d2r) * sn);
      EXPECT_NEAR(Value(uni, "FP", z, n), fpu, 1e-9);
      // Per material: nodes 1-4 in element 1, 9-12 in element 2, 5-8 in both (averaged).
      const double phi = k <= 4 ? 30 : k >= 9 ? 40 : 35;
      // At the shared nodes the parameters are averaged first, to 35 and 2, and FP follows from
      // them; the mean of two FP values would differ.
      const double c = k <= 4 ? 1 : k >= 9 ? 3 : 2;
      EXPECT_NEAR(Value(out, "FP", z, n),
                  tau / (c * std::cos(phi * d2r) + std::sin(phi * d2r) * sn), 1e-9);
    }
  }
}

}  // namespace
