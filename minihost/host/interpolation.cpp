#include "minihost/interpolation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <nanoflann.hpp>
#include <thread>
#include <utility>

#include "minihost/host_state.h"
#include "minihost/host_threads.h"
#include "minihost/no_throw.h"

namespace minihost {
namespace {

struct CloudAdaptor {
  const std::vector<Point3>& pts;
  size_t kdtree_get_point_count() const { return pts.size(); }
  double kdtree_get_pt(size_t i, int dim) const { return pts[i][dim]; }
  template <class BBox>
  bool kdtree_get_bbox(BBox&) const {
    return false;
  }
};

using Tree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, CloudAdaptor>,
                                                 CloudAdaptor, 3, uint32_t>;

struct Box {
  double low[3], high[3];
};

inline bool IsFinite(const Point3& p) {
  return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// A k-d tree over a point set: the partition of the points into leaves (as nanoflann builds
// it) with the exact bounding box of every node. The boxes are recomputed from the points when
// a few of them move, which keeps every search exact: the selection depends only on the points,
// never on the shape of the tree.
struct PointTree {
  struct Node {
    Box box;
    uint32_t first = 0, last = 0;  // leaf: the tree positions [first, last)
    int32_t child1 = -1, child2 = -1;
  };
  std::vector<uint32_t> order;  // source index at each tree position
  std::vector<uint32_t> place;  // tree position of each source index
  std::vector<Point3> pts;      // source points in tree order (the points of a leaf together)
  std::vector<Node> nodes;      // node 0 is the root; children come after their parent

  // Recomputes every box from pts, children before parents.
  void Refit() {
    for (size_t k = nodes.size(); k-- > 0;) {
      Node& n = nodes[k];
      Box b;
      for (int a = 0; a < 3; ++a) {
        b.low[a] = std::numeric_limits<double>::infinity();
        b.high[a] = -std::numeric_limits<double>::infinity();
      }
      auto grow = [&b](const double* lo, const double* hi) {
        for (int a = 0; a < 3; ++a) {
          b.low[a] = std::min(b.low[a], lo[a]);
          b.high[a] = std::max(b.high[a], hi[a]);
        }
      };
      if (n.child1 < 0) {
        for (uint32_t i = n.first; i < n.last; ++i) grow(pts[i].data(), pts[i].data());
      } else {
        for (int32_t c : {n.child1, n.child2}) grow(nodes[c].box.low, nodes[c].box.high);
      }
      n.box = b;
    }
  }
};

void Flatten(const Tree::Node* node, std::vector<PointTree::Node>& out) {
  const size_t k = out.size();
  out.emplace_back();
  if (node->child1 == nullptr && node->child2 == nullptr) {
    out[k].first = static_cast<uint32_t>(node->node_type.lr.left);
    out[k].last = static_cast<uint32_t>(node->node_type.lr.right);
    return;
  }
  const int32_t c1 = static_cast<int32_t>(out.size());
  Flatten(node->child1, out);
  const int32_t c2 = static_cast<int32_t>(out.size());
  Flatten(node->child2, out);
  out[k].child1 = c1;
  out[k].child2 = c2;
}

// Points per leaf at most: larger leaves mean fewer nodes to keep, each box test saving more.
constexpr size_t kLeafSize = 32;

std::shared_ptr<PointTree> BuildTree(const std::vector<Point3>& points) {
  auto t = std::make_shared<PointTree>();
  CloudAdaptor cloud{points};
  Tree tree(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(kLeafSize));
  tree.buildIndex();
  t->order.assign(tree.vAcc.begin(), tree.vAcc.end());
  t->place.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i) t->place[t->order[i]] = static_cast<uint32_t>(i);
  t->pts.resize(points.size());
  for (size_t i = 0; i < points.size(); ++i) t->pts[i] = points[t->order[i]];
  Flatten(tree.root_node, t->nodes);
  t->Refit();
  return t;
}

// Trees of the point sets interpolated from most recently, found by their points: a tree whose
// points all equal the new ones is used as it is, one where only a few points differ gets the
// new points and its boxes recomputed, and otherwise a new tree is built.
class TreeCache {
 public:
  // The kept tree of the points at(0 .. n-1), brought up to date, or null.
  template <class At>
  std::shared_ptr<const PointTree> Find(size_t n, At at) {
    std::lock_guard<std::mutex> lock(m_);
    return FindLocked(n, at);
  }
  // The same for a point list, building and keeping a tree when none fits.
  std::shared_ptr<const PointTree> Get(const std::vector<Point3>& points) {
    std::lock_guard<std::mutex> lock(m_);
    if (auto t = FindLocked(points.size(), [&points](size_t i) { return points[i]; })) return t;
    ++stats_.builds;
    entries_.insert(entries_.begin(), BuildTree(points));
    if (entries_.size() > kEntries) entries_.pop_back();
    return entries_.front();
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(m_);
    entries_.clear();
  }
  TreeCacheStats Stats() {
    std::lock_guard<std::mutex> lock(m_);
    return stats_;
  }

