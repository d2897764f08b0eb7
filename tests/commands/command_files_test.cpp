// The arguments of the commands that read input files, on one brick of uniform stress whose
// results have closed forms: tvd, fp with a material file, intsurface, intsurfaceslip,
// extsurface (optional strength arguments after its switches) and extpolyline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "minihost/datafile.h"
#include "minihost/host_state.h"
#include "tests/support/command_harness.h"
#include "tests/support/model_builder.h"

using namespace minihost;
using cmdtest::Lines;
using cmdtest::RunCommands;
using cmdtest::WriteFile;

namespace {

constexpr double kPi = 3.141592653589793;
// Pascal, tension positive: XX, YY, ZZ, XY, YZ, ZX. Step s carries s times this.
const double kStress[6] = {-10e6, -20e6, -30e6, -5e6, -4e6, -3e6};

// One brick, x 1..2, y 2..3, z 3..4, in two steps. Node n (0-based) sits at
// (1 + (n & 1), 2 + (n >> 1 & 1), 3 + (n >> 2)) and has the user ID 101 + n. The displacement
// of a node is disp(x, y, z); the stored coordinates carry it once.
void MakeBrick(void (*disp)(const double p[3], double d[3])) {
  DataSet& d = Host().data;
  std::vector<std::string> vars = StandardModelVariables();
  vars.push_back("Node UserID");
  vars.push_back("Material ID");
  DeclareVariables(d, vars);
  BrickGrid g = MakeBrickGrid(1, 1, 1, 1, 2, 3, 1);
  const char* stress[6] = {"XX Stress", "YY Stress", "ZZ Stress",
                           "XY Stress", "YZ Stress", "ZX Stress"};
  for (int s = 1; s <= 2; ++s) {
    const int32_t z = AppendZone(d, "Step " + std::to_string(s), ZoneType_FEBrick, g.numNodes, 8,
                                 g.conn, 1, s, {"Material ID"});
    for (int64_t k = 0; k < g.numNodes; ++k) {
      double u[3];
      disp(&g.xyz[k * 3], u);
      for (int c = 0; c < 3; ++c) {
        FieldValues(d, z, std::string(1, "XYZ"[c]))[k] = g.xyz[k * 3 + c] + u[c];
        FieldValues(d, z, std::string(1, "XYZ"[c]) + " Displacement")[k] = u[c];
      }
      FieldValues(d, z, "Node UserID")[k] = 101 + k;
    }
    for (int c = 0; c < 6; ++c)
      for (double& v : FieldValues(d, z, stress[c])) v = s * kStress[c];
    FieldValues(d, z, "Material ID")[0] = 1;
  }
}

void NoDisplacement(const double*, double d[3]) {
  d[0] = d[1] = d[2] = 0;
}

// Eigenvalues, descending, of a symmetric matrix (trigonometric solution of the cubic).
void Eigenvalues(const double s[6], double e[3]) {
  const double a = s[0], b = s[1], c = s[2], d = s[3], f = s[4], g = s[5];
  const double q = (a + b + c) / 3;
  const double p = std::sqrt(
      ((a - q) * (a - q) + (b - q) * (b - q) + (c - q) * (c - q) + 2 * (d * d + f * f + g * g)) /
      6);
  const double B[6] = {(a - q) / p, (b - q) / p, (c - q) / p, d / p, f / p, g / p};
  const double det = B[0] * (B[1] * B[2] - B[4] * B[4]) - B[3] * (B[3] * B[2] - B[4] * B[5]) +
                     B[5] * (B[3] * B[4] - B[1] * B[5]);
  const double phi = std::acos(std::max(-1.0, std::min(1.0, det / 2))) / 3;
  e[0] = q + 2 * p * std::cos(phi);
  e[2] = q + 2 * p * std::cos(phi + 2 * kPi / 3);
  e[1] = 3 * q - e[0] - e[2];
}

class CommandFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { cmdtest::LoadCommandAddOn(); }
  void SetUp() override {
    ClearHostLogs();
    dir_ = cmdtest::ScratchDir("command_files");
    MakeBrick(NoDisplacement);
  }
  std::string File(const std::string& name, const std::string& text) const {
    const std::string path = dir_ + "/" + name;
    WriteFile(path, text);
    return path;
  }
  static int32_t ZoneNamed(const std::string& name) {
    for (size_t z = 0; z < Host().data.zones.size(); ++z)
      if (Host().data.zones[z].name == name) return static_cast<int32_t>(z);
    return -1;
  }
  static double At(const char* var, int32_t zone, int64_t index = 0) {
    const int32_t v = Host().data.FindVar(var);
    if (v < 0 || zone < 0) return std::nan("");
    return Host().data.zones.at(zone).vars.at(v).data->values.at(index);
  }
  static void Ok(const cmdtest::Outcome& o) {
    ASSERT_EQ(o.status, RunStatus::Ok) << o.out << o.err;
  }
  std::string dir_;
};

