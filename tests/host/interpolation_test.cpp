// Inverse-distance interpolation of the stand-in host, against a plain reference that walks
// every source point nearest first.
#include "minihost/interpolation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "minihost/host_state.h"
#include "tests/support/model_builder.h"

using minihost::IdwOptions;
using minihost::InterpolateInverseDistance;
using minihost::Point3;

namespace {

// The selection told as a walk: all points sorted by distance (ties: lower index); octant
// selection takes a point while its octant holds fewer than max(1, N/8) picks, stopping at N,
// then fills up with the nearest points not yet taken.
std::vector<size_t> ReferenceSelection(const std::vector<Point3>& pts, const Point3& q,
                                       const IdwOptions& o) {
  // std::pair compares the squared distance first and the index second, so a plain sort already
  // gives the tie rule. Squared distances order the points just as distances would, without a
  // root.
  std::vector<std::pair<double, size_t>> order;
  for (size_t i = 0; i < pts.size(); ++i) {
    double d2 = 0;
    for (int a = 0; a < 3; ++a) d2 += (pts[i][a] - q[a]) * (pts[i][a] - q[a]);
    order.push_back({d2, i});
  }
  std::sort(order.begin(), order.end());
  std::vector<size_t> sel;
  if (o.selection == PtSelection_All) {
    for (auto& e : order) sel.push_back(e.second);
    return sel;
  }
  // Clipped to the number of points so that order[k] stays in range: asking for 5000 of 1500
  // points yields 1500.
  const size_t n = std::min<size_t>(o.numPoints, pts.size());
  if (o.selection == PtSelection_NearestN) {
    for (size_t k = 0; k < n; ++k) sel.push_back(order[k].second);
    return sel;
  }
  // Integer division with a floor of one. N = 20 gives a quota of 2, so the first pass takes at
  // most 16 points and the fill pass adds the other 4 or more. N = 3 would give 0 and pick nothing
  // by octant; with 1, the picks come from different octants until three are found.
  const size_t quota = std::max(1, o.numPoints / 8);
  std::vector<size_t> inOctant(8, 0);
  std::vector<bool> taken(pts.size(), false);
  for (auto& e : order) {
    if (sel.size() == n) break;
    const Point3& p = pts[e.second];
    // One bit per axis, set when the point lies below the query, which gives 0 to 7. A coordinate
    // equal to the query's counts as the upper side, so in a planar cloud bit 2 stays 0 and just
    // octants 0 to 3 can fill: with N = 8 the first pass finds at most four points.
    const int oct = (p[0] < q[0]) | (p[1] < q[1]) << 1 | (p[2] < q[2]) << 2;
    if (inOctant[oct] < quota) {
      ++inOctant[oct];
      sel.push_back(e.second);
      taken[e.second] = true;
    }
  }
  // Starts again from the nearest point, since points skipped for a full octant may be closer than
  // some already picked. The list is therefore no longer in order of distance, which changes a
  // weighted sum by rounding at most.
  for (auto& e : order) {
    if (sel.size() == n) break;
    if (!taken[e.second]) sel.push_back(e.second);
  }
  return sel;
}

// Weighted mean over the reference selection, with weight max(distance, minRadius)^-exponent. With
// minRadius 15, a point at distance 4 weighs as much as one at 15.
double ReferenceValue(const std::vector<Point3>& pts, const std::vector<double>& vals,
                      const Point3& q, const IdwOptions& o) {
  double num = 0, den = 0;
  for (size_t i : ReferenceSelection(pts, q, o)) {
    double d2 = 0;
    for (int a = 0; a < 3; ++a) d2 += (pts[i][a] - q[a]) * (pts[i][a] - q[a]);
    // Tested before the minimum radius applies, so a coincident point wins whatever the radius.
    // Without it and with a radius of 0, the weight would be infinite and the quotient not a
    // number.
    if (d2 == 0) return vals[i];  // clouds in these tests have no duplicate points
    const double w = std::pow(std::max(std::sqrt(d2), o.minRadius), -o.exponent);
    num += w * vals[i];
    den += w;
  }
  return num / den;
}

// Values in a braced list are evaluated left to right, so the coordinates are drawn in the order
// x, y, z. A planar cloud draws two numbers per point instead of three.
std::vector<Point3> RandomCloud(size_t n, std::mt19937& rng, bool planar) {
  std::uniform_real_distribution<double> u(-100, 100);
  std::vector<Point3> pts(n);
  for (auto& p : pts) p = {u(rng), u(rng), planar ? 0.0 : u(rng)};
  return pts;
}

// One parameter set of the comparison. The name becomes the end of the test's name, so it must be
// unique within the suite and hold letters, digits or underscores.
struct SelectionCase {
  const char* name;
  PtSelection_e selection;
  int32_t numPoints;
  bool planar;
  double minRadius;
};

class AgainstReference : public testing::TestWithParam<SelectionCase> {};

TEST_P(AgainstReference, RandomClouds) {
  const SelectionCase& c = GetParam();
  // A fixed seed makes a failure repeatable. The same generator goes on to draw the queries, so
  // they differ from the source points.
  std::mt19937 rng(7);
  const auto pts = RandomCloud(1500, rng, c.planar);
  // Queries inside and beyond the cloud (octants empty near and past its faces).
  std::vector<Point3> queries = RandomCloud(250, rng, c.planar);
  for (auto& q : queries) {
    // Stretches the range from 100 to 130 on each side; a planar query keeps z = 0 and stays in
    // the plane of its cloud.
    for (double& x : q) x *= 1.3;
  }
  std::vector<double> a(pts.size()), b(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) {
    // Two variables go through one call: one varies with position, the other jumps between 0 and
    // 16 by index. Swapped outputs or a value taken from the wrong point would show.
    a[i] = pts[i][0] * 0.5 + std::sin(pts[i][1]);
    b[i] = static_cast<double>(i % 17);
  }
  IdwOptions o;
  o.selection = c.selection;
  o.numPoints = c.numPoints;
  o.exponent = 3.5;
  o.minRadius = c.minRadius;
  std::vector<double> ra(queries.size()), rb(queries.size());
  ASSERT_TRUE(
      InterpolateInverseDistance(pts, {a.data(), b.data()}, queries, {ra.data(), rb.data()}, o));
  for (size_t j = 0; j < queries.size(); ++j) {
    // The tolerance is absolute near zero and relative for large values. Exact equality would be
    // too strict, because the order in which the terms are added affects the last digits. The
    // query index is printed on failure.
    ASSERT_NEAR(ra[j], ReferenceValue(pts, a, queries[j], o), 1e-9 * (1 + std::fabs(ra[j]))) << j;
    ASSERT_NEAR(rb[j], ReferenceValue(pts, b, queries[j], o), 1e-9 * (1 + std::fabs(rb[j]))) << j;
  }
}

// The cases cover a count above the number of points, a count that is no multiple of 8, one below
// 8, and planar clouds where half the octants stay empty. The reference ignores numPoints for
// PtSelection_All.
INSTANTIATE_TEST_SUITE_P(
    Selections, AgainstReference,
    testing::Values(SelectionCase{"All", PtSelection_All, 8, false, 0},
                    SelectionCase{"Nearest1", PtSelection_NearestN, 1, false, 0},
                    SelectionCase{"Nearest7", PtSelection_NearestN, 7, false, 0},
                    SelectionCase{"NearestMoreThanPoints", PtSelection_NearestN, 5000, false, 0},
                    SelectionCase{"Octant8", PtSelection_OctantN, 8, false, 0},
                    SelectionCase{"Octant20", PtSelection_OctantN, 20, false, 0},
                    SelectionCase{"Octant3", PtSelection_OctantN, 3, false, 0},
                    SelectionCase{"Octant8Planar", PtSelection_OctantN, 8, true, 0},
                    SelectionCase{"Octant16PlanarMinRadius", PtSelection_OctantN, 16, true, 15},
                    SelectionCase{"Nearest6MinRadius", PtSelection_NearestN, 6, false, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InverseDistance, HandWorkedWeights) {
  // Values 10 at distance 1 and 40 at distance 2, exponent 2: weights 1 and 1/4.
  const std::vector<Point3> pts{{1, 0, 0}, {0, -2, 0}};
  const std::vector<double> v{10, 40};
  std::vector<double> r(2);
  IdwOptions o;
  o.exponent = 2;
  o.selection = PtSelection_All;
  const std::vector<Point3> q{{0, 0, 0}, {0, 0, 0}};
  ASSERT_TRUE(InterpolateInverseDistance(pts, {v.data()}, q, {r.data()}, o));
  // (10 + 10) / 1.25 = 16.
  EXPECT_DOUBLE_EQ(r[0], (10 * 1.0 + 40 * 0.25) / 1.25);
  // With a minimum radius of 3 both count as if at distance 3: the plain mean.
  o.minRadius = 3;
  ASSERT_TRUE(InterpolateInverseDistance(pts, {v.data()}, q, {r.data()}, o));
  // Both weights are 1/9 and cancel: (10 + 40) / 2 = 25.
  EXPECT_DOUBLE_EQ(r[0], 25);
}

// Compared with EXPECT_EQ on values that mostly have no exact binary form, so a result that went
// through weighting and division could differ in the last bit. The radius of 50 must not blend in
// neighbours at a coincident point. The queries sit on the first, a middle and the last source.
TEST(InverseDistance, CoincidentPointGivesItsValueExactly) {
  std::mt19937 rng(3);
  const auto pts = RandomCloud(500, rng, false);
  std::vector<double> v(pts.size());
  for (size_t i = 0; i < v.size(); ++i) v[i] = 0.1 * static_cast<double>(i) + 1.0 / 3.0;
  const std::vector<Point3> q{pts[0], pts[123], pts[499]};
  for (PtSelection_e sel : {PtSelection_All, PtSelection_NearestN, PtSelection_OctantN}) {
    for (double minRadius : {0.0, 50.0}) {
      IdwOptions o;
      o.selection = sel;
      o.minRadius = minRadius;
      std::vector<double> r(3);
      ASSERT_TRUE(InterpolateInverseDistance(pts, {v.data()}, q, {r.data()}, o));
      EXPECT_EQ(r[0], v[0]);
      EXPECT_EQ(r[1], v[123]);
      EXPECT_EQ(r[2], v[499]);
    }
  }
  // Two sources at one place: their mean.
  const std::vector<Point3> twin{{1, 1, 1}, {1, 1, 1}, {5, 5, 5}};
  const std::vector<double> tv{2, 4, 100};
  std::vector<double> r(1);
  IdwOptions o;
  // The third point, with value 100, must have no influence: (2 + 4) / 2 is exactly 3.
  ASSERT_TRUE(InterpolateInverseDistance(twin, {tv.data()}, {{1, 1, 1}}, {r.data()}, o));
  EXPECT_EQ(r[0], 3);
}

// The vectors are compared without tolerance, so each query's terms must be added in the same
// order however the queries are divided among threads.
TEST(InverseDistance, ThreadsDoNotChangeTheResult) {
  std::mt19937 rng(5);
  const auto pts = RandomCloud(5000, rng, false);
  const auto queries = RandomCloud(40000, rng, false);
  std::vector<double> v(pts.size());
  for (size_t i = 0; i < v.size(); ++i) v[i] = pts[i][2];
  std::vector<double> r1(queries.size()), r4(queries.size());
  IdwOptions o;
  o.threads = 1;
  ASSERT_TRUE(InterpolateInverseDistance(pts, {v.data()}, queries, {r1.data()}, o));
  o.threads = 4;
  ASSERT_TRUE(InterpolateInverseDistance(pts, {v.data()}, queries, {r4.data()}, o));
  EXPECT_EQ(r1, r4);
}

TEST(InverseDistance, PointsThatAreNotFiniteHaveNoPlace) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  // The values of 1000 belong to the points that must be skipped, so a leak would be plain to see.
  // The remaining points must keep their own values, v[1] and v[3], despite the gaps: at distance
  // 1 each from x = 2 they give (10 + 30) / 2.
  const std::vector<Point3> pts{{nan, 0, 0}, {1, 0, 0}, {0, inf, 0}, {3, 0, 0}};
  const std::vector<double> v{1000, 10, 1000, 30};
  const std::vector<Point3> q{{2, 0, 0}, {0, nan, 0}};
  for (PtSelection_e sel : {PtSelection_All, PtSelection_NearestN, PtSelection_OctantN}) {
    IdwOptions o;
    o.selection = sel;
    std::vector<double> r(2);
    ASSERT_TRUE(InterpolateInverseDistance(pts, {v.data()}, q, {r.data()}, o));
    EXPECT_DOUBLE_EQ(r[0], 20);  // halfway between the two finite points
    // A query that is not finite spoils its own result alone; the call still succeeds.
    EXPECT_TRUE(std::isnan(r[1]));
  }
  std::vector<double> r(1);
  // With no finite source left there is nothing to interpolate from, and the call as a whole
  // fails.
  EXPECT_FALSE(
      InterpolateInverseDistance({{nan, 0, 0}}, {v.data()}, {{0, 0, 0}}, {r.data()}, IdwOptions()));
}

TEST(InverseDistance, RefusesWhatItCannotDo) {
  std::vector<double> r(1);
  IdwOptions o;
  EXPECT_FALSE(InterpolateInverseDistance({}, {nullptr}, {{0, 0, 0}}, {r.data()}, o));
  const std::vector<Point3> pts{{0, 0, 0}};
  const std::vector<double> v{1};
  o.numPoints = 0;
  EXPECT_FALSE(InterpolateInverseDistance(pts, {v.data()}, {{1, 0, 0}}, {r.data()}, o));
  o.numPoints = 8;
  // One variable is given but no result array for it, so the counts disagree.
  EXPECT_FALSE(InterpolateInverseDistance(pts, {v.data()}, {{1, 0, 0}}, {}, o));
  // The same arguments with the result array in place succeed, which ties the refusal above to
  // that one change. With a single source the weight cancels and its value, 1, comes back.
  EXPECT_TRUE(InterpolateInverseDistance(pts, {v.data()}, {{1, 0, 0}}, {r.data()}, o));
  EXPECT_EQ(r[0], 1);
}

}  // namespace

// ---- The host operation over the data set --------------------------------------------------

namespace {

using namespace minihost;

// The caller owns the returned set and must release it with TecUtilSetDealloc.
Set_pa SetOf(std::initializer_list<int64_t> members) {
  Set_pa s = TecUtilSetAlloc(true);
  for (int64_t m : members) TecUtilSetAddMember(s, m, true);
  return s;
}

// Zones and variables are numbered from 1: variable 4 is T and zone 3 the destination.
TEST(InverseDistanceHost, FillsTheListedVariablesOfTheDestinationZone) {
  ResetHost();
  DataSet& d = Host().data;
  DeclareVariables(d, {"X", "Y", "Z", "T", "U"});
  AppendZone(d, "src A", ZoneType_Ordered, 2, 0, {});
  AppendZone(d, "src B", ZoneType_Ordered, 1, 0, {});
  AppendZone(d, "dest", ZoneType_Ordered, 2, 0, {});
  FieldValues(d, 1, "X") = {0, 2};
  FieldValues(d, 1, "T") = {10, 30};
  FieldValues(d, 2, "X") = {5};
  FieldValues(d, 2, "T") = {99};
  FieldValues(d, 3, "X") = {1, 5};
  FieldValues(d, 3, "U") = {7, 7};
  Set_pa sources = SetOf({1, 2}), vars = SetOf({4});
  // The two nearest are chosen from the points of both source zones together. From x = 1, the
  // points at 0 and 2 are one away and the point at 5 is four away, so it drops out.
  ASSERT_TRUE(TecUtilInverseDistInterpolation(sources, 3, vars, 2, 0, PtSelection_NearestN, 2));
  // Point 1 lies halfway between the two points of zone 1; point 2 on the point of zone 2.
  EXPECT_EQ(FieldValues(d, 3, "T"), (std::vector<double>{20, 99}));
  EXPECT_EQ(FieldValues(d, 3, "U"), (std::vector<double>{7, 7}));  // not listed
  EXPECT_EQ(FieldValues(d, 3, "X"), (std::vector<double>{1, 5}));
  // There are three zones and five variables, so zone 4 here and variable 6 below must both be
  // refused.
  EXPECT_FALSE(TecUtilInverseDistInterpolation(sources, 4, vars, 2, 0, PtSelection_NearestN, 2));
  Set_pa badVars = SetOf({6});
  EXPECT_FALSE(TecUtilInverseDistInterpolation(sources, 3, badVars, 2, 0, PtSelection_All, 2));
  TecUtilSetDealloc(&sources);
  TecUtilSetDealloc(&vars);
  TecUtilSetDealloc(&badVars);
}

// The host keeps the k-d tree of a source zone's points between calls. Whatever the points do
// in between (a few move far and come back, all move, a zone sharing the coordinates of another
// gets its own, zones are deleted), each result must be bit for bit that of a fresh tree.
class TreeCacheTest : public ::testing::Test {
 protected:
  // The tests write to source points up to index 404, so kSources must stay above that.
  static constexpr int64_t kSources = 3000, kQueries = 40;

