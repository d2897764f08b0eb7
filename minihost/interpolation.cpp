#include "minihost/interpolation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nanoflann.hpp>
#include <thread>
#include <utility>

#include "minihost/host_state.h"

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
using TreeNode = Tree::Node;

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

struct Box {
  double low[3], high[3];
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
  Searcher(const Tree& tree, const std::vector<Point3>& pts, const IdwOptions& opt)
      : tree_(tree), pts_(pts), opt_(opt) {
    rootBox_ = {{tree.root_bbox[0].low, tree.root_bbox[1].low, tree.root_bbox[2].low},
                {tree.root_bbox[0].high, tree.root_bbox[1].high, tree.root_bbox[2].high}};
    n_ = std::min<size_t>(static_cast<size_t>(opt.numPoints), pts.size());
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
    Search(tree_.root_node, rootBox_);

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
  void Search(const TreeNode* node, const Box& box) {
    if (node->child1 == nullptr && node->child2 == nullptr) {
      for (size_t i = node->node_type.lr.left; i < node->node_type.lr.right; ++i) {
        const uint32_t idx = tree_.vAcc[i];
        const Point3& p = pts_[i];
        const double dx = p[0] - q_[0], dy = p[1] - q_[1], dz = p[2] - q_[2];
        const Cand c{dx * dx + dy * dy + dz * dz, idx};
        global_.Offer(c);
        if (octantMode_) octants_[OctantOf(p, q_)].Offer(c);
      }
      return;
    }
    const int f = node->node_type.sub.divfeat;
    Box b1 = box, b2 = box;
    b1.high[f] = node->node_type.sub.divlow;
    b2.low[f] = node->node_type.sub.divhigh;
    const double d1 = BoxDist2(b1, q_), d2 = BoxDist2(b2, q_);
    if (d1 <= d2) {
      if (Wanted(b1, d1)) Search(node->child1, b1);
      if (Wanted(b2, d2)) Search(node->child2, b2);
    } else {
      if (Wanted(b2, d2)) Search(node->child2, b2);
      if (Wanted(b1, d1)) Search(node->child1, b1);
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

  const Tree& tree_;
  const std::vector<Point3>& pts_;
  const IdwOptions& opt_;
  Box rootBox_;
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
  std::vector<std::thread> pool;
  const size_t chunk = (count + t - 1) / t;
  for (size_t k = 0; k < t; ++k) {
    const size_t b = k * chunk, e = std::min(count, b + chunk);
    if (b >= e) break;
    pool.emplace_back(fn, b, e);
  }
  for (std::thread& th : pool) th.join();
}

inline bool IsFinite(const Point3& p) {
  return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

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

  CloudAdaptor cloud{points};
  Tree tree(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(12));
  tree.buildIndex();
  std::vector<Point3> inTreeOrder(points.size());
  for (size_t i = 0; i < points.size(); ++i) inTreeOrder[i] = points[tree.vAcc[i]];
  const size_t work = 64 + 8 * static_cast<size_t>(options.numPoints);
  ParallelFor(queries.size(), work, options.threads, [&](size_t b, size_t e) {
    Searcher searcher(tree, inTreeOrder, options);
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

}  // namespace

extern "C" bool TecUtilInverseDistInterpolation(Set_pa sourceZones, int32_t destZone, Set_pa vars,
                                                double exponent, double minRadius,
                                                PtSelection_e selection, int32_t numPoints) {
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

  // Source points and their values, copied before anything is written (the destination may
  // be a source, or share storage with one).
  std::vector<minihost::Point3> points;
  std::vector<std::vector<double>> values(varIdx.size());
  for (int32_t z : srcZones) {
    const Zone& zone = d.zones[static_cast<size_t>(z)];
    if (!PointsOf(zone, coord, points)) return false;
    for (size_t v = 0; v < varIdx.size(); ++v) {
      const FieldStore* f = NodalField(zone, varIdx[v]);
      if (!f) return false;
      values[v].insert(values[v].end(), f->values.begin(), f->values.begin() + zone.NumNodes());
    }
  }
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
  std::vector<const double*> valuePtrs;
  std::vector<double*> resultPtrs;
  for (size_t v = 0; v < varIdx.size(); ++v) {
    valuePtrs.push_back(values[v].data());
    resultPtrs.push_back(results[v].data());
  }
  minihost::IdwOptions o;
  o.exponent = exponent;
  o.minRadius = minRadius;
  o.selection = selection;
  o.numPoints = numPoints;
  if (!minihost::InterpolateInverseDistance(points, valuePtrs, queries, resultPtrs, o)) {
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