TEST_F(CommandFiles, TvdAxesDeformScaleAndTopography) {
  // The bottom nodes carry a displacement of -0.25 in Z, stored at Z = 2.75; with the plot
  // scaling factor 3 their working position is 2.75 - 2 (-0.25) = 3.25. With the X axis north
  // and the Y axis east, Z points down: the ground surface (the top nodes, Z = 4) lies 0.75
  // below the bottom nodes.
  MakeBrick([](const double p[3], double d[3]) {
    d[0] = d[1] = 0;
    d[2] = p[2] < 3.5 ? -0.25 : 0;
  });
  const std::string topo = File("topo.txt", "*NODE\n105, 1, 2, 4\n106\n107\n108\n**\n");
  const auto o = RunCommands({"tvd, 0, 0, 90, 0, 3, " + topo});
  Ok(o);
  EXPECT_EQ(Lines(o.out), (std::vector<std::string>{"tvd", "input file: '" + topo + "'"}));
  for (int zone = 0; zone < 2; ++zone)
    for (int64_t k = 0; k < 8; ++k) EXPECT_NEAR(At("TVD", zone, k), k < 4 ? -0.75 : 0, 1e-9);
}

// Input files as users name them: a folder with blanks and letters beyond ASCII, written with
// the platform's separators (backslashes after a drive letter on Windows), and lines ended by
// CR LF, which read the same as LF.
TEST_F(CommandFiles, TopographyInAFolderNamedAsUsersNameThem) {
  MakeBrick([](const double p[3], double d[3]) {
    d[0] = d[1] = 0;
    d[2] = p[2] < 3.5 ? -0.25 : 0;
  });
#ifdef _WIN32
  const char separator = '\\';
#else
  const char separator = '/';
#endif
  std::string folder = dir_ + "/Prüfung Ølfeld 断层";
  std::replace(folder.begin(), folder.end(), '/', separator);
  ASSERT_TRUE(std::filesystem::create_directory(std::filesystem::u8path(folder)));
  const std::string topo = folder + separator + "topografía 1.txt";
  WriteFile(topo, "*NODE\r\n105, 1, 2, 4\r\n106\r\n107\r\n108\r\n**\r\n");
  const auto o = RunCommands({"tvd, 0, 0, 90, 0, 3, " + topo});
  Ok(o);
  EXPECT_EQ(Lines(o.out), (std::vector<std::string>{"tvd", "input file: '" + topo + "'"}));
  for (int zone = 0; zone < 2; ++zone)
    for (int64_t k = 0; k < 8; ++k) EXPECT_NEAR(At("TVD", zone, k), k < 4 ? -0.75 : 0, 1e-9);

  // The same through the minihost program: macro, data and result in that folder.
  const std::string model = folder + separator + "modèle.dat";
  std::string error;
  ASSERT_TRUE(minihost::WriteDataFile(model, Host().data, error)) << error;
  WriteFile(folder + separator + "job 1.mcr",
            "#!MC 1410\r\n$!LOADADDON \"SabrevaneCmd\"\r\n"
            "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='tvd, 0, 0, 90, 0, 3, " +
                topo + "'\r\n");
  const std::string result = folder + separator + "résultat.dat";
  const cmdtest::Outcome run = cmdtest::RunMinihost(
      "run '" + folder + separator + "job 1.mcr' --data '" + model + "' --out '" + result + "'");
  ASSERT_EQ(run.status, RunStatus::Ok) << run.err;
  DataSet written;
  ASSERT_TRUE(minihost::ReadDataFile(result, written, error)) << error;
  const int32_t tvd = written.FindVar("TVD");
  ASSERT_GE(tvd, 0);
  for (int64_t k = 0; k < 8; ++k)
    EXPECT_NEAR(written.zones.at(1).vars.at(tvd).data->values.at(k), k < 4 ? -0.75 : 0, 1e-9);
}