 private:
  // A tree is used again when at most 1 % of its points moved, each to a finite place.
  template <class At>
  std::shared_ptr<const PointTree> FindLocked(size_t n, At at) {
    for (size_t e = 0; e < entries_.size(); ++e) {
      std::shared_ptr<PointTree>& t = entries_[e];
      if (t->pts.size() != n) continue;
      // Source order: the coordinates are read in sequence, on the host's threads.
      const int32_t threads =
          n < 65536 ? 1 : static_cast<int32_t>(std::min<size_t>(HostThreads(), 16));
      std::vector<std::vector<uint32_t>> movedBy(static_cast<size_t>(threads));
      std::vector<char> finiteBy(static_cast<size_t>(threads), 1);
      RunOnThreads(threads, [&](int32_t k) {
        const size_t first = n * static_cast<size_t>(k) / static_cast<size_t>(threads);
        const size_t last = n * static_cast<size_t>(k + 1) / static_cast<size_t>(threads);
        std::vector<uint32_t>& mine = movedBy[static_cast<size_t>(k)];
        for (size_t i = first; i < last && mine.size() <= n / 100; ++i) {
          const Point3 p = at(i);
          if (std::memcmp(&p, &t->pts[t->place[i]], sizeof(Point3)) != 0) {
            mine.push_back(static_cast<uint32_t>(i));
            if (!IsFinite(p)) finiteBy[static_cast<size_t>(k)] = 0;
          }
        }
      });
      std::vector<uint32_t> moved;
      bool finite = true;
      for (size_t k = 0; k < movedBy.size(); ++k) {
        moved.insert(moved.end(), movedBy[k].begin(), movedBy[k].end());
        finite = finite && finiteBy[k];
      }
      if (moved.size() > n / 100 || !finite) continue;
      if (moved.empty()) {
        ++stats_.reuses;
      } else {
        // A caller still holding the old tree keeps it unchanged.
        if (t.use_count() > 1) t = std::make_shared<PointTree>(*t);
        for (uint32_t i : moved) t->pts[t->place[i]] = at(i);
        t->Refit();
        ++stats_.refits;
      }
      std::rotate(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(e),
                  entries_.begin() + static_cast<std::ptrdiff_t>(e) + 1);
      return entries_.front();
    }
    return nullptr;
  }

  static constexpr size_t kEntries = 3;
  std::mutex m_;
  std::vector<std::shared_ptr<PointTree>> entries_;
  TreeCacheStats stats_;
};

TreeCache& Trees() {
  static TreeCache cache;
  return cache;
}

// A candidate: squared distance and source index; ordered by distance, then index.
using Cand = std::pair<double, uint32_t>;

// The k best candidates seen so far, as a max-heap (worst on top).
class BoundedHeap {
 public:
  void Reset(size_t capacity) {
    cap_ = capacity;
    items_.clear();
  }
  bool Full() const { return items_.size() >= cap_; }
  double Worst() const { return items_.front().first; }
  void Offer(const Cand& c) {
    if (cap_ == 0) return;
    if (items_.size() < cap_) {
      items_.push_back(c);
      std::push_heap(items_.begin(), items_.end());
    } else if (c < items_.front()) {
      std::pop_heap(items_.begin(), items_.end());
      items_.back() = c;
      std::push_heap(items_.begin(), items_.end());
    }
  }
  // True when a box at squared distance d2 may still hold a better candidate.
  bool Wants(double d2) const { return !Full() || d2 <= Worst(); }
  std::vector<Cand>& Items() { return items_; }

