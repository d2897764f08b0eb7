// Reader and writer of the ASCII data format: bit-exact round trips with shared storage,
// the forms other programs write, and the exact messages for malformed files.
#include "minihost/datafile.h"

#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#endif

#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

#include "minihost/datafile_output.h"
#include "minihost/host_threads.h"
#include "minihost/info.h"
#include "minihost/large_file_output.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using namespace minihost;
using testsupport::ReadFile;

namespace {

const std::string kData = std::string(SABRE_TEST_DATA) + "/datafile/";
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Builds a field whose values pass through RoundToType first, so it holds only what its declared
// type can represent. The bitwise comparisons after a round trip depend on this, because the
// reader delivers values of the declared type as well.
std::shared_ptr<FieldStore> Field(FieldDataType_e type, ValueLocation_e loc,
                                  std::vector<double> values) {
  auto f = std::make_shared<FieldStore>();
  f->type = type;
  f->location = loc;
  for (double& v : values) v = RoundToType(type, v);
  f->values.assign(values.begin(), values.end());
  return f;
}

// Node numbers count from 0, with npe consecutive entries for each element. The file counts from
// 1, so {0, 2, 1} appears there as "1 3 2".
std::shared_ptr<Connectivity> Corners(int32_t npe, std::vector<int64_t> nodes) {
  auto c = std::make_shared<Connectivity>();
  c->nodesPerElem = npe;
  c->nodes = std::move(nodes);
  return c;
}

// Comparing bit patterns tells -0.0 from 0.0 and lets a not-a-number equal itself, neither of
// which == on doubles does.
uint64_t Bits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Two data sets hold the same things, values compared bit for bit.
void ExpectSameBits(const DataSet& a, const DataSet& b) {
  EXPECT_EQ(a.title, b.title);
  EXPECT_EQ(a.varNames, b.varNames);
  // A failed ASSERT leaves this helper, so the loops below index both sides only when the sizes
  // agree.
  ASSERT_EQ(a.zones.size(), b.zones.size());
  for (size_t z = 0; z < a.zones.size(); ++z) {
    SCOPED_TRACE("zone " + std::to_string(z + 1));
    const Zone& x = a.zones[z];
    const Zone& y = b.zones[z];
    EXPECT_EQ(x.name, y.name);
    EXPECT_EQ(x.type, y.type);
    EXPECT_EQ(x.iMax, y.iMax);
    EXPECT_EQ(x.jMax, y.jMax);
    EXPECT_EQ(x.kMax, y.kMax);
    EXPECT_EQ(x.strand, y.strand);
    // Solution times include -0.0 and a subnormal number, so they need the bitwise comparison too.
    EXPECT_EQ(Bits(x.solutionTime), Bits(y.solutionTime));
    ASSERT_EQ(x.vars.size(), y.vars.size());
    for (size_t v = 0; v < x.vars.size(); ++v) {
      SCOPED_TRACE("variable " + a.varNames[v]);
      const FieldStore& f = *x.vars[v].data;
      const FieldStore& g = *y.vars[v].data;
      EXPECT_EQ(f.type, g.type);
      EXPECT_EQ(f.location, g.location);
      ASSERT_EQ(f.values.size(), g.values.size());
      for (size_t i = 0; i < f.values.size(); ++i)
        ASSERT_EQ(Bits(f.values[i]), Bits(g.values[i])) << "value " << i << ": " << f.values[i];
    }
    // Compares only whether connectivity is present; ordered zones have none.
    ASSERT_EQ(!x.conn, !y.conn);
    // The contents are compared here, not whether zones share storage. Tests that care about
    // sharing compare the pointers themselves, and auxiliary data has a test of its own.
    if (x.conn) {
      EXPECT_EQ(x.conn->nodesPerElem, y.conn->nodesPerElem);
      EXPECT_EQ(x.conn->nodes, y.conn->nodes);
      EXPECT_EQ(x.conn->faceNodeOffsets, y.conn->faceNodeOffsets);
      EXPECT_EQ(x.conn->faceNodes, y.conn->faceNodes);
      EXPECT_EQ(x.conn->leftElems, y.conn->leftElems);
      EXPECT_EQ(x.conn->rightElems, y.conn->rightElems);
    }
  }
}

// Owns a fresh folder and removes it with its contents at the end of the scope, also when an
// ASSERT leaves the test early. Paths made from it are plain strings and do not keep the folder
// alive.
class TempDir {
 public:
  TempDir() : path_(testsupport::MakeTempDir("datafile_test.")) {}
  ~TempDir() { fs::remove_all(path_); }
  // Only joins text: nothing is created, and a name may contain further folders.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_))
      names.push_back(e.path().filename().string());
    // The order of a directory listing is unspecified, and the tests compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

// The name "bad.dat" is what the expected messages start with.
bool ReadText(const std::string& text, DataSet& ds, std::string& error) {
  return ReadDataText(text.data(), text.size(), "bad.dat", ds, error);
}

// Uses EXPECT because ASSERT needs a function returning void. A failed read therefore records its
// message and the caller goes on with whatever the data set holds.
DataSet MustRead(const std::string& text) {
  DataSet ds;
  std::string error;
  EXPECT_TRUE(ReadText(text, ds, error)) << error;
  return ds;
}

// Values that stress the number formatting: specials, extremes, and random bit patterns.
std::vector<double> HardDoubles(size_t n, uint64_t seed) {
  // The special values come first, and the final resize cuts the list for small zones: a zone of 4
  // nodes gets 0.0, -0.0 and the two not-a-numbers, one of 12 nodes ends with 1/3.
  std::vector<double> v = {0.0,
                           -0.0,
                           kNaN,
                           -kNaN,
                           kInf,
                           -kInf,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::lowest(),
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::denorm_min(),
                           0.1,
                           1.0 / 3.0,
                           -1.5e-300,
                           123456789012345680.0};
  // The fixed seed gives the same values in each run, so a failure can be repeated.
  std::mt19937_64 gen(seed);
  while (v.size() < n) {
    uint64_t b = gen();
    double d;
    std::memcpy(&d, &b, sizeof d);
    // Random bits may form a not-a-number with a payload. The text "nan" cannot carry one, so such
    // values are replaced by the plain kNaN to keep the bitwise comparison fair.
    v.push_back(std::isnan(d) ? kNaN : d);
  }
  // Needed for n below the number of special values, down to the empty list of a zone without
  // nodes.
  v.resize(n);
  return v;
}

std::vector<double> HardFloats(size_t n, uint32_t seed) {
  // The last two are the largest float and about the smallest subnormal one. The values are still
  // doubles here; 0.1 turns into a float only when Field rounds it.
  std::vector<double> v = {0.1, -0.0, kNaN, kInf, -kInf, 3.4028234663852886e38, 1.4e-45};
  std::mt19937 gen(seed);
  while (v.size() < n) {
    uint32_t b = gen();
    float f;
    std::memcpy(&f, &b, sizeof f);
    v.push_back(std::isnan(f) ? kNaN : static_cast<double>(f));
  }
  v.resize(n);
  return v;
}

// A data set with every feature the writer has to carry: all zone types, data types, value
// locations, strands and times, shared variables and connectivity, a zone without nodes and
// values that are hard to print.
DataSet EveryFeature() {
  DataSet ds;
  // Quotes and a backslash have to be escaped in the file and restored on reading; the variable
  // name with quotes below tests the same for names.
  ds.title = "all \"features\" \\ here";
  ds.varNames = {"X", "Y", "Z", "P \"pore\"", "Id", "Flag", "Mat"};
  const auto N = ValueLocation_Nodal;
  const auto C = ValueLocation_CellCentered;
  // Takes the zone by value, gives it seven new fields and appends it. Because the caller's zone
  // stays without fields, it can serve as a template for the next one. The argument cells says how
  // many Mat values to fill from the front; zones with another layout pass 0 and fill them
  // afterwards.
  auto addZone = [&](Zone z, int64_t cells, uint64_t seed) {
    const int64_t n = z.NumNodes();
    std::mt19937 gen(static_cast<uint32_t>(seed));
    std::vector<double> ids(static_cast<size_t>(n)), flags(static_cast<size_t>(n));
    // The cast to a signed type spreads the numbers over the whole 32-bit range, negative ones
    // included.
    for (auto& x : ids) x = static_cast<double>(static_cast<int32_t>(gen()));
    for (auto& x : flags) x = gen() % 2;
    std::vector<double> mat(static_cast<size_t>(z.FieldSize(C)), 0.0);
    // Starts at the lowest 16-bit number: the first cell gets -32768, the second -32761.
    for (int64_t c = 0; c < cells; ++c) mat[static_cast<size_t>(c)] = -32768 + 7 * c;
    z.vars = {{Field(FieldDataType_Double, N, HardDoubles(n, seed))},
              {Field(FieldDataType_Double, N, HardDoubles(n, seed + 1))},
              {Field(FieldDataType_Double, N, HardDoubles(n, seed + 2))},
              {Field(FieldDataType_Float, N, HardFloats(n, static_cast<uint32_t>(seed)))},
              {Field(FieldDataType_Int32, N, ids)},
              {Field(FieldDataType_Bit, N, flags)},
              {Field(FieldDataType_Int16, C, mat)}};
    ds.zones.push_back(std::move(z));
  };

  Zone grid;  // 4 x 3 x 1 nodes, 3 x 2 cells; cells kept on the node grid
  grid.name = "Grid";
  grid.iMax = 4, grid.jMax = 3, grid.kMax = 1;
  addZone(grid, 0, 1);
  {
    auto& mat = ds.zones[0].vars[6].data->values;
    // cells (i, j); on the node grid at i + 4 j, the last column and row unused
    const bool onGrid = mat.size() == 12;
    // Each cell gets its own number, so a mixed-up order shows. Cell (2, 1) gets 13, at index 2 +
    // 4 = 6 on the node grid or 2 + 3 = 5 in a packed list.
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 3; ++i) mat[onGrid ? i + 4 * j : i + 3 * j] = 10 * j + i + 1;
  }