TEST_F(CommandFiles, FpScaleModeAndMaterialFile) {
  const std::string materials = File("materials.txt", "*FP\n1, 28, 7, 1\n**\n");
  Ok(RunCommands({"fp, -3e-6, 1, " + materials}));
  double scaled[6], e[3];
  for (int c = 0; c < 6; ++c) scaled[c] = -3e-6 * kStress[c];
  Eigenvalues(scaled, e);
  const double phi = 28 * kPi / 180;
  EXPECT_NEAR(At("FP", 0),
              (e[0] - e[2]) / 2 / (7 * std::cos(phi) + std::sin(phi) * (e[0] + e[2]) / 2), 1e-9);
}

TEST_F(CommandFiles, IntSurfaceScaleSwitchAndFile) {
  // The top face of the brick: normal Z, so sigma_n = s ZZ and tau = |s| sqrt(YZ^2 + ZX^2).
  const std::string top = File("top.txt",
                               "*NAME,Top\n*NODE\n105\n106\n108\n107\n"
                               "*ELEMENT,TYPE=S4\n1, 105, 106, 108, 107\n**\n");
  const auto o = RunCommands({"intsurface, -2e-6, 1, " + top});
  Ok(o);
  EXPECT_EQ(Lines(o.out),
            (std::vector<std::string>{
                "intsurface", "input file: '" + top + "'",
                "Some contact stress data are missing. Only Shear Stress and Normal Stress will "
                "be created."}));
  for (int step = 1; step <= 2; ++step) {
    const int32_t z = ZoneNamed("Top Step " + std::to_string(step));
    ASSERT_GE(z, 0);
    EXPECT_NEAR(At("Normal Stress", z), step * 60, 1e-9);
    EXPECT_NEAR(At("Shear Stress", z), step * 10, 1e-9);
  }
  // Switch 0: the surface zones carry the node values, no stresses are resolved.
  const std::string bottom = File("bottom.txt",
                                  "*NAME,Bottom\n*NODE\n101\n102\n104\n103\n"
                                  "*ELEMENT,TYPE=S4\n1, 101, 102, 104, 103\n**\n");
  Ok(RunCommands({"intsurface, -2e-6, 0, " + bottom}));
  const int32_t z = ZoneNamed("Bottom Step 2");
  ASSERT_GE(z, 0);
  EXPECT_EQ(At("Normal Stress", z), 0);
  EXPECT_EQ(At("ZZ Stress", z, 3), 2 * kStress[2]);
}

TEST_F(CommandFiles, IntSurfaceSlipMovingThenReferenceBlock) {
  // The east face (x = 2) moves down by 0.4 against the west face (x = 1): on these vertical
  // planes that is a dip slip of 0.4 with rake -90; named the other way round, -0.4. The slip
  // is split in the geo frame as last built: the default axes, Z up.
  MakeBrick([](const double p[3], double d[3]) {
    d[0] = d[1] = 0;
    d[2] = p[0] > 1.5 ? -0.4 : 0;
  });
  const std::string west = File("west.txt",
                                "*NAME,West\n*NODE\n101\n103\n107\n105\n"
                                "*ELEMENT,TYPE=S4\n1, 101, 103, 107, 105\n**\n");
  const std::string east = File("east.txt",
                                "*NAME,East\n*NODE\n102\n104\n108\n106\n"
                                "*ELEMENT,TYPE=S4\n1, 102, 104, 108, 106\n**\n");
  Ok(RunCommands({"geo-coordinates, 90, 0, 0, 0, 0, 0, 0", "intsurface, -1e-6, 0, " + west,
                  "intsurface, -1e-6, 0, " + east}));
  const auto o = RunCommands({"intsurfaceslip, -1e-6, 1, East, West"});
  Ok(o);
  EXPECT_EQ(Lines(o.out), (std::vector<std::string>{"intsurfaceslip", "moving block name: 'East'",
                                                    "reference block name: 'West'"}));
  const int32_t west2 = ZoneNamed("West Step 2");
  ASSERT_GE(west2, 0);
  EXPECT_NEAR(At("Dip Slip", west2), 0.4, 1e-6);
  EXPECT_NEAR(At("Strike Slip", west2), 0, 1e-6);
  EXPECT_NEAR(At("Slip Rake", west2), -90, 1e-4);
  Ok(RunCommands({"intsurfaceslip, -1e-6, 1, West, East"}));
  EXPECT_NEAR(At("Dip Slip", ZoneNamed("East Step 2")), -0.4, 1e-6);
}

