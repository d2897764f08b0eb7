// Readers of the surface geometry file and the polyline file: tables of good and bad files.
#include "common/surface_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/addon.h"
#include "common/globals.h"
#include "tests/support/test_support.h"

namespace {

// Writes a file of the running test; returns its path.
std::string WriteTemp(const std::string& tag, const std::string& text) {
  const std::string path = testsupport::TestFilePath("surface_files_", tag);
  testsupport::WriteFile(path, text);
  return path;
}

// ---- Surface geometry file, counting pass and storing pass ------------------------------------

struct FaultCase {
  const char* label;
  bool nodeNumberMode;
  std::string text;
  bool countOk;
  int64_t nodes, elems;
  const char* name;
  bool readOk;
  std::vector<int64_t> ids;   // expected node IDs when the read succeeds
  std::vector<int64_t> conn;  // expected connectivity
  std::vector<double> xyz;    // expected coordinates (coordinate mode)
};

class FaultFile : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultFile, CountsAndStores) {
  const FaultCase& c = GetParam();
  ResetParameterSet();
  std::strcpy(gl_FaultName, "stale");
  const std::string path = WriteTemp(c.label, c.text);
  int64_t nodes = -1, elems = -1;
  ASSERT_EQ(Read_Fault_Data_Dim(path.c_str(), c.nodeNumberMode, &nodes, &elems), c.countOk);
  EXPECT_EQ(nodes, c.nodes);
  EXPECT_EQ(elems, c.elems);
  EXPECT_STREQ(gl_FaultName, c.name);
  if (!c.countOk) return;

  const int per = c.nodeNumberMode ? 4 : 3;
  std::vector<int64_t> ids(nodes, -7), conn(per * elems, -7);
  std::vector<double> xyz(c.nodeNumberMode ? 1 : 3 * nodes, -7.0);
  EXPECT_EQ(Read_Fault_Data(path.c_str(), c.nodeNumberMode, nodes, elems, ids.data(), conn.data(),
                            xyz.data()),
            c.readOk);
  if (!c.readOk) return;
  EXPECT_EQ(ids, c.ids);
  EXPECT_EQ(conn, c.conn);
  if (c.nodeNumberMode)
    EXPECT_EQ(xyz, std::vector<double>{-7.0});  // the placeholder stays untouched
  else
    EXPECT_EQ(xyz, c.xyz);
}

