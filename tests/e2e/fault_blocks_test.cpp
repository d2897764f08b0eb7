// End-to-end runs of the built minihost on a two-block brick model written by hand around a
// fault plane of strike 0 (north) and dip 60 (to the east), laid out in geo components and
// turned into model components by the axes of each case. Each block carries its own 3 x 3 grid
// of nodes on the plane; the moving block is translated by s * (2 down-dip + 1 along strike) in
// step s on top of a node-varying displacement shared by both blocks, so the slip, its split and
// the stresses on the plane all have closed forms.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "minihost/datafile.h"
#include "tests/support/command_harness.h"

namespace {

using Vec = std::array<double, 3>;

const double kPi = 3.141592653589793;
const Vec kStrike = {1, 0, 0};                   // north
const Vec kDown = {0, 0.5, 0.8660254037844386};  // down-dip, plunge 60 to the east
const Vec kOrigin = {0, 0, 500};                 // 500 m deep

Vec Add(Vec a, Vec b, double f = 1) {
  return {a[0] + f * b[0], a[1] + f * b[1], a[2] + f * b[2]};
}
double Dot(Vec a, Vec b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec Cross(Vec a, Vec b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Model axes as geo unit vectors (north, east, down): the frame of the axes given to commands.
// Largest and smallest eigenvalue of the symmetric tensor m (scaled by -1e-6), closed form.
void Extremes(const std::array<double, 6>& m, double* l1, double* l3) {
  const double a = -1e-6 * m[0], b = -1e-6 * m[1], c = -1e-6 * m[2];
  const double d = -1e-6 * m[3], e = -1e-6 * m[4], f = -1e-6 * m[5];
  const double q = (a + b + c) / 3;
  const double p2 =
      (a - q) * (a - q) + (b - q) * (b - q) + (c - q) * (c - q) + 2 * (d * d + e * e + f * f);
  const double p = std::sqrt(p2 / 6);
  // det((S - qI) / p) / 2 = cos(3 phi)
  const double A = (a - q) / p, B = (b - q) / p, C = (c - q) / p, D = d / p, E = e / p, F = f / p;
  const double det = A * (B * C - E * E) - D * (D * C - E * F) + F * (D * E - B * F);
  const double phi = std::acos(std::max(-1.0, std::min(1.0, det / 2))) / 3;
  *l1 = q + 2 * p * std::cos(phi);
  *l3 = q + 2 * p * std::cos(phi + 2 * kPi / 3);
}

struct Frame {
  std::string axes;  // "trend X, plunge X, trend Y, plunge Y"
  Vec x, y, z;
  Vec ToModel(Vec g) const { return {Dot(x, g), Dot(y, g), Dot(z, g)}; }
};
Frame DefaultAxes() {
  return {"90, 0, 0, 0", {0, 1, 0}, {1, 0, 0}, {0, 0, -1}};
}
Frame ZDownAxes() {  // X at azimuth 30, Y at azimuth 120, so Z points down
  const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
  return {"30, 0, 120, 0", {c, s, 0}, {-s, c, 0}, {0, 0, 1}};
}

// Node (a, b) of a block grid, geo components: undeformed position and shared displacement.
Vec GridPos(int a, int b) {
  return Add(Add(kOrigin, kStrike, 100.0 * a), kDown, 100.0 * b);
}
Vec SharedDisp(int a, int b) {
  return {0.5 * a - 0.2 * b, 0.3 * b + 0.1, 0.4 * (a + b) - 0.7};
}
Vec Translation(int step) {
  return Add({0, 0, 0}, Add(kStrike, kDown, 2), step);
}

// Model stress (pascal, tension positive) at grid node (a, b): XX, YY, ZZ, XY, YZ, ZX.
std::array<double, 6> NodeStress(int a, int b, int step) {
  const double f = 1e6;
  return {-(30 + a + step) * f, -(12 + 2 * b) * f, -(21 + a * b) * f,
          -(3 + a) * f,         1.5 * b * f,       -0.5 * step * f};
}

// Contact output at grid node (a, b), pascal.
double Tx(int a, int) {
  return (1 + a) * 1e6;
}
double Ty(int, int b) {
  return (2 - b) * 0.5e6;
}
double Pc(int a, int b) {
  return -(5 + a + 2 * b) * 1e6;
}

const int kSteps = 2;
// Model nodes: the moving block's nine first (user IDs 201..209), then the reference block's
// (user IDs 101..109), rows of the grid from the deepest up, so positions differ from user IDs.

std::string ModelText(const Frame& fr, const std::vector<std::string>& contactNames) {
  std::string t =
      "TITLE=\"two blocks\"\nVARIABLES = \"X\" \"Y\" \"Z\" \"Node UserID\" "
      "\"X Displacement\" \"Y Displacement\" \"Z Displacement\" \"XX Stress\" "
      "\"YY Stress\" \"ZZ Stress\" \"XY Stress\" \"YZ Stress\" \"ZX Stress\"";
  for (const std::string& n : contactNames) t += " \"" + n + "\"";
  t += "\n";
  char buf[64];
  for (int s = 1; s <= kSteps; ++s) {
    t += "ZONE T=\"Step " + std::to_string(s) +
         "\", ZONETYPE=FEBRICK, NODES=18, ELEMENTS=2, DATAPACKING=POINT, SOLUTIONTIME=" +
         std::to_string(s) + "\n";
    for (int n = 0; n < 18; ++n) {
      const bool moving = n < 9;
      const int a = (n % 9) % 3, b = 2 - (n % 9) / 3;
      Vec disp = SharedDisp(a, b);
      if (moving) disp = Add(disp, Translation(s));
      const Vec x = fr.ToModel(Add(GridPos(a, b), disp)), u = fr.ToModel(disp);
      const auto st = NodeStress(a, b, s);
      const int id = (moving ? 201 : 101) + 3 * b + a;
      for (double v : {x[0], x[1], x[2], double(id), u[0], u[1], u[2], st[0], st[1], st[2], st[3],
                       st[4], st[5]}) {
        std::snprintf(buf, sizeof buf, "%.17g ", v);
        t += buf;
      }
      for (const std::string& nm : contactNames) {
        const double v = nm.find('X') != std::string::npos   ? Tx(a, b)
                         : nm.find('Y') != std::string::npos ? Ty(a, b)
                                                             : Pc(a, b);
        std::snprintf(buf, sizeof buf, "%.17g ", v);
        t += buf;
      }
      t += "\n";
    }
    t += "1 2 3 4 5 6 7 8\n10 11 12 13 14 15 16 17\n";
  }
  return t;
}

// Internal surface of a block: its nine user IDs and four quadrilaterals whose first three
// nodes run along strike, then down-dip, so (P2 - P1) x (P3 - P1) is strike x down-dip.
std::string BlockFile(const std::string& name, int base) {
  std::string t = "*NAME," + name + "\n*NODE\n";
  for (int id : {4, 0, 8, 2, 6, 1, 3, 5, 7}) t += std::to_string(base + id) + "\n";  // any order
  t += "*ELEMENT,TYPE=S4\n";
  int e = 1;
  for (int b = 0; b < 2; ++b)
    for (int a = 0; a < 2; ++a) {
      const int n0 = base + 3 * b + a;
      t += std::to_string(e++) + ", " + std::to_string(n0) + ", " + std::to_string(n0 + 1) + ", " +
           std::to_string(n0 + 4) + ", " + std::to_string(n0 + 3) + "\n";
    }
  return t + "**\n";
}

using cmdtest::Value;
int ZoneByName(const minihost::DataSet& d, const std::string& name) {
  for (size_t z = 0; z < d.zones.size(); ++z)
    if (d.zones[z].name == name) return int(z);
  ADD_FAILURE() << "no zone " << name;
  return -1;
}

// Normal and shear stress of the mean model tensor m (scaled by -1e-6) on plane normal n.
void OnPlane(const std::array<double, 6>& m, Vec n, double* sn, double* tau) {
  const double l = std::sqrt(Dot(n, n));
  for (double& c : n) c /= l;
  const double S[3][3] = {{m[0], m[3], m[5]}, {m[3], m[1], m[4]}, {m[5], m[4], m[2]}};
  Vec t{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[i] += -1e-6 * S[i][j] * n[j];
  *sn = Dot(n, t);
  *tau = std::sqrt(std::max(0.0, Dot(t, t) - *sn * *sn));
}

class Blackbox2Slip : public ::testing::TestWithParam<int> {};

// Both blocks through "intsurface", then "intsurfaceslip" in the geo frame of the axes that the
// last command before it gave: slip = the translation, dip 2s, strike s, rake -63.43 degrees.
TEST_P(Blackbox2Slip, TranslatedBlockGivesItsTranslationAsSlip) {
  const Frame fr = GetParam() == 0 ? DefaultAxes() : ZDownAxes();
  const std::string dir = cmdtest::ScratchDir("e2e_slip" + std::to_string(GetParam()));
  cmdtest::WriteFile(dir + "/model.dat", ModelText(fr, {"X Contact Traction", "Y Contact Traction",
                                                        "Contact Pressure"}));
  cmdtest::WriteFile(dir + "/ref.txt", BlockFile("Ref block", 101));
  cmdtest::WriteFile(dir + "/mov.txt", BlockFile("Mov block", 201));
  cmdtest::WriteFile(
      dir + "/job.mcr",
      "#!MC 1410\n$!LOADADDON \"SabrevaneCmd\"\n"
      "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='intsurface, -1e-6, 1, " +
          dir +
          "/ref.txt'\n"
          "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='intsurface, -1e-6, 0, " +
          dir +
          "/mov.txt'\n"
          "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='geo-coordinates, " +
          fr.axes +
          ", 0, 0, 0'\n"
          "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='intsurfaceslip, -1e-6, 1, Mov block, "
          "Ref block'\n");
  const cmdtest::Outcome r = cmdtest::RunJobInFolder(dir);
  ASSERT_EQ(r.status, minihost::RunStatus{}) << r.out << r.err;
  minihost::DataSet out;
  std::string error;
  ASSERT_TRUE(minihost::ReadDataFile(dir + "/out.dat", out, error)) << error;
  EXPECT_EQ(out.FindVar("X Disp"), -1);
  for (const auto& zone : out.zones) EXPECT_TRUE(zone.name != "move" && zone.name != "ref");
  EXPECT_EQ(out.zones.size(), 2u + 2 * kSteps);
  const double rake = -std::acos(1 / std::sqrt(5.0)) * 180 / kPi;
  for (int s = 1; s <= kSteps; ++s) {
    const int z = ZoneByName(out, "Ref block Step " + std::to_string(s));
    ASSERT_GE(z, 0);
    EXPECT_EQ(out.zones[z].type, ZoneType_FEQuad);
    const Vec slip = fr.ToModel(Translation(s));
    for (int e = 0; e < 4; ++e) {
      SCOPED_TRACE("step " + std::to_string(s) + " element " + std::to_string(e + 1));
      EXPECT_NEAR(Value(out, "X Slip", z, e), slip[0], 1e-9);
      EXPECT_NEAR(Value(out, "Y Slip", z, e), slip[1], 1e-9);
      EXPECT_NEAR(Value(out, "Z Slip", z, e), slip[2], 1e-9);
      EXPECT_NEAR(Value(out, "Dip Slip", z, e), 2.0 * s, 1e-9);
      EXPECT_NEAR(Value(out, "Strike Slip", z, e), 1.0 * s, 1e-9);
      EXPECT_NEAR(Value(out, "Slip Rake", z, e), rake, 1e-7);
      // Contact stresses: means over the element's four nodes with |scale|.
      const int a0 = e % 2, b0 = e / 2;
      double p = 0, sh = 0;
      std::array<double, 6> mean{};
      for (auto [a, b] : {std::pair{a0, b0}, {a0 + 1, b0}, {a0 + 1, b0 + 1}, {a0, b0 + 1}}) {
        p += Pc(a, b) * 1e-6 / 4;
        sh += std::hypot(Tx(a, b), Ty(a, b)) * 1e-6 / 4;
        const auto st = NodeStress(a, b, s);
        for (int c = 0; c < 6; ++c) mean[c] += st[c] / 4;
      }
      EXPECT_NEAR(Value(out, "Normal CStress", z, e), p, 1e-9);
      EXPECT_NEAR(Value(out, "Shear CStress", z, e), sh, 1e-9);
      // Plane from the undeformed grid, normal strike x down-dip.
      double sn, tau;
      OnPlane(mean, fr.ToModel(Cross(kStrike, kDown)), &sn, &tau);
      EXPECT_NEAR(Value(out, "Normal Stress", z, e), sn, 1e-8);
      EXPECT_NEAR(Value(out, "Shear Stress", z, e), tau, 1e-8);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Axes, Blackbox2Slip, ::testing::Values(0, 1));

// Triangles of the reference grid in coordinate mode at the undeformed positions for the plot
// scaling factor k: the model's X minus k times its displacement.
std::string TriangleFile(const Frame& fr, double k) {
  std::string t = "*NAME,Patch\n*NODE\n";
  char buf[160];
  for (int b = 0; b < 3; ++b)
    for (int a = 0; a < 3; ++a) {
      const Vec q = fr.ToModel(Add(GridPos(a, b), SharedDisp(a, b), 1 - k));
      std::snprintf(buf, sizeof buf, "%d, %.17g, %.17g, %.17g\n", 700 + 3 * b + a, q[0], q[1],
                    q[2]);
      t += buf;
    }
  t += "*ELEMENT,TYPE=S3\n";
  int e = 1;
  for (int b = 0; b < 2; ++b)
    for (int a = 0; a < 2; ++a) {
      const int n0 = 700 + 3 * b + a;
      for (auto tri : {std::array<int, 3>{n0, n0 + 1, n0 + 4}, {n0, n0 + 4, n0 + 3}})
        t += std::to_string(e++) + ", " + std::to_string(tri[0]) + ", " + std::to_string(tri[1]) +
             ", " + std::to_string(tri[2]) + "\n";
    }
  return t + "**\n";
}

std::string PolylineFile(const Frame& fr, double k) {
  std::string t = "*NAME,Well\n*NODE\n";
  char buf[160];
  for (int a = 0; a < 3; ++a) {
    const Vec q = fr.ToModel(Add(GridPos(a, 2 - a), SharedDisp(a, 2 - a), 1 - k));
    std::snprintf(buf, sizeof buf, "%d, %.17g, %.17g, %.17g\n", 900 + a, q[0], q[1], q[2]);
    t += buf;
  }
  return t + "**\n";
}

// External surface and polyline with a plot scaling factor of 0.5: nodes placed where reference
// nodes of the model lie once it is moved back by 0.5 x displacement take their values exactly,
// the zones end at file + 0.5 x displacement, the plane stresses use the file's triangles, and
// the model's own coordinates come back bit for bit.
TEST(Blackbox2ExtSurface, DeformScaleOneHalf) {
  const Frame fr = DefaultAxes();
  const double k = 0.5;
  const std::string dir = cmdtest::ScratchDir("e2e_ext");
  cmdtest::WriteFile(dir + "/model.dat", ModelText(fr, {}));
  cmdtest::WriteFile(dir + "/patch.txt", TriangleFile(fr, k));
  cmdtest::WriteFile(dir + "/well.txt", PolylineFile(fr, k));
  cmdtest::WriteFile(
      dir + "/job.mcr",
      "#!MC 1410\n$!LOADADDON \"SabrevaneCmd\"\n"
      "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='extsurface, -1e-6, 0.5, 1, 1, 1, 30, 2, "
      "4, " +
          dir +
          "/patch.txt'\n"
          "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='extpolyline, -1e-6, 0.5, " +
          dir + "/well.txt'\n");
  const cmdtest::Outcome r = cmdtest::RunJobInFolder(dir);
  ASSERT_EQ(r.status, minihost::RunStatus{}) << r.out << r.err;
  minihost::DataSet model, out;
  std::string error;
  ASSERT_TRUE(minihost::ReadDataFile(dir + "/model.dat", model, error)) << error;
  ASSERT_TRUE(minihost::ReadDataFile(dir + "/out.dat", out, error)) << error;
  for (int z = 0; z < kSteps; ++z)
    for (int n = 0; n < 18; ++n)
      for (const char* c : {"X", "Y", "Z"}) EXPECT_EQ(Value(model, c, z, n), Value(out, c, z, n));
  const double mu = std::tan(kPi / 6);
  for (int s = 1; s <= kSteps; ++s) {
    const int z = ZoneByName(out, "Patch Step " + std::to_string(s));
    ASSERT_GE(z, 0);
    EXPECT_EQ(out.zones[z].type, ZoneType_FETriangle);
    for (int b = 0; b < 3; ++b)
      for (int a = 0; a < 3; ++a) {
        const int n = 3 * b + a;
        SCOPED_TRACE("step " + std::to_string(s) + " node " + std::to_string(n + 1));
        const Vec u = fr.ToModel(SharedDisp(a, b));
        const Vec x = fr.ToModel(Add(GridPos(a, b), SharedDisp(a, b)));
        EXPECT_NEAR(Value(out, "X Displacement", z, n), u[0], 1e-9);
        EXPECT_NEAR(Value(out, "Z Displacement", z, n), u[2], 1e-9);
        EXPECT_NEAR(Value(out, "X", z, n), x[0], 1e-9);
        EXPECT_NEAR(Value(out, "Y", z, n), x[1], 1e-9);
        EXPECT_NEAR(Value(out, "Z", z, n), x[2], 1e-9);
        EXPECT_NEAR(Value(out, "XY Stress", z, n), NodeStress(a, b, s)[3], 1e-3);
        EXPECT_NEAR(Value(out, "Node UserID", z, n), 101 + n, 1e-9);
      }
    int e = 0;
    for (int b = 0; b < 2; ++b)
      for (int a = 0; a < 2; ++a)
        for (int half = 0; half < 2; ++half, ++e) {
          SCOPED_TRACE("step " + std::to_string(s) + " triangle " + std::to_string(e + 1));
          const std::array<std::pair<int, int>, 3> tri =
              half == 0 ? std::array<std::pair<int, int>, 3>{{{a, b}, {a + 1, b}, {a + 1, b + 1}}}
                        : std::array<std::pair<int, int>, 3>{{{a, b}, {a + 1, b + 1}, {a, b + 1}}};
          std::array<double, 6> mean{};
          Vec q[3];
          for (int i = 0; i < 3; ++i) {
            const auto st = NodeStress(tri[i].first, tri[i].second, s);
            for (int c = 0; c < 6; ++c) mean[c] += st[c] / 3;
            q[i] = fr.ToModel(Add(GridPos(tri[i].first, tri[i].second),
                                  SharedDisp(tri[i].first, tri[i].second), 1 - k));
          }
          double sn, tau;
          OnPlane(mean, Cross(Add(q[1], q[0], -1), Add(q[2], q[0], -1)), &sn, &tau);
          EXPECT_NEAR(Value(out, "Normal Stress", z, e), sn, 1e-8);
          EXPECT_NEAR(Value(out, "Shear Stress", z, e), tau, 1e-8);
          EXPECT_NEAR(Value(out, "Slip_T", z, e), (tau - 2) / sn / mu, 1e-9);
          EXPECT_NEAR(Value(out, "Coulomb_FS", z, e), tau - sn * mu - 2, 1e-8);
          double l1, l3;
          Extremes(mean, &l1, &l3);
          EXPECT_NEAR(Value(out, "Dilation_T", z, e), (l1 - sn) / (l1 - l3), 1e-7);
        }
    const int w = ZoneByName(out, "Well Step " + std::to_string(s));
    ASSERT_GE(w, 0);
    EXPECT_EQ(out.zones[w].type, ZoneType_FELineSeg);
    for (int a = 0; a < 3; ++a) {
      const Vec x = fr.ToModel(Add(GridPos(a, 2 - a), SharedDisp(a, 2 - a)));
      EXPECT_NEAR(Value(out, "X", w, a), x[0], 1e-9);
      EXPECT_NEAR(Value(out, "Z", w, a), x[2], 1e-9);
      EXPECT_NEAR(Value(out, "ZZ Stress", w, a), NodeStress(a, 2 - a, s)[2], 1e-3);
    }
  }
}

}  // namespace

namespace {

// Contact output under the primary names: both contact stresses; without the pressure the
// information message (a console line of the command add-on) and only the plane stresses.
TEST(Blackbox2Contact, PrimaryNamesAndAMissingPressure) {
  const Frame fr = DefaultAxes();
  for (bool withPressure : {true, false}) {
    SCOPED_TRACE(withPressure ? "with pressure" : "without pressure");
    std::vector<std::string> names = {"Contact, X Component Traction",
                                      "Contact, Y Component Traction"};
    if (withPressure) names.push_back("Contact Pressure");
    const std::string dir = cmdtest::ScratchDir("e2e_contact" + std::to_string(withPressure));
    cmdtest::WriteFile(dir + "/model.dat", ModelText(fr, names));
    cmdtest::WriteFile(dir + "/ref.txt", BlockFile("Ref block", 101));
    cmdtest::WriteFile(dir + "/job.mcr",
                       "#!MC 1410\n$!LOADADDON \"SabrevaneCmd\"\n"
                       "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='intsurface, -2e-6, 1, " +
                           dir + "/ref.txt'\n");
    const cmdtest::Outcome r = cmdtest::RunJobInFolder(dir);
    ASSERT_EQ(r.status, minihost::RunStatus{}) << r.out << r.err;
    const std::string echo = "intsurface\ninput file: '" + dir + "/ref.txt'\n";
    EXPECT_EQ(r.out, withPressure ? echo
                                  : echo +
                                        "Some contact stress data are missing. Only Shear "
                                        "Stress and Normal Stress will be created.\n");
    minihost::DataSet out;
    std::string error;
    ASSERT_TRUE(minihost::ReadDataFile(dir + "/out.dat", out, error)) << error;
    EXPECT_GE(out.FindVar("Normal Stress"), 0);
    if (!withPressure) {
      EXPECT_EQ(out.FindVar("Normal CStress"), -1);
      EXPECT_EQ(out.FindVar("Shear CStress"), -1);
      continue;
    }
    for (int s = 1; s <= kSteps; ++s) {
      const int z = ZoneByName(out, "Ref block Step " + std::to_string(s));
      ASSERT_GE(z, 0);
      for (int e = 0; e < 4; ++e) {
        const int a0 = e % 2, b0 = e / 2;
        double p = 0, sh = 0;
        for (auto [a, b] : {std::pair{a0, b0}, {a0 + 1, b0}, {a0 + 1, b0 + 1}, {a0, b0 + 1}}) {
          p += Pc(a, b) * 2e-6 / 4;  // |scale|: the sign of the contact output stays
          sh += std::hypot(Tx(a, b), Ty(a, b)) * 2e-6 / 4;
        }
        EXPECT_NEAR(Value(out, "Normal CStress", z, e), p, 1e-9);
        EXPECT_NEAR(Value(out, "Shear CStress", z, e), sh, 1e-9);
      }
    }
  }
}

}  // namespace

namespace {

// Stress attributes computed on the model in a Z-down frame are recomputed on the surface zone
// in the frame as last built; where surface nodes sit on reference nodes of the undeformed
// model they equal the model's own values at those nodes.
TEST(Blackbox2ExtSurface, AttributesRecomputedInTheLastFrame) {
  const Frame fr = ZDownAxes();
  const double k = 0.25;
  const std::string dir = cmdtest::ScratchDir("e2e_attr");
  cmdtest::WriteFile(dir + "/model.dat", ModelText(fr, {}));
  cmdtest::WriteFile(dir + "/patch.txt", TriangleFile(fr, k));
  cmdtest::WriteFile(dir + "/job.mcr",
                     "#!MC 1410\n$!LOADADDON \"SabrevaneCmd\"\n"
                     "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='stress, " +
                         fr.axes +
                         ", -1e-6, 1, 1, 1, 1, 1, 1, 1, 1, 0'\n"
                         "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='extsurface, -1e-6, "
                         "0.25, 0, 0, 0, " +
                         dir + "/patch.txt'\n");
  const cmdtest::Outcome r = cmdtest::RunJobInFolder(dir);
  ASSERT_EQ(r.status, minihost::RunStatus{}) << r.out << r.err;
  minihost::DataSet out;
  std::string error;
  ASSERT_TRUE(minihost::ReadDataFile(dir + "/out.dat", out, error)) << error;
  EXPECT_EQ(out.FindVar("Normal Stress"), -1);
  for (int s = 1; s <= kSteps; ++s) {
    const int z = ZoneByName(out, "Patch Step " + std::to_string(s));
    ASSERT_GE(z, 0);
    for (int n = 0; n < 9; ++n) {
      const int a = n % 3, b = n / 3;
      const int model = 9 + 3 * (2 - b) + a;  // reference node (a, b) in the model zone
      SCOPED_TRACE("step " + std::to_string(s) + " node " + std::to_string(n + 1));
      for (const char* v :
           {"S1", "S1tr", "S1pl", "S2", "S3", "S3tr", "(S1+S2+S3)/3", "S1-S3", "(S2-S3)/(S1-S3)",
            "RSR", "SHmax", "SHazi", "Shmin", "SV", "SHx", "SHy", "SHz", "SHmax-Shmin"})
        EXPECT_NEAR(Value(out, v, z, n), Value(out, v, s - 1, model), 1e-6) << v;
      // Model Z points down: SV is the scaled ZZ of the node.
      EXPECT_NEAR(Value(out, "SV", z, n), -1e-6 * NodeStress(a, b, s)[2], 1e-9);
    }
  }
}

}  // namespace
