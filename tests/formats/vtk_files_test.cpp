// VTK XML files: the round trip of the demo result through a collection, files built here
// byte by byte in every encoding the reader accepts, the zone types the writer maps, the stress
// command on a .vtu model, atomic collections and bad files.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "minihost/data_formats.h"
#include "minihost/datafile.h"
#include "minihost/demo.h"
#include "minihost/host_threads.h"
#include "minihost/large_file_output.h"
#include "tests/support/test_support.h"

namespace {

using minihost::DataSet;
using minihost::Zone;
namespace fs = std::filesystem;

// The folder of the built program comes in through the SABRE_BIN_DIR macro, so the tests run the
// program of that build and not one found on the search path.
const std::string kMinihost = std::string(SABRE_BIN_DIR) + "/minihost";

// Gives each test a new folder of its own and removes it afterwards, also when a failed ASSERT
// leaves the test body early. Tests can therefore use fixed names such as t.vtu or out.dat without
// meeting files of another test. The parameterized suites below derive from it as well.
class VtkFiles : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testsupport::MakeTempDir("sabre_vtk_"); }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // The arguments are pasted unchanged into a command line, so callers put every path and every
  // value with a space in single quotes. The result carries the exit code and the captured out and
  // err text that the tests check.
  testsupport::CommandRun Minihost(const std::string& args) const {
    return testsupport::RunCaptured(kMinihost + " " + args, Path("run"));
  }
  std::string dir_;
};

// ---- The demo result through a collection -----------------------------------------------

TEST_F(VtkFiles, DemoResultThroughCollectionReadsBackBitForBit) {
  const auto demo = Minihost("demo '" + Path("demo") + "' --size 4");
  ASSERT_EQ(demo.ExitCode(), 0) << demo.err;
  // This text is the reference for the whole test: each collection is read and written again as a
  // data file, and the two texts must be equal. Every value, name and type that shows in a data
  // file is covered that way.
  const std::string result = testsupport::ReadFile(Path("demo/result.dat"));
  ASSERT_FALSE(result.empty());
  // The demo's own collection (base64), and the data file written compressed, raw and both.
  DataSet fromDat;
  std::string error;
  ASSERT_TRUE(minihost::ReadDataFile(Path("demo/result.dat"), fromDat, error)) << error;
  for (const auto& [name, compress, encoding] :
       {std::tuple{"packed.pvd", true, minihost::VtkEncoding::Base64},
        std::tuple{"raw.pvd", false, minihost::VtkEncoding::Raw},
        std::tuple{"rawpacked.pvd", true, minihost::VtkEncoding::Raw}}) {
    minihost::DataFormatOptions o;
    o.write.compress = compress;
    o.write.encoding = encoding;
    ASSERT_TRUE(minihost::WriteDataSetFile(Path(name), fromDat, error, o)) << error;
  }
  for (const std::string& collection :
       {Path("demo/result.pvd"), Path("packed.pvd"), Path("raw.pvd"), Path("rawpacked.pvd")}) {
    SCOPED_TRACE(collection);
    DataSet back;
    ASSERT_TRUE(minihost::ReadDataSetFile(collection, back, error)) << error;
    // Shared storage comes back shared.
    ASSERT_GE(back.zones.size(), 2u);
    // This compares the handles, not the node lists: both zones must refer to one connectivity
    // object. Two equal copies would pass the text comparison of values but fail here.
    EXPECT_EQ(back.zones[1].conn, back.zones[0].conn);
    ASSERT_TRUE(minihost::WriteDataFile(Path("back.dat"), back, error)) << error;
    // The comparison stands inside EXPECT_TRUE so that a mismatch prints the short message and not
    // two whole data files.
    EXPECT_TRUE(testsupport::ReadFile(Path("back.dat")) == result)
        << "the data file written from " << collection << " differs from result.dat";
  }
  // The command line gives the same.
  const auto conv = Minihost("convert '" + Path("demo/result.pvd") + "' '" + Path("cli.dat") + "'");
  ASSERT_EQ(conv.ExitCode(), 0) << conv.err;
  EXPECT_TRUE(testsupport::ReadFile(Path("cli.dat")) == result);
  const auto info = Minihost("info '" + Path("demo/result.pvd") + "'");
  ASSERT_EQ(info.ExitCode(), 0) << info.err;
  EXPECT_NE(info.out.find("Synthetic fault Step 2  FETRIANGLE"), std::string::npos) << info.out;
}

// ---- Files built byte by byte -----------------------------------------------------------

std::string Base64(const std::string& bytes) {
  // Each group of three bytes becomes four characters, and a short last group is filled with '='.
  // The single byte 01 gives v = 0x010000, whose six-bit parts 0 and 16 are 'A' and 'Q', so the
  // result is "AQ==". No bytes give an empty string.
  static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // The cast to uint8_t matters for bytes above 0x7F: a signed char would be widened with its
    // sign and set all the higher bits of v.
    uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) v |= static_cast<uint8_t>(bytes[i + 2]);
    out += table[(v >> 18) & 63];
    out += table[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? table[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? table[v & 63] : '=';
  }
  return out;
}

// How BuildVtu lays out one file. The byte order and word size apply to the block headers as well
// as being declared on the root element, and bigEndian also swaps the values. With ascii there are
// no headers, so these flags then change only the attributes of the root element.
struct Encoding {
  const char* label;
  const char* format;  // ascii, binary, appended
  // Read only when format is "appended"; the other formats leave it empty.
  const char* appendedEncoding;
  bool header64;
  bool compressed;
  bool bigEndian;
  bool jointBase64;  // header and data as one base64 run
};

// One array: its VTK type, components and values.
struct FxArray {
  // The type name both goes into the XML and selects the C++ type in ValueBytes, so the two cannot
  // disagree for the names listed there. Values are kept as double, which holds whole numbers
  // exactly up to 2^53.
  std::string type, name;
  int components;
  std::vector<double> values;
};

// Converts each value to T and appends its bytes in the host's order, or reversed when swap is
// set. BuildVtu labels unswapped bytes LittleEndian, so the host must be little-endian. The Int16
// value -3 becomes FD FF, and FF FD when swapped.
template <typename T>
std::string Bytes(const std::vector<double>& values, bool swap) {
  std::string out;
  for (double v : values) {
    T t = static_cast<T>(v);
    char b[sizeof(T)];
    std::memcpy(b, &t, sizeof(T));
    if (swap) std::reverse(b, b + sizeof(T));
    out.append(b, sizeof(T));
  }
  return out;
}

// A type name that matches none of the comparisons is written as single unsigned bytes. That is
// how UInt8 is served, and a misspelt type would take the same path.
std::string ValueBytes(const FxArray& a, bool swap) {
  if (a.type == "Float64") return Bytes<double>(a.values, swap);
  if (a.type == "Float32") return Bytes<float>(a.values, swap);
  if (a.type == "Int64") return Bytes<int64_t>(a.values, swap);
  if (a.type == "Int32") return Bytes<int32_t>(a.values, swap);
  if (a.type == "Int16") return Bytes<int16_t>(a.values, swap);
  return Bytes<uint8_t>(a.values, swap);
}

// Block headers use the word size the file declares, in the file's byte order. The words pass
// through double on the way, which is exact for the small sizes used here.
std::string Words(const std::vector<uint64_t>& words, const Encoding& e) {
  std::vector<double> w(words.begin(), words.end());
  return e.header64 ? Bytes<uint64_t>(w, e.bigEndian) : Bytes<uint32_t>(w, e.bigEndian);
}