  void SetUp() override {
    ResetHost();
    DataSet& d = Host().data;
    DeclareVariables(d, {"X", "Y", "Z", "T"});
    AppendZone(d, "source", ZoneType_Ordered, kSources, 0, {});
    AppendZone(d, "twin", ZoneType_Ordered, kSources, 0, {});
    AppendZone(d, "dest", ZoneType_Ordered, kQueries, 0, {});
    std::mt19937_64 gen(7);
    std::uniform_real_distribution<double> u(0, 100);
    for (const char* c : {"X", "Y", "Z"}) {
      for (double& x : FieldValues(d, 1, c)) x = u(gen);
      for (double& x : FieldValues(d, 3, c)) x = u(gen);
    }
    for (double& x : FieldValues(d, 1, "T")) x = u(gen);
    // The twin shares the source's coordinates and values.
    for (size_t v = 0; v < 4; ++v) d.zones[1].vars[v].data = d.zones[0].vars[v].data;
  }

  // Interpolates T onto the destination from zone `src` through the host.
  std::vector<double> ThroughHost(int64_t src) {
    // The destination is fixed as zone 3, so this helper does not fit once a zone before it has
    // been deleted. The result is returned as a copy because the next call overwrites the same T.
    Set_pa sources = SetOf({src}), vars = SetOf({4});
    EXPECT_TRUE(TecUtilInverseDistInterpolation(sources, 3, vars, 3.5, 0, PtSelection_OctantN, 8));
    TecUtilSetDealloc(&sources);
    TecUtilSetDealloc(&vars);
    const ValueVector& t = FieldValues(Host().data, 3, "T");
    return std::vector<double>(t.begin(), t.end());
  }