  Zone brick;
  brick.name = "Step 1";
  brick.type = ZoneType_FEBrick;
  // For element zones the three sizes are nodes, elements and corners per element, so these are 12
  // nodes in 2 bricks of 8 corners.
  brick.iMax = 12, brick.jMax = 2, brick.kMax = 8;
  brick.strand = 1;
  brick.solutionTime = 0.1;
  // The two bricks have the nodes 1, 4, 7 and 10 in common.
  brick.conn = Corners(8, {0, 1, 4, 3, 6, 7, 10, 9, 1, 2, 5, 4, 7, 8, 11, 10});
  addZone(brick, 2, 10);

  Zone step2 = brick;  // same mesh: shares coordinates and connectivity with zone 2
  step2.name = "Step 2";
  step2.solutionTime = 1.0 / 3.0;
  step2.vars.clear();
  addZone(step2, 2, 20);
  // addZone gave step 2 coordinates of its own; pointing at the fields of the brick zone makes the
  // two zones share storage, which the round-trip test expects to find again.
  for (int v = 0; v < 3; ++v) ds.zones[2].vars[v] = ds.zones[1].vars[v];
  ds.zones[2].conn = ds.zones[1].conn;

  Zone poly;  // two tetrahedra as polyhedra sharing face 1
  poly.name = "Poly";
  poly.type = ZoneType_FEPolyhedron;
  // For polyhedra and polygons the third size is the number of faces.
  poly.iMax = 5, poly.jMax = 2, poly.kMax = 7;
  poly.strand = 2;
  poly.solutionTime = -0.0;
  poly.conn = std::make_shared<Connectivity>();
  // One entry more than there are faces: the nodes of face f are faceNodes from offset f up to,
  // but not including, offset f + 1. The last entry, 21, is the length of that list.
  poly.conn->faceNodeOffsets = {0, 3, 6, 9, 12, 15, 18, 21};
  poly.conn->faceNodes = {0, 1, 2, 0, 1, 3, 1, 2, 3, 0, 2, 3, 0, 1, 4, 1, 2, 4, 0, 2, 4};
  // Elements count from 0 and -1 means no neighbour. Face 0 has element 0 on its left and element
  // 1 on its right; the others lie on the outside.
  poly.conn->leftElems = {0, 0, 0, 0, 1, 1, 1};
  poly.conn->rightElems = {1, -1, -1, -1, -1, -1, -1};
  addZone(poly, 2, 30);

  Zone polygon;  // two triangles as polygons
  polygon.name = "Polygons";
  polygon.type = ZoneType_FEPolygon;
  polygon.iMax = 4, polygon.jMax = 2, polygon.kMax = 5;
  polygon.conn = std::make_shared<Connectivity>();
  // A polygon's face is an edge, so the offsets go up by 2.
  polygon.conn->faceNodeOffsets = {0, 2, 4, 6, 8, 10};
  polygon.conn->faceNodes = {0, 1, 1, 2, 2, 0, 2, 3, 3, 0};
  polygon.conn->leftElems = {0, 0, 0, 1, 1};
  polygon.conn->rightElems = {-1, -1, 1, -1, -1};
  addZone(polygon, 2, 40);

  Zone empty;
  // The empty name has to come back as such, not as a generated name.
  empty.name = "";
  empty.type = ZoneType_FETriangle;
  empty.iMax = 0, empty.jMax = 0, empty.kMax = 3;
  empty.conn = Corners(3, {});
  addZone(empty, 0, 50);

  Zone line;
  line.name = "Well path";
  line.type = ZoneType_FELineSeg;
  line.iMax = 3, line.jMax = 2, line.kMax = 2;
  line.strand = 7;
  line.conn = Corners(2, {0, 1, 1, 2});
  addZone(line, 2, 60);

  Zone tet;
  tet.name = "Tet";
  tet.type = ZoneType_FETetra;
  tet.iMax = 4, tet.jMax = 1, tet.kMax = 4;
  tet.solutionTime = 1e-310;
  // The reversed order shows that corners are kept as given, not sorted. This zone and the next
  // have equal node, element and corner counts but different connectivity, which the round-trip
  // test uses.
  tet.conn = Corners(4, {3, 2, 1, 0});
  addZone(tet, 1, 70);

  Zone quad;
  quad.name = "Quad";
  quad.type = ZoneType_FEQuad;
  quad.iMax = 4, quad.jMax = 1, quad.kMax = 4;
  quad.conn = Corners(4, {0, 1, 2, 3});
  addZone(quad, 1, 80);
  return ds;
}

// ---- Round trips ----------------------------------------------------------------------------

TEST(DataFileRoundTrip, EveryFeatureReadsBackBitForBitWithItsSharing) {
  TempDir dir;
  const DataSet ds = EveryFeature();
  std::string error;
  ASSERT_TRUE(WriteDataFile(dir / "model.dat", ds, error)) << error;
  DataSet back;
  ASSERT_TRUE(ReadDataFile(dir / "model.dat", back, error)) << error;
  ExpectSameBits(ds, back);

  // Shared storage comes back shared, the rest does not.
  for (int v = 0; v < 3; ++v) EXPECT_EQ(back.zones[2].vars[v].data, back.zones[1].vars[v].data);
  // The float fields of the two steps come from different seeds, so they must not be merged.
  EXPECT_NE(back.zones[2].vars[3].data, back.zones[1].vars[3].data);
  EXPECT_EQ(back.zones[2].conn, back.zones[1].conn);
  // Tet and Quad agree in their counts only, which is no reason to share connectivity.
  EXPECT_NE(back.zones[7].conn, back.zones[8].conn);

  // Writing what was read gives the same file again.
  ASSERT_TRUE(WriteDataFile(dir / "again.dat", back, error)) << error;
  EXPECT_EQ(ReadFile(dir / "model.dat"), ReadFile(dir / "again.dat"));
  // The folder holds just the two results, so the writer left no temporary file behind.
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"again.dat", "model.dat"}));
}