// A .vtu of the arrays, the way the encoding lays them out.
std::string BuildVtu(const Encoding& e, int64_t points, int64_t cells,
                     const std::vector<FxArray>& pointData, const std::vector<FxArray>& cellData,
                     const std::vector<FxArray>& pointsAndCells) {
  // Collects the data of all arrays for the AppendedData section. The tag lambda adds to it as a
  // side effect, so the order of the calls sets the offsets. In Tetra(kRaw64) Sigma is at 0 and
  // takes 8 + 36 * 8 = 296 bytes, so temperature starts at 296 and, with 8 + 16 bytes, level at
  // 320.
  std::string appended;
  auto tag = [&](const FxArray& a) {
    std::string s = "<DataArray type=\"" + a.type + "\" Name=\"" + a.name +
                    "\" NumberOfComponents=\"" + std::to_string(a.components) + "\" format=\"" +
                    e.format + "\"";
    if (std::string(e.format) == "ascii") {
      s += ">";
      char buf[40];
      // 17 significant digits are enough to read back any double exactly. The longest text, such
      // as -1.2345678901234567e-308 and its space, has 25 characters and fits the buffer.
      for (double v : a.values) s += std::string(buf, std::snprintf(buf, sizeof buf, "%.17g ", v));
      return s + "</DataArray>\n";
    }
    const std::string data = ValueBytes(a, e.bigEndian);
    std::string header, body = data;
    if (e.compressed) {
      // compressBound gives the room for the worst case, and compress then stores the real length
      // in size. The string must be cut to that length, or the unused tail would count as part of
      // the block.
      uLongf size = compressBound(data.size());
      std::string z(size, '\0');
      compress(reinterpret_cast<Bytef*>(&z[0]), &size, reinterpret_cast<const Bytef*>(data.data()),
               data.size());
      z.resize(size);
      // The header holds the number of blocks, the block size, the size of the last block and the
      // compressed size of each block. All data goes into one block here, so both sizes are the
      // whole length. With 64-bit words they lie at bytes 0, 8, 16 and 24, where the bad files
      // below change them, and the stream starts at byte 32.
      header = Words({1, data.size(), data.size(), z.size()}, e);
      body = z;
    } else {
      // The length counts the bytes before base64, so it is the same for the raw and the encoded
      // form.
      header = Words({data.size()}, e);
    }
    const bool raw =
        std::string(e.format) == "appended" && std::string(e.appendedEncoding) == "raw";
    // Encoded separately, the header ends with its own padding: a 4-byte header becomes 8
    // characters ending in "==", and the data starts a new run. Encoded jointly, padding can stand
    // only at the very end, and characters at the boundary may carry bits of both. The reader has
    // to accept both forms.
    const std::string encoded = raw             ? header + body
                                : e.jointBase64 ? Base64(header + body)
                                                : Base64(header) + Base64(body);
    if (std::string(e.format) == "binary") return s + ">" + encoded + "</DataArray>\n";
    // The offset is the length collected so far, counted from the byte after the underscore, so it
    // has to be taken before this array is appended.
    s += " offset=\"" + std::to_string(appended.size()) + "\"/>\n";
    appended += encoded;
    return s;
  };
  std::string xml = std::string("<?xml version=\"1.0\"?>\n<VTKFile type=\"UnstructuredGrid\" ") +
                    "version=\"1.0\" byte_order=\"" + (e.bigEndian ? "BigEndian" : "LittleEndian") +
                    "\" header_type=\"" + (e.header64 ? "UInt64" : "UInt32") + "\"" +
                    (e.compressed ? " compressor=\"vtkZLibDataCompressor\"" : "") +
                    ">\n<UnstructuredGrid>\n<Piece NumberOfPoints=\"" + std::to_string(points) +
                    "\" NumberOfCells=\"" + std::to_string(cells) + "\">\n<PointData>\n";
  for (const auto& a : pointData) xml += tag(a);
  xml += "</PointData>\n<CellData>\n";
  for (const auto& a : cellData) xml += tag(a);
  xml += "</CellData>\n";
  // The order of this list makes the element structure: Points comes first and gets its own
  // element, connectivity opens Cells, and whichever array is last closes it. A caller must
  // therefore keep connectivity before the other cell arrays and never put Points last.
  for (const auto& a : pointsAndCells) {
    const bool isPoints = a.name == "Points";
    xml += isPoints ? "<Points>\n" : "";
    if (a.name == "connectivity") xml += "<Cells>\n";
    xml += tag(a);
    xml += isPoints ? "</Points>\n" : "";
    // The loop variable is a reference into the vector, so comparing addresses finds the last
    // element even when two arrays have equal contents.
    if (&a == &pointsAndCells.back()) xml += "</Cells>\n";
  }
  xml += "</Piece>\n</UnstructuredGrid>\n";
  if (std::string(e.format) == "appended")
    xml += std::string("<AppendedData encoding=\"") + e.appendedEncoding + "\">\n_" + appended +
           "\n</AppendedData>\n";
  return xml + "</VTKFile>\n";
}

// A tetrahedron with a full stress tensor (9 components), a single-precision and a 16-bit
// array at its points and a 32-bit material number on its cell.
const std::vector<double> kPoints = {0, 0, 0, 1.5, 0, 0, 0, 2.25, 0, 0, 0, -3.125};
// The six independent components differ from each other at every point, so a component taken from
// the wrong place in the row of nine shows up as a wrong value. The fractions are powers of two
// and hence exact.
const std::vector<double> kSigma = {
    // rows xx xy xz / yx yy yz / zx zy zz at each point
    -10, 1, 2, 1, -20, 3, 2, 3, -30, -11, 4,   5,    4,   -21, 6,     5,    6,     -31,
    -12, 7, 8, 7, -22, 9, 8, 9, -32, -13, 0.5, 0.25, 0.5, -23, 0.125, 0.25, 0.125, -33};
// The float literals are widened to double, so each element is exactly what a Float32 array gives
// back. With 0.1 in place of 0.1f the comparison after reading would fail.
const std::vector<double> kTemperature = {0.1f, 0.2f, 0.3f, 0.4f};

// The two layouts that the bad files start from. Raw appended data can be changed byte by byte at
// known places, which base64 text would not allow. The label is empty because no test is named
// after them.
const Encoding kRaw64{"", "appended", "raw", true, false, false, false};
const Encoding kZlib64{"", "appended", "raw", true, true, false, false};

// Passing an array list replaces the points and cells altogether, while the point and cell data
// stay the same; an empty list means the valid tetrahedron. Cell type 10 is VTK's tetrahedron, and
// offsets holds the end of each cell's node list, hence 4 for the only cell.
std::string Tetra(const Encoding& e, std::vector<FxArray> points = {}) {
  if (points.empty())
    points = {{"Float64", "Points", 3, kPoints},
              {"Int64", "connectivity", 1, {0, 1, 2, 3}},
              {"Int64", "offsets", 1, {4}},
              {"UInt8", "types", 1, {10}}};
  return BuildVtu(e, 4, 1,
                  {{"Float64", "Sigma", 9, kSigma},
                   {"Float32", "temperature", 1, kTemperature},
                   {"Int16", "level", 1, {-3, 0, 7, 32000}}},
                  {{"Int32", "material", 1, {42}}}, points);
}

// googletest finds this by argument-dependent lookup and prints the label for the parameter;
// without it the struct would be shown as raw bytes.
void PrintTo(const Encoding& e, std::ostream* os) {
  *os << e.label;
}

// Joins the temporary folder of VtkFiles with a parameter, so the same test body runs once for
// each layout listed in the instantiation below.
class Encodings : public VtkFiles, public ::testing::WithParamInterface<Encoding> {};

