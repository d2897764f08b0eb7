// The 3D view's zone surfaces and the binary block that carries them to the page.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "minihost/view/boundary.h"
#include "minihost/view/section.h"
#include "minihost/view/view_data.h"
#include "tests/support/model_builder.h"

namespace minihost::view {
namespace {

Zone ElementZone(ZoneType_e type, int64_t nodes, int32_t perElem, std::vector<int64_t> conn) {
  Zone z;
  z.name = "z";
  z.type = type;
  z.iMax = nodes;
  z.conn = std::make_shared<Connectivity>();
  z.conn->nodesPerElem = perElem;
  z.jMax = perElem ? static_cast<int64_t>(conn.size()) / perElem : 0;
  z.conn->nodes = std::move(conn);
  return z;
}

// Two unit cubes side by side as polyhedra: 11 faces, the one at x = 1 shared.
Zone TwoCubePolyhedra() {
  Zone z;
  z.name = "cells";
  z.type = ZoneType_FEPolyhedron;
  z.iMax = 12;  // node (i, j, k) = i + 3 * (j + 2 * k)
  z.jMax = 2;
  z.conn = std::make_shared<Connectivity>();
  auto n = [](int i, int j, int k) { return int64_t(i + 3 * (j + 2 * k)); };
  std::vector<std::vector<int64_t>> faces;
  std::vector<int64_t> left, right;
  for (int c = 0; c < 2; ++c) {
    faces.push_back({n(c, 0, 0), n(c + 1, 0, 0), n(c + 1, 1, 0), n(c, 1, 0)});  // bottom
    faces.push_back({n(c, 0, 1), n(c + 1, 0, 1), n(c + 1, 1, 1), n(c, 1, 1)});  // top
    faces.push_back({n(c, 0, 0), n(c + 1, 0, 0), n(c + 1, 0, 1), n(c, 0, 1)});  // south
    faces.push_back({n(c, 1, 0), n(c + 1, 1, 0), n(c + 1, 1, 1), n(c, 1, 1)});  // north
    for (int k = 0; k < 4; ++k) left.push_back(c), right.push_back(-1);
  }
  for (int i = 0; i < 3; ++i) {  // the three faces across x
    faces.push_back({n(i, 0, 0), n(i, 1, 0), n(i, 1, 1), n(i, 0, 1)});
    left.push_back(i == 2 ? 1 : i);
    right.push_back(i == 1 ? 1 : -1);
  }
  Connectivity& c = *z.conn;
  c.faceNodeOffsets.push_back(0);
  for (const auto& f : faces) {
    c.faceNodes.insert(c.faceNodes.end(), f.begin(), f.end());
    c.faceNodeOffsets.push_back(static_cast<int64_t>(c.faceNodes.size()));
  }
  c.leftElems = left;
  c.rightElems = right;
  z.kMax = static_cast<int64_t>(faces.size());
  return z;
}

TEST(ViewSurface, BrickBlockKeepsOnlyItsOuterQuads) {
  const BrickGrid g = MakeBrickGrid(2, 1, 1, 0, 0, 0, 1);
  const Zone z = ElementZone(ZoneType_FEBrick, g.numNodes, 8, g.conn);
  ZoneSurface s;
  std::string error;
  ASSERT_TRUE(ExtractSurface(z, &s, &error)) << error;
  EXPECT_EQ(s.kind, SurfaceKind::Volume);
  EXPECT_EQ(s.faces, 10);
  ASSERT_EQ(s.triangles.size(), 20u * 3);
  EXPECT_EQ(s.vertexNodes.size(), 12u);  // every node is on the outside
  // Each triangle lies in one of the block's six outer planes, never in the inner x = 1.
  std::multiset<std::string> planes;
  for (size_t t = 0; t < s.triangles.size(); t += 3) {
    std::string plane;
    for (int a = 0; a < 3; ++a) {
      const double bound[2] = {0, a == 0 ? 2.0 : 1.0};
      for (double b : bound) {
        bool all = true;
        for (int k = 0; k < 3; ++k)
          all = all && g.xyz[s.vertexNodes[s.triangles[t + k]] * 3 + a] == b;
        if (all) plane = std::string(1, "xyz"[a]) + "=" + std::to_string(int(b));
      }
    }
    ASSERT_FALSE(plane.empty()) << "triangle " << t / 3 << " is inside the block";
    planes.insert(plane);
  }
  EXPECT_EQ(planes.count("x=0"), 2u);
  EXPECT_EQ(planes.count("x=2"), 2u);
  EXPECT_EQ(planes.count("y=0"), 4u);
  EXPECT_EQ(planes.count("z=1"), 4u);
  // The element of each triangle is the brick it came from: bricks 0 and 1 own five faces each.
  EXPECT_EQ(std::count(s.triangleElems.begin(), s.triangleElems.end(), 0u), 10);
  EXPECT_EQ(std::count(s.triangleElems.begin(), s.triangleElems.end(), 1u), 10);
}

TEST(ViewSurface, FacesOfEveryZoneType) {
  struct Case {
    const char* what;
    Zone zone;
    SurfaceKind kind;
    int64_t faces;
    size_t triangles, lines, vertices;
  };
  // A wedge written as a brick with repeated corners: two triangles and three quads.
  const std::vector<int64_t> wedge = {0, 1, 2, 2, 3, 4, 5, 5};
  // Two tetrahedra sharing the face 1-2-3.
  const std::vector<int64_t> tets = {0, 1, 2, 3, 4, 2, 1, 3};
  Zone line;
  line.name = "line";
  line.iMax = 5, line.jMax = 1, line.kMax = 1;
  Zone sheet;
  sheet.name = "sheet";
  sheet.iMax = 3, sheet.jMax = 4, sheet.kMax = 1;
  const Case cases[] = {
      {"tetrahedra", ElementZone(ZoneType_FETetra, 5, 4, tets), SurfaceKind::Volume, 6, 6, 0, 5},
      {"wedge brick", ElementZone(ZoneType_FEBrick, 6, 8, wedge), SurfaceKind::Volume, 5, 8, 0, 6},
      {"polyhedra", TwoCubePolyhedra(), SurfaceKind::Volume, 10, 20, 0, 12},
      {"quads", ElementZone(ZoneType_FEQuad, 6, 4, {0, 1, 4, 3, 1, 2, 5, 4}), SurfaceKind::Surface,
       2, 4, 0, 6},
      {"segments", ElementZone(ZoneType_FELineSeg, 3, 2, {0, 1, 1, 2}), SurfaceKind::Lines, 0, 0, 2,
       3},
      {"ordered line", line, SurfaceKind::Lines, 0, 0, 4, 5},
      {"ordered sheet", sheet, SurfaceKind::Surface, 6, 12, 0, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZoneSurface s;
    std::string error;
    ASSERT_TRUE(ExtractSurface(c.zone, &s, &error)) << error;
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.faces, c.faces);
    EXPECT_EQ(s.triangles.size(), c.triangles * 3);
    EXPECT_EQ(s.triangleElems.size(), c.triangles);
    EXPECT_EQ(s.lines.size(), c.lines * 2);
    EXPECT_EQ(s.vertexNodes.size(), c.vertices);
    for (uint32_t v : s.triangles) EXPECT_LT(v, s.vertexNodes.size());
    // No triangle is degenerate (a collapsed edge of the wedge leaves none behind).
    for (size_t t = 0; t < s.triangles.size(); t += 3) {
      EXPECT_NE(s.triangles[t], s.triangles[t + 1]);
      EXPECT_NE(s.triangles[t + 1], s.triangles[t + 2]);
      EXPECT_NE(s.triangles[t], s.triangles[t + 2]);
    }
  }
}

TEST(ViewSurface, ConnectivityNamingAMissingNodeIsRefused) {
  const Zone z = ElementZone(ZoneType_FETetra, 3, 4, {0, 1, 2, 7});
  ZoneSurface s;
  std::string error;
  EXPECT_FALSE(ExtractSurface(z, &s, &error));
  EXPECT_NE(error.find("node 8"), std::string::npos) << error;
}

TEST(ViewSurface, SharedConnectivityIsComputedOnce) {
  const BrickGrid g = MakeBrickGrid(3, 2, 2, 0, 0, 0, 1);
  Zone step1 = ElementZone(ZoneType_FEBrick, g.numNodes, 8, g.conn);
  Zone step2 = step1;  // a later step on the same connectivity
  step2.name = "Step 2";
  SurfaceCache cache;
  std::string error;
  const auto a = cache.Get(step1, &error);
  const auto b = cache.Get(step2, &error);
  ASSERT_TRUE(a && b) << error;
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(cache.Extractions(), 1);
  EXPECT_EQ(a->faces, 2 * (3 * 2 + 2 * 2 + 3 * 2));
  // A written connectivity is computed again, and so is a zone with its own copy.
  ++step1.conn->revision;
  EXPECT_NE(cache.Get(step2, &error).get(), a.get());
  EXPECT_EQ(cache.Extractions(), 2);
  Zone copy = step1;
  copy.conn = std::make_shared<Connectivity>(*step1.conn);
  cache.Get(copy, &error);
  EXPECT_EQ(cache.Extractions(), 3);
}

uint32_t Word(const std::string& bytes, size_t at) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
  return b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24;
}

TEST(ViewArrays, BlockLayoutIsLittleEndianAndFourByteAligned) {
  BinaryArrays arrays;
  arrays.AddFloats("range", {1.5f, -2.0f});
  arrays.AddUints("triangles", {0, 1, 0xFFFFFFFEu});
  arrays.AddUints("none", {});
  const std::string b = arrays.Bytes();
  ASSERT_EQ(b.size(), 8u + (4 + 8 + 8 + 8) + (4 + 12 + 8 + 12) + (4 + 4 + 8));
  EXPECT_EQ(b.substr(0, 4), "SBV1");
  EXPECT_EQ(Word(b, 4), 3u);
  EXPECT_EQ(Word(b, 8), 5u);  // "range", padded to 8 bytes
  EXPECT_EQ(b.substr(12, 8), std::string("range\0\0\0", 8));
  EXPECT_EQ(Word(b, 20), 1u);           // float32
  EXPECT_EQ(Word(b, 24), 2u);           // two of them
  EXPECT_EQ(Word(b, 28), 0x3FC00000u);  // 1.5
  EXPECT_EQ(Word(b, 32), 0xC0000000u);  // -2
  EXPECT_EQ(Word(b, 36), 9u);
  EXPECT_EQ(b.substr(40, 12), std::string("triangles\0\0\0", 12));
  EXPECT_EQ(Word(b, 52), 2u);  // uint32
  EXPECT_EQ(Word(b, 56), 3u);
  EXPECT_EQ(Word(b, 68), 0xFFFFFFFEu);
  EXPECT_EQ(Word(b, 72), 4u);
  EXPECT_EQ(b.substr(76, 4), "none");
  EXPECT_EQ(Word(b, 84), 0u);
}

// Reads back one float array of a block by its name.
std::vector<float> Floats(const std::string& b, const std::string& name) {
  size_t at = 8;
  for (uint32_t i = 0; i < Word(b, 4); ++i) {
    const uint32_t len = Word(b, at);
    const std::string n = b.substr(at + 4, len);
    at += 4 + (len + 3) / 4 * 4;
    const uint32_t count = Word(b, at + 4);
    at += 8;
    if (n == name) {
      std::vector<float> out(count);
      if (count > 0) std::memcpy(out.data(), b.data() + at, count * 4);
      return out;
    }
    at += count * 4;
  }
  return {};
}

TEST(ViewArrays, ValuesFollowTheVerticesAndTheRangeSkipsNoValueMarkers) {
  DataSet data;
  DeclareVariables(data, {"X", "Y", "Z", "CFS", "Material"});
  // Two tetrahedra, every node on the outside; nodes 3 and 5 carry the no-value markers.
  const int32_t zone = AppendZone(data, "Step 1", ZoneType_FETetra, 5, 4, {0, 1, 2, 3, 4, 2, 1, 3},
                                  0, 0, {"Material"});
  FieldValues(data, zone, "X") = {0, 1, 0, 0, 1};
  FieldValues(data, zone, "Y") = {0, 0, 1, 0, 1};
  FieldValues(data, zone, "Z") = {0, 0, 0, 1, 1};
  FieldValues(data, zone, "CFS") = {-3.5, 2.25, -999, 7, -9999};
  FieldValues(data, zone, "Material") = {4, 9};
  ZoneSurface s;
  std::string error;
  ASSERT_TRUE(ExtractSurface(data.zones[0], &s, &error));
  BinaryArrays nodal, cells, geometry;
  ASSERT_TRUE(ValueArrays(data, 0, 3, s, &nodal, &error)) << error;
  ASSERT_TRUE(ValueArrays(data, 0, 4, s, &cells, &error)) << error;
  ASSERT_TRUE(GeometryArrays(data, 0, s, &geometry, &error)) << error;
  EXPECT_EQ(Floats(nodal.Bytes(), "values"), (std::vector<float>{-3.5f, 2.25f, -999, 7, -9999}));
  EXPECT_EQ(Floats(nodal.Bytes(), "range"), (std::vector<float>{-3.5f, 7}));
  const std::vector<float> perTriangle = Floats(cells.Bytes(), "values");
  ASSERT_EQ(perTriangle.size(), 6u);
  for (size_t t = 0; t < 6; ++t) EXPECT_EQ(perTriangle[t], s.triangleElems[t] == 0 ? 4 : 9);
  EXPECT_EQ(Floats(geometry.Bytes(), "positions"),
            (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_FALSE(ValueArrays(data, 0, 9, s, &nodal, &error));
}

// Cell-centred surface results stay zero on the zones the add-ons did not compute them on:
// those zones hold no values of them (NaN, no range). A nodal zero is a value.
TEST(ViewArrays, AZoneWithoutTheVariableSendsNoValuesAndNoRange) {
  DataSet data;
  DeclareVariables(data, {"X", "Y", "Z", "D_CFS_S", "Coulomb_FS"});
  const int32_t zone = AppendZone(data, "Step 1", ZoneType_FETetra, 5, 4, {0, 1, 2, 3, 4, 2, 1, 3},
                                  0, 0, {"Coulomb_FS"});
  FieldValues(data, zone, "X") = {0, 1, 0, 0, 1};
  FieldValues(data, zone, "Y") = {0, 0, 1, 0, 1};
  FieldValues(data, zone, "Z") = {0, 0, 0, 1, 1};
  ZoneSurface s;
  std::string error;
  ASSERT_TRUE(ExtractSurface(data.zones[0], &s, &error));
  BinaryArrays nodal, absent;
  ASSERT_TRUE(ValueArrays(data, 0, 3, s, &nodal, &error)) << error;
  ASSERT_TRUE(ValueArrays(data, 0, 4, s, &absent, &error)) << error;
  EXPECT_EQ(Floats(nodal.Bytes(), "range"), (std::vector<float>{0, 0}));
  EXPECT_EQ(Floats(absent.Bytes(), "range"), std::vector<float>{});
  const std::vector<float> none = Floats(absent.Bytes(), "values");
  ASSERT_EQ(none.size(), 6u);
  for (float v : none) EXPECT_TRUE(std::isnan(v));
  EXPECT_FALSE(data.zones[0].HoldsVar(4));
  // One element written: the zone holds the variable, its other element's zero included.
  FieldValues(data, zone, "Coulomb_FS") = {0, -2.5};
  EXPECT_TRUE(data.zones[0].HoldsVar(4));
  BinaryArrays written;
  ASSERT_TRUE(ValueArrays(data, 0, 4, s, &written, &error)) << error;
  EXPECT_EQ(Floats(written.Bytes(), "range"), (std::vector<float>{-2.5f, 0}));
}

// A unit brick whose value is its Z, cut at z = 0.25: the cut is the unit square there, and
// every vertex of it carries 0.25. Tilted through the centre, the cut is a rectangle of area
// sqrt(2) (the diagonal plane x = z).
TEST(ViewSection, ABrickCutIsThePlaneInsideItWithInterpolatedValues) {
  DataSet data;
  DeclareVariables(data, {"X", "Y", "Z", "V"});
  const int32_t zone = AppendZone(data, "block", ZoneType_FEBrick, 8, 8, {0, 1, 2, 3, 4, 5, 6, 7});
  FieldValues(data, zone, "X") = {0, 1, 1, 0, 0, 1, 1, 0};
  FieldValues(data, zone, "Y") = {0, 0, 1, 1, 0, 0, 1, 1};
  FieldValues(data, zone, "Z") = {0, 0, 0, 0, 1, 1, 1, 1};
  FieldValues(data, zone, "V") = {0, 0, 0, 0, 1, 1, 1, 1};
  auto area = [](const std::vector<float>& p) {
    double sum = 0;
    for (size_t t = 0; t + 9 <= p.size(); t += 9) {
      const double a[3] = {p[t + 3] - p[t], p[t + 4] - p[t + 1], p[t + 5] - p[t + 2]};
      const double b[3] = {p[t + 6] - p[t], p[t + 7] - p[t + 1], p[t + 8] - p[t + 2]};
      const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                           a[0] * b[1] - a[1] * b[0]};
      sum += std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / 2;
    }
    return sum;
  };
  std::string error;
  SectionPlane level;
  level.point[2] = 0.25;
  BinaryArrays cut;
  ASSERT_TRUE(SectionArrays(data, 0, 3, level, false, &cut, &error)) << error;
  const std::vector<float> p = Floats(cut.Bytes(), "positions");
  EXPECT_NEAR(area(p), 1.0, 1e-6);
  for (size_t i = 2; i < p.size(); i += 3) EXPECT_FLOAT_EQ(p[i], 0.25f);
  for (float v : Floats(cut.Bytes(), "values")) EXPECT_FLOAT_EQ(v, 0.25f);
  EXPECT_EQ(Floats(cut.Bytes(), "range"), (std::vector<float>{0.25f, 0.25f}));
  EXPECT_TRUE(Floats(cut.Bytes(), "segments").empty());
  SectionPlane diagonal;
  diagonal.point[0] = diagonal.point[2] = 0.5;
  diagonal.normal[0] = 1;
  diagonal.normal[2] = -1;
  BinaryArrays tilted;
  ASSERT_TRUE(SectionArrays(data, 0, 3, diagonal, false, &tilted, &error)) << error;
  EXPECT_NEAR(area(Floats(tilted.Bytes(), "positions")), std::sqrt(2.0), 1e-5);
}

// A surface's trace: the segments where its faces cross the plane, with the values at their
// ends; no segment from a face the plane misses, none from a volume.
TEST(ViewSection, ASurfaceGivesItsTraceAsSegments) {
  DataSet data;
  DeclareVariables(data, {"X", "Y", "Z", "V", "C"});
  // A unit quadrilateral in the plane x = 0 and, beside it, a triangle beyond y = 1.
  const int32_t quad = AppendZone(data, "fault", ZoneType_FEQuad, 4, 4, {0, 1, 2, 3}, 0, 0, {"C"});
  FieldValues(data, quad, "X") = {0, 0, 0, 0};
  FieldValues(data, quad, "Y") = {0, 1, 1, 0};
  FieldValues(data, quad, "Z") = {0, 0, 1, 1};
  FieldValues(data, quad, "V") = {0, 0, 10, 10};
  FieldValues(data, quad, "C") = {-4};
  const int32_t tri = AppendZone(data, "patch", ZoneType_FETriangle, 3, 3, {0, 1, 2});
  FieldValues(data, tri, "X") = {0, 1, 0};
  FieldValues(data, tri, "Y") = {2, 2, 3};
  FieldValues(data, tri, "Z") = {0, 0, 0};
  SectionPlane plane;  // y = 0.5
  plane.point[1] = 0.5;
  plane.normal[1] = 2;
  plane.normal[2] = 0;
  std::string error;
  BinaryArrays nodal, cell, missed;
  ASSERT_TRUE(SectionArrays(data, 0, 3, plane, false, &nodal, &error)) << error;
  ASSERT_TRUE(SectionArrays(data, 0, 4, plane, false, &cell, &error)) << error;
  ASSERT_TRUE(SectionArrays(data, 1, 3, plane, false, &missed, &error)) << error;
  EXPECT_EQ(Floats(nodal.Bytes(), "segments"), (std::vector<float>{0, 0.5f, 0, 0, 0.5f, 1}));
  EXPECT_EQ(Floats(nodal.Bytes(), "segmentValues"), (std::vector<float>{0, 10}));
  EXPECT_EQ(Floats(nodal.Bytes(), "range"), (std::vector<float>{0, 10}));
  EXPECT_TRUE(Floats(nodal.Bytes(), "positions").empty());
  EXPECT_EQ(Floats(cell.Bytes(), "segmentValues"), (std::vector<float>{-4, -4}));
  EXPECT_TRUE(Floats(missed.Bytes(), "segments").empty());
  EXPECT_TRUE(Floats(missed.Bytes(), "range").empty());
}

}  // namespace
}  // namespace minihost::view