const std::string kTypical =
    "*NAME,F1\n*NODE\n101\n102\n103\n*ELEMENT,TYPE=S3\n1, 101, 102, 103\n**\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, FaultFile,
    testing::Values(
        FaultCase{"typical",
                  true,
                  kTypical,
                  true,
                  3,
                  1,
                  "F1",
                  true,
                  {101, 102, 103},
                  {101, 102, 103, 103},
                  {}},
        // The line end after the last data line does not make a further empty line.
        FaultCase{"trailing_newline_after_data",
                  true,
                  "*NAME,F1\n*NODE\n1\n2\n3\n*ELEMENT,TYPE=S3\n1,1,2,3\n",
                  true,
                  3,
                  1,
                  "F1",
                  true,
                  {1, 2, 3},
                  {1, 2, 3, 3},
                  {}},
        FaultCase{"no_trailing_newline",
                  true,
                  "*NAME,F1\n*NODE\n1\n2\n3\n*ELEMENT,TYPE=S3\n1,1,2,3",
                  true,
                  3,
                  1,
                  "F1",
                  true,
                  {1, 2, 3},
                  {1, 2, 3, 3},
                  {}},
        // Triangles and quadrilaterals in alternating sections accumulate in file order; node
        // lines with coordinates give the number only in node-number mode.
        FaultCase{"mixed_sections",
                  true,
                  "** header\n*NODE, NSET=X\n7, 1.5, 2.5, 3.5\n8 0 0 0\n**\n*NAME=Fault A\n"
                  "*ELEMENT,TYPE=S4\n1, 7, 8, 9, 10\n*NODE\n9\n10\n*ELEMENT,TYPE=S3\n3, 11, 12, "
                  "13\n**\n",
                  true,
                  4,
                  2,
                  "Fault A",
                  true,
                  {7, 8, 9, 10},
                  {7, 8, 9, 10, 11, 12, 13, 13},
                  {}},
        // Commas and blanks separate values alike; text after the last value is ignored.
        FaultCase{"coordinate_mode",
                  false,
                  "*NAME,S\n*NODE\n7, 1.5, 2.5, 3.5\n8 4 5 6 extra\n9,-1e3,0,2\n"
                  "*ELEMENT,TYPE=S3\n1, 9, 7, 8\n2, 7, 8, 9\n",
                  true,
                  3,
                  2,
                  "S",
                  true,
                  {7, 8, 9},
                  {9, 7, 8, 7, 8, 9},
                  {1.5, 2.5, 3.5, 4, 5, 6, -1e3, 0, 2}},
        // A comma and a blank before the name: the name starts with the blank.
        FaultCase{"name_leading_blank",
                  true,
                  "*NAME, Fault A\n*NODE\n1\n*ELEMENT,TYPE=S3\n1,1,1,1\n",
                  true,
                  1,
                  1,
                  " Fault A",
                  true,
                  {1},
                  {1, 1, 1, 1},
                  {}},
        // Names are cut to the 23 characters the field holds.
        FaultCase{"long_name",
                  true,
                  "*NAME,ABCDEFGHIJKLMNOPQRSTUVWXYZ\n*NODE\n1\n*ELEMENT,TYPE=S3\n1,1,1,1\n",
                  true,
                  1,
                  1,
                  "ABCDEFGHIJKLMNOPQRSTUVW",
                  true,
                  {1},
                  {1, 1, 1, 1},
                  {}},
        // A name line of five characters: counted with an empty name (the load step reports it).
        FaultCase{"bare_name_line",
                  true,
                  "*NAME\n*NODE\n1\n*ELEMENT,TYPE=S3\n1,1,1,1\n",
                  true,
                  1,
                  1,
                  "",
                  true,
                  {1},
                  {1, 1, 1, 1},
                  {}},
        FaultCase{"no_name_line",
                  true,
                  "*NODE\n1\n*ELEMENT,TYPE=S3\n1,1,1,1\n",
                  true,
                  1,
                  1,
                  "",
                  true,
                  {1},
                  {1, 1, 1, 1},
                  {}},
        // Keyword heads are case-sensitive and tested without skipping blanks: outside a section
        // such lines are ignored data lines.
        FaultCase{"lowercase_head_ignored",
                  true,
                  "*node\n5\n *NODE\n*NODE\n1\n*ELEMENT,TYPE=S3\n1,1,1,1\n",
                  true,
                  1,
                  1,
                  "",
                  true,
                  {1},
                  {1, 1, 1, 1},
                  {}},
        // A name line inside the node section closes it: the counting pass ignores the node
        // lines after it, the storing pass fails on the name line.
        FaultCase{"name_inside_nodes",
                  true,
                  "*NODE\n1\n*NAME,F\n2\n*ELEMENT,TYPE=S3\n1,1,1,1\n",
                  true,
                  1,
                  1,
                  "F",
                  false,
                  {},
                  {},
                  {}},
        // A quadrilateral passes the counting pass in coordinate mode, not the storing pass.
        FaultCase{"quad_coordinate_mode",
                  false,
                  "*NAME,S\n*NODE\n1,0,0,0\n*ELEMENT,TYPE=S4\n1,1,1,1,1\n",
                  true,
                  1,
                  1,
                  "S",
                  false,
                  {},
                  {},
                  {}},
        // It is the quadrilateral line that fails, not the head: an empty quadrilateral section
        // reads in coordinate mode.
        FaultCase{"empty_quad_section_coordinate_mode",
                  false,
                  "*NAME,S\n*NODE\n1,0,0,0\n2,1,0,0\n3,0,1,0\n*ELEMENT,TYPE=S4\n**\n"
                  "*ELEMENT,TYPE=S3\n1,3,2,1\n",
                  true,
                  3,
                  1,
                  "S",
                  true,
                  {1, 2, 3},
                  {3, 2, 1},
                  {0, 0, 0, 1, 0, 0, 0, 1, 0}},
        // Bad files: the counting pass fails without a message.
        FaultCase{"empty_line_in_nodes",
                  true,
                  "*NAME,F\n*NODE\n1\n\n2\n*ELEMENT,TYPE=S3\n1,1,2,2\n",
                  false,
                  1,
                  0,
                  "F",
                  false,
                  {},
                  {},
                  {}},
        FaultCase{"missing_coordinate",
                  false,
                  "*NAME,S\n*NODE\n1, 0.0, 0.0\n",
                  false,
                  0,
                  0,
                  "S",
                  false,
                  {},
                  {},
                  {}},
        FaultCase{"short_triangle",
                  true,
                  "*NODE\n1\n*ELEMENT,TYPE=S3\n1, 1, 1\n",
                  false,
                  1,
                  0,
                  "",
                  false,
                  {},
                  {},
                  {}},
        FaultCase{"short_quad",
                  true,
                  "*NODE\n1\n*ELEMENT,TYPE=S4\n1, 1, 1, 1\n",
                  false,
                  1,
                  0,
                  "",
                  false,
                  {},
                  {},
                  {}},
        FaultCase{"not_a_number", true, "*NODE\nx1\n", false, 0, 0, "", false, {}, {}, {}},
        FaultCase{"head_with_blank_after_comma",
                  true,
                  "*NODE\n1\n*ELEMENT, TYPE=S3\n1,1,1,1\n",
                  false,
                  1,
                  0,
                  "",
                  false,
                  {},
                  {},
                  {}},
        FaultCase{"integer_overflow",
                  true,
                  "*NODE\n99999999999999999999\n",
                  false,
                  0,
                  0,
                  "",
                  false,
                  {},
                  {},
                  {}},
        FaultCase{
            "no_elements", true, "*NAME,F\n*NODE\n1\n2\n**\n", false, 2, 0, "F", false, {}, {}, {}},
        FaultCase{"no_nodes",
                  true,
                  "*NAME,F\n*ELEMENT,TYPE=S3\n1,1,2,3\n",
                  false,
                  0,
                  1,
                  "F",
                  false,
                  {},
                  {},
                  {}},
        FaultCase{"empty_file", true, "", false, 0, 0, "", false, {}, {}, {}}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.label); });