  // The same from a tree built for the points as they are now.
  std::vector<double> Fresh(int32_t src) {
    const DataSet& d = Host().data;
    std::vector<Point3> pts, queries;
    for (int64_t i = 0; i < kSources; ++i)
      pts.push_back({Coord(src, "X", i), Coord(src, "Y", i), Coord(src, "Z", i)});
    for (int64_t i = 0; i < kQueries; ++i)
      queries.push_back({Coord(3, "X", i), Coord(3, "Y", i), Coord(3, "Z", i)});
    std::vector<double> r(kQueries);
    // Exponent, selection and count must match those in ThroughHost, or the bitwise comparisons
    // lose their meaning.
    IdwOptions o;
    o.exponent = 3.5;
    o.selection = PtSelection_OctantN;
    o.numPoints = 8;
    const double* values = d.zones[static_cast<size_t>(src - 1)].vars[3].data->values.data();
    EXPECT_TRUE(InterpolateInverseDistance(pts, {values}, queries, {r.data()}, o));
    return r;
  }
  double Coord(int32_t zone, const char* c, int64_t i) {
    return FieldValues(Host().data, zone, c)[static_cast<size_t>(i)];
  }
  // Stricter than ==, which takes 0.0 and -0.0 as equal, and it also lets identical not-a-number
  // patterns match. The function returns void because ASSERT_EQ needs that.
  static void ExpectSameBits(const std::vector<double>& a, const std::vector<double>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
      EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof(double)), 0) << i << ": " << a[i] << " " << b[i];
  }
};