 private:
  size_t cap_ = 0;
  std::vector<Cand> items_;
};

inline double BoxDist2(const Box& b, const double* q) {
  double d2 = 0;
  for (int a = 0; a < 3; ++a) {
    double d = 0;
    if (q[a] < b.low[a]) {
      d = b.low[a] - q[a];
    } else if (q[a] > b.high[a]) {
      d = q[a] - b.high[a];
    }
    d2 += d * d;
  }
  return d2;
}

// Octant of a point relative to q: bit a is set when the point lies on the negative side of q
// along axis a.
inline int OctantOf(const Point3& p, const double* q) {
  return (p[0] < q[0] ? 1 : 0) | (p[1] < q[1] ? 2 : 0) | (p[2] < q[2] ? 4 : 0);
}

// Bit o set when the box reaches into octant o. Octant o lies on the negative side of axis a
// when bit a of o is set; kNegative[a] holds those octants.
inline unsigned OctantsOf(const Box& b, const double* q) {
  constexpr unsigned kNegative[3] = {0xAA, 0xCC, 0xF0};
  unsigned mask = 0xFF;
  for (int a = 0; a < 3; ++a) {
    if (!(b.low[a] < q[a])) mask &= ~kNegative[a];
    if (!(b.high[a] >= q[a])) mask &= kNegative[a];
  }
  return mask;
}

// Per-thread search state for one query at a time. pts holds the source points in the order
// of the tree's index (the points of a leaf lie together in memory).
class Searcher {
 public:
  Searcher(const PointTree& tree, const IdwOptions& opt) : tree_(tree), opt_(opt) {
    n_ = std::min<size_t>(static_cast<size_t>(opt.numPoints), tree.pts.size());
    perOctant_ = std::max<size_t>(1, static_cast<size_t>(opt.numPoints) / 8);
  }

  // The selected source points of query q, nearest first.
  const std::vector<Cand>& Select(const Point3& query) {
    q_ = query.data();
    global_.Reset(n_);
    octantMode_ = opt_.selection == PtSelection_OctantN;
    if (octantMode_) {
      for (BoundedHeap& h : octants_) h.Reset(perOctant_);
    }
    Search(0);

    selected_ = global_.Items();
    std::sort(selected_.begin(), selected_.end());
    if (!octantMode_) return selected_;

    // The nearest points of each octant first, nearest first up to the count...
    picked_.clear();
    for (BoundedHeap& h : octants_)
      picked_.insert(picked_.end(), h.Items().begin(), h.Items().end());
    std::sort(picked_.begin(), picked_.end());
    if (picked_.size() > n_) picked_.resize(n_);
    // ...then the nearest of the others. The n nearest overall always hold enough of them.
    const size_t fromOctants = picked_.size();
    for (const Cand& c : selected_) {
      if (picked_.size() >= n_) break;
      if (!std::binary_search(picked_.begin(), picked_.begin() + fromOctants, c)) {
        picked_.push_back(c);
      }
    }
    std::sort(picked_.begin(), picked_.end());
    return picked_;
  }

 private:
  void Search(int32_t k) {
    const PointTree::Node& node = tree_.nodes[static_cast<size_t>(k)];
    if (node.child1 < 0) {
      for (uint32_t i = node.first; i < node.last; ++i) {
        const uint32_t idx = tree_.order[i];
        const Point3& p = tree_.pts[i];
        const double dx = p[0] - q_[0], dy = p[1] - q_[1], dz = p[2] - q_[2];
        const Cand c{dx * dx + dy * dy + dz * dz, idx};
        global_.Offer(c);
        if (octantMode_) octants_[OctantOf(p, q_)].Offer(c);
      }
      return;
    }
    const Box& b1 = tree_.nodes[static_cast<size_t>(node.child1)].box;
    const Box& b2 = tree_.nodes[static_cast<size_t>(node.child2)].box;
    const double d1 = BoxDist2(b1, q_), d2 = BoxDist2(b2, q_);
    if (d1 <= d2) {
      if (Wanted(b1, d1)) Search(node.child1);
      if (Wanted(b2, d2)) Search(node.child2);
    } else {
      if (Wanted(b2, d2)) Search(node.child2);
      if (Wanted(b1, d1)) Search(node.child1);
    }
  }

  // Whether a box at squared distance d2 may hold a point that would enter a result.
  bool Wanted(const Box& b, double d2) const {
    if (global_.Wants(d2)) return true;
    if (!octantMode_) return false;
    for (unsigned mask = OctantsOf(b, q_); mask != 0; mask &= mask - 1) {
      if (octants_[__builtin_ctz(mask)].Wants(d2)) return true;
    }
    return false;
  }