// A block has no slip relative to itself: the same surface as moving and reference block is
// refused with its name, the command fails (the macro stops) and nothing is made.
TEST_F(CommandFiles, IntSurfaceSlipOfABlockAgainstItselfIsRefused) {
  MakeBrick([](const double p[3], double d[3]) {
    d[0] = d[1] = 0;
    d[2] = p[0] > 1.5 ? -0.4 : 0;
  });
  const std::string west = File("west.txt",
                                "*NAME,West\n*NODE\n101\n103\n107\n105\n"
                                "*ELEMENT,TYPE=S4\n1, 101, 103, 107, 105\n**\n");
  const std::string east = File("east.txt",
                                "*NAME,East\n*NODE\n102\n104\n108\n106\n"
                                "*ELEMENT,TYPE=S4\n1, 102, 104, 108, 106\n**\n");
  Ok(RunCommands({"intsurface, -1e-6, 0, " + west, "intsurface, -1e-6, 0, " + east}));
  const size_t zones = Host().data.zones.size(), vars = Host().data.varNames.size();
  Host().errorMessages.clear();
  const auto o = RunCommands({"intsurfaceslip, -1e-6, 1, West, West",
                              "stress, 90, 0, 0, 0, "
                              "-1e-6, 1, 0, 0, 0, 0, 0, 0, 0, 0"});
  EXPECT_EQ(o.status, RunStatus::CommandFailed);
  EXPECT_EQ(Host().errorMessages,
            (std::vector<std::string>{"The moving block and the reference block are the same "
                                      "surface, West. Choose two different blocks!"}));
  EXPECT_EQ(Lines(o.out),
            (std::vector<std::string>{
                "intsurfaceslip", "moving block name: 'West'", "reference block name: 'West'",
                "The moving block and the reference block are the same surface, "
                "West. Choose two different blocks!"}));
  EXPECT_EQ(Host().data.zones.size(), zones);
  EXPECT_EQ(Host().data.varNames.size(), vars);  // no slip, no scratch, and no stress after it
  EXPECT_LT(Host().data.FindVar("Dip Slip"), 0);
}

TEST_F(CommandFiles, ExtSurfaceSwitchesDecideTheStrengthArguments) {
  // A horizontal triangle inside the brick: sigma_n = s ZZ = 30, tau = 5 (step 1, s = -1e-6).
  const std::string tri = File("tri.txt",
                               "*NAME,Patch\n*NODE\n1, 1.2, 2.2, 3.5\n2, 1.8, 2.2, 3.5\n"
                               "3, 1.5, 2.8, 3.5\n*ELEMENT,TYPE=S3\n1, 1, 2, 3\n**\n");
  const double mu = std::tan(20 * kPi / 180);
  // Normal/shear and Coulomb on, slip tendency off: friction, cohesion and tension follow.
  Ok(RunCommands({"extsurface, -1e-6, 1, 1, 0, 1, 20, 2, 50, " + tri}));
  const int32_t z1 = ZoneNamed("Patch Step 1");
  ASSERT_GE(z1, 0);
  EXPECT_NEAR(At("Normal Stress", z1), 30, 1e-6);
  EXPECT_NEAR(At("Shear Stress", z1), 5, 1e-6);
  EXPECT_NEAR(At("Coulomb_FS", z1), 5 - 30 * mu - 2, 1e-6);
  EXPECT_LT(Host().data.FindVar("Slip_T"), 0);
  // Slip tendency only: friction and cohesion follow, no tension.
  Ok(RunCommands({"extsurface, -1e-6, 1, 0, 1, 0, 20, 1, " + tri}));
  EXPECT_NEAR(At("Slip_T", z1), (5 - 1) / 30.0 / mu, 1e-6);
  // No strength switch: the path follows the switches directly.
  const auto o = RunCommands({"extsurface, -2e-6, 1, 1, 0, 0, " + tri});
  Ok(o);
  EXPECT_EQ(Lines(o.out), (std::vector<std::string>{"extsurface", "input file: '" + tri + "'"}));
  EXPECT_NEAR(At("Normal Stress", z1), 60, 1e-6);
}