TEST_P(Encodings, ReadTheSameValues) {
  const Encoding& e = GetParam();
  testsupport::WriteFile(Path("t.vtu"), Tetra(e));
  DataSet ds;
  std::string error;
  ASSERT_TRUE(minihost::ReadDataSetFile(Path("t.vtu"), ds, error)) << error;
  ASSERT_EQ(ds.zones.size(), 1u);
  const Zone& z = ds.zones[0];
  EXPECT_EQ(z.type, ZoneType_FETetra);
  EXPECT_EQ(z.conn->nodes, (std::vector<int64_t>{0, 1, 2, 3}));
  // Copies a variable's values into a plain vector for comparison. ASSERT cannot be used in a
  // lambda that returns a value, so a missing name is reported by EXPECT and gives an empty
  // vector, which avoids indexing with a negative number.
  auto values = [&](const char* name) {
    const int32_t v = ds.FindVar(name);
    EXPECT_GE(v, 0) << name;
    if (v < 0) return std::vector<double>{};
    const minihost::ValueVector& f = z.vars[v].data->values;
    return std::vector<double>(f.begin(), f.end());
  };
  // The file stores coordinates point by point as x, y, z, and the reader splits them into
  // variables. The third point is (0, 2.25, 0), so Y has 2.25 in third place.
  EXPECT_EQ(values("Y"), (std::vector<double>{0, 0, 2.25, 0}));
  EXPECT_EQ(values("Z"), (std::vector<double>{0, 0, 0, -3.125}));
  // The full tensor by rows: XX = [0], YY = [4], ZZ = [8], XY = [1], YZ = [5], ZX = [2].
  EXPECT_EQ(values("XX Stress"), (std::vector<double>{-10, -11, -12, -13}));
  EXPECT_EQ(values("ZZ Stress"), (std::vector<double>{-30, -31, -32, -33}));
  EXPECT_EQ(values("XY Stress"), (std::vector<double>{1, 4, 7, 0.5}));
  EXPECT_EQ(values("YZ Stress"), (std::vector<double>{3, 6, 9, 0.125}));
  EXPECT_EQ(values("ZX Stress"), (std::vector<double>{2, 5, 8, 0.25}));
  EXPECT_EQ(values("temperature"), kTemperature);
  // Values are compared as double whatever their stored type, so the type needs a check of its
  // own.
  EXPECT_EQ(z.vars[ds.FindVar("temperature")].data->type, FieldDataType_Float);
  EXPECT_EQ(values("level"), (std::vector<double>{-3, 0, 7, 32000}));
  // The location follows from the section the array stood in: material is in CellData and has one
  // value for the one cell.
  EXPECT_EQ(z.vars[ds.FindVar("material")].data->location, ValueLocation_CellCentered);
  EXPECT_EQ(values("material"), (std::vector<double>{42}));
}

