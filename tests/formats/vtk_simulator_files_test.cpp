// VTK files as simulators write them, made here by hand: tensor components by their labels,
// the stress tensor chosen by its rule, displacement and pore pressure by name, the stress
// kind, cell values averaged to the nodes, and multi-block files of pieces with shared points
// and ghost cells.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "minihost/data_formats.h"
#include "tests/support/test_support.h"

namespace {

using minihost::DataFormatOptions;
using minihost::DataSet;
namespace fs = std::filesystem;

// Prints 17 significant digits, enough for a double to read back as the same value, so the tests
// can compare with EXPECT_EQ. Whole numbers come out without a decimal point ("3 "), which lets
// the integer arrays go through here too. The longest output is about 25 characters, well within
// the buffer.
std::string Join(const std::vector<double>& v) {
  std::string s;
  for (double x : v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17g ", x);
    s += b;
  }
  return s;
}

// Filled by position in the tests, as in {"GlobalNodeId", 1, gid, "", "Int64"}, so the order of
// the fields matters. The values are doubles whatever the declared type; the type only sets the
// XML attribute.
struct Arr {
  std::string name;
  int components;
  std::vector<double> values;
  std::string extra = {};  // more attributes (ComponentName0 ...)
  std::string type = "Float64";
};

// Puts name and extra into the tag as they are, without escaping, so extra must already be
// well-formed attributes and a name must not hold quotes or markup. The number of values should be
// components times the number of points or cells; nothing here checks it.
std::string ArrayXml(const Arr& a) {
  return "<DataArray type=\"" + a.type + "\" Name=\"" + a.name + "\" NumberOfComponents=\"" +
         std::to_string(a.components) + "\" " + a.extra + " format=\"ascii\">" + Join(a.values) +
         "</DataArray>\n";
}

// An ascii .vtu of hexahedra: points, cells (8 points each), point and cell arrays.
std::string Vtu(const std::vector<double>& points, const std::vector<int>& cells,
                const std::vector<Arr>& pointData, const std::vector<Arr>& cellData,
                const std::string& pointDataAttrs = "") {
  const size_t numCells = cells.size() / 8;
  std::string conn, offs, types;
  for (int c : cells) conn += std::to_string(c) + " ";
  for (size_t c = 0; c < numCells; ++c) {
    // VTK offsets are the end of each cell in the connectivity, not its start: two cells give 8
    // 16.
    offs += std::to_string(8 * (c + 1)) + " ";
    // 12 is VTK's cell type for a hexahedron, whose corner order RowCells follows.
    types += "12 ";
  }
  std::string s =
      "<?xml version=\"1.0\"?>\n<VTKFile type=\"UnstructuredGrid\" version=\"1.0\">\n"
      "<UnstructuredGrid>\n<Piece NumberOfPoints=\"" +
      std::to_string(points.size() / 3) + "\" NumberOfCells=\"" + std::to_string(numCells) +
      "\">\n<Points>\n" + ArrayXml({"Points", 3, points, ""}) +
      "</Points>\n<Cells>\n<DataArray type=\"Int64\" Name=\"connectivity\" "
      "format=\"ascii\">" +
      conn + "</DataArray>\n<DataArray type=\"Int64\" Name=\"offsets\" format=\"ascii\">" + offs +
      "</DataArray>\n<DataArray type=\"UInt8\" Name=\"types\" format=\"ascii\">" + types +
      "</DataArray>\n</Cells>\n<PointData " + pointDataAttrs + ">\n";
  for (const Arr& a : pointData) s += ArrayXml(a);
  s += "</PointData>\n<CellData>\n";
  for (const Arr& a : cellData) s += ArrayXml(a);
  return s + "</CellData>\n</Piece>\n</UnstructuredGrid>\n</VTKFile>\n";
}

// A row of hexahedra along X, unit cubes; planes x = first .. last, point id of (plane, corner)
// = 4 plane + corner.
std::vector<double> PlanePoints(int first, int last) {
  std::vector<double> p;
  for (int x = first; x <= last; ++x)
    for (int k = 0; k < 4; ++k) {
      // The low bit of k is Y and the high bit is Z, so corners 0 to 3 of a plane lie at (Y, Z) =
      // (0,0), (1,0), (0,1), (1,1).
      p.push_back(x);
      p.push_back(k & 1);
      p.push_back(k >> 1);
    }
  return p;
}
std::vector<int> RowCells(int count) {  // local point numbers, plane by plane
  std::vector<int> c;
  for (int e = 0; e < count; ++e) {
    const int a = 4 * e, b = 4 * (e + 1);
    // VTK goes round the face at Z = 0 and then round the one at Z = 1, while the points are
    // numbered plane by plane along X. The first cell is therefore 0 4 5 1 2 6 7 3. Corner 1 (b)
    // lies on the cell's far plane, which the multi-block test relies on.
    const int corners[8] = {a, b, b + 1, a + 1, a + 2, b + 2, b + 3, a + 3};
    for (int k : corners) c.push_back(k);
  }
  return c;
}

// Each test gets its own temporary directory, removed afterwards with all it holds. Write returns
// the full path because the reader's error messages and notes begin with it, and the tests compare
// those texts in full.
class SimulatorFiles : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testsupport::MakeTempDir("sabre_simfiles_"); }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& text) const {
    testsupport::WriteFile(dir_ + "/" + name, text);
    return dir_ + "/" + name;
  }
  std::string dir_;
};

