// `minihost ui` on the hand-written polyhedral model: one full cycle of pages 3, 6 and 7
// (load, calculate) as a user would click it, the texts and states of the dump against the
// dialog tables, and the results written by the session.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "minihost/datafile.h"
#include "tests/e2e/polyhedral_model.h"
#include "tests/support/command_harness.h"

namespace {

using namespace bb2poly;

// The dump lines of one `dump`, keyed by "page.number".
std::map<std::string, std::string> DumpOf(const std::string& text, int which) {
  std::map<std::string, std::string> m;
  int seen = 0;
  for (const std::string& l : cmdtest::Lines(text)) {
    if (l.rfind("{\"page\": 1, \"number\": 1,", 0) == 0) ++seen;
    if (seen != which) continue;
    const size_t p = l.find("\"page\": "), n = l.find("\"number\": ");
    if (p == std::string::npos || n == std::string::npos) continue;
    m[std::to_string(std::stoi(l.substr(p + 8))) + "." +
      std::to_string(std::stoi(l.substr(n + 10)))] = l;
  }
  return m;
}

bool Has(const std::string& line, const std::string& part) {
  return line.find(part) != std::string::npos;
}

using cmdtest::Value;

TEST(Blackbox2Ui, PagesThreeSixSevenOnPolyhedra) {
  const std::string dir = cmdtest::ScratchDir("e2e_ui");
  cmdtest::WriteFile(dir + "/model.dat", ModelText(true, 100));
  cmdtest::WriteFile(dir + "/mat.txt", "*FP\n1, 30, 1, 0\n2, 40, 3, 1\n");
  // Two internal surfaces on the shared face x = 100 (same nodes, other node order).
  cmdtest::WriteFile(dir + "/a.txt",
                     "*NAME,SurfA\n*NODE\n50\n60\n70\n80\n*ELEMENT,TYPE=S4\n1, 50, 60, 70, 80\n");
  cmdtest::WriteFile(dir + "/b.txt",
                     "*NAME,SurfB\n*NODE\n80\n70\n60\n50\n*ELEMENT,TYPE=S4\n1, 50, 60, 70, 80\n");
  // A triangle on model nodes 5, 6, 7 and a polyline through nodes 1 and 7.
  cmdtest::WriteFile(dir + "/ext.txt",
                     "*NAME,Ext\n*NODE\n1, 100, 0, 0\n2, 100, 100, 0\n"
                     "3, 100, 100, 100\n*ELEMENT,TYPE=S3\n1, 1, 2, 3\n");
  cmdtest::WriteFile(dir + "/pl.txt", "*NAME,Line\n*NODE\n1, 0, 0, 0\n2, 100, 100, 100\n");
  cmdtest::WriteFile(dir + "/ui.txt", "home " + dir +
                                          "\nmenu Tools Sabrevane\npage 3\ntype 3.6 30\n"
                                          "type 3.11 -1\ntype 3.5 0\npress 3.8\nfile " +
                                          dir +
                                          "/mat.txt\npress 3.7\ndump\npress 3.9\npage 6\n"
                                          "toggle 6.6 on\nfile " +
                                          dir + "/a.txt\npress 6.4\npress 6.5\nfile " + dir +
                                          "/b.txt\npress 6.4\npress 6.5\nselect 6.9 1\n"
                                          "select 6.8 2\npress 6.3\npage 7\ntoggle 7.9 on\n"
                                          "toggle 7.8 on\nfile " +
                                          dir + "/ext.txt\npress 7.4\ndump\npress 7.5\nfile " +
                                          dir + "/pl.txt\npress 7.6\npress 7.7\ndump\nwrite " +
                                          dir + "/out.dat\nclose\n");
  const cmdtest::Outcome r =
      cmdtest::RunMinihost("ui '" + dir + "/ui.txt' --data '" + dir + "/model.dat'");
  ASSERT_EQ(r.status, minihost::RunStatus{}) << r.err;

  // After "Load parameters": only the file-based Calculate; fields show "%8.3f" of |value|.
  auto d1 = DumpOf(r.out, 1);
  EXPECT_TRUE(Has(d1["3.7"], "\"text\": \"Load parameters\", \"sensitive\": false")) << d1["3.7"];
  EXPECT_TRUE(Has(d1["3.8"], "\"text\": \"Calculate\", \"sensitive\": false")) << d1["3.8"];
  EXPECT_TRUE(Has(d1["3.9"], "\"text\": \"Calculate\", \"sensitive\": true")) << d1["3.9"];
  EXPECT_TRUE(Has(d1["3.11"], "\"text\": \"   1.000\"")) << d1["3.11"];
  EXPECT_TRUE(Has(d1["3.6"], "\"text\": \"  30.000\"")) << d1["3.6"];
  EXPECT_TRUE(Has(d1["3.1"], "\"Fracture potential (FP) for different fault plane parameters\""));
  EXPECT_TRUE(Has(d1["3.4"], "\"text\": \"Friction angle\"")) << d1["3.4"];
  EXPECT_TRUE(Has(d1["3.10"], "\"text\": \"Cohesion\"")) << d1["3.10"];
  // Page 7 loaded: only the surface Calculate.
  auto d2 = DumpOf(r.out, 2);
  EXPECT_TRUE(Has(d2["7.4"], "\"sensitive\": false")) << d2["7.4"];
  EXPECT_TRUE(Has(d2["7.5"], "\"text\": \"Calculate\", \"sensitive\": true")) << d2["7.5"];
  EXPECT_TRUE(Has(d2["7.6"], "\"sensitive\": false")) << d2["7.6"];
  EXPECT_TRUE(Has(d2["7.7"], "\"sensitive\": false")) << d2["7.7"];
  EXPECT_TRUE(Has(d2["7.16"], "\"text\": \"Cohesion   \"")) << d2["7.16"];
  // Page 6 after both surfaces: the lists hold them, slip Calculate offered.
  EXPECT_TRUE(Has(d2["6.8"], "\"items\": [\"SurfA\", \"SurfB\"]")) << d2["6.8"];
  EXPECT_TRUE(Has(d2["6.9"], "\"items\": [\"SurfA\", \"SurfB\"]")) << d2["6.9"];
  EXPECT_TRUE(Has(d2["6.3"], "\"sensitive\": true")) << d2["6.3"];
  EXPECT_TRUE(Has(d2["6.6"],
                  "\"Normal and shear stress (Normal  CStress, Shear CStress, Normal "
                  "Stress, Shear Stress)\""))
      << d2["6.6"];
  // After the polyline run both load buttons again, no Calculate.
  auto d3 = DumpOf(r.out, 3);
  EXPECT_TRUE(Has(d3["7.4"], "\"text\": \"Load geometry\", \"sensitive\": true")) << d3["7.4"];
  EXPECT_TRUE(Has(d3["7.6"], "\"text\": \"Load geometry\", \"sensitive\": true")) << d3["7.6"];
  EXPECT_TRUE(Has(d3["7.5"], "\"text\": \"Calculate\", \"sensitive\": false")) << d3["7.5"];
  EXPECT_TRUE(Has(d3["7.7"], "\"text\": \"Calculate\", \"sensitive\": false")) << d3["7.7"];

  minihost::DataSet out;
  std::string error;
  ASSERT_TRUE(minihost::ReadDataFile(dir + "/out.dat", out, error)) << error;
  ASSERT_EQ(out.zones.size(), 15u);  // 3 steps, 2 internal surfaces, the triangle, the line
  const double d2r = 3.141592653589793 / 180;
  for (int s = 1; s <= 3; ++s) {
    const int z = s - 1;
    for (int k = 1; k <= 12; ++k) {
      const double sn = 0.5 * (SH(k, s) + Sh(k, s)), tau = 0.5 * (SH(k, s) - Sh(k, s));
      const double phi = k <= 4 ? 30 : k >= 9 ? 40 : 35, c = k <= 4 ? 1 : k >= 9 ? 3 : 2;
      EXPECT_NEAR(Value(out, "FP", z, k - 1),
                  tau / (c * std::cos(phi * d2r) + std::sin(phi * d2r) * sn), 1e-9);
    }
    // Same face in both lists: no slip.
    const int ref = 6 + z;  // SurfB Step s
    EXPECT_EQ(out.zones[ref].name, "SurfB Step " + std::to_string(s));
    EXPECT_NEAR(Value(out, "Dip Slip", ref, 0), 0, 1e-12);
    EXPECT_NEAR(Value(out, "Slip Rake", ref, 0), 0, 1e-12);
    // Internal surface on x = 100: sigma_n = mean XX of nodes 5..8, no shear.
    const int surfA = 3 + z;
    double mean = 0;
    for (int k = 5; k <= 8; ++k) mean += SH(k, s) / 4;
    EXPECT_NEAR(Value(out, "Normal Stress", surfA, 0), mean, 1e-9);
    EXPECT_NEAR(Value(out, "Shear Stress", surfA, 0), 0, 1e-6);
    // Triangle on nodes 5, 6, 7: their mean XX, Coulomb with friction 30, cohesion 10.
    const int ext = 9 + z;
    EXPECT_EQ(out.zones[ext].name, "Ext Step " + std::to_string(s));
    const double tri = (SH(5, s) + SH(6, s) + SH(7, s)) / 3;
    EXPECT_NEAR(Value(out, "Normal Stress", ext, 0), tri, 1e-6);
    EXPECT_NEAR(Value(out, "Coulomb_FS", ext, 0), -tri * std::tan(30 * d2r) - 10, 1e-4);
    const int line = 12 + z;
    EXPECT_NEAR(Value(out, "XX Stress", line, 1), -SH(7, s) * 1e6, 1e-3);
  }
}

}  // namespace