// The labels become parts of the test names, so they must be unique and made of letters, digits
// and underscores only. The last case joins four options at once: 64-bit headers, compression,
// big-endian order and a joint base64 run.
INSTANTIATE_TEST_SUITE_P(
    Vtu, Encodings,
    ::testing::Values(Encoding{"ascii", "ascii", "", false, false, false, false},
                      Encoding{"base64", "binary", "", false, false, false, false},
                      Encoding{"base64_joint", "binary", "", false, false, false, true},
                      Encoding{"base64_zlib", "binary", "", true, true, false, false},
                      Encoding{"raw32", "appended", "raw", false, false, false, false},
                      Encoding{"raw64_zlib", "appended", "raw", true, true, false, false},
                      Encoding{"raw64_bigendian", "appended", "raw", true, false, true, false},
                      Encoding{"appended_base64", "appended", "base64", false, false, false, false},
                      Encoding{"appended_base64_zlib_joint", "appended", "base64", true, true, true,
                               true}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- Zone types through the writer and back ---------------------------------------------

// Element zones of every kind, one per zone, on four shared points and their own nodes.
DataSet EveryZoneType() {
  DataSet ds;
  ds.title = "every zone type";
  ds.varNames = {"X", "Y", "Z", "T", "N", "M"};
  // Adds a zone with its values filled in and returns a pointer into ds.zones, so that the caller
  // can set the connectivity. The pointer is used before the next call, which adds to the same
  // list.
  auto add = [&](ZoneType_e type, int64_t nodes, int64_t elems, int64_t k) {
    Zone z;
    z.name = "zone " + std::to_string(ds.zones.size() + 1);
    z.type = type;
    // For zones of fixed cell shapes these are the nodes, the elements and the nodes per element.
    // For polygons and polyhedra the third number is the count of faces, and for the ordered zone
    // all three are grid dimensions.
    z.iMax = nodes;
    z.jMax = elems;
    z.kMax = k;
    // Every zone gets a strand and a time of its own: the first has strand 1 and time 0, the
    // second strand 2 and time 0.5. Mixed-up zones would then show in the comparison.
    z.strand = static_cast<int32_t>(ds.zones.size() + 1);
    z.solutionTime = 0.5 * static_cast<double>(ds.zones.size());
    ds.AddZone(z,
               {FieldDataType_Double, FieldDataType_Double, FieldDataType_Double,
                FieldDataType_Float, FieldDataType_Int32, FieldDataType_Int16},
               {ValueLocation_Nodal, ValueLocation_Nodal, ValueLocation_Nodal, ValueLocation_Nodal,
                ValueLocation_Nodal, ValueLocation_CellCentered});
    Zone& added = ds.zones.back();
    // The first five variables are nodal. Each value is rounded to its variable's type before it
    // is stored, so memory holds what a file of that type can hold and the later comparison can be
    // exact. The factor 31 gives the variables different values at the same node.
    for (size_t v = 0; v < 5; ++v)
      for (size_t n = 0; n < added.vars[v].data->values.size(); ++n)
        added.vars[v].data->values[n] = minihost::RoundToType(
            added.vars[v].data->type, std::sin(1.0 + static_cast<double>(v * 31 + n)) * 100);
    // The cell variable is stored as Int16, so it gets the whole numbers 1, 2, 3 and so on.
    for (size_t e = 0; e < added.vars[5].data->values.size(); ++e)
      added.vars[5].data->values[e] = static_cast<double>(e) + 1;
    return &added;
  };
  // Node numbers start at 0 and each element takes one run of the zone's third number: with 2
  // nodes per element, {0, 1, 1, 2} is the segments 0-1 and 1-2.
  add(ZoneType_FELineSeg, 3, 2, 2)->conn->nodes = {0, 1, 1, 2};
  add(ZoneType_FETriangle, 4, 2, 3)->conn->nodes = {0, 1, 2, 0, 2, 3};
  add(ZoneType_FEQuad, 6, 2, 4)->conn->nodes = {0, 1, 4, 3, 1, 2, 5, 4};
  add(ZoneType_FETetra, 5, 2, 4)->conn->nodes = {0, 1, 2, 3, 1, 2, 3, 4};
  add(ZoneType_FEBrick, 8, 1, 8)->conn->nodes = {0, 1, 2, 3, 4, 5, 6, 7};
  // Bricks with repeated corners (wedge, pyramid, tetrahedron) and a quadrilateral that is a
  // triangle, beside whole cells.
  add(ZoneType_FEBrick, 13, 4, 8)->conn->nodes = {0,  1,  2,  3,  4,  5, 6, 7, 1, 8,  9,
                                                  9,  5,  10, 11, 11, 0, 1, 2, 3, 12, 12,
                                                  12, 12, 4,  5,  6,  6, 7, 7, 7, 7};
  // The second element, {1, 2, 5, 5}, repeats its last corner and so is the triangle 1-2-5.
  add(ZoneType_FEQuad, 6, 2, 4)->conn->nodes = {0, 1, 4, 3, 1, 2, 5, 5};
  // The only cell of this zone has just four different corners and is a tetrahedron in shape, with
  // no whole brick beside it. The zone must still come back as a brick zone. Node 4 belongs to no
  // cell and has to be kept too, as the node counts are compared.
  add(ZoneType_FEBrick, 5, 1, 8)->conn->nodes = {0, 1, 2, 2, 3, 3, 3, 3};
  // Two squares sharing the edge 1-4, as polygons of edges (left and right cells).
  {
    // Seven edges bound the two squares, since the common one is listed once; that is the 7 passed
    // as the third number.
    Zone* z = add(ZoneType_FEPolygon, 6, 2, 7);
    auto& c = *z->conn;
    c.faceNodes = {0, 1, 1, 4, 4, 3, 3, 0, 1, 2, 2, 5, 5, 4};
    // The offsets have one entry more than there are faces: 0, 2, ..., 14 for seven edges, so edge
    // f takes the nodes from entry f up to entry f + 1.
    for (int64_t f = 0; f <= 7; ++f) c.faceNodeOffsets.push_back(2 * f);
    c.leftElems = {0, 0, 0, 0, 1, 1, 1};
    // -1 stands for no cell on that side. Only edge 1, between the nodes 1 and 4, has a cell on
    // both sides: cell 0 on the left and cell 1 on the right.
    c.rightElems = {-1, 1, -1, -1, -1, -1, -1};
  }
  // A tetrahedron as a polyhedron of four triangles.
  {
    Zone* z = add(ZoneType_FEPolyhedron, 4, 1, 4);
    auto& c = *z->conn;
    c.faceNodes = {0, 2, 1, 0, 1, 3, 1, 2, 3, 2, 0, 3};
    c.faceNodeOffsets = {0, 3, 6, 9, 12};
    // All four triangles belong to the single cell 0 and are outer faces, so the other side is -1
    // throughout.
    c.leftElems = {0, 0, 0, 0};
    c.rightElems = {-1, -1, -1, -1};
  }
  // An ordered 3 x 2 x 2 grid; its cell values live on the node grid at each cell's first node.
  {
    Zone* z = add(ZoneType_Ordered, 3, 2, 2);
    auto& m = z->vars[5].data->values;
    // The grid has 12 nodes but only 2 * 1 * 1 = 2 cells. The fill in add has put numbers into all
    // entries, so those that belong to no cell are set to zero here; the test compares the whole
    // array, not only the cells' entries.
    std::fill(m.begin(), m.end(), 0.0);
    m[0] = 7, m[1] = 8;
  }
  return ds;
}

TEST_F(VtkFiles, EveryZoneTypeThroughACollectionAndAsSingleFiles) {
  const DataSet ds = EveryZoneType();
  std::string error;
  // The data set is written as a data file before and after its trip through the collection.
  // Comparing the two texts checks all zones at once, and the loop below then looks at each zone
  // in detail.
  ASSERT_TRUE(minihost::WriteDataFile(Path("all.dat"), ds, error)) << error;
  const std::string original = testsupport::ReadFile(Path("all.dat"));
  ASSERT_TRUE(minihost::WriteDataSetFile(Path("all.pvd"), ds, error)) << error;
  DataSet back;
  ASSERT_TRUE(minihost::ReadDataSetFile(Path("all.pvd"), back, error)) << error;
  ASSERT_TRUE(minihost::WriteDataFile(Path("back.dat"), back, error)) << error;
  EXPECT_EQ(testsupport::ReadFile(Path("back.dat")), original);

  // Each zone alone as a .vtu keeps its type, counts and values.
  for (size_t z = 0; z < ds.zones.size(); ++z) {
    SCOPED_TRACE(ds.zones[z].name);
    minihost::DataFormatOptions o;
    // A .vtu holds one zone, chosen here by name. That works because add gives every zone a
    // different name.
    o.write.zone = ds.zones[z].name;
    ASSERT_TRUE(minihost::WriteDataSetFile(Path("one.vtu"), ds, error, o)) << error;
    DataSet one;
    ASSERT_TRUE(minihost::ReadDataSetFile(Path("one.vtu"), one, error)) << error;
    ASSERT_EQ(one.zones.size(), 1u);
    const Zone& a = ds.zones[z];
    const Zone& b = one.zones[0];
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.type, a.type);
    EXPECT_EQ(b.NumNodes(), a.NumNodes());
    EXPECT_EQ(b.NumElems(), a.NumElems());
    EXPECT_EQ(b.solutionTime, a.solutionTime);
    for (size_t v = 0; v < ds.varNames.size(); ++v) {
      EXPECT_EQ(b.vars[v].data->values, a.vars[v].data->values) << ds.varNames[v];
      EXPECT_EQ(b.vars[v].data->type, a.vars[v].data->type) << ds.varNames[v];
    }
    if (a.type == ZoneType_FEPolyhedron || a.type == ZoneType_FEPolygon) {
      // The same faces, each between the same cells.
      auto faces = [](const Zone& zone) {
        // The faces may come back in another order, turned round or with left and right exchanged,
        // so each becomes its sorted nodes with the set of its two cells. The common edge of the
        // two squares gives {1, 4} with {0, 1}, and the outer edge 3-0 gives {0, 3} with {-1, 0}.
        std::set<std::pair<std::vector<int64_t>, std::set<int64_t>>> out;
        const auto& c = *zone.conn;
        for (size_t f = 0; f + 1 < c.faceNodeOffsets.size(); ++f) {
          std::vector<int64_t> n(c.faceNodes.begin() + c.faceNodeOffsets[f],
                                 c.faceNodes.begin() + c.faceNodeOffsets[f + 1]);
          std::sort(n.begin(), n.end());
          out.insert({n, {c.leftElems[f], c.rightElems[f]}});
        }
        return out;
      };
      EXPECT_EQ(faces(b), faces(a));
    } else if (a.conn) {
      EXPECT_EQ(b.conn->nodes, a.conn->nodes);
    }
  }
}

// Two steps of a brick grid large enough that every array spans several 64 KiB blocks: double
// and single coordinates' step, the stress tensor and SH vector gathered from their components,
// single, integer and cell-centred values, the second step sharing the first one's storage.
DataSet TwoStepGrid() {
  DataSet ds;
  ds.title = "two steps";
  ds.varNames = {"X",         "Y",         "Z",         "XX Stress", "YY Stress",
                 "ZZ Stress", "XY Stress", "YZ Stress", "ZX Stress", "SHx",
                 "SHy",       "SHz",       "T",         "N",         "C"};
  // 26 points along each side give 17,576 nodes and 15,625 cells. A nodal array of doubles then
  // takes 140,608 bytes, which is three blocks of 64 KiB, and one of floats 70,304 bytes, which is
  // two. A much smaller n would leave the joints between blocks untested.
  const int64_t n = 26, nodes = n * n * n, elems = (n - 1) * (n - 1) * (n - 1);
  std::vector<FieldDataType_e> types(ds.varNames.size(), FieldDataType_Double);
  // The indices follow the order of varNames: 12 is T, 13 is N and 14 is C. Inserting a name
  // before them means changing these numbers.
  types[12] = FieldDataType_Float;
  types[13] = FieldDataType_Int32;
  std::vector<ValueLocation_e> locations(ds.varNames.size(), ValueLocation_Nodal);
  locations[14] = ValueLocation_CellCentered;
  for (int step = 0; step < 2; ++step) {
    Zone z;
    z.name = "Step " + std::to_string(step + 1);
    z.type = ZoneType_FEBrick;
    z.iMax = nodes;
    z.jMax = elems;
    z.kMax = 8;
    z.strand = 1;
    z.solutionTime = step;
    ds.AddZone(z, types, locations);
    Zone& added = ds.zones.back();
    if (step == 1) {
      // Assigning the handles makes the second zone use the first one's coordinates and
      // connectivity instead of equal copies, so the writer meets shared storage. The other
      // variables stay as AddZone made them, apart from XX Stress, which is filled after the loop.
      for (int v = 0; v < 3; ++v) added.vars[v] = ds.zones[0].vars[v];
      added.conn = ds.zones[0].conn;
      continue;
    }
    for (size_t v = 0; v < added.vars.size(); ++v)
      for (size_t i = 0; i < added.vars[v].data->values.size(); ++i)
        added.vars[v].data->values[i] = minihost::RoundToType(
            added.vars[v].data->type, std::cos(0.37 * static_cast<double>(i) + v) * 1e3);
    auto& c = added.conn->nodes;
    // The node list is built by appending, so it has to start empty whatever AddZone put there.
    c.clear();
    for (int64_t k = 0; k + 1 < n; ++k)
      for (int64_t j = 0; j + 1 < n; ++j)
        for (int64_t i = 0; i + 1 < n; ++i) {
          // b is the cell's lowest corner, with i running fastest; one step in j is 26 nodes and
          // one in k is 676. The corners go round the lower face and then the upper one: the first
          // cell is 0, 1, 27, 26, 676, 677, 703, 702.
          const int64_t b = i + n * (j + n * k), dj = n, dk = n * n;
          c.insert(c.end(), {b, b + 1, b + 1 + dj, b + dj, b + dk, b + 1 + dk, b + 1 + dj + dk,
                             b + dj + dk});
        }
  }
  // The second step's XX Stress is 0, -1, -2 and so on, unlike the first step's. This variable is
  // not shared, so writing to it leaves the first zone alone.
  for (size_t i = 0; i < ds.zones[1].vars[3].data->values.size(); ++i)
    ds.zones[1].vars[3].data->values[i] = -static_cast<double>(i);
  return ds;
}

// The collection's files (the .pvd and the .vtu files in order): their total size and CRC-32.
std::pair<uint64_t, uLong> CollectionSum(const std::string& pvd, const std::string& folder) {
  std::vector<std::string> files = {pvd};
  for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path().string());
  // A directory is listed in no fixed order, but the checksum depends on the order, so the parts
  // are sorted. The .pvd stays in front.
  std::sort(files.begin() + 1, files.end());
  uint64_t size = 0;
  uLong crc = crc32(0, nullptr, 0);
  for (const std::string& f : files) {
    const std::string bytes = testsupport::ReadFile(f);
    size += bytes.size();
    // Passing the previous value back in gives the checksum of all files as if they were joined
    // into one. Bytes that moved from the end of one part to the start of the next would not
    // change it.
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
  }
  return {size, crc};
}