// A data set large enough that every kind of array is cut into several chunks: an ordered
// zone of random doubles, floats, whole numbers, not-a-number and infinities, with a
// cell-centred variable, a brick zone with connectivity, and a zone sharing two variables.
DataSet RandomLargeDataSet(uint64_t seed) {
  std::mt19937_64 gen(seed);
  std::uniform_real_distribution<double> u(-1e9, 1e9);
  std::uniform_int_distribution<int> pick(0, 19);
  // Five of the twenty picks give special or whole numbers; the other fifteen give a random number
  // scaled by a power of ten between -10 and 9, so the length of the printed numbers varies
  // widely.
  auto value = [&]() {
    switch (pick(gen)) {
      case 0:
        return kNaN;
      case 1:
        return -kInf;
      case 2:
        return 0.0;
      case 3:
        return std::ldexp(u(gen), -1100);  // subnormal
      case 4:
        return std::round(u(gen) / 1e3);
      default:
        return u(gen) * std::pow(10.0, pick(gen) - 10);
    }
  };
  DataSet ds;
  ds.title = "random";
  ds.varNames = {"X", "Y", "Z", "F", "C"};
  Zone a;
  a.name = "ordered";
  // Gives 301 * 250 * 2 = 150500 nodes and 300 * 249 * 1 = 74700 cells.
  a.iMax = 301, a.jMax = 250, a.kMax = 2;
  const std::vector<FieldDataType_e> types = {FieldDataType_Double, FieldDataType_Double,
                                              FieldDataType_Double, FieldDataType_Float,
                                              FieldDataType_Int32};
  for (size_t v = 0; v < 5; ++v) {
    const ValueLocation_e loc = v == 4 ? ValueLocation_CellCentered : ValueLocation_Nodal;
    std::vector<double> values(static_cast<size_t>(a.FieldSize(loc)));
    for (size_t g = 0; g < values.size(); ++g) {
      // Cells sit on the node grid; its last layer in each direction holds no cell.
      const bool noCell = g % 301 == 300 || g / 301 % 250 == 249 || g / (301 * 250) == 1;
      // On the node grid g splits into i = g % 301, j = g / 301 % 250 and k = g / 75250, so g =
      // 300 ends the first row and holds no cell. Such places have to be 0.0: the file has no room
      // for them and the reader leaves 0.0 there.
      values[g] = v == 4 && noCell ? 0.0 : value();
    }
    a.vars.push_back({Field(types[v], loc, values)});
  }
  Zone b;
  b.name = "bricks";
  b.type = ZoneType_FEBrick;
  b.iMax = 70000, b.jMax = 20000, b.kMax = 8;
  // Both bounds are included, hence the last node is iMax - 1.
  std::uniform_int_distribution<int64_t> node(0, b.iMax - 1);
  std::vector<int64_t> corners(static_cast<size_t>(b.jMax * 8));
  for (int64_t& c : corners) c = node(gen);
  b.conn = Corners(8, corners);
  for (size_t v = 0; v < 5; ++v) {
    const ValueLocation_e loc = v == 4 ? ValueLocation_CellCentered : ValueLocation_Nodal;
    std::vector<double> values(static_cast<size_t>(b.FieldSize(loc)));
    for (double& x : values) x = value();
    b.vars.push_back({Field(FieldDataType_Double, loc, values)});
  }
  // A later step of the ordered zone shares two of its variables: written once.
  Zone c = a;
  c.name = "ordered, later";
  // Variables 0, 2 and 4 get fields of their own, while 1 and 3 keep the pointers copied from the
  // first zone and stay shared.
  for (size_t v : {0, 2, 4}) {
    // A copy of the field is needed, because writing through the shared pointer would change the
    // first zone as well.
    auto f = std::make_shared<FieldStore>(*a.vars[v].data);
    // Zeros are left alone so that the places without a cell stay 0.0. New values are rounded
    // again, as they bypass Field.
    for (double& x : f->values)
      if (x != 0.0) x = RoundToType(f->type, value());
    c.vars[v].data = f;
  }
  ds.zones.push_back(std::move(a));
  ds.zones.push_back(std::move(b));
  ds.zones.push_back(std::move(c));
  return ds;
}

// The file written on one thread is the reference. It is read back and compared with the data set,
// and the files of the other thread counts must then match it byte for byte. The sample files add
// data sets that came from the reader rather than from code.
TEST(DataFileWrite, AnyNumberOfThreadsWritesTheSameBytes) {
  TempDir dir;
  std::vector<DataSet> sets = {EveryFeature(), RandomLargeDataSet(1), RandomLargeDataSet(2)};
  for (const char* name : {"fortran_lowercase.dat", "old_fepoint_brick.dat", "polyhedron.dat"}) {
    DataSet d;
    std::string error;
    ASSERT_TRUE(ReadDataFile(kData + name, d, error)) << error;
    sets.push_back(std::move(d));
  }
  for (size_t i = 0; i < sets.size(); ++i) {
    SCOPED_TRACE("data set " + std::to_string(i));
    std::string one, error;
    // The count 1 has to stay first, because it fills the text the others are compared with.
    for (int32_t threads : {1, 2, 3, 8}) {
      SetHostThreads(threads);
      // Past the page cache on 3 threads, which takes whole blocks and a tail through it.
      SetDirectWriteThreshold(threads == 3 ? 0 : UINT64_MAX);
      const fs::path path = dir / ("t" + std::to_string(threads) + ".dat");
      ASSERT_TRUE(WriteDataFile(path.string(), sets[i], error)) << error;
      const std::string text = ReadFile(path);
      if (threads == 1) {
        one = text;
        DataSet back;
        ASSERT_TRUE(ReadDataFile(path.string(), back, error)) << error;
        ExpectSameBits(sets[i], back);
      } else {
        // EXPECT_TRUE on the comparison keeps two very large texts out of the failure message.
        EXPECT_TRUE(text == one) << threads << " threads";
      }
    }
  }
  // Both settings outlast the test, so they are set again for the tests that follow in this
  // process.
  SetHostThreads(0);
  SetDirectWriteThreshold(uint64_t{1} << 22);
}

// Large blocks are parsed on several threads. Whatever is wrong in them, and wherever, the
// outcome must be that of one thread: the same values bit for bit, or the same message.
TEST(DataFileRead, AnyNumberOfThreadsReadsTheSameAndFailsTheSame) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(WriteDataFile(dir / "big.dat", RandomLargeDataSet(3), error)) << error;
  const std::string good = ReadFile(dir / "big.dat");
  // Faults and odd forms at places inside, at the start and at the end of large blocks.
  std::mt19937_64 gen(11);
  // The two lists run in parallel: each text added needs its entry in mustFail.
  std::vector<std::string> texts = {good};
  std::vector<bool> mustFail = {false};
  // Returns the start of a line after a random position, so that inserted text stands on its own
  // and does not split a number. The upper limit of size() - 2 used below leaves the final line
  // end to be found.
  auto at = [&](size_t from, size_t to) {
    return good.find('\n', std::uniform_int_distribution<size_t>(from, to)(gen)) + 1;
  };
  const size_t start = good.find("\n", good.find(" VARLOCATION")) + 1;  // first values
  for (const char* insert :
       {"oops ", "1.5.5 ", "3*2.5 ", "# note\n", "1.5D+03 ", "\r\n", ", ", "ZONE "}) {
    // Three places for each insertion: the very first value, one in the first third and one in the
    // second half. The random places are drawn anew each time.
    for (size_t where : {start, at(start, good.size() / 3), at(good.size() / 2, good.size() - 2)}) {
      std::string t = good;
      t.insert(where, insert);
      texts.push_back(t);
      // A separator or a comment changes nothing; anything else is one value too many or
      // not a value.
      const std::string what = insert;
      // "1.5D+03 " is a valid number and "3*2.5 " a valid repeat; they fail because the values
      // behind them no longer fit the counts of the zone.
      mustFail.push_back(what != "# note\n" && what != "\r\n" && what != ", ");
    }
  }
  texts.push_back(good.substr(0, good.size() / 2));           // ends in a block
  texts.push_back(good.substr(0, at(100, good.size() / 2)));  // ends at a line end
  // Belongs to the two shortened texts just added.
  mustFail.insert(mustFail.end(), {true, true});
  // With "\r\n" line ends every line is one byte longer, so blocks are cut at other places while
  // the values must stay the same.
  std::string crlf;
  for (char c : good) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  texts.push_back(crlf);
  mustFail.push_back(false);
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE("text " + std::to_string(i));
    DataSet one, many;
    std::string oneError, manyError;
    SetHostThreads(1);
    // The run on one thread sets the expected outcome, including the text of the message; the run
    // on eight threads has to repeat it.
    const bool oneOk = ReadDataText(texts[i].data(), texts[i].size(), "big.dat", one, oneError);
    SetHostThreads(8);
    const bool manyOk = ReadDataText(texts[i].data(), texts[i].size(), "big.dat", many, manyError);
    EXPECT_EQ(oneOk, manyOk);
    EXPECT_EQ(oneError, manyError);
    if (oneOk && manyOk) {
      ExpectSameBits(one, many);
    }
    // Without this check, two runs that were wrong in the same way would pass.
    EXPECT_EQ(oneOk, !mustFail[i]) << oneError;
  }
  SetHostThreads(0);
}

