/*
 * Fills one zone from the data text at p_ once its header has been parsed. ReadZoneData first
 * gives each variable a store, then reads the values variable by variable or point by point, sets
 * passive variables to zero and, for finite-element zones, goes on to the node lists or faces. The
 * number readers share the position p_, which they move once a whole run has been read, and
 * repeatLeft_, which carries an unfinished "N*value" to the next value. Long runs are first tried
 * on several threads; if that gives up, the same run is read again serially, so the error can name
 * the exact token.
 */
#include "minihost/datafile_values.h"

#include <limits>

#include "minihost/datafile_tokens.h"

namespace minihost::datafile {

// Field storage of variable v, shared or new; the values are read afterwards.
bool ZoneDataReader::PrepareField(const ZoneHeader& h, Zone& zone, size_t v,
                                  std::vector<char>& toRead) {
  // A shared variable points at the source zone's FieldStore, so the source must already have been
  // read, and a later change to the values would show in both zones. The header's type and
  // location for v are not used here.
  if (h.shareZone[v] >= 0) {
    const Zone& src = ds_.zones[static_cast<size_t>(h.shareZone[v])];
    const std::shared_ptr<FieldStore>& store = src.vars[v].data;
    // The size needed is computed from this zone's dimensions but the source's value location. A
    // source with 10 nodal values cannot serve a zone of 12 nodes.
    const int64_t need = zone.FieldSize(store->location);
    if (static_cast<int64_t>(store->values.size()) != need)
      return Fail(h.sharePos, "VARSHARELIST: variable " + Quote(ds_.varNames[v]) + " of zone " +
                                  std::to_string(h.shareZone[v] + 1) + " holds " +
                                  std::to_string(store->values.size()) + " values, " + ZoneLabel() +
                                  " needs " + std::to_string(need));
    zone.vars[v].data = store;
    return true;
  }
  auto store = std::make_shared<FieldStore>();
  store->type = h.types[v];
  store->location = h.locations[v];
  zone.vars[v].data = std::move(store);
  // Shared variables return earlier and keep the 0 the caller put in toRead, so a 1 marks just the
  // variables whose numbers stand in the file.
  toRead[v] = h.passive[v] ? 0 : 1;
  return true;
}

std::string ZoneDataReader::VarLabel(size_t v) const {
  return ZoneLabel() + ", variable " + Quote(ds_.varNames[v]);
}

// Follows the order of the file: values first, then connectivity. On false the fault has been
// reported through Fail and the zone may be partly filled.
bool ZoneDataReader::ReadZoneData(const ZoneHeader& h, Zone& zone) {
  const size_t nv = ds_.varNames.size();
  zone.vars.resize(nv);
  std::vector<char> toRead(nv, 0);
  for (size_t v = 0; v < nv; ++v)
    if (!PrepareField(h, zone, v, toRead)) return false;

  bool anyRead = false;
  if (h.packing == Packing::Block) {
    for (size_t v = 0; v < nv; ++v) {
      if (!toRead[v]) continue;
      FieldStore& f = *zone.vars[v].data;
      // For cell-centred values on a grid this can differ from FieldSize, so the number of tokens
      // to read and the size of the store are kept apart.
      const int64_t n = ValuesInFile(zone, f.location);
      // Tested before the arrays are sized, so a count that the rest of the file cannot hold is
      // reported instead of being allocated.
      if (!RoomFor(n))
        return Fail(LastLinePos(), "the file ends in the values of " + VarLabel(v) + " (expected " +
                                       std::to_string(n) + " values)");
      // The file lists the cells without gaps, while the store has its own slot order. The values
      // go through a temporary list, and cell c is then copied to slot g; slots that no cell maps
      // to keep the zero from resize.
      if (IsCellGrid(zone, f.location)) {
        std::vector<double> cells(static_cast<size_t>(n));
        if (!ReadValues(cells.data(), n, v)) return false;
        f.values.resize(static_cast<size_t>(zone.FieldSize(f.location)));
        ForEachGridCell(zone, [&](size_t c, size_t g) { f.values[g] = cells[c]; });
      } else {
        f.values.resize(static_cast<size_t>(n));
        if (!ReadValues(f.values.data(), n, v)) return false;
      }
      RoundValues(f);
      ShowProgress();
      anyRead = anyRead || n > 0;
    }
  } else {
    // Columns present in the file, in variable order. With four variables of which the second is
    // shared, cols is {0, 2, 3} and each point has three numbers.
    std::vector<size_t> cols;
    for (size_t v = 0; v < nv; ++v)
      if (toRead[v]) cols.push_back(v);
    const int64_t nodes = zone.NumNodes();
    int64_t total = 0;
    if (__builtin_mul_overflow(nodes, static_cast<int64_t>(cols.size()), &total) || !RoomFor(total))
      return Fail(LastLinePos(), "the file ends in the values of " + ZoneLabel() + " (expected " +
                                     std::to_string(nodes) + " points)");
    // The stores must have their final size before ReadPoints, which takes raw pointers into them.
    for (size_t v : cols) zone.vars[v].data->values.resize(static_cast<size_t>(nodes));
    if (!ReadPoints(zone, cols, nodes)) return false;
    for (size_t v : cols) RoundValues(*zone.vars[v].data);
    ShowProgress();
    anyRead = total > 0;
  }
  // A repeat may run on from one variable to the next but not into the connectivity, because
  // ReadIndices does not look at repeatLeft_. If three values are still due and the file has
  // "5*0", two are left over and the zone is rejected.
  if (repeatLeft_ > 0)
    return Fail(p_, "a repeat count runs past the values of " + ZoneLabel() + " by " +
                        std::to_string(repeatLeft_));
  // Passive variables have no values in the file: zeros. Their total size over the file is
  // bounded by the file's size, so a few bytes cannot ask for gigabytes.
  for (size_t v = 0; v < nv; ++v) {
    // A variable that is both passive and shared keeps the source's store; resizing it here would
    // alter the source zone as well.
    if (!h.passive[v] || h.shareZone[v] >= 0) continue;
    FieldStore& f = *zone.vars[v].data;
    const int64_t n = zone.FieldSize(f.location);
    if (static_cast<uint64_t>(n) > passiveBudget_)
      return Fail(h.pos, "the passive variables of " + ZoneLabel() +
                             " are larger than a file of this size can describe");
    // The budget is a member, so it runs down over successive zones. The test above keeps this
    // unsigned subtraction from wrapping.
    passiveBudget_ -= static_cast<uint64_t>(n);
    f.values.resize(static_cast<size_t>(n));
  }
  if (!zone.IsFiniteElement()) return true;
  if (h.connShareZone >= 0) {
    zone.conn = ds_.zones[static_cast<size_t>(h.connShareZone - 1)].conn;
    return true;
  }
  auto conn = std::make_shared<Connectivity>();
  if (IsFaceBased(zone.type)) {
    if (!ReadFaces(h, zone, *conn)) return false;
  } else {
    // One run of corner numbers per element: 10 elements with 4 corners need 40 numbers.
    conn->nodesPerElem = CornersPerElem(zone.type);
    int64_t n = 0;
    const bool overflow =
        __builtin_mul_overflow(zone.jMax, static_cast<int64_t>(conn->nodesPerElem), &n);
    if (overflow || !RoomFor(n))
      return Fail(
          LastLinePos(),
          "the file ends in the connectivity of " + ZoneLabel() + " (expected " +
              (overflow ? std::to_string(zone.jMax) + " * " + std::to_string(conn->nodesPerElem)
                        : std::to_string(n)) +
              " numbers)");
    conn->nodes.resize(static_cast<size_t>(n));
    if (!ReadIndices(conn->nodes.data(), n, 1, zone.iMax, "node number", "connectivity"))
      return false;
    // The range test in ReadIndices works on the numbers as written, 1..iMax, so the shift to
    // 0-based comes after the whole list has been accepted.
    for (int64_t& x : conn->nodes) --x;
  }
  zone.conn = std::move(conn);
  return true;
}

// Values are held as double whatever the declared type, so the other types are rounded to what
// that type can represent. Double needs no pass.
void ZoneDataReader::RoundValues(FieldStore& f) {
  if (f.type == FieldDataType_Double) return;
  for (double& x : f.values) x = RoundToType(f.type, x);
}

// One value at p. "N*value", the repeat form of list-directed output, stands for N values:
// the first is returned here, the others by the next calls (also across variables).
const char* ZoneDataReader::ScanValue(const char* p, const char* end, double& out) {
  // While a repeat is pending no text is used up: p comes back unchanged, and the callers neither
  // skip separators nor treat the end of the file as a fault.
  if (repeatLeft_ > 0) {
    --repeatLeft_;
    out = repeatValue_;
    return p;
  }
  // A plain number is tried first; text that ScanDouble rejects is then tried as a repeat.
  if (const char* e = ScanDouble(p, end, out)) return e;
  int64_t count = 0;
  const auto r = std::from_chars(p, end, count);
  // The bound is tested before *r.ptr is read, so a count at the very end of the text is not read
  // past. A count of zero or less is no repeat form.
  if (r.ec != std::errc() || count < 1 || r.ptr + 1 >= end || *r.ptr != '*') return nullptr;
  const char* e = ScanDouble(r.ptr + 1, end, repeatValue_);
  if (!e) return nullptr;
  // For "3*1.5" the count is 3: this call returns 1.5 and the next two calls take it from
  // repeatValue_.
  repeatLeft_ = count - 1;
  out = repeatValue_;
  return e;
}

// A large block of `n` tokens parsed on the host's threads (see ParseTokens); false, with the
// position unchanged, when the block is small, there is one thread, or the parse gives up, so
// that the caller reads the block serially.
template <class Parse>
bool ZoneDataReader::ReadOnThreads(int64_t n, Parse parse) {
  const int32_t threads = HostThreads();
  if (n < kParallelTokens || threads <= 1) return false;
  const char* e = ParseTokens(p_, end_, n, threads, bytesPerToken_, parse);
  if (!e) return false;
  // The average token length of this block is handed to the next ParseTokens call as its estimate.
  bytesPerToken_ = static_cast<double>(e - p_) / static_cast<double>(n);
  p_ = e;
  return true;
}

// `n` values of variable v into dst: large blocks on the host's threads, the others, blocks
// with repeats and blocks with a fault on the calling thread.
bool ZoneDataReader::ReadValues(double* dst, int64_t n, size_t v) {
  // A pending repeat rules out the threads, since the first values then come from repeatValue_ and
  // not from the text. Each value is stored by its index i, so the order in which tokens are
  // parsed does not matter.
  if (repeatLeft_ == 0 && ReadOnThreads(n, [dst](const char* s, const char* t, int64_t i) {
        return ScanDouble(s, t, dst[i]);
      }))
    return true;
  const char* p = p_;
  const char* const end = end_;
  for (int64_t i = 0; i < n; ++i) {
    if (repeatLeft_ == 0) p = SkipValueSeps(p, end);
    if (p == end && repeatLeft_ == 0)
      return Fail(LastLinePos(), "the file ends in the values of " + VarLabel(v) + " (expected " +
                                     std::to_string(n) + " values)");
    const char* e = ScanValue(p, end, dst[i]);
    if (!e)
      return Fail(
          p, "expected a number in the values of " + VarLabel(v) + ", found " + Quote(TokenAt(p)));
    p = e;
  }
  p_ = p;
  return true;
}

// Tokens go to the columns in turn: with two columns and two points, "1 2 3 4" gives {1, 3} to the
// first and {2, 4} to the second.
bool ZoneDataReader::ReadPoints(Zone& zone, const std::vector<size_t>& cols, int64_t nodes) {
  if (cols.empty()) return true;  // every variable shared or passive: nothing in the file
  std::vector<double*> dst;
  for (size_t v : cols) dst.push_back(zone.vars[v].data->values.data());
  const char* p = p_;
  const char* const end = end_;
  for (int64_t i = 0; i < nodes; ++i) {
    for (size_t c = 0; c < cols.size(); ++c) {
      if (repeatLeft_ == 0) p = SkipValueSeps(p, end);
      if (p == end && repeatLeft_ == 0)
        return Fail(LastLinePos(), "the file ends in the values of " + ZoneLabel() + " (expected " +
                                       std::to_string(nodes) + " points)");
      const char* e = ScanValue(p, end, dst[c][i]);
      if (!e)
        return Fail(p, "expected a number in the values of " + VarLabel(cols[c]) + ", found " +
                           Quote(TokenAt(p)));
      p = e;
    }
  }
  p_ = p;
  return true;
}

// `n` whole numbers in lo..hi into dst, as in the file (1-based); large blocks on the host's
// threads as the values.
bool ZoneDataReader::ReadIndices(int64_t* dst, int64_t n, int64_t lo, int64_t hi, const char* item,
                                 const char* part) {
  // An index out of range makes the parse give up just as a bad token does; the serial loop below
  // then finds it again and words the message.
  if (ReadOnThreads(n, [dst, lo, hi](const char* s, const char* t, int64_t i) {
        int64_t x = 0;
        const char* e = ScanInt(s, t, x);
        if (!e || x < lo || x > hi) return static_cast<const char*>(nullptr);
        dst[i] = x;
        return e;
      }))
    return true;
  const char* p = p_;
  const char* const end = end_;
  for (int64_t i = 0; i < n; ++i) {
    p = SkipValueSeps(p, end);
    if (p == end)
      return Fail(LastLinePos(), std::string("the file ends in the ") + part + " of " +
                                     ZoneLabel() + " (expected " + std::to_string(n) + " numbers)");
    int64_t x = 0;
    const char* e = ScanInt(p, end, x);
    if (!e)
      return Fail(p, std::string("expected a ") + item + " in the " + part + " of " + ZoneLabel() +
                         ", found " + Quote(TokenAt(p)));
    if (x < lo || x > hi)
      return Fail(p, std::string(item) + " " + std::to_string(x) + " is outside " +
                         std::to_string(lo) + ".." + std::to_string(hi) + " in the " + part +
                         " of " + ZoneLabel());
    dst[i] = x;
    p = e;
  }
  p_ = p;
  return true;
}

// For lists of whole numbers, to be called before the array for `n` of them is sized.
bool ZoneDataReader::CheckRoom(int64_t n, const char* part) {
  if (RoomFor(n)) return true;
  return Fail(LastLinePos(), std::string("the file ends in the ") + part + " of " + ZoneLabel() +
                                 " (expected " + std::to_string(n) + " numbers)");
}

// Face-based zones: face node counts (polyhedra only), face nodes, left and right elements,
// then the boundary connections, which are read and dropped (their faces get no neighbour).
bool ZoneDataReader::ReadFaces(const ZoneHeader& h, const Zone& zone, Connectivity& c) {
  const int64_t faces = h.faces;
  const int64_t total = h.totalFaceNodes;
  c.nodesPerElem = 0;
  // Offset 0 is set here and survives the later resize; the polyhedron loop writes from entry 1
  // on. Face f owns the nodes from offset f up to offset f + 1.
  c.faceNodeOffsets.assign(1, 0);
  if (!CheckRoom(total, "face nodes")) return false;
  if (zone.type == ZoneType_FEPolyhedron) {
    if (!CheckRoom(faces, "face node counts")) return false;
    std::vector<int64_t> counts(static_cast<size_t>(faces));
    // With a total of zero the upper limit would fall below the lower one, so it is held at 1; the
    // comparison of the sums then rejects any faces.
    if (!ReadIndices(counts.data(), faces, 1, std::max<int64_t>(total, 1), "face node count",
                     "face node counts"))
      return false;
    c.faceNodeOffsets.resize(static_cast<size_t>(faces) + 1);
    // Each count is at most `total`, which is at most the file size: the sum cannot overflow.
    int64_t sum = 0;
    for (int64_t f = 0; f < faces; ++f) {
      sum += counts[static_cast<size_t>(f)];
      c.faceNodeOffsets[static_cast<size_t>(f) + 1] = sum;
    }
    if (sum != total)
      return Fail(p_, "the face node counts of " + ZoneLabel() + " add up to " +
                          std::to_string(sum) +
                          ", expected TOTALNUMFACENODES=" + std::to_string(total));
  } else {
    c.faceNodeOffsets.resize(static_cast<size_t>(faces) + 1);
    // Polygon faces are edges with two nodes each, so the file has no counts and the offsets are
    // 0, 2, 4 and so on.
    for (int64_t f = 0; f <= faces; ++f) c.faceNodeOffsets[static_cast<size_t>(f)] = 2 * f;
  }
  if (!CheckRoom(total, "face nodes")) return false;
  c.faceNodes.resize(static_cast<size_t>(total));
  if (!ReadIndices(c.faceNodes.data(), total, 1, zone.iMax, "node number", "face nodes"))
    return false;
  for (int64_t& x : c.faceNodes) --x;
  for (int side = 0; side < 2; ++side) {
    std::vector<int64_t>& e = side == 0 ? c.leftElems : c.rightElems;
    const char* part = side == 0 ? "left elements" : "right elements";
    if (!CheckRoom(faces, part)) return false;
    e.resize(static_cast<size_t>(faces));
    // Zero means no neighbour and negative numbers refer to boundary connections, so with two
    // boundary faces -2..jMax is accepted.
    if (!ReadIndices(e.data(), faces, -h.boundaryFaces, zone.jMax, "element", part)) return false;
    // Element 5 becomes 4, while 0 and the negative numbers all become -1, the mark for no
    // neighbour.
    for (int64_t& x : e) x = x > 0 ? x - 1 : -1;
  }
  if (h.boundaryFaces > 0) {
    if (!CheckRoom(h.boundaryFaces, "boundary connection counts") ||
        !CheckRoom(h.boundaryConnections, "boundary connections"))
      return false;
    std::vector<int64_t> counts(static_cast<size_t>(h.boundaryFaces));
    if (!ReadIndices(counts.data(), h.boundaryFaces, 0, h.boundaryConnections,
                     "boundary connection count", "boundary connection counts"))
      return false;
    int64_t sum = 0;
    // The sum is capped at one above the expected total: it cannot overflow, yet a surplus still
    // compares unequal. With 5 expected, counts of 4 and 4 give 6.
    for (int64_t x : counts) sum = std::min(sum + x, h.boundaryConnections + 1);
    if (sum != h.boundaryConnections)
      return Fail(p_, "the boundary connection counts of " + ZoneLabel() +
                          " do not add up to TOTALNUMBOUNDARYCONNECTIONS=" +
                          std::to_string(h.boundaryConnections));
    // One buffer serves both lists. They must still be read, so that p_ ends up behind them, where
    // the next record starts.
    std::vector<int64_t> ignored(static_cast<size_t>(sum));
    if (!ReadIndices(ignored.data(), sum, 0, std::numeric_limits<int64_t>::max(), "element",
                     "boundary connection elements"))
      return false;
    if (!ReadIndices(ignored.data(), sum, 0, std::numeric_limits<int64_t>::max(), "zone",
                     "boundary connection zones"))
      return false;
  }
  return true;
}

}  // namespace minihost::datafile