// The files' bytes are fixed: the sums of the raw files were taken of the files of the writer
// that compressed and held every array before writing, and must not change with threads, with
// writes past the page cache, or with the order in which the arrays are made. The base64 files
// (no sum: 0) must be the same with one thread and with eight.
TEST_F(VtkFiles, CollectionBytesAreTheSameForThreadsAndCompression) {
  using minihost::VtkEncoding;
  // A size of 0 means that no sum is known yet. The first run then stores its own sums here, which
  // is why the loop below takes the cases by non-const reference.
  struct Case {
    const char* name;
    DataSet ds;
    bool compress;
    VtkEncoding encoding;
    uint64_t size;
    uLong crc;
  };
  std::vector<Case> cases = {
      {"every zone type", EveryZoneType(), false, VtkEncoding::Raw, 24012, 1775632032},
      {"every zone type", EveryZoneType(), true, VtkEncoding::Raw, 26104, 3427719411},
      {"two-step grid", TwoStepGrid(), false, VtkEncoding::Raw, 8724117, 186019124},
      {"two-step grid", TwoStepGrid(), true, VtkEncoding::Raw, 3868978, 556255692},
      {"every zone type", EveryZoneType(), false, VtkEncoding::Base64, 0, 0},
      {"every zone type", EveryZoneType(), true, VtkEncoding::Base64, 0, 0},
      {"two-step grid", TwoStepGrid(), false, VtkEncoding::Base64, 0, 0},
      {"two-step grid", TwoStepGrid(), true, VtkEncoding::Base64, 0, 0},
  };
  for (Case& c : cases) {
    // One thread has to come first: for the cases without a sum, its output is the reference for
    // the run with eight.
    for (int32_t threads : {1, 8}) {
      SCOPED_TRACE(std::string(c.name) + (c.compress ? ", compressed, " : ", plain, ") +
                   (c.encoding == VtkEncoding::Raw ? "raw, " : "base64, ") +
                   std::to_string(threads) + " threads");
      minihost::SetHostThreads(threads);
      // One thread through the page cache, eight past it where the file system allows.
      minihost::SetDirectWriteThreshold(threads == 1 ? UINT64_MAX : 0);
      minihost::DataFormatOptions o;
      o.write.compress = c.compress;
      o.write.encoding = c.encoding;
      std::string error;
      // Each run writes over the collection of the run before. The zone-type set has eleven parts
      // and the grid two, so the sum for the grid is right only if the old parts are gone from the
      // folder.
      ASSERT_TRUE(minihost::WriteDataSetFile(Path("sum.pvd"), c.ds, error, o)) << error;
      const auto [size, crc] = CollectionSum(Path("sum.pvd"), Path("sum"));
      // In the run that stores the sums the comparison below holds by itself, so the contents are
      // checked in another way here. The raw collection keeps the same compression setting, and
      // only the encoding differs.
      if (c.size == 0) {
        c.size = size;
        c.crc = crc;
        // Arrays of several chunks and blocks encode across their joints: read back, the
        // collection holds what the raw one (whose bytes are fixed above) holds.
        minihost::DataFormatOptions raw = o;
        raw.write.encoding = VtkEncoding::Raw;
        ASSERT_TRUE(minihost::WriteDataSetFile(Path("raw.pvd"), c.ds, error, raw)) << error;
        DataSet back, backRaw;
        ASSERT_TRUE(minihost::ReadDataSetFile(Path("sum.pvd"), back, error)) << error;
        ASSERT_TRUE(minihost::ReadDataSetFile(Path("raw.pvd"), backRaw, error)) << error;
        ASSERT_TRUE(minihost::WriteDataFile(Path("back.dat"), back, error)) << error;
        ASSERT_TRUE(minihost::WriteDataFile(Path("back_raw.dat"), backRaw, error)) << error;
        EXPECT_TRUE(testsupport::ReadFile(Path("back.dat")) ==
                    testsupport::ReadFile(Path("back_raw.dat")));
      }
      EXPECT_EQ(size, c.size);
      EXPECT_EQ(crc, c.crc);
    }
  }
  // Both settings belong to the process and not to one write, so tests that run later would
  // otherwise go on with eight threads and a threshold of 0. The threshold set here is 4 MiB.
  minihost::SetHostThreads(0);
  minihost::SetDirectWriteThreshold(uint64_t{1} << 22);
}

// Two unit cubes sharing a face, as polyhedra in the face-table form of newer writers.
TEST_F(VtkFiles, PolyhedraFromFaceTables) {
  // Twelve points on a 3 x 2 x 2 grid with x running fastest, so the point (x, y, z) has the
  // number x + 3y + 6z. The plane x = 1 between the cubes has the points 1, 4, 7 and 10.
  std::vector<double> pts;
  for (int z = 0; z < 2; ++z)
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) pts.insert(pts.end(), {double(x), double(y), double(z)});
  // Faces of cube 0 (0-5), the shared face (3), then the five others of cube 1.
  const std::vector<double> faceNodes = {0,  3,  4, 1, 6,  7, 10, 9, 0,  1, 7, 6, 1,  4, 10,
                                         7,  4,  3, 9, 10, 3, 0,  6, 9,  1, 4, 5, 2,  7, 8,
                                         11, 10, 1, 2, 8,  7, 2,  5, 11, 8, 5, 4, 10, 11};
  std::vector<double> faceEnds;
  // The face table holds ends and not starts: 4, 8, ..., 44 for eleven faces of four nodes. The
  // first face starts at 0 without an entry saying so.
  for (int f = 1; f <= 11; ++f) faceEnds.push_back(4.0 * f);
  // The array polyhedron_offsets cuts polyhedron_to_faces at 6 and 12: cube 0 takes the faces 0 to
  // 5, and cube 1 takes 6 to 10 and then 3 again. Naming face 3 twice is what joins the two cells.
  // Cell type 42 is VTK's polyhedron.
  const std::string file =
      BuildVtu(kRaw64, 12, 2, {}, {{"Int32", "material", 1, {1, 2}}},
               {{"Float64", "Points", 3, pts},
                {"Int64", "connectivity", 1, {0, 1, 3, 4, 6, 7, 9, 10, 1, 2, 4, 5, 7, 8, 10, 11}},
                {"Int64", "offsets", 1, {8, 16}},
                {"UInt8", "types", 1, {42, 42}},
                {"Int64", "face_connectivity", 1, faceNodes},
                {"Int64", "face_offsets", 1, faceEnds},
                {"Int64", "polyhedron_to_faces", 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 3}},
                {"Int64", "polyhedron_offsets", 1, {6, 12}}});
  testsupport::WriteFile(Path("p.vtu"), file);
  DataSet ds;
  std::string error;
  ASSERT_TRUE(minihost::ReadDataSetFile(Path("p.vtu"), ds, error)) << error;
  const Zone& z = ds.zones[0];
  EXPECT_EQ(z.type, ZoneType_FEPolyhedron);
  EXPECT_EQ(z.jMax, 2);
  EXPECT_EQ(z.kMax, 11);  // the shared face once
  int shared = 0;
  // Only a face between two cells has a cell on its right; at the outer faces the right side is
  // negative.
  for (size_t f = 0; f < 11; ++f) shared += z.conn->rightElems[f] >= 0;
  EXPECT_EQ(shared, 1);
  // A face that names a face beyond the table.
  testsupport::WriteFile(
      Path("p.vtu"),
      BuildVtu(kRaw64, 12, 2, {}, {},
               {{"Float64", "Points", 3, pts},
                {"Int64", "connectivity", 1, {0, 1, 3, 4, 6, 7, 9, 10, 1, 2, 4, 5, 7, 8, 10, 11}},
                {"Int64", "offsets", 1, {8, 16}},
                {"UInt8", "types", 1, {42, 42}},
                {"Int64", "face_connectivity", 1, faceNodes},
                {"Int64", "face_offsets", 1, faceEnds},
                {"Int64", "polyhedron_to_faces", 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
                {"Int64", "polyhedron_offsets", 1, {6, 12}}}));
  EXPECT_FALSE(minihost::ReadDataSetFile(Path("p.vtu"), ds, error));
  // The table has the faces 0 to 10, so 11 is the first number past its end. The message counts
  // entries from 1, so the last of the twelve is entry 12, but it gives the face number as it
  // stands in the file.
  EXPECT_NE(error.find("polyhedron_to_faces: entry 12 names face 11 of 11"), std::string::npos)
      << error;
}