TEST(DataFileRoundTrip, ManyVariablesWrapOverLines) {
  DataSet ds;
  Zone z;
  z.name = "z";
  z.iMax = 1, z.jMax = 1, z.kMax = 1;
  for (int v = 0; v < 150; ++v) {
    ds.varNames.push_back("Variable number " + std::to_string(v + 1));
    // Every third variable is SHORTINT and the others DOUBLE, so the data types cannot be
    // described by one common type. The fraction 0.25 remains in the DOUBLE variables only.
    z.vars.push_back({Field(v % 3 ? FieldDataType_Double : FieldDataType_Int16, ValueLocation_Nodal,
                            {v + 0.25})});
  }
  ds.zones.push_back(z);
  TempDir dir;
  std::string error;
  ASSERT_TRUE(WriteDataFile(dir / "m.dat", ds, error)) << error;
  DataSet back;
  ASSERT_TRUE(ReadDataFile(dir / "m.dat", back, error)) << error;
  ExpectSameBits(ds, back);
  const std::string text = ReadFile(dir / "m.dat");
  size_t longest = 0;
  // Walks the text line by line; a last line without a line end counts up to the end of the text.
  for (size_t b = 0, e; b < text.size(); b = e + 1) {
    e = text.find('\n', b);
    if (e == std::string::npos) e = text.size();
    longest = std::max(longest, e - b);
  }
  // The 150 quoted names alone come to more than 3000 characters, so this holds only if the
  // records are broken over lines.
  EXPECT_LT(longest, 1100u);
}

TEST(DataFileWrite, TinyDataSetGivesTheExpectedText) {
  DataSet ds;
  ds.title = "T";
  ds.varNames = {"X", "P"};
  Zone a;
  a.name = "grid";
  // A grid of 3 x 2 nodes has 2 x 1 cells. The cell field is given on the node grid with six
  // places, of which the file shows just the two cells, "0.1 2.5".
  a.iMax = 3, a.jMax = 2, a.kMax = 1;
  a.vars = {{Field(FieldDataType_Double, ValueLocation_Nodal, {0, 0.5, 1, 0, 0.5, 1})},
            {Field(FieldDataType_Float, ValueLocation_CellCentered, {0.1, 2.5, 0, 0, 0, 0})}};
  // Copying the zone copies the pointers to its fields. X therefore stays shared and becomes
  // VARSHARELIST=([1]=1), while variable 2 is replaced below and written out.
  Zone b = a;
  b.name = "grid 2";
  b.strand = 1;
  b.solutionTime = 0.25;
  b.vars[1] = {Field(FieldDataType_Float, ValueLocation_CellCentered, {-1, 3, 0, 0, 0, 0})};
  Zone tri;
  tri.name = "tri";
  tri.type = ZoneType_FETriangle;
  tri.iMax = 3, tri.jMax = 1, tri.kMax = 3;
  tri.vars = {{Field(FieldDataType_Double, ValueLocation_Nodal, {kNaN, -kInf, 1e300})},
              {Field(FieldDataType_Float, ValueLocation_CellCentered, {7})}};
  // Written as "1 3 2", since the file counts nodes from 1.
  tri.conn = Corners(3, {0, 2, 1});
  ds.zones = {a, b, tri};
  TempDir dir;
  std::string error;
  ASSERT_TRUE(WriteDataFile(dir / "t.dat", ds, error)) << error;
  // Pins the exact layout. The STRANDID line appears only for the second zone, the one with a
  // strand and a time; the other two have 0 for both.
  EXPECT_EQ(ReadFile(dir / "t.dat"),
            "TITLE = \"T\"\n"
            "VARIABLES = \"X\", \"P\"\n"
            "ZONE T=\"grid\", ZONETYPE=ORDERED, I=3, J=2, K=1, DATAPACKING=BLOCK\n"
            " DT=(DOUBLE SINGLE)\n"
            " VARLOCATION=([2]=CELLCENTERED)\n"
            "0 0.5 1 0 0.5 1\n"
            "0.1 2.5\n"
            "ZONE T=\"grid 2\", ZONETYPE=ORDERED, I=3, J=2, K=1, DATAPACKING=BLOCK\n"
            " DT=(DOUBLE SINGLE)\n"
            " VARLOCATION=([2]=CELLCENTERED)\n"
            " STRANDID=1, SOLUTIONTIME=0.25\n"
            " VARSHARELIST=([1]=1)\n"
            "-1 3\n"
            "ZONE T=\"tri\", ZONETYPE=FETRIANGLE, NODES=3, ELEMENTS=1, DATAPACKING=BLOCK\n"
            " DT=(DOUBLE SINGLE)\n"
            " VARLOCATION=([2]=CELLCENTERED)\n"
            "nan -inf 1e+300\n"
            "7\n"
            "1 3 2\n");
}

TEST(DataFileWrite, FailuresLeaveNoFileAndKeepTheOldOne) {
  TempDir dir;
  const std::string target = dir / "result.dat";
  { std::ofstream(target, std::ios::binary) << "old contents\n"; }
  std::string error;

  // A data set that cannot be written: the field is shorter than the zone.
  DataSet bad = EveryFeature();
  // The brick has 12 nodes, so one value less leaves 11. This field is not shared with step 2, and
  // the message can name zone 2 alone.
  bad.zones[1].vars[4].data->values.pop_back();
  EXPECT_FALSE(WriteDataFile(target, bad, error));
  EXPECT_EQ(
      error,
      target + ": cannot write the data set: zone 2, variable \"Id\" holds 11 values, expected 12");
  DataSet outOfRange = EveryFeature();
  // The tetrahedron has the nodes 0 to 3, so 4 is the first number out of range.
  outOfRange.zones[7].conn->nodes[0] = 4;
  EXPECT_FALSE(WriteDataFile(target, outOfRange, error));
  EXPECT_EQ(error, target +
                       ": cannot write the data set: zone 8 has connectivity that does not "
                       "match its node and element counts");

  // A folder that does not exist.
  EXPECT_FALSE(WriteDataFile(dir / "missing/result.dat", EveryFeature(), error));
  // Only the start is compared, because what follows depends on the folder and the system.
  EXPECT_EQ(error.rfind(dir / "missing/result.dat: cannot create a file in ", 0), 0u) << error;

#ifndef _WIN32
  // The disk fills up half way (a file-size limit in a child process; Windows has no such
  // limit).
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // By default this signal ends the process when the limit is passed. Ignored, it lets the write
    // fail with an error instead, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // The 100000 numbers below need far more than 4096 bytes, so the limit is hit in the middle of
    // the file.
    struct rlimit lim = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &lim);
    DataSet big;
    big.varNames = {"X"};
    Zone z;
    z.name = "big";
    z.iMax = 100000, z.jMax = 1, z.kMax = 1;
    z.vars = {{Field(FieldDataType_Double, ValueLocation_Nodal, HardDoubles(100000, 5))}};
    big.zones.push_back(z);
    std::string e;
    bool ok = WriteDataFile(target, big, e);
    // The child reports by exit code, 0 for the expected failure. _exit runs no destructors, so
    // the child does not delete the folder the parent still uses.
    _exit(!ok && e.rfind(target + ": cannot write the file: ", 0) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal counts as a failure, as does exit code 1.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
#endif

  EXPECT_EQ(ReadFile(target), "old contents\n");
  // After all the failed writes, including the one cut off in the child, no partial file is left
  // beside the old one.
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"result.dat"});

  // A good write replaces the old file.
  ASSERT_TRUE(WriteDataFile(target, EveryFeature(), error)) << error;
  EXPECT_NE(ReadFile(target), "old contents\n");
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"result.dat"});
}