TEST(FaultFileStore, FileThatChangedSinceCountingFailsWithoutOverrun) {
  const std::string path = WriteTemp("changed", kTypical);
  int64_t nodes = 0, elems = 0;
  ASSERT_TRUE(Read_Fault_Data_Dim(path.c_str(), true, &nodes, &elems));
  // The file grows by a node and an element: the storing pass refuses rather than overruns
  // arrays sized from the counts (guard entries around them stay untouched).
  WriteTemp("changed",
            "*NODE\n101\n102\n103\n104\n*ELEMENT,TYPE=S3\n1,101,102,103\n2,101,102,104\n**\n");
  std::vector<int64_t> ids(nodes + 1, -7), conn(4 * elems + 1, -7);
  double placeholder = 0;
  EXPECT_FALSE(
      Read_Fault_Data(path.c_str(), true, nodes, elems, ids.data(), conn.data(), &placeholder));
  EXPECT_EQ(ids.back(), -7);
  EXPECT_EQ(conn.back(), -7);
  // It shrinks: entries would stay unset, so the pass fails as well.
  WriteTemp("changed", "*NODE\n101\n102\n*ELEMENT,TYPE=S3\n1,101,102,102\n**\n");
  EXPECT_FALSE(
      Read_Fault_Data(path.c_str(), true, nodes, elems, ids.data(), conn.data(), &placeholder));
}

TEST(FaultFileOpen, MessagesDifferPerAddOnAndCountsStay) {
  ResetParameterSet();
  std::strcpy(gl_FaultName, "kept");
  const std::string missing = testing::TempDir() + "surface_files_no_such_file.txt";
  std::remove(missing.c_str());
  int64_t nodes = 5, elems = 6, id = 0, conn = 0;
  double xyz = 0;

  SetCurrentAddOn(AddOnKind::Command);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(Read_Fault_Data_Dim(missing.c_str(), true, &nodes, &elems));
  EXPECT_FALSE(Read_Fault_Data(missing.c_str(), true, 1, 1, &id, &conn, &xyz));
  EXPECT_FALSE(Read_Polyline_Data_Dim(missing.c_str(), &nodes, &elems));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Cannot open file for reading\nFile cannot be opened for reading\n"
            "File cannot be opened for reading\n");
  SetCurrentAddOn(AddOnKind::Dialog);
  EXPECT_EQ(nodes, 5);
  EXPECT_EQ(elems, 6);
  EXPECT_STREQ(gl_FaultName, "kept");
}

// ---- Polyline file ------------------------------------------------------------------------------

struct PolylineCase {
  const char* label;
  std::string text;
  bool countOk;
  int64_t nodes;
  const char* name;
  bool readOk;
  std::vector<int64_t> ids;
  std::vector<int64_t> segments;
  std::vector<double> xyz;
};

class PolylineFile : public testing::TestWithParam<PolylineCase> {};