// ---- Collections are written whole ------------------------------------------------------

TEST_F(VtkFiles, FailedCollectionLeavesTheEarlierOneAndNoTemporaryFiles) {
  DataSet ds = EveryZoneType();
  std::string error;
  ASSERT_TRUE(minihost::WriteDataSetFile(Path("r.pvd"), ds, error)) << error;
  const std::string before = testsupport::ReadFile(Path("r.pvd"));
  const std::string firstPart = testsupport::ReadFile(Path("r/r_01.vtu"));
  // A zone whose connectivity is cut short fails the write half-way through the parts.
  ds.zones[4].conn->nodes.pop_back();
  // Zone 1 itself is still valid and would now give a different r_01.vtu. If the failed write had
  // replaced that part, the comparison with firstPart would show it; without this change the new
  // part could equal the old one.
  ds.zones[0].solutionTime = 99;
  EXPECT_FALSE(minihost::WriteDataSetFile(Path("r.pvd"), ds, error));
  EXPECT_NE(error.find("r.pvd"), std::string::npos) << error;
  EXPECT_NE(error.find("zone 5"), std::string::npos) << error;
  EXPECT_EQ(testsupport::ReadFile(Path("r.pvd")), before);
  EXPECT_EQ(testsupport::ReadFile(Path("r/r_01.vtu")), firstPart);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  // Any temporary file or folder left beside the collection would make this list longer.
  EXPECT_EQ(names, (std::vector<std::string>{"r", "r.pvd"}));

  // A folder of the collection's name that holds anything else is left alone.
  ds.zones[4].conn->nodes.push_back(0);
  testsupport::WriteFile(Path("r/notes.txt"), "mine");
  EXPECT_FALSE(minihost::WriteDataSetFile(Path("r.pvd"), ds, error));
  EXPECT_NE(error.find("holds 'notes.txt', which is no part of a collection"), std::string::npos)
      << error;
  EXPECT_EQ(testsupport::ReadFile(Path("r/notes.txt")), "mine");
  EXPECT_EQ(testsupport::ReadFile(Path("r.pvd")), before);
}

// ---- The stress command on a .vtu model -------------------------------------------------

TEST_F(VtkFiles, StressCommandOnVtuModelEqualsTheSameModelAsDataFile) {
  DataSet model;
  minihost::DemoOptions options;
  options.size = 3;
  options.steps = 1;
  minihost::BuildDemoDataSet(options, &model);
  std::string error;
  ASSERT_TRUE(minihost::WriteDataSetFile(Path("model.vtu"), model, error)) << error;
  // The data file is made from the .vtu, so both hold what the .vtu holds.
  ASSERT_EQ(Minihost("convert '" + Path("model.vtu") + "' '" + Path("model.dat") + "'").ExitCode(),
            0);
  // Both macros use the same command text, so a difference in the results can come only from the
  // way the model is read or written.
  const std::string stress =
      "$!LOADADDON \"SabrevaneCmd\"\n"
      "$!ADDONCOMMAND ADDONID='SabrevaneCmd' COMMAND='stress, 90, 0, 0, 0, -1e-6, 1, 1, 1, 1, 1, "
      "1, 1, 1, 1'\n";
  // The .vtu goes in and the collection comes out through the macro's own directives.
  testsupport::WriteFile(Path("vtu.mcr"), "#!MC 1410\n$!READDATASET \"|MFBD|/model.vtu\"\n" +
                                              stress + "$!WRITEDATASET \"|MFBD|/out.pvd\"\n");
  // This macro names no files; the model and the output are given on the command line instead. In
  // the other macro |MFBD| is the folder of the macro file, which is the test's own folder.
  testsupport::WriteFile(Path("dat.mcr"), "#!MC 1410\n" + stress);
  const auto viaVtu = Minihost("run '" + Path("vtu.mcr") + "'");
  ASSERT_EQ(viaVtu.ExitCode(), 0) << viaVtu.err;
  const auto viaDat = Minihost("run '" + Path("dat.mcr") + "' --data '" + Path("model.dat") +
                               "' --out '" + Path("out.dat") + "'");
  ASSERT_EQ(viaDat.ExitCode(), 0) << viaDat.err;
  DataSet a, b;
  ASSERT_TRUE(minihost::ReadDataSetFile(Path("out.pvd"), a, error)) << error;
  ASSERT_TRUE(minihost::ReadDataFile(Path("out.dat"), b, error)) << error;
  ASSERT_EQ(a.varNames, b.varNames);
  ASSERT_GT(a.varNames.size(), model.varNames.size() + 20);  // the stress attributes were added
  // Exact equality is asked for, with no tolerance: equal input must give the same stresses by
  // either route, and the collection must not change them.
  for (size_t v = 0; v < a.varNames.size(); ++v)
    EXPECT_EQ(a.zones[0].vars[v].data->values, b.zones[0].vars[v].data->values) << a.varNames[v];
  // SHmax (MPa, compression positive) holds numbers, not the no-value marks.
  const auto& shmax = a.zones[0].vars[a.FindVar("SHmax")].data->values;
  EXPECT_TRUE(std::all_of(shmax.begin(), shmax.end(), [](double x) { return x > 0.1; }));
}

TEST_F(VtkFiles, UnknownZoneOrStressArrayIsAnErrorWithoutOutput) {
  DataSet model;
  minihost::DemoOptions options;
  options.size = 2;
  options.steps = 2;
  minihost::BuildDemoDataSet(options, &model);
  std::string error;
  ASSERT_TRUE(minihost::WriteDataFile(Path("m.dat"), model, error)) << error;
  // Each case has the arguments, a part of the expected message and the file that must not appear.
  // The second one ends with --zone, so the option has nothing after it.
  const struct {
    std::string args, message, output;
  } cases[] = {
      {"'" + Path("m.dat") + "' '" + Path("o.vtu") + "' --zone 'Step 9'", "no zone named 'Step 9'",
       "o.vtu"},
      {"'" + Path("m.dat") + "' '" + Path("o.vtu") + "' --zone", "--zone needs a value", "o.vtu"},
  };
  for (const auto& c : cases) {
    const auto r = Minihost("convert " + c.args);
    EXPECT_EQ(r.ExitCode(), 2) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(Path(c.output)));
  }
  // The zone chosen by name, in any letter case; then a tensor array that is not there.
  ASSERT_EQ(Minihost("convert '" + Path("m.dat") + "' '" + Path("s1.vtu") + "' --zone 'STEP 1'")
                .ExitCode(),
            0);
  DataSet one;
  ASSERT_TRUE(minihost::ReadDataSetFile(Path("s1.vtu"), one, error)) << error;
  // The search ignores case, but the file keeps the zone's own spelling and not the one typed on
  // the command line.
  EXPECT_EQ(one.zones[0].name, "Step 1");
  // The model without such an array converts well above, so the failure here comes from the name
  // given to --stress. An array asked for by name must exist; it is not skipped in silence.
  const auto r = Minihost("convert '" + Path("s1.vtu") + "' '" + Path("s1.dat") +
                          "' --stress 'Cauchy stress'");
  EXPECT_EQ(r.ExitCode(), 2);
  EXPECT_NE(r.err.find("s1.vtu: no point or cell array named 'Cauchy stress'"), std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(Path("s1.dat")));
}