// ---- Forms other programs write -------------------------------------------------------------

TEST(DataFileRead, OlderElementFormWithPointPacking) {
  DataSet ds;
  std::string error;
  ASSERT_TRUE(ReadDataFile(kData + "old_fepoint_brick.dat", ds, error)) << error;
  EXPECT_EQ(ds.title, "old element form");
  EXPECT_EQ(ds.varNames, (std::vector<std::string>{"X", "Y", "Z", "P"}));
  ASSERT_EQ(ds.zones.size(), 1u);
  const Zone& z = ds.zones[0];
  EXPECT_EQ(z.name, "Cube");
  EXPECT_EQ(z.type, ZoneType_FEBrick);
  EXPECT_EQ(z.iMax, 8);
  EXPECT_EQ(z.jMax, 1);
  EXPECT_EQ(z.kMax, 8);
  EXPECT_EQ(z.vars[0].data->values, (std::vector<double>{0, 1, 1, 0, 0, 1, 1, 0}));
  EXPECT_EQ(z.vars[2].data->values, (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(z.vars[3].data->values, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(z.vars[3].data->type, FieldDataType_Double);
  ASSERT_TRUE(z.conn);
  EXPECT_EQ(z.conn->nodesPerElem, 8);
  EXPECT_EQ(z.conn->nodes, (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 7}));

  // The same with the line ends of another platform.
  std::string crlf;
  // Only the line ends change, so the result has to equal the first data set bit for bit.
  for (char c : ReadFile(kData + "old_fepoint_brick.dat"))
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  DataSet other;
  ASSERT_TRUE(ReadDataText(crlf.data(), crlf.size(), "crlf.dat", other, error)) << error;
  ExpectSameBits(ds, other);
}

TEST(DataFileRead, FortranNumbersLowerCaseKeywordsAndRecordsOverSeveralLines) {
  DataSet ds;
  std::string error;
  ASSERT_TRUE(ReadDataFile(kData + "fortran_lowercase.dat", ds, error)) << error;
  EXPECT_EQ(ds.title, "Fortran output");
  EXPECT_EQ(ds.varNames, (std::vector<std::string>{"x", "y", "temp"}));
  ASSERT_EQ(ds.zones.size(), 1u);
  const Zone& z = ds.zones[0];
  EXPECT_EQ(z.name, "plate");
  EXPECT_EQ(z.type, ZoneType_FEQuad);
  EXPECT_EQ(z.vars[0].data->values, (std::vector<double>{0, 1, 1, 0}));
  EXPECT_EQ(z.vars[1].data->type, FieldDataType_Float);
  EXPECT_EQ(z.vars[1].data->values, (std::vector<double>{0, 0, 1500, 1500}));
  EXPECT_EQ(z.vars[2].data->location, ValueLocation_CellCentered);
  // One element, so a cell-centred variable holds one value beside the four nodal ones.
  EXPECT_EQ(z.vars[2].data->values, (std::vector<double>{0.25}));
  EXPECT_EQ(z.conn->nodes, (std::vector<int64_t>{0, 1, 2, 3}));
}

TEST(DataFileRead, PolyhedraBesideSkippedRecords) {
  DataSet ds;
  std::string error;
  ASSERT_TRUE(ReadDataFile(kData + "polyhedron.dat", ds, error)) << error;
  ASSERT_EQ(ds.zones.size(), 1u);
  const Zone& z = ds.zones[0];
  EXPECT_EQ(z.type, ZoneType_FEPolyhedron);
  EXPECT_EQ(z.iMax, 5);
  EXPECT_EQ(z.jMax, 2);
  EXPECT_EQ(z.kMax, 7);
  EXPECT_EQ(z.vars[2].data->values, (std::vector<double>{0, 0, 0, 1, -1}));
  const Connectivity& c = *z.conn;
  // Polyhedra are described by their faces, so there is no corner count.
  EXPECT_EQ(c.nodesPerElem, 0);
  // Seven faces of three nodes each: eight offsets, ending at 21.
  EXPECT_EQ(c.faceNodeOffsets, (std::vector<int64_t>{0, 3, 6, 9, 12, 15, 18, 21}));
  EXPECT_EQ(c.faceNodes,
            (std::vector<int64_t>{0, 1, 2, 0, 1, 3, 1, 2, 3, 0, 2, 3, 0, 1, 4, 1, 2, 4, 0, 2, 4}));
  EXPECT_EQ(c.leftElems, (std::vector<int64_t>{0, 0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(c.rightElems, (std::vector<int64_t>{1, -1, -1, -1, -1, -1, -1}));
}

TEST(DataFileRead, PointPackingSharedVariablesAndSharedConnectivity) {
  // Zone 1 names no packing and is read by points, so "0 10" is X = 0 and Y = 10. Zone 2 shares X
  // and lists only its four Y values. Zone 4 shares both variables and the connectivity and has no
  // data lines at all. Zone 5 shares X and the connectivity, which leaves "5 6 7" for Y.
  const DataSet ds = MustRead(
      "VARIABLES = \"X\" \"Y\"\n"
      "ZONE T=\"pts\" I=2 J=2\n"
      "0 10\n1 11\n2 12\n3 13\n"
      "ZONE T = \"b\" , I = 2, J = 2, VARSHARELIST = ( [1] )\n"  // without "=zone": the previous
      "20 21 22 23\n"
      "ZONE T=\"tri\", ZONETYPE=FETRIANGLE, NODES=3, ELEMENTS=1, DATAPACKING=BLOCK\n"
      "0 1 0\n0 0 1\n1 2 3\n"
      "ZONE T=\"tri 2\", ZONETYPE=FETRIANGLE, NODES=3, ELEMENTS=1, DATAPACKING=BLOCK,\n"
      "  VARSHARELIST=([1-2]=3), CONNECTIVITYSHAREZONE=3\n"
      "ZONE T=\"tri 3\", ZONETYPE=FETRIANGLE, NODES=3, ELEMENTS=1, DATAPACKING=BLOCK,\n"
      "  VARSHARELIST=([1]=3), CONNECTIVITYSHAREZONE=3\n"
      "5 6 7\n");
  ASSERT_EQ(ds.zones.size(), 5u);
  EXPECT_EQ(ds.zones[0].iMax, 2);
  EXPECT_EQ(ds.zones[0].jMax, 2);
  EXPECT_EQ(ds.zones[0].vars[0].data->values, (std::vector<double>{0, 1, 2, 3}));
  EXPECT_EQ(ds.zones[0].vars[1].data->values, (std::vector<double>{10, 11, 12, 13}));
  // Comparing the pointers shows that the storage is shared, not merely equal.
  EXPECT_EQ(ds.zones[1].vars[0].data, ds.zones[0].vars[0].data);
  EXPECT_EQ(ds.zones[1].vars[1].data->values, (std::vector<double>{20, 21, 22, 23}));
  EXPECT_EQ(ds.zones[3].vars[0].data, ds.zones[2].vars[0].data);
  EXPECT_EQ(ds.zones[3].vars[1].data, ds.zones[2].vars[1].data);
  EXPECT_EQ(ds.zones[3].conn, ds.zones[2].conn);
  EXPECT_EQ(ds.zones[4].conn, ds.zones[2].conn);
  EXPECT_EQ(ds.zones[4].vars[1].data->values, (std::vector<double>{5, 6, 7}));
  EXPECT_EQ(ds.zones[2].conn->nodes, (std::vector<int64_t>{0, 1, 2}));
}

TEST(DataFileRead, NamesNumbersAndOddSeparators) {
  // Covers a byte order mark, keywords in mixed case, names without quotes, a comment after a
  // name, commas between numbers, exponents with D or without a letter ("1.0-300" is 1e-300), and
  // values that start on the ZONE line itself.
  const DataSet ds = MustRead(
      "\xEF\xBB\xBFTitle=untitled\n"
      "Variables = X, \"a \\\"quoted\\\" name\"\n"
      "  Y(m)  # a comment after a name\n"
      "Zone T=Zone_1,I=4,DataPacking=Block,DT=(single,double,longint)\n"
      "nan, -NaN, inf, -Infinity\n"
      "1.5D+03 1.5d-3 -2.5E+003 1.0-300\n"
      "1.0e999 -7, +7 2.6\n"
      "ZONE I=1 J=1 K=1 F=POINT 1 2 3\n"
      "ZONE T=Step 1 I=1\n4 5 6\n"
      "ZONE T= Step 2 , I=1\n4 5 6\n");
  ASSERT_EQ(ds.varNames, (std::vector<std::string>{"X", "a \"quoted\" name", "Y(m)"}));
  ASSERT_EQ(ds.zones.size(), 4u);
  EXPECT_EQ(ds.title, "untitled");
  EXPECT_EQ(ds.zones[0].name, "Zone_1");
  const auto& x = ds.zones[0].vars[0].data->values;
  // A not-a-number equals nothing, so the class and the sign are tested separately.
  EXPECT_TRUE(std::isnan(x[0]) && !std::signbit(x[0]));
  EXPECT_TRUE(std::isnan(x[1]) && std::signbit(x[1]));
  EXPECT_EQ(x[2], kInf);
  EXPECT_EQ(x[3], -kInf);
  EXPECT_EQ(ds.zones[0].vars[1].data->values, (std::vector<double>{1500, 1.5e-3, -2500, 1e-300}));
  // The LONGINT variable holds whole 32-bit numbers: 1.0e999 is kept at the upper limit
  // 2147483647, and 2.6 is rounded to 3, not cut to 2.
  EXPECT_EQ(ds.zones[0].vars[2].data->values, (std::vector<double>{2147483647, -7, 7, 3}));
  // A zone without a T gets a name made from its position in the file.
  EXPECT_EQ(ds.zones[1].name, "ZONE 002");
  EXPECT_EQ(ds.zones[1].vars[2].data->values, (std::vector<double>{3}));
  // An unquoted name may contain blanks: it ends before the next keyword, here "I=", or at a
  // comma, and blanks around it are dropped.
  EXPECT_EQ(ds.zones[2].name, "Step 1");
  EXPECT_EQ(ds.zones[3].name, "Step 2");
}

TEST(DataFileRead, PolygonsPassiveVariablesAndFaceNeighbours) {
  // Each polygon face has two nodes, so the file gives no face node counts and goes from the
  // values of X straight to five node pairs, then the left and the right elements. Y is passive in
  // the first zone and has no values in the file.
  const DataSet ds = MustRead(
      "VARIABLES = \"X\" \"Y\"\n"
      "ZONE T=\"pg\", ZONETYPE=FEPOLYGON, NODES=4, ELEMENTS=2, FACES=5, DATAPACKING=BLOCK\n"
      "  PASSIVEVARLIST=[2], FACENEIGHBORCONNECTIONS=1, FACENEIGHBORMODE=LOCALONETOONE\n"
      "0 1 1 0\n"
      "1 2 2 3 3 1 3 4 4 1\n"
      "1 1 1 2 2\n"
      "0 0 2 0 0\n"
      "1 2 2\n"  // the face-neighbour list, dropped
      "ZONE I=1\n"
      "9 8\n"
      "ZONE T=\"bc\", ZONETYPE=FEPOLYGON, NODES=2, ELEMENTS=1, FACES=1, DATAPACKING=BLOCK,\n"
      "  NUMCONNECTEDBOUNDARYFACES=1, TOTALNUMBOUNDARYCONNECTIONS=2\n"
      "0 1\n0 0\n1 2\n1\n-1\n"
      "2\n"      // connections of boundary face 1
      "1 1\n"    // their elements
      "2 2\n");  // and zones: dropped, the face has no neighbour here
  ASSERT_EQ(ds.zones.size(), 3u);
  EXPECT_EQ(ds.zones[2].conn->leftElems, (std::vector<int64_t>{0}));
  // The -1 in the file points to a list of boundary connections, and that face ends up like one
  // without a neighbour.
  EXPECT_EQ(ds.zones[2].conn->rightElems, (std::vector<int64_t>{-1}));
  const Zone& z = ds.zones[0];
  EXPECT_EQ(z.type, ZoneType_FEPolygon);
  EXPECT_EQ(z.kMax, 5);
  // A passive variable reads as one 0.0 for each of the four nodes.
  EXPECT_EQ(z.vars[1].data->values, (std::vector<double>(4, 0.0)));
  EXPECT_EQ(z.conn->faceNodeOffsets, (std::vector<int64_t>{0, 2, 4, 6, 8, 10}));
  EXPECT_EQ(z.conn->faceNodes, (std::vector<int64_t>{0, 1, 1, 2, 2, 0, 2, 3, 3, 0}));
  EXPECT_EQ(z.conn->rightElems, (std::vector<int64_t>{-1, -1, 1, -1, -1}));
  // This zone follows the dropped face-neighbour list, so the right value here shows that exactly
  // that list was skipped.
  EXPECT_EQ(ds.zones[1].vars[1].data->values, (std::vector<double>{8}));
}

TEST(DataFileRead, CellCentredOrderedValuesGoToTheirCellsOnTheNodeGrid) {
  const DataSet ds = MustRead(
      "VARIABLES = \"X\" \"C\"\n"
      "ZONE I=3, J=3, K=2, DATAPACKING=BLOCK, VARLOCATION=([2]=CELLCENTERED)\n"
      "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18\n"
      "101 102 103 104\n");
  const Zone& z = ds.zones[0];
  const auto& c = z.vars[1].data->values;
  ASSERT_EQ(static_cast<int64_t>(c.size()), z.FieldSize(ValueLocation_CellCentered));
  // Takes either layout, a packed list of cells or the node grid; FieldSize says which one is in
  // use.
  if (c.size() == 4) {
    EXPECT_EQ(c, (std::vector<double>{101, 102, 103, 104}));
  } else {
    // cell (i, j) at node (i, j): indices 0, 1, 3, 4 of the 3 x 3 x 2 grid
    std::vector<double> expect(18, 0.0);
    // With three nodes in a row, the third cell (0, 1) lands at index 0 + 3 * 1 = 3, and index 2
    // stays 0.0 as the end of the first row.
    expect[0] = 101, expect[1] = 102, expect[3] = 103, expect[4] = 104;
    EXPECT_EQ(c, expect);
  }
  // Regression: an ordered zone with a dimension of 0 has no cells either.
  const DataSet empty = MustRead(
      "VARIABLES = \"X\" \"C\"\n"
      "ZONE I=0, J=3, K=2, DATAPACKING=BLOCK, VARLOCATION=([2]=CELLCENTERED)\n"
      "ZONE I=1\n1 2\n"
      "ZONE I=2, J=2, DATAPACKING=BLOCK, VARLOCATION=(NODAL, CELLCENTERED)\n1 2 3 4 5\n");
  ASSERT_EQ(empty.zones.size(), 3u);
  // No nodes and no cells, so the next ZONE follows at once without any values.
  EXPECT_TRUE(empty.zones[0].vars[1].data->values.empty());
  // This zone gives VARLOCATION without variable numbers, so the locations apply to the variables
  // in order.
  EXPECT_EQ(empty.zones[2].vars[0].data->location, ValueLocation_Nodal);
  EXPECT_EQ(empty.zones[2].vars[1].data->location, ValueLocation_CellCentered);
  // The four numbers before belong to X; a grid of 2 x 2 nodes has a single cell.
  EXPECT_EQ(empty.zones[2].vars[1].data->values[0], 5);
}

// ---- Malformed files ------------------------------------------------------------------------

struct BadFile {
  const char* text;
  const char* error;
};

TEST(DataFileRead, MalformedFilesGetTheirExactMessages) {
  const std::string v1 = "VARIABLES = \"X\"\n";
  const std::string v2 = "VARIABLES = \"X\" \"Y\"\n";
  const std::string tri =
      "ZONE ZONETYPE=FETRIANGLE, NODES=3, ELEMENTS=1, DATAPACKING=BLOCK\n0 1 2\n";
  const std::string poly =
      "ZONE ZONETYPE=FEPOLYHEDRON, NODES=4, ELEMENTS=1, FACES=2, TOTALNUMFACENODES=6, "
      "DATAPACKING=BLOCK\n0 1 2 3\n";
  // Each pair holds a text and its full message. The line number is that of the offending word, or
  // of the last line if the text ends too early. Huge counts must fail by message, not by an
  // attempt to reserve memory: 4000000000000000000 * 8 does not fit in 64 bits, so the message
  // prints it as a product.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {v1 + "ZONE I=3\n1 2\n",
       "bad.dat:3: the file ends in the values of zone 1 (expected 3 points)"},
      // The message names the last line when the file ends at the keyword.
      {"VARIABLES = \"X\"\nFILETYPE=",
       "bad.dat:2: expected FULL, GRID or SOLUTION after FILETYPE="},
      {v1 + "ZONE I=2, DATAPACKING=BLOCK\n1 abc\n",
       "bad.dat:3: expected a number in the values of zone 1, variable \"X\", found \"abc\""},
      {v2 + "ZONE I=2\n1 2\n3 1.5x\n",
       "bad.dat:4: expected a number in the values of zone 1, variable \"Y\", found \"1.5x\""},
      {v1 + "ZONE I=2, DATAPACKING=BLOCK\n1 2\nZONE I=2 DATAPACKING=BLOCK\n3 1.2.3\n",
       "bad.dat:5: expected a number in the values of zone 2, variable \"X\", found \"1.2.3\""},
      {v1 + "ZONE I=2, DATAPACKING=BLOCK\n1\n",
       "bad.dat:3: the file ends in the values of zone 1, variable \"X\" (expected 2 values)"},
      {v1 + tri + "1 2 4\n",
       "bad.dat:4: node number 4 is outside 1..3 in the connectivity of zone 1"},
      {v1 + tri + "1 -2 3\n",
       "bad.dat:4: node number -2 is outside 1..3 in the connectivity of zone 1"},
      {v1 + tri + "1 0 3\n",
       "bad.dat:4: node number 0 is outside 1..3 in the connectivity of zone 1"},
      {v1 + tri + "1\n2.5 3\n",
       "bad.dat:5: expected a node number in the connectivity of zone 1, found \"2.5\""},
      {v1 + tri + "1 2\n",
       "bad.dat:4: the file ends in the connectivity of zone 1 (expected 3 numbers)"},
      {v1 + "ZONE ZONETYPE=FEBRICK, NODES=100000000000, ELEMENTS=1, DATAPACKING=BLOCK\n1\n",
       "bad.dat:3: the file ends in the values of zone 1, variable \"X\" (expected 100000000000 "
       "values)"},
      {v1 + "ZONE ZONETYPE=FEBRICK, NODES=1, ELEMENTS=4000000000000000000, "
            "DATAPACKING=BLOCK\n1\n1\n",
       "bad.dat:4: the file ends in the connectivity of zone 1 (expected 4000000000000000000 * 8 "
       "numbers)"},
      {v1 + "ZONE I=4000000000, J=4000000000, K=4000000000\n1\n",
       "bad.dat:2: I*J*K is too large in zone 1"},
      {v1 + "ZONE N=3, E=1, F=FEPOINT\n",
       "bad.dat:2: expected ZONETYPE= or ET= in the ZONE record of zone 1"},
      {v1 + "ZONE ZONETYPE=FETRIANGLE, ELEMENT=1\n",
       "bad.dat:2: expected NODES= (or N=) in the ZONE record of zone 1"},
      {v1 + "ZONE ZONETYPE=FEHEX\n",
       "bad.dat:2: expected ORDERED, FELINESEG, FETRIANGLE, FEQUADRILATERAL, FETETRAHEDRON, "
       "FEBRICK, "
       "FEPOLYGON or FEPOLYHEDRON after ZONETYPE="},
      {v1 + "ZONE N=3, E=1, ET=HEX\n",
       "bad.dat:2: expected LINESEG, TRIANGLE, QUADRILATERAL, TETRAHEDRON or BRICK after ET="},
      {v1 + "ZONE I=-1\n", "bad.dat:2: expected a count of 0 or more after I="},
      {v1 + "ZONE I=two\n", "bad.dat:2: expected a whole number after I="},
      {v1 + "ZONE I=1, DATAPACKING=ROWS\n",
       "bad.dat:2: expected BLOCK or POINT after DATAPACKING="},
      {v2 + "ZONE I=1, DT=(DOUBLE)\n", "bad.dat:2: expected 2 data types in DT, found 1"},
      {v2 + "ZONE I=1,\n DT=(DOUBLE REAL)\n",
       "bad.dat:3: expected SINGLE, DOUBLE, LONGINT, SHORTINT, BYTE or BIT in DT"},
      {v2 + "ZONE I=1, VARLOCATION=([3]=CELLCENTERED)\n",
       "bad.dat:2: variable 3 in VARLOCATION is outside 1..2"},
      {v2 + "ZONE I=1, VARLOCATION=([1-4]=CELLCENTERED)\n",
       "bad.dat:2: variables 1-4 in VARLOCATION are outside 1..2"},
      {v2 + "ZONE I=1, VARLOCATION=([1]=CORNER)\n",
       "bad.dat:2: expected NODAL or CELLCENTERED in VARLOCATION"},
      {v1 + "ZONE I=2, J=2, VARLOCATION=([1]=CELLCENTERED)\n",
       "bad.dat:2: cell-centred variable \"X\" needs DATAPACKING=BLOCK (zone 1)"},
      {v1 + "ZONE I=1, VARSHARELIST=([1]=1)\n",
       "bad.dat:2: VARSHARELIST names zone 1, expected an earlier zone"},
      {v1 + "ZONE I=1\n1\nZONE I=2, VARSHARELIST=([1]=1)\n",
       "bad.dat:4: VARSHARELIST: variable \"X\" of zone 1 holds 1 values, zone 2 needs 2"},
      {v1 + tri + "1 2 3\nZONE ZONETYPE=FETRIANGLE, NODES=3, ELEMENTS=1, CONNECTIVITYSHAREZONE=2\n",
       "bad.dat:5: CONNECTIVITYSHAREZONE names zone 2, expected an earlier zone"},
      {v1 + tri + "1 2 3\nZONE ZONETYPE=FETRIANGLE, NODES=4, ELEMENTS=1, CONNECTIVITYSHAREZONE=1\n",
       "bad.dat:5: CONNECTIVITYSHAREZONE=1: that zone has another element type or other node and "
       "element counts than zone 2"},
      {v1 + "ZONE I=1, CONNECTIVITYSHAREZONE=1\n",
       "bad.dat:2: CONNECTIVITYSHAREZONE needs an element zone (zone 1)"},
      {v1 + poly + "3 4\n1 2 3 1 2 4\n1 1\n0 0\n",
       "bad.dat:4: the face node counts of zone 1 add up to 7, expected TOTALNUMFACENODES=6"},
      {v1 + poly + "3 3\n1 2 3 1 2 4\n1 2\n0 0\n",
       "bad.dat:6: element 2 is outside 0..1 in the left elements of zone 1"},
      {v1 + poly + "3 3\n1 2 3 1 2 5\n1 1\n0 0\n",
       "bad.dat:5: node number 5 is outside 1..4 in the face nodes of zone 1"},
      {v1 + poly + "3 3\n1 2 3 1 2 4\n1 1\n",
       "bad.dat:6: the file ends in the right elements of zone 1 (expected 2 numbers)"},
      {v1 + "ZONE ZONETYPE=FEPOLYHEDRON, NODES=4, ELEMENTS=1, FACES=2\n",
       "bad.dat:2: expected TOTALNUMFACENODES= for the FEPOLYHEDRON zone 1"},
      {v1 + "ZONE ZONETYPE=FEPOLYGON, NODES=4, ELEMENTS=1\n",
       "bad.dat:2: expected FACES= for the FEPOLYGON zone 1"},
      {v1 + "ZONE ZONETYPE=FEPOLYGON, NODES=4, ELEMENTS=1, FACES=2, TOTALNUMFACENODES=5\n",
       "bad.dat:2: TOTALNUMFACENODES of the FEPOLYGON zone 1 must be twice FACES"},
      {v1 + "ZONE ZONETYPE=ORDERED, NODES=4\n",
       "bad.dat:2: an ORDERED zone takes I, J and K, not nodes and elements (zone 1)"},
      {v2 + "ZONE I=100000000, DATAPACKING=BLOCK, PASSIVEVARLIST=[1-2]\n",
       "bad.dat:2: the passive variables of zone 1 are larger than a file of this size can "
       "describe"},
      {"TITLE = \"abc\n", "bad.dat:1: expected a closing quote after the title"},
      {"TITLE \"abc\"\n", "bad.dat:1: expected '=' after TITLE"},
      {"ZONE I=1\n", "bad.dat:1: expected a VARIABLES record before the first ZONE"},
      {"", "bad.dat:1: expected a VARIABLES record"},
      {"# a comment\nTITLE = \"t\"\n", "bad.dat:2: expected a VARIABLES record"},
      {v1 + "ZONE I=1\n1\n" + v1, "bad.dat:4: expected VARIABLES before the first ZONE"},
      {"FOO = 1\n", "bad.dat:1: expected a record such as ZONE, found \"FOO\""},
      {v1 + "ZONE I=1\n1 2\n", "bad.dat:3: expected a record such as ZONE, found \"2\""},
      {v1 + "ZONE T=\"a\" I=1 C=(1 2\n", "bad.dat:2: expected ')' to close the value of C"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    DataSet ds;
    // A marker: a failed read has to leave the caller's data set as it was.
    ds.title = "untouched";
    std::string error;
    EXPECT_FALSE(ReadText(text, ds, error));
    EXPECT_EQ(error, expected);
    EXPECT_EQ(ds.title, "untouched");
  }
}

// Empty zones of many variables cost memory without bytes in the file: bounded by its size.
TEST(DataFileRead, ManyEmptyZonesOfManyVariablesAreRefused) {
  // About 11000 bytes of text ask for 1000 * 1000 fields, each of them empty.
  std::string text = "VARIABLES =";
  for (int v = 0; v < 1000; ++v) text += " v";
  text += "\n";
  for (int z = 0; z < 1000; ++z) text += "ZONE I=0\n";
  DataSet ds;
  std::string error;
  EXPECT_FALSE(ReadText(text, ds, error));
  const std::string tail = ": more zones times variables than a file of this size can describe";
  // Keeps the substr below from starting before the beginning. Only the end of the message is
  // compared, which leaves open the line at which the reader gives up.
  ASSERT_GT(error.size(), tail.size());
  EXPECT_EQ(error.substr(error.size() - tail.size()), tail) << error;
}

TEST(DataFileRead, MissingFileNamesTheFile) {
  DataSet ds;
  std::string error;
  EXPECT_FALSE(ReadDataFile(kData + "no such file.dat", ds, error));
  // The reason after the last colon is the system's text for a missing file.
  EXPECT_EQ(error, kData + "no such file.dat: cannot open the file: No such file or directory");
}

// Every prefix of a good file is either read or rejected with a message, never a crash.
TEST(DataFileRead, EveryTruncationOfAGoodFileIsHandled) {
  TempDir dir;
  std::string error;
  const DataSet ds = EveryFeature();
  ASSERT_TRUE(WriteDataFile(dir / "m.dat", ds, error)) << error;
  const std::string text = ReadFile(dir / "m.dat");
  size_t failures = 0;
  // Steps of 7 bytes cut the file inside words, numbers and records alike, at a seventh of the
  // cost of trying each length.
  for (size_t n = 0; n < text.size(); n += 7) {
    DataSet back;
    // The text goes on in memory behind n, with no terminator at the cut, so the reader has to go
    // by the size it is given. Success is allowed, as a cut may leave a complete data set.
    if (!ReadDataText(text.data(), n, "m.dat", back, error)) {
      ++failures;
      EXPECT_EQ(error.rfind("m.dat:", 0), 0u) << error;
    }
  }
  // The empty text at n = 0 already fails for want of a VARIABLES record, so zero here would mean
  // that errors go unreported.
  EXPECT_GT(failures, 0u);
}

// ---- minihost info --------------------------------------------------------------------------

TEST(DataFileInfo, ListsZonesAndVariables) {
  TempDir dir;
  DataSet ds;
  std::string error;
  ASSERT_TRUE(ReadDataFile(kData + "old_fepoint_brick.dat", ds, error)) << error;
  // The copy shares its fields and connectivity with the first zone; only name, strand and time
  // differ.
  Zone step = ds.zones[0];
  step.name = "Step 2";
  step.strand = 3;
  step.solutionTime = 2.5;
  ds.zones.push_back(step);
  ASSERT_TRUE(WriteDataFile(dir / "m.dat", ds, error)) << error;
  EXPECT_EQ(InfoText("m.dat", ds),
            "m.dat\n"
            "Title: old element form\n"
            "Zones: 2\n"
            "Zone  Name    Type     Nodes  Elements  Strand  Solution time\n"
            "   1  Cube    FEBRICK      8         1       0              0\n"
            "   2  Step 2  FEBRICK      8         1       3            2.5\n"
            "Variables: 4\n"
            "1  X  DOUBLE NODAL\n"
            "2  Y  DOUBLE NODAL\n"
            "3  Z  DOUBLE NODAL\n"
            "4  P  DOUBLE NODAL\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunInfo(dir / "m.dat"), 0);
  // The expected text comes from the data set in memory, so this also needs the written file to
  // read back unchanged.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), InfoText(dir / "m.dat", ds));

  { std::ofstream(dir / "bad.dat") << "VARIABLES = X\nZONE I=2\n1\n"; }
  testing::internal::CaptureStderr();
  // A file that cannot be read gives status 2, with the reader's message and a line end on the
  // error stream.
  EXPECT_EQ(RunInfo(dir / "bad.dat"), 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            dir / "bad.dat" + ":3: the file ends in the values of zone 1 (expected 2 points)\n");
}

}  // namespace

namespace {

// Data set entries are kept whether they stand before or after VARIABLES, while the AUXDATA of the
// zone is read over and leaves the count at two. The result is then changed, written and read
// back.
TEST(DataFileAuxData, DataSetAuxDataReadsWritesAndReadsBack) {
  DataSet ds = MustRead(
      "TITLE = \"t\"\n"
      "DATASETAUXDATA StressKind = \"effective\"\n"
      "VARIABLES = \"X\"\n"
      "DATASETAUXDATA Common.Note=\"a \\\"quoted\\\" word\"\n"
      "ZONE T=\"z\", I=2\n"
      "AUXDATA Other=\"zone datum, not kept\"\n"
      "0 1\n");
  ASSERT_EQ(ds.auxData.size(), 2u);
  // Stops the test before the pointer is followed, as an unknown name gives null.
  ASSERT_NE(ds.AuxData("StressKind"), nullptr);
  EXPECT_EQ(*ds.AuxData("StressKind"), "effective");
  EXPECT_EQ(*ds.AuxData("Common.Note"), "a \"quoted\" word");
  EXPECT_EQ(ds.AuxData("stresskind"), nullptr);  // names are exact
  // Replaces the value of an existing entry, which keeps its place as the first one in the file.
  ds.SetAuxData("StressKind", "total");
  TempDir dir;
  std::string error;
  ASSERT_TRUE(WriteDataFile(dir / "a.dat", ds, error)) << error;
  const std::string text = ReadFile(dir / "a.dat");
  // Both entries are written between the title and the variables, although the second one was read
  // from behind VARIABLES.
  EXPECT_EQ(text.substr(0, text.find("VARIABLES")),
            "TITLE = \"t\"\n"
            "DATASETAUXDATA StressKind=\"total\"\n"
            "DATASETAUXDATA Common.Note=\"a \\\"quoted\\\" word\"\n");
  DataSet back;
  ASSERT_TRUE(ReadDataFile(dir / "a.dat", back, error)) << error;
  // Compares names, values and order in one go; ExpectSameBits does not look at auxiliary data.
  EXPECT_EQ(back.auxData, ds.auxData);
}

}  // namespace