TEST_P(PolylineFile, CountsAndStores) {
  const PolylineCase& c = GetParam();
  ResetParameterSet();
  std::strcpy(gl_PolylineName, "stale");
  const std::string path = WriteTemp(std::string("pl_") + c.label, c.text);
  int64_t nodes = -1, segments = -1;
  ASSERT_EQ(Read_Polyline_Data_Dim(path.c_str(), &nodes, &segments), c.countOk);
  EXPECT_EQ(nodes, c.nodes);
  EXPECT_STREQ(gl_PolylineName, c.name);
  if (!c.countOk) return;
  EXPECT_EQ(segments, nodes - 1);
  std::vector<int64_t> ids(nodes), seg(2 * segments);
  std::vector<double> xyz(3 * nodes);
  EXPECT_EQ(Read_Polyline_Data(path.c_str(), nodes, ids.data(), seg.data(), xyz.data()), c.readOk);
  if (!c.readOk) return;
  EXPECT_EQ(ids, c.ids);
  EXPECT_EQ(seg, c.segments);
  EXPECT_EQ(xyz, c.xyz);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PolylineFile,
    testing::Values(
        PolylineCase{"two_nodes",
                     "*NAME,Well 1\n*NODE\n5, 0, 0, 0\n3, 1, 2, 3\n",
                     true,
                     2,
                     "Well 1",
                     true,
                     {5, 3},
                     {5, 3},
                     {0, 0, 0, 1, 2, 3}},
        // Two node sections with a comment between them form one polyline in file order.
        PolylineCase{"split_sections",
                     "*NODE\n1 0 0 0\n**\n*NAME,W\n*NODE\n9 1 1 1\n4 2 2 2\n",
                     true,
                     3,
                     "W",
                     true,
                     {1, 9, 4},
                     {1, 9, 9, 4},
                     {0, 0, 0, 1, 1, 1, 2, 2, 2}},
        // A name line closes the node section in both passes: the line after it is ignored.
        PolylineCase{"name_between_nodes",
                     "*NODE\n1 0 0 0\n*NAME,W\n2 5 5 5\n*NODE\n3 1 1 1\n",
                     true,
                     2,
                     "W",
                     true,
                     {1, 3},
                     {1, 3},
                     {0, 0, 0, 1, 1, 1}},
        PolylineCase{"one_node", "*NAME,W\n*NODE\n1 0 0 0\n", false, 1, "W", false, {}, {}, {}},
        PolylineCase{"no_nodes", "*NAME,W\n", false, 0, "W", false, {}, {}, {}},
        PolylineCase{"node_without_coordinates", "*NODE\n1\n2\n", false, 0, "", false, {}, {}, {}},
        // A surface geometry file is rejected wherever its element sections stand.
        PolylineCase{"elements_after_nodes",
                     "*NAME,F\n*NODE\n1,0,0,0\n2,1,0,0\n**\n*ELEMENT,TYPE=S3\n1,1,2,2\n",
                     false,
                     2,
                     "F",
                     false,
                     {},
                     {},
                     {}},
        PolylineCase{"elements_first",
                     "*ELEMENT,TYPE=S4\n*NODE\n1,0,0,0\n2,1,0,0\n",
                     false,
                     0,
                     "",
                     false,
                     {},
                     {},
                     {}}),
    [](const testing::TestParamInfo<PolylineCase>& info) { return std::string(info.param.label); });

TEST(PolylineFileStore, ElementHeadInNodeSectionFailsTheStoringPass) {
  // The storing pass does not know element heads: inside the node section such a line is a
  // malformed node line. Simulate a file that changed after a good count.
  const std::string path = WriteTemp("pl_changed", "*NODE\n1,0,0,0\n2,1,0,0\n");
  int64_t nodes = 0, segments = 0;
  ASSERT_TRUE(Read_Polyline_Data_Dim(path.c_str(), &nodes, &segments));
  WriteTemp("pl_changed", "*NODE\n1,0,0,0\n*ELEMENT,TYPE=S3\n2,1,0,0\n");
  std::vector<int64_t> ids(nodes), seg(2 * segments);
  std::vector<double> xyz(3 * nodes);
  EXPECT_FALSE(Read_Polyline_Data(path.c_str(), nodes, ids.data(), seg.data(), xyz.data()));
  // A grown file is refused instead of overrunning the arrays.
  WriteTemp("pl_changed", "*NODE\n1,0,0,0\n2,1,0,0\n3,2,0,0\n");
  EXPECT_FALSE(Read_Polyline_Data(path.c_str(), nodes, ids.data(), seg.data(), xyz.data()));
}

}  // namespace