// convert says what it wrote: a .vtu holds one zone (the last step, or the one named), a
// collection every zone in a file of its own, a data file every zone.
TEST_F(VtkFiles, ConvertSaysWhichZonesAndFilesItWrote) {
  DataSet model;
  minihost::DemoOptions options;
  options.size = 2;
  minihost::BuildDemoDataSet(options, &model);
  // The expected messages below say "3 of 3" and name Step 3, so they rest on the demo making
  // three steps when none are asked for.
  ASSERT_EQ(model.zones.size(), 3u);
  std::string error;
  ASSERT_TRUE(minihost::WriteDataFile(Path("m.dat"), model, error)) << error;
  const std::string vars = std::to_string(model.varNames.size()) + " variables written to ";
  const struct {
    std::string in, out, options, said;
    std::vector<std::string> files;
  } cases[] = {
      {"m.dat", "last.vtu", "", "zone 3 of 3 (Step 3), " + vars + Path("last.vtu"), {"last.vtu"}},
      {"m.dat",
       "first.vtu",
       " --zone 'step 1'",
       "zone 1 of 3 (Step 1), " + vars + Path("first.vtu"),
       {"first.vtu"}},
      {"m.dat",
       "all.pvd",
       "",
       "3 zones, " + vars + Path("all.pvd") + " and 3 files, one per zone: " +
           Path("all/all_01.vtu") + " ... " + Path("all/all_03.vtu"),
       {"all.pvd", "all/all_01.vtu", "all/all_02.vtu", "all/all_03.vtu"}},
      {"all.pvd", "back.dat", "", "3 zones, " + vars + Path("back.dat"), {"back.dat"}},
  };
  // The order of the cases matters: the last one reads the collection that the one before it
  // wrote.
  for (const auto& c : cases) {
    const auto r = Minihost("convert '" + Path(c.in) + "' '" + Path(c.out) + "'" + c.options);
    ASSERT_EQ(r.ExitCode(), 0) << r.err;
    // The whole error stream is compared, not searched, so any further line of output fails the
    // test.
    EXPECT_EQ(r.err, Path(c.in) + ": " + c.said + "\n");
    for (const std::string& f : c.files) EXPECT_TRUE(fs::exists(Path(f))) << f;
  }
  // The loop above checks that the three parts exist, and this count makes sure that nothing else
  // was left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(Path("all")), fs::directory_iterator()), 3);
  DataSet one;
  ASSERT_TRUE(minihost::ReadDataSetFile(Path("first.vtu"), one, error)) << error;
  EXPECT_EQ(one.zones[0].name, "Step 1");
  ASSERT_TRUE(minihost::ReadDataSetFile(Path("last.vtu"), one, error)) << error;
  EXPECT_EQ(one.zones[0].name, "Step 3");
}

// Under an address-space limit the threads that compress and inflate blocks may not start,
// and an allocation may fail: reading and writing then still succeed, or fail with a message,
// and never end the process.
TEST_F(VtkFiles, CompressedFilesUnderAnAddressSpaceLimit) {
#if defined(SABRE_UNDER_ASAN)
  GTEST_SKIP() << "the sanitizer's allocator ends the process instead of failing";
#else
  DataSet model;
  minihost::DemoOptions options;
  options.size = 40;  // arrays of about 140,000 values: many zlib blocks each
  options.steps = 1;
  minihost::BuildDemoDataSet(options, &model);
  minihost::DataFormatOptions zlib;
  zlib.write.compress = true;
  std::string error;
  ASSERT_TRUE(minihost::WriteDataSetFile(Path("model.vtu"), model, error, zlib)) << error;
  // Read while memory is plentiful, this is what every successful read under a limit must equal.
  DataSet expected;
  ASSERT_TRUE(minihost::ReadDataSetFile(Path("model.vtu"), expected, error)) << error;

  rlimit saved{};
  getrlimit(RLIMIT_AS, &saved);
  // Gives the size of the process's address space, which is what RLIMIT_AS limits. The first
  // number in statm is that size in pages.
  auto inUse = [] {
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  };
  int read = 0, written = 0;
  // Runs from 1 MiB to 156 MiB in steps of 5 MiB, 32 rounds in all, so that memory runs out at
  // many different points of reading and writing.
  for (uint64_t headroom = 1u << 20; headroom <= (160u << 20); headroom += 5u << 20) {
    rlimit lower = saved;
    // The size in use is measured anew in each round because it changes with the rounds before.
    // Only the soft limit is lowered; the hard one stays, so the process may raise its limit again
    // afterwards.
    lower.rlim_cur = inUse() + headroom;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &lower), 0);
    DataSet back;
    std::string readError, writeError;
    bool readOk = false, writeOk = false;
    try {
      // If the read throws, the write is skipped and both flags stay false. The flags and messages
      // are declared outside the block so that they can be checked later.
      readOk = minihost::ReadDataSetFile(Path("model.vtu"), back, readError);
      writeOk = minihost::WriteDataSetFile(Path("again.vtu"), model, writeError, zlib);
    } catch (const std::bad_alloc&) {
      // Reported by the caller as not enough memory.
    }
    // The collection has a block of its own, so it is tried even when the calls above threw.
    try {
      minihost::WriteDataSetFile(Path("again.pvd"), model, writeError, zlib);
    } catch (const std::bad_alloc&) {
    }
    // The limit is lifted before any checks, since listing the folder, comparing and reporting
    // need memory themselves.
    setrlimit(RLIMIT_AS, &saved);
    // A failed write leaves no temporary file or folder behind.
    for (const auto& entry : fs::directory_iterator(dir_)) {
      // A leading dot is how a leftover temporary file or folder is recognised.
      EXPECT_NE(entry.path().filename().string()[0], '.')
          << entry.path() << " left at headroom " << headroom;
    }
    // A read that reports success must be complete: the number of zones and variables and all
    // values of the zone are compared, so data cut short by lack of memory cannot pass.
    if (readOk) {
      ++read;
      ASSERT_EQ(back.zones.size(), expected.zones.size());
      ASSERT_EQ(back.zones[0].vars.size(), expected.zones[0].vars.size());
      for (size_t v = 0; v < back.zones[0].vars.size(); ++v)
        EXPECT_TRUE(back.zones[0].vars[v].data->values == expected.zones[0].vars[v].data->values)
            << "variable " << v + 1 << ", headroom " << headroom;
    } else if (!readError.empty()) {
      // The message is empty when the read ended in an exception. When there is one, it must give
      // memory as the cause and not blame the file.
      EXPECT_NE(readError.find("memory"), std::string::npos) << readError;
    }
    written += writeOk;
  }
  // The largest headroom leaves room for the work, if not for every thread.
  EXPECT_GT(read, 0);
  // These two checks keep the loop from passing when every single round fails.
  EXPECT_GT(written, 0);

  // The program under limits that fail its writes at different points: exit 2 with the file
  // named, and no temporary file or folder left in the output folder.
  fs::create_directory(Path("out"));
  for (int megabytes = 100; megabytes <= 250; megabytes += 50) {
    for (const char* name : {"out/c.vtu", "out/c.pvd"}) {
      // ulimit -v counts in KiB, hence the factor 1024. It changes only the shell started for this
      // run, and exec puts the program in that shell's place, so the limit applies to it and the
      // exit code is its own.
      const auto r = testsupport::RunCaptured("ulimit -v " + std::to_string(megabytes * 1024) +
                                                  "; exec " + kMinihost + " convert --compress '" +
                                                  Path("model.vtu") + "' '" + Path(name) + "'",
                                              Path("run"));
      ASSERT_TRUE(r.ExitCode() == 0 || r.ExitCode() == 2)
          << name << " at " << megabytes << " MB: " << r.err;
      if (r.ExitCode() == 2) {
        // The file whose reading or writing ran out of memory is named.
        EXPECT_TRUE(r.err.find(Path("model.vtu") + ": not enough memory") != std::string::npos ||
                    r.err.find(Path(name) + ": not enough memory") != std::string::npos)
            << r.err;
      }
      for (const auto& entry : fs::directory_iterator(Path("out"))) {
        EXPECT_NE(entry.path().filename().string()[0], '.')
            << entry.path() << " left at " << megabytes << " MB";
      }
    }
  }