  const PointTree& tree_;
  const IdwOptions& opt_;
  size_t n_ = 0, perOctant_ = 1;
  bool octantMode_ = false;
  const double* q_ = nullptr;
  BoundedHeap global_;
  BoundedHeap octants_[8];
  std::vector<Cand> selected_, picked_;
};

// Weighted mean of every variable over the candidates at query index j.
void Blend(const std::vector<Cand>& cands, const std::vector<const double*>& values,
           const std::vector<double*>& results, size_t j, const IdwOptions& opt,
           std::vector<double>& acc) {
  const size_t nv = values.size();
  // A coincident point decides alone (with any others at the same place).
  size_t coincident = 0;
  for (const Cand& c : cands) coincident += c.first == 0.0 ? 1 : 0;
  if (coincident > 0) {
    for (size_t v = 0; v < nv; ++v) {
      double s = 0;
      for (const Cand& c : cands) {
        if (c.first == 0.0) s += values[v][c.second];
      }
      results[v][j] = s / static_cast<double>(coincident);
    }
    return;
  }
  std::fill(acc.begin(), acc.end(), 0.0);
  double wsum = 0;
  for (const Cand& c : cands) {
    const double d = std::max(std::sqrt(c.first), opt.minRadius);
    const double w = 1.0 / std::pow(d, opt.exponent);
    wsum += w;
    for (size_t v = 0; v < nv; ++v) acc[v] += w * values[v][c.second];
  }
  for (size_t v = 0; v < nv; ++v) results[v][j] = acc[v] / wsum;
}

template <class Fn>
void ParallelFor(size_t count, size_t workPerItem, int32_t threads, Fn fn) {
  size_t t = threads > 0 ? static_cast<size_t>(threads)
                         : std::max(1u, std::thread::hardware_concurrency());
  // Small jobs are not worth a thread.
  const size_t minItemsPerThread = std::max<size_t>(1, 20000 / std::max<size_t>(1, workPerItem));
  t = std::min(t, std::max<size_t>(1, count / minItemsPerThread));
  if (t <= 1) {
    fn(0, count);
    return;
  }
  const size_t chunk = (count + t - 1) / t;
  RunOnThreads(static_cast<int32_t>(t), [&](int32_t k) {
    const size_t b = static_cast<size_t>(k) * chunk, e = std::min(count, b + chunk);
    if (b < e) fn(b, e);
  });
}

void SearchAndBlend(const PointTree& tree, const std::vector<const double*>& values,
                    const std::vector<Point3>& queries, const std::vector<double*>& results,
                    const IdwOptions& options);

// Interpolation from finite source points; a query that is not finite gets not-a-number.
void InterpolateFinite(const std::vector<Point3>& points, const std::vector<const double*>& values,
                       const std::vector<Point3>& queries, const std::vector<double*>& results,
                       const IdwOptions& options) {
  auto undefined = [&](size_t j) {
    for (double* r : results) r[j] = std::numeric_limits<double>::quiet_NaN();
  };
  if (options.selection == PtSelection_All) {
    ParallelFor(queries.size(), points.size(), options.threads, [&](size_t b, size_t e) {
      std::vector<Cand> cands(points.size());
      std::vector<double> acc(values.size());
      for (size_t j = b; j < e; ++j) {
        const Point3& q = queries[j];
        if (!IsFinite(q)) {
          undefined(j);
          continue;
        }
        for (size_t i = 0; i < points.size(); ++i) {
          const double dx = points[i][0] - q[0], dy = points[i][1] - q[1], dz = points[i][2] - q[2];
          cands[i] = {dx * dx + dy * dy + dz * dz, static_cast<uint32_t>(i)};
        }
        Blend(cands, values, results, j, options, acc);
      }
    });
    return;
  }

  const std::shared_ptr<const PointTree> tree =
      options.reuseTrees ? Trees().Get(points) : BuildTree(points);
  SearchAndBlend(*tree, values, queries, results, options);
}

// The nearest-N and octant-N selections over a tree of finite points.
void SearchAndBlend(const PointTree& tree, const std::vector<const double*>& values,
                    const std::vector<Point3>& queries, const std::vector<double*>& results,
                    const IdwOptions& options) {
  auto undefined = [&](size_t j) {
    for (double* r : results) r[j] = std::numeric_limits<double>::quiet_NaN();
  };
  const size_t work = 64 + 8 * static_cast<size_t>(options.numPoints);
  ParallelFor(queries.size(), work, options.threads, [&](size_t b, size_t e) {
    Searcher searcher(tree, options);
    std::vector<double> acc(values.size());
    for (size_t j = b; j < e; ++j) {
      if (IsFinite(queries[j])) {
        Blend(searcher.Select(queries[j]), values, results, j, options, acc);
      } else {
        undefined(j);
      }
    }
  });
}

}  // namespace

TreeCacheStats InterpolationTreeStats() {
  return Trees().Stats();
}

void ClearInterpolationTrees() {
  Trees().Clear();
}

bool InterpolateInverseDistance(const std::vector<Point3>& points,
                                const std::vector<const double*>& values,
                                const std::vector<Point3>& queries,
                                const std::vector<double*>& results, const IdwOptions& options) {
  if (values.size() != results.size()) return false;
  if (options.selection != PtSelection_All && options.numPoints < 1) return false;
  if (points.size() > std::numeric_limits<uint32_t>::max()) return false;
  size_t finite = 0;
  for (const Point3& p : points) finite += IsFinite(p) ? 1 : 0;
  if (finite == 0) return false;
  if (finite == points.size()) {
    InterpolateFinite(points, values, queries, results, options);
    return true;
  }
  // Points that are not finite have no place: leave them out, with their values.
  std::vector<Point3> kept;
  std::vector<std::vector<double>> keptValues(values.size());
  std::vector<const double*> keptPtrs;
  kept.reserve(finite);
  for (size_t i = 0; i < points.size(); ++i) {
    if (!IsFinite(points[i])) continue;
    kept.push_back(points[i]);
    for (size_t v = 0; v < values.size(); ++v) keptValues[v].push_back(values[v][i]);
  }
  for (const auto& kv : keptValues) keptPtrs.push_back(kv.data());
  InterpolateFinite(kept, keptPtrs, queries, results, options);
  return true;
}

}  // namespace minihost