TEST_F(TreeCacheTest, PointsThatMoveAndComeBackGiveTheResultsOfAFreshTree) {
  // The counters are read as differences from a snapshot, so trees built earlier do not matter.
  // Fresh runs between the two host calls and must not show up in the counts.
  const TreeCacheStats s0 = InterpolationTreeStats();
  const std::vector<double> first = ThroughHost(1);
  ExpectSameBits(first, Fresh(1));
  ExpectSameBits(ThroughHost(1), first);
  TreeCacheStats s = InterpolationTreeStats();
  EXPECT_EQ(s.builds - s0.builds, 1);
  EXPECT_EQ(s.reuses - s0.reuses, 1);

  // A few source points jump onto destination points, outside the boxes the tree had; the
  // shared storage moves the twin's points too.
  ValueVector& x = FieldValues(Host().data, 1, "X");
  ValueVector& y = FieldValues(Host().data, 1, "Y");
  ValueVector& z = FieldValues(Host().data, 1, "Z");
  // Real copies are needed, since x, y and z refer to the live storage about to be changed.
  const std::vector<double> saved[3] = {
      {x.begin(), x.end()}, {y.begin(), y.end()}, {z.begin(), z.end()}};
  for (int64_t k = 0; k < 5; ++k) {
    const size_t i = static_cast<size_t>(k * 101);
    // Source points 0, 101, 202, 303 and 404 land beside destinations 0 to 4. The offset of 1e-3
    // avoids exact coincidence, yet at exponent 3.5 the weight is about 3e10, so such a point
    // dominates its destination.
    x[i] = Coord(3, "X", k) + 1e-3, y[i] = Coord(3, "Y", k), z[i] = Coord(3, "Z", k);
  }
  // The change was written through zone 1 but is read through zone 2. It must count as a refit of
  // the tree already kept.
  const std::vector<double> moved = ThroughHost(2);
  ExpectSameBits(moved, Fresh(2));
  // Guards the test itself: had the move left the results alone, a stale tree would pass
  // unnoticed.
  EXPECT_NE(moved, first);
  EXPECT_EQ(InterpolationTreeStats().refits - s.refits, 1);

  // Back to where they were: the first results again.
  x.assign(saved[0].begin(), saved[0].end());
  y.assign(saved[1].begin(), saved[1].end());
  z.assign(saved[2].begin(), saved[2].end());
  ExpectSameBits(ThroughHost(1), first);

  // Every point moves: a new tree.
  s = InterpolationTreeStats();
  // Mirroring keeps X within 0 to 100 while shifting the points, unlike the five moved before.
  for (double& v : x) v = 100 - v;
  ExpectSameBits(ThroughHost(1), Fresh(1));
  EXPECT_EQ(InterpolationTreeStats().builds - s.builds, 1);
}