#endif
}

// ---- Bad files --------------------------------------------------------------------------

struct BadCase {
  // The file is made by a function and not stored, so each one is built only when its test runs.
  // The lambdas in the table capture nothing and therefore convert to this plain function pointer.
  const char* label;
  std::string (*make)();
  const char* message;  // part of the error text
};

// Changes the first match only. In Tetra(kRaw64) the text offset="0" occurs just once, at the
// first array. When nothing matches, the text comes back as it was, and the test then fails
// because the file is still good.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

const BadCase kBadCases[] = {
    {"truncated_appended_data",
     [] {
       const std::string f = Tetra(kRaw64);
       // Drops the line break before the end tag and 39 bytes of data: the 9 of types, the 16 of
       // offsets and 14 of connectivity. The header of connectivity still promises 32 bytes, but
       // only 18 are left.
       return f.substr(0, f.find("</AppendedData>") - 40);
     },
     "bytes but only"},
    {"offset_beyond_data",
     [] { return Replace(Tetra(kRaw64), "offset=\"0\"", "offset=\"999999\""); },
     "offset 999999 is beyond the"},
    {"wrong_compressed_block_size",
     [] {
       // The block of the first array claims one byte more than it inflates to.
       std::string f = Tetra(kZlib64);
       // The data starts right after the underscore, and the first array's header is its first
       // bytes. Searching from the AppendedData tag skips any underscore earlier in the file.
       const size_t data = f.find('_', f.find("<AppendedData")) + 1;
       uint64_t size;
       std::memcpy(&size, &f[data + 8], 8);
       ++size;
       std::memcpy(&f[data + 8], &size, 8);
       // The block size and the last block's size both go from 288 to 289, so the header still
       // agrees with itself and the error shows only when the block is inflated.
       std::memcpy(&f[data + 16], &size, 8);
       return f;
     },
     "does not inflate to"},
    {"compressed_block_size_past_its_stream",
     [] {
       // The first array's block claims five bytes more than its zlib stream; the next
       // array's bytes follow, so only the stream's end shows the header is wrong.
       std::string f = Tetra(kZlib64);
       const size_t data = f.find('_', f.find("<AppendedData")) + 1;
       uint64_t size;
       // Byte 24 is the fourth header word, the compressed size of the only block. The bytes are
       // copied because a word inside a string need not be aligned.
       std::memcpy(&size, &f[data + 24], 8);
       size += 5;
       std::memcpy(&f[data + 24], &size, 8);
       return f;
     },
     "compressed block 1 is said to be"},
    {"unknown_cell_type",
     [] {
       return Tetra(kRaw64, {{"Float64", "Points", 3, kPoints},
                             {"Int64", "connectivity", 1, {0, 1, 2, 3}},
                             {"Int64", "offsets", 1, {4}},
                             {"UInt8", "types", 1, {99}}});
     },
     "cell 1 has cell type 99, which is unknown"},
    {"missing_points",
     [] {
       // The array named Points stays in the file with good data, but the element around it has
       // another name, so the reader must look for the element and not for the array's name alone.
       std::string f = Replace(Tetra(kRaw64), "<Points>", "<Nodes>");
       return Replace(f, "</Points>", "</Nodes>");
     },
     "t.vtu: Piece: no Points DataArray"},
    {"connectivity_beyond_points",
     [] {
       // With four points the valid numbers are 0 to 3, so 4 is the smallest one that is wrong.
       // The message counts entries from 1 but gives the point number as stored.
       return Tetra(kRaw64, {{"Float64", "Points", 3, kPoints},
                             {"Int64", "connectivity", 1, {0, 1, 2, 4}},
                             {"Int64", "offsets", 1, {4}},
                             {"UInt8", "types", 1, {10}}});
     },
     "connectivity: entry 4 names point 4, beyond the 4 points"},
    {"mixed_dimensions",
     [] {
       // The offsets 4 and 7 give the first cell four nodes and the second three. Types 10 and 5
       // are VTK's tetrahedron and triangle, a solid and a surface cell in one piece, which is
       // refused.
       return BuildVtu(kRaw64, 4, 2, {}, {},
                       {{"Float64", "Points", 3, kPoints},
                        {"Int64", "connectivity", 1, {0, 1, 2, 3, 0, 1, 2}},
                        {"Int64", "offsets", 1, {4, 7}},
                        {"UInt8", "types", 1, {10, 5}}});
     },
     "cell 1 is a tetrahedron, cell 2 a triangle"},
    {"points_short",
     [] { return Replace(Tetra(kRaw64), "NumberOfPoints=\"4\"", "NumberOfPoints=\"5\""); },
     "Points DataArray 'Points': holds 4 tuples, expected 5"},
    {"count_with_trailing_text",
     [] { return Replace(Tetra(kRaw64), "NumberOfPoints=\"4\"", "NumberOfPoints=\"4abc\""); },
     "attribute NumberOfPoints is missing or not a count"},
    {"components_with_trailing_text",
     [] { return Replace(Tetra(kRaw64), "NumberOfComponents=\"9\"", "NumberOfComponents=\"9x\""); },
     "NumberOfComponents '9x' is not 1 to 1024"},
    {"negative_offset", [] { return Replace(Tetra(kRaw64), "offset=\"0\"", "offset=\"-5\""); },
     "the offset attribute is missing or not a number"},
    {"not_xml", [] { return std::string("<VTKFile type=\"UnstructuredGrid\"><Piece"); },
     "t.vtu: not readable XML at byte offset"},
};

void PrintTo(const BadCase& c, std::ostream* os) {
  *os << c.label;
}

// Runs one test body for every row of the table, each with a new folder, so a leftover output
// cannot come from another case.
class BadFiles : public VtkFiles, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadFiles, ClearErrorExitTwoNoOutput) {
  testsupport::WriteFile(Path("t.vtu"), GetParam().make());
  DataSet ds;
  std::string error;
  EXPECT_FALSE(minihost::ReadDataSetFile(Path("t.vtu"), ds, error));
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
  // The same file goes through the library and then the program, once with a data file and once
  // with a collection as output. Both must report the same cause, and neither may create its
  // output.
  for (const char* out : {"out.dat", "out.pvd"}) {
    const auto r = Minihost("convert '" + Path("t.vtu") + "' '" + Path(out) + "'");
    EXPECT_EQ(r.ExitCode(), 2);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(Path(out)));
  }
  // The parts of out.pvd would go into this folder, so it must not be left behind either.
  EXPECT_FALSE(fs::exists(Path("out")));
}

INSTANTIATE_TEST_SUITE_P(Vtu, BadFiles, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(VtkFiles, BadCollectionEntriesNameTheDataSet) {
  testsupport::WriteFile(Path("c.pvd"),
                         "<VTKFile type=\"Collection\"><Collection>"
                         "<DataSet timestep=\"1\" file=\"missing.vtu\"/></Collection></VTKFile>");
  DataSet ds;
  std::string error;
  EXPECT_FALSE(minihost::ReadDataSetFile(Path("c.pvd"), ds, error));
  // The message leads from the collection to the number of the entry, counted from 1, and on to
  // the file. The entry's relative name is looked up in the folder of the .pvd, which is why the
  // full path is expected.
  EXPECT_NE(error.find("c.pvd: DataSet 1: " + Path("missing.vtu") + ": cannot open"),
            std::string::npos)
      << error;
  // An empty macro does nothing by itself, so the exit code can come only from loading the data.
  const auto r = Minihost("run /dev/null --data '" + Path("c.pvd") + "'");
  EXPECT_EQ(r.ExitCode(), 2);
}

}  // namespace