TEST_F(CommandFiles, OptionalArgumentsFollowOnlyASwitchOfExactlyOne) {
  // Switches of 2 or -1 are not 1: no strength values and no zone names are read, so the next
  // token is the path, or extra tokens are left over and ignored.
  const std::string tri = File("tri.txt",
                               "*NAME,Patch\n*NODE\n1, 1.2, 2.2, 3.5\n2, 1.8, 2.2, 3.5\n"
                               "3, 1.5, 2.8, 3.5\n*ELEMENT,TYPE=S3\n1, 1, 2, 3\n**\n");
  for (const char* switches : {"1, 2, 0", "1, 0, 2", "1, -1, 2"}) {
    SCOPED_TRACE(switches);
    const auto o = RunCommands({"extsurface, -1e-6, 1, " + std::string(switches) + ", " + tri});
    Ok(o);
    EXPECT_EQ(Lines(o.out), (std::vector<std::string>{"extsurface", "input file: '" + tri + "'"}));
  }
  for (const char* command :
       {"cfs, 90, 0, 0, 0, -1e-6, 0, 0, 90, 25, 2.5, 0, 1, 0, 2, Step 1, Step 2",
        "sdt, 90, 0, 0, 0, -1e-6, 0, 0, 30, 1, 1, 0, 2, Step 1, Step 2"}) {
    SCOPED_TRACE(command);
    const auto o = RunCommands({command});
    Ok(o);
    EXPECT_EQ(Lines(o.out).size(), 1u) << o.out;  // the command word, no name echoed
  }
  // A switch that does not parse keeps its value: once 1, the names follow it.
  const std::string head = "cfs, 90, 0, 0, 0, -1e-6, 0, 0, 90, 25, 2.5, 0, 1, 0, ";
  Ok(RunCommands({head + "1, Step 1, Step 2"}));
  const auto o = RunCommands({head + "on, Step 2, Step 1"});
  Ok(o);
  EXPECT_EQ(Lines(o.out), (std::vector<std::string>{"cfs", "first zone name: 'Step 2'",
                                                    "second zone name: 'Step 1'"}));
}

TEST_F(CommandFiles, ExtPolylineScaleDeformScaleAndFile) {
  // A uniform displacement of 0.1 in Z: with the plot scaling factor 3 the polyline nodes are
  // moved by 0.3 from their file positions, and carry the model's values.
  MakeBrick([](const double*, double d[3]) {
    d[0] = d[1] = 0;
    d[2] = 0.1;
  });
  const std::string well =
      File("well.txt", "*NAME,Well\n*NODE\n7, 1.5, 2.5, 3.2\n8, 1.5, 2.5, 3.8\n**\n");
  Ok(RunCommands({"extpolyline, -1e-6, 3, " + well}));
  const int32_t z = ZoneNamed("Well Step 2");
  ASSERT_GE(z, 0);
  EXPECT_EQ(Host().data.zones[z].type, ZoneType_FELineSeg);
  EXPECT_NEAR(At("Z", z, 0), 3.5, 1e-9);
  EXPECT_NEAR(At("Z", z, 1), 4.1, 1e-9);
  EXPECT_NEAR(At("YZ Stress", z, 1), 2 * kStress[4], 1e-6);
}

}  // namespace