TEST_F(TreeCacheTest, ZonesSharingCoordinatesUntilOneChanges) {
  const std::vector<double> shared = ThroughHost(1);
  ExpectSameBits(ThroughHost(2), shared);
  // The twin gets coordinates of its own, one of them different.
  DataSet& d = Host().data;
  // Copying the store ends the sharing for X alone; Y, Z and T still point to the storage of zone
  // 1.
  auto own = std::make_shared<FieldStore>(*d.zones[1].vars[0].data);
  own->values[17] = Coord(3, "X", 0);
  d.zones[1].vars[0].data = own;
  ExpectSameBits(ThroughHost(2), Fresh(2));
  // Zone 1 is asked after the twin's changed point was used, so a tree mixed up between the two
  // zones would show here.
  ExpectSameBits(ThroughHost(1), shared);
}

TEST_F(TreeCacheTest, DeletingZonesDropsTheTrees) {
  const std::vector<double> before = ThroughHost(1);
  Set_pa twin = SetOf({2});
  TecUtilDataSetDeleteZone(twin);
  TecUtilSetDealloc(&twin);
  // The destination is zone 2 now.
  const TreeCacheStats s = InterpolationTreeStats();
  // Spelled out instead of calling ThroughHost, which names zone 3 as the destination.
  Set_pa sources = SetOf({1}), vars = SetOf({4});
  ASSERT_TRUE(TecUtilInverseDistInterpolation(sources, 2, vars, 3.5, 0, PtSelection_OctantN, 8));
  TecUtilSetDealloc(&sources);
  TecUtilSetDealloc(&vars);
  // The coordinates of zone 1 did not change, yet a build is expected: the deletion must have
  // dropped its tree.
  EXPECT_EQ(InterpolationTreeStats().builds - s.builds, 1);
  const ValueVector& t = FieldValues(Host().data, 2, "T");
  ExpectSameBits(std::vector<double>(t.begin(), t.end()), before);
}

}  // namespace