// ---- The host operation ------------------------------------------------------------------

namespace {

using minihost::DataSet;
using minihost::FieldStore;
using minihost::Zone;

// The coordinate variables: "X", "Y", "Z" by name, else the first three variables.
bool CoordinateVars(const DataSet& d, int32_t out[3]) {
  const char* names[3] = {"X", "Y", "Z"};
  for (int a = 0; a < 3; ++a) {
    out[a] = d.FindVar(names[a]);
    if (out[a] < 0) out[a] = a < static_cast<int32_t>(d.varNames.size()) ? a : -1;
    if (out[a] < 0) return false;
  }
  return true;
}

// Node-located values of a variable in a zone (0-based indices); null when not node-located.
const FieldStore* NodalField(const Zone& z, int32_t var) {
  if (var < 0 || var >= static_cast<int32_t>(z.vars.size())) return nullptr;
  const FieldStore* f = z.vars[static_cast<size_t>(var)].data.get();
  if (!f || f->location != ValueLocation_Nodal) return nullptr;
  if (static_cast<int64_t>(f->values.size()) < z.NumNodes()) return nullptr;
  return f;
}

bool PointsOf(const Zone& z, const int32_t coord[3], std::vector<minihost::Point3>& out) {
  const FieldStore* c[3];
  for (int a = 0; a < 3; ++a) {
    c[a] = NodalField(z, coord[a]);
    if (!c[a]) return false;
  }
  const int64_t n = z.NumNodes();
  for (int64_t i = 0; i < n; ++i) {
    out.push_back({c[0]->values[i], c[1]->values[i], c[2]->values[i]});
  }
  return true;
}

bool InverseDistInterpolation(Set_pa sourceZones, int32_t destZone, Set_pa vars, double exponent,
                              double minRadius, PtSelection_e selection, int32_t numPoints) {
  DataSet& d = minihost::Host().data;
  const int32_t numZones = static_cast<int32_t>(d.zones.size());
  if (!sourceZones || !vars || destZone < 1 || destZone > numZones) return false;
  if (selection != PtSelection_All && selection != PtSelection_NearestN &&
      selection != PtSelection_OctantN) {
    return false;
  }
  int32_t coord[3];
  if (!CoordinateVars(d, coord)) return false;

  std::vector<int32_t> srcZones, varIdx;
  if (!minihost::SetMembersInRange(sourceZones, numZones, srcZones) ||
      !minihost::SetMembersInRange(vars, static_cast<int64_t>(d.varNames.size()), varIdx)) {
    return false;
  }

  // Source points, and the values of the variables asked for: read in place from a single
  // source zone, copied from several. Results are written only after the interpolation, so a
  // destination that is a source, or shares storage with one, reads the values before.
  std::vector<minihost::Point3> points;
  std::vector<std::vector<double>> copies;
  std::vector<const double*> valuePtrs(varIdx.size(), nullptr);
  if (srcZones.size() > 1) copies.resize(varIdx.size());
  for (int32_t z : srcZones) {
    const Zone& zone = d.zones[static_cast<size_t>(z)];
    for (int a = 0; a < 3; ++a)
      if (!NodalField(zone, coord[a])) return false;
    for (size_t v = 0; v < varIdx.size(); ++v) {
      const FieldStore* f = NodalField(zone, varIdx[v]);
      if (!f) return false;
      if (copies.empty())
        valuePtrs[v] = f->values.data();
      else
        copies[v].insert(copies[v].end(), f->values.begin(), f->values.begin() + zone.NumNodes());
    }
  }
  for (size_t v = 0; v < copies.size(); ++v) valuePtrs[v] = copies[v].data();
  // The source points in one list, when the interpolation needs them so.
  auto CollectPoints = [&]() {
    size_t total = 0;
    for (int32_t z : srcZones)
      total += static_cast<size_t>(d.zones[static_cast<size_t>(z)].NumNodes());
    points.reserve(total);
    for (int32_t z : srcZones)
      if (!PointsOf(d.zones[static_cast<size_t>(z)], coord, points)) return false;
    return true;
  };
  Zone& dest = d.zones[static_cast<size_t>(destZone - 1)];
  std::vector<minihost::Point3> queries;
  if (!PointsOf(dest, coord, queries)) return false;
  std::vector<FieldStore*> targets;
  for (int32_t v : varIdx) {
    FieldStore* f = const_cast<FieldStore*>(NodalField(dest, v));
    if (!f) return false;
    targets.push_back(f);
  }

  std::vector<std::vector<double>> results(varIdx.size(), std::vector<double>(queries.size()));
  std::vector<double*> resultPtrs;
  for (size_t v = 0; v < varIdx.size(); ++v) resultPtrs.push_back(results[v].data());
  minihost::IdwOptions o;
  o.exponent = exponent;
  o.minRadius = minRadius;
  o.selection = selection;
  o.numPoints = numPoints;
  o.threads = minihost::HostThreads();
  o.reuseTrees = minihost::Host().keepInterpolationTrees;
  // A single source zone whose points have a kept tree is searched without a point list.
  std::shared_ptr<const minihost::PointTree> tree;
  if (o.reuseTrees && srcZones.size() == 1 && selection != PtSelection_All && numPoints >= 1) {
    const Zone& zone = d.zones[static_cast<size_t>(srcZones[0])];
    const FieldStore* c[3] = {NodalField(zone, coord[0]), NodalField(zone, coord[1]),
                              NodalField(zone, coord[2])};
    if (c[0] && c[1] && c[2])
      tree = minihost::Trees().Find(static_cast<size_t>(zone.NumNodes()), [&c](size_t i) {
        return minihost::Point3{c[0]->values[i], c[1]->values[i], c[2]->values[i]};
      });
  }
  if (tree) {
    minihost::SearchAndBlend(*tree, valuePtrs, queries, resultPtrs, o);
  } else {
    if (!CollectPoints()) return false;
    if (!minihost::InterpolateInverseDistance(points, valuePtrs, queries, resultPtrs, o))
      return false;
  }
  for (size_t v = 0; v < targets.size(); ++v) {
    FieldStore* f = targets[v];
    for (size_t i = 0; i < queries.size(); ++i) {
      f->values[i] = minihost::RoundToType(f->type, results[v][i]);
    }
  }
  return true;
}

}  // namespace

// Interpolation that cannot get the memory it needs fails as a whole: nothing is written.
extern "C" bool TecUtilInverseDistInterpolation(Set_pa sourceZones, int32_t destZone, Set_pa vars,
                                                double exponent, double minRadius,
                                                PtSelection_e selection, int32_t numPoints) {
  return minihost::NoThrow(false, [&] {
    return InverseDistInterpolation(sourceZones, destZone, vars, exponent, minRadius, selection,
                                    numPoints);
  });
}