const std::vector<double>& Values(const DataSet& d, const std::string& name, size_t zone = 0) {
  // FindVar gives a negative index for an unknown name. That is recorded as a failure and an empty
  // vector is returned, so the calling test carries on to its comparison instead of indexing with
  // -1.
  const int32_t v = d.FindVar(name);
  EXPECT_GE(v, 0) << name;
  static const std::vector<double> none;
  if (v < 0) return none;
  static std::vector<double> copy;
  const auto& values = d.zones[zone].vars[static_cast<size_t>(v)].data->values;
  copy.assign(values.begin(), values.end());
  return copy;
}

// One cell, tensor (system order XX YY ZZ XY YZ ZX) = 1 2 3 4 5 6.
TEST_F(SimulatorFiles, TensorComponentsByTheirLabels) {
  // Each case stores the same tensor in another layout, so one set of expectations serves them
  // all. In the Voigt case the stored 5 6 4 are labelled YZ XZ XY, which gives XY = 4, YZ = 5 and
  // ZX = 6; XZ and ZX name the same component. The nine-component cases hold the full symmetric
  // matrix, rows 1 4 6, 4 2 5 and 6 5 3, so each shear appears twice, and their labels are in
  // lower case.
  const struct {
    const char* what;
    int components;
    std::vector<double> values;
    std::string labels;
  } cases[] = {
      {"Voigt order, labelled",
       6,
       {1, 2, 3, 5, 6, 4},
       "ComponentName0=\"XX\" ComponentName1=\"YY\" ComponentName2=\"ZZ\" ComponentName3=\"YZ\" "
       "ComponentName4=\"XZ\" ComponentName5=\"XY\""},
      {"VTK order, labelled",
       6,
       {1, 2, 3, 4, 5, 6},
       "ComponentName0=\"XX\" ComponentName1=\"YY\" ComponentName2=\"ZZ\" ComponentName3=\"XY\" "
       "ComponentName4=\"YZ\" ComponentName5=\"XZ\""},
      {"VTK order, unlabelled", 6, {1, 2, 3, 4, 5, 6}, ""},
      {"nine, rows, unlabelled", 9, {1, 4, 6, 4, 2, 5, 6, 5, 3}, ""},
      {"nine, labelled by columns",
       9,
       {1, 4, 6, 4, 2, 5, 6, 5, 3},
       "ComponentName0=\"xx\" ComponentName1=\"yx\" ComponentName2=\"zx\" ComponentName3=\"xy\" "
       "ComponentName4=\"yy\" ComponentName5=\"zy\" ComponentName6=\"xz\" ComponentName7=\"yz\" "
       "ComponentName8=\"zz\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The tensor is the file's only array besides the mesh, so it is taken as the stress without
    // an option naming it.
    const std::string path = Write("t.vtu", Vtu(PlanePoints(0, 1), RowCells(1), {},
                                                {{"sigma", c.components, c.values, c.labels}}));
    DataSet d;
    std::string error;
    ASSERT_TRUE(minihost::ReadDataSetFile(path, d, error)) << error;
    const char* names[6] = {"XX Stress", "YY Stress", "ZZ Stress",
                            "XY Stress", "YZ Stress", "ZX Stress"};
    // One cell gives one value per component, and names is in system order, so component k must
    // hold k + 1.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(Values(d, names[k]), std::vector<double>{k + 1.0});
  }
  // Five good labels and one unknown: the read must fail rather than fall back on the unlabelled
  // order. The message counts components from 1, so ComponentName5 is reported as component 6.
  const std::string bad = Write(
      "bad.vtu", Vtu(PlanePoints(0, 1), RowCells(1), {},
                     {{"sigma",
                       6,
                       {1, 2, 3, 4, 5, 6},
                       "ComponentName0=\"XX\" ComponentName1=\"YY\" ComponentName2=\"ZZ\" "
                       "ComponentName3=\"XY\" ComponentName4=\"YZ\" ComponentName5=\"S13\""}}));
  DataSet d;
  std::string error;
  EXPECT_FALSE(minihost::ReadDataSetFile(bad, d, error));
  EXPECT_EQ(error, bad +
                       ": stress array 'sigma': component 6 is labelled 'S13', which names no "
                       "tensor component (expected two of X, Y, Z, such as XY)");
}

TEST_F(SimulatorFiles, TheStressTensorByItsRuleAndTheOtherRolesByName) {
  const std::vector<double> six = {1, 2, 3, 4, 5, 6};
  // One cell with 8 nodes, so the displacement vector has 24 values. The scalars ux, uy and uz
  // differ (1, 2, 3) to show which one ends up on which axis. Two cell arrays have six components,
  // so both are candidates for the stress.
  const std::string two =
      Write("two.vtu", Vtu(PlanePoints(0, 1), RowCells(1),
                           {{"totalDisplacement", 3, std::vector<double>(24, 0.5)},
                            {"ux", 1, std::vector<double>(8, 1)},
                            {"uy", 1, std::vector<double>(8, 2)},
                            {"uz", 1, std::vector<double>(8, 3)}},
                           {{"averageStress", 6, six},
                            {"stressEffectiveInitial", 6, {1e-7, 1e-7, 1e-7, 0, 0, 0}},
                            {"pressure", 1, {7e6}}}));
  DataSet d;
  std::string error;
  // With default options neither candidate wins, not even by its far larger values. The message
  // lists both with their ranges so that the user can choose.
  EXPECT_FALSE(minihost::ReadDataSetFile(two, d, error));
  EXPECT_EQ(error, two +
                       ": 2 arrays could be the stress: 'averageStress' (6 components, cell "
                       "data, 1 to 6), 'stressEffectiveInitial' (6 components, cell data, 0 to "
                       "1e-07); choose one with --stress NAME");
  DataFormatOptions o;
  std::vector<std::string> notes;
  // The lambda holds a reference to notes, and o is used for the later reads as well, so those add
  // to the same list. The list is compared right after the first successful read, before that can
  // happen.
  o.read.note = [&](const std::string& n) { notes.push_back(n); };
  o.read.stressArray = "averageStress";
  o.stressKind = "effective";
  ASSERT_TRUE(minihost::ReadDataSetFile(two, d, error, o)) << error;
  EXPECT_EQ(Values(d, "ZX Stress"), std::vector<double>{6});
  EXPECT_EQ(Values(d, "X Displacement"), std::vector<double>(8, 0.5));
  EXPECT_EQ(Values(d, "Pore Pressure"), std::vector<double>{7e6});
  // The tensor not chosen is kept as plain variables, one per component, with the component number
  // counted from 1 after the name.
  EXPECT_EQ(Values(d, "stressEffectiveInitial 1"), std::vector<double>{1e-7});
  ASSERT_NE(d.AuxData("StressKind"), nullptr);
  EXPECT_EQ(*d.AuxData("StressKind"), "effective");
  // Only the roles found by name are announced; the stress, named in the options, brings no note.
  EXPECT_EQ(notes, (std::vector<std::string>{
                       two + ": displacement 'totalDisplacement' (3 components, point data, 0.5 "
                             "to 0.5)",
                       two + ": pore pressure 'pressure' (1 component, cell data, 7e+06 to "
                             "7e+06)"}));
  // Three scalars as the displacement; the stress kind through a .vtu and back.
  o.read.displacementArray = "uz,uy,ux";
  // The names are given in reverse on purpose: position decides the axis, not the letter in the
  // name. X Displacement takes uz (3) and Z Displacement takes ux (1).
  ASSERT_TRUE(minihost::ReadDataSetFile(two, d, error, o)) << error;
  EXPECT_EQ(Values(d, "X Displacement"), std::vector<double>(8, 3));
  EXPECT_EQ(Values(d, "Z Displacement"), std::vector<double>(8, 1));
  ASSERT_TRUE(minihost::WriteDataSetFile(dir_ + "/kind.vtu", d, error)) << error;
  DataSet back;
  // Read back without options, so the stress kind can only come from the file itself.
  ASSERT_TRUE(minihost::ReadDataSetFile(dir_ + "/kind.vtu", back, error)) << error;
  EXPECT_EQ(back.auxData, d.auxData);
  for (const auto& [names, message] : std::vector<std::pair<std::string, std::string>>{
           {"ux,uy",
            ": --displacement 'ux,uy': expected one vector array or three scalar "
            "arrays A,B,C"},
           {"ux,uy,nothing", ": no point or cell array named 'nothing' (--displacement)"},
           {"averageStress",
            ": displacement array 'averageStress' has 6 components, expected "
            "3 (or name three scalar arrays A,B,C)"}}) {
    // o still names averageStress as the stress, so the refusal compared here is about the
    // displacement alone. The three cases are a wrong count of names, an unknown name, and an
    // array with the wrong number of components.
    o.read.displacementArray = names;
    EXPECT_FALSE(minihost::ReadDataSetFile(two, d, error, o));
    EXPECT_EQ(error, two + message);
  }
}

TEST_F(SimulatorFiles, CellValuesAveragedToTheNodesOnRequest) {
  // Two cells along X: the nodes of plane 1 belong to both.
  const std::string path =
      Write("c.vtu", Vtu(PlanePoints(0, 2), RowCells(2), {}, {{"p", 1, {10, 40}}}));
  DataFormatOptions o;
  std::vector<std::string> notes;
  o.read.note = [&](const std::string& n) { notes.push_back(n); };
  o.nodal = true;
  DataSet d;
  std::string error;
  ASSERT_TRUE(minihost::ReadDataSetFile(path, d, error, o)) << error;
  const int32_t v = d.FindVar("p");
  EXPECT_EQ(d.zones[0].vars[static_cast<size_t>(v)].data->location, ValueLocation_Nodal);
  // Plane 0 touches only the first cell (10) and plane 2 only the second (40); the four nodes of
  // plane 1 take (10 + 40) / 2 = 25.
  EXPECT_EQ(Values(d, "p"), (std::vector<double>{10, 10, 10, 10, 25, 25, 25, 25, 40, 40, 40, 40}));
  EXPECT_EQ(notes, std::vector<std::string>{path + ": averaged to the nodes (arithmetic mean of "
                                                   "the cells around each node): p"});
  // The same through a dialog script's load, which the page's File > Load data... shares.
  const std::string script =
      Write("s.txt", "load --nodal " + path + "\nwrite " + dir_ + "/nodal.dat\nload " + path +
                         "\nwrite " + dir_ + "/cells.dat\n");
  // The script loads the same file twice, first with --nodal and then without, and writes each
  // result. The second file must hold the cell values again, which shows that the option applies
  // to its own load only.
  const auto r = testsupport::RunCaptured(
      std::string(SABRE_BIN_DIR) + "/minihost ui '" + script + "'", dir_ + "/run");
  ASSERT_EQ(r.ExitCode(), 0) << r.err;
  // The program must print the same note, word for word, that the direct read passed to the
  // callback.
  EXPECT_NE(r.out.find(notes[0]), std::string::npos) << r.out;
  DataSet nodal, cells;
  ASSERT_TRUE(minihost::ReadDataSetFile(dir_ + "/nodal.dat", nodal, error)) << error;
  ASSERT_TRUE(minihost::ReadDataSetFile(dir_ + "/cells.dat", cells, error)) << error;
  EXPECT_EQ(Values(nodal, "p"), Values(d, "p"));
  EXPECT_EQ(Values(cells, "p"), (std::vector<double>{10, 40}));
}

// Three cells along X in two pieces: rank 0 owns cells 0, 1 and holds cell 2 as a ghost
// (vtkGhostType); rank 1 owns cell 2 and holds cell 1 as a ghost (ghostRank 0). Global ids
// are 4 plane + corner; point values 10 id, cell values the global cell number.
std::string PieceXml(int rank, bool ids) {
  // Rank 0 has planes 0 to 3 (16 points, 3 cells); rank 1 starts at plane 1 and has 12 points with
  // ids 4 to 15 and 2 cells. The connectivity is local to the piece, so RowCells starts from 0 for
  // both.
  const int first = rank == 0 ? 0 : 1;
  std::vector<double> gid, p;
  for (int n = 0; n < 16 - 4 * first; ++n) {
    gid.push_back(4 * first + n);
    p.push_back(10.0 * (4 * first + n));
  }
  std::vector<Arr> pointData = {{"p", 1, p}};
  if (ids) pointData.push_back({"GlobalNodeId", 1, gid, "", "Int64"});
  std::vector<Arr> cellData;
  if (rank == 0) {
    cellData.push_back({"cell", 1, {0, 1, 2}});
    // The two ranks mark their ghosts in different ways, so one merge covers both: here a nonzero
    // vtkGhostType flags cell 2, while in rank 1 a ghostRank of 0 names the owner of cell 1 and -1
    // marks a cell of its own.
    cellData.push_back({"vtkGhostType", 1, {0, 0, 1}, "", "UInt8"});
  } else {
    cellData.push_back({"cell", 1, {1, 2}});
    cellData.push_back({"ghostRank", 1, {0, -1}, "", "Int32"});
  }
  return Vtu(PlanePoints(first, 3), RowCells(3 - first), pointData, cellData,
             ids ? "GlobalIds=\"GlobalNodeId\"" : "");
}

TEST_F(SimulatorFiles, MultiBlockPiecesMergedByGlobalIdsWithoutGhostCells) {
  fs::create_directories(dir_ + "/m");
  for (bool ids : {true, false}) {
    SCOPED_TRACE(ids ? "global ids" : "no global ids");
    Write("m/r0.vtu", PieceXml(0, ids));
    Write("m/r1.vtu", PieceXml(1, ids));
    // The pieces sit two blocks deep, and the third DataSet has no file, as for an empty block.
    // The reader must skip that entry and join the other two into a single zone.
    const std::string vtm =
        Write("m.vtm",
              "<?xml version=\"1.0\"?>\n<VTKFile type=\"vtkMultiBlockDataSet\" version=\"1.0\">\n"
              "<vtkMultiBlockDataSet>\n<Block index=\"0\" name=\"mesh\">\n<Block index=\"0\">\n"
              "<DataSet index=\"0\" file=\"m/r0.vtu\"/>\n<DataSet index=\"1\" file=\"m/r1.vtu\"/>\n"
              "<DataSet index=\"2\"/>\n</Block>\n</Block>\n</vtkMultiBlockDataSet>\n</VTKFile>\n");
    DataSet d;
    std::string error;
    ASSERT_TRUE(minihost::ReadDataSetFile(vtm, d, error)) << error;
    ASSERT_EQ(d.zones.size(), 1u);
    const minihost::Zone& z = d.zones[0];
    EXPECT_EQ(z.name, "Step 1");
    EXPECT_EQ(z.type, ZoneType_FEBrick);
    EXPECT_EQ(z.jMax, 3);  // each cell once, the ghosts gone
    // The ghost markers are used up by the merge and must not appear as variables.
    EXPECT_EQ(d.FindVar("vtkGhostType"), -1);
    EXPECT_EQ(d.FindVar("ghostRank"), -1);
    EXPECT_EQ(Values(d, "cell"), (std::vector<double>{0, 1, 2}));
    // With ids: rank 0's planes 0 to 2 (its ghost's plane 3 goes with the ghost), then plane 3
    // of rank 1. Without: rank 1's planes 2 and 3 again.
    std::vector<double> p;
    for (int n = 0; n < 12; ++n) p.push_back(10.0 * n);
    for (int n = ids ? 12 : 8; n < 16; ++n) p.push_back(10.0 * n);
    // iMax is the number of nodes. Rank 0 keeps 12 points in both cases. With ids rank 1 adds only
    // the 4 of plane 3, giving 16; without them it adds its own copy of plane 2 as well, giving
    // 20. Its plane 1 goes with its ghost cell.
    EXPECT_EQ(z.iMax, ids ? 16 : 20);
    EXPECT_EQ(Values(d, "p"), p);
    // Every cell's corners have the X of their planes.
    const auto& x = Values(d, "X");
    // Checks that rank 1's connectivity was renumbered for the merged points. Corner 1 of cell c
    // lies on plane c + 1, so for cell 2 it must be a node with X = 3: node 12 with global ids,
    // node 16 without.
    for (int64_t c = 0; c < 3; ++c)
      EXPECT_EQ(x[static_cast<size_t>(z.conn->nodes[static_cast<size_t>(8 * c + 1)])], c + 1.0);
  }
  // A collection of multi-block steps; a multi-block file written and read back.
  const std::string pvd =
      Write("steps.pvd",
            "<VTKFile type=\"Collection\"><Collection><DataSet timestep=\"1\" file=\"m.vtm\"/>"
            "<DataSet timestep=\"2\" file=\"m.vtm\"/></Collection></VTKFile>\n");
  // Both steps refer to the same m.vtm, whose pieces are those of the loop's last pass, without
  // global ids. The steps therefore differ only in their time, taken from the timestep attribute.
  DataSet steps;
  std::string error;
  ASSERT_TRUE(minihost::ReadDataSetFile(pvd, steps, error)) << error;
  ASSERT_EQ(steps.zones.size(), 2u);
  EXPECT_EQ(steps.zones[1].solutionTime, 2);
  EXPECT_EQ(steps.zones[1].jMax, 3);
  ASSERT_TRUE(minihost::WriteDataSetFile(dir_ + "/out.vtm", steps, error)) << error;
  EXPECT_TRUE(fs::exists(dir_ + "/out/out_02.vtu"));
  DataSet back;
  ASSERT_TRUE(minihost::ReadDataSetFile(dir_ + "/out.vtm", back, error)) << error;
  // Two steps were written, but out.vtm leads back to one zone, the last step, whose piece is
  // out/out_02.vtu.
  ASSERT_EQ(back.zones.size(), 1u);
  EXPECT_EQ(back.zones[0].name, "Step 2");
  EXPECT_EQ(Values(back, "cell"), Values(steps, "cell", 1));
  // A piece that lacks an array of the first is named.
  Write("m/r1.vtu", Vtu(PlanePoints(1, 3), RowCells(2), {}, {{"cell", 1, {1, 2}}}));
  DataSet d;
  // m.vtm and r0.vtu are still those of the loop; only r1.vtu was replaced, by a piece without
  // point arrays. The message names the piece at fault and the first piece, which sets the arrays
  // expected, rather than the .vtm that was opened.
  EXPECT_FALSE(minihost::ReadDataSetFile(dir_ + "/m.vtm", d, error));
  EXPECT_EQ(error, dir_ + "/m/r1.vtu: no point array 'p', which " + dir_ + "/m/r0.vtu has");
}

}  // namespace
