// The data-file writer: BLOCK packing, one ZONE record per zone, shared storage written as
// shared, every value in its shortest form that reads back to the same bits.

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "minihost/datafile.h"
#include "minihost/datafile_format.h"
#include "minihost/datafile_output.h"
#include "minihost/host_threads.h"
#include "platform/files.h"

namespace minihost {

namespace datafile {
namespace {

// Puts a backslash before quotes and backslashes, so that a quote inside a name does not end the
// string: a"b is written as "a\"b".
std::string Escaped(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

// Variable set text "[1-3,5]" from 0-based indices in ascending order.
std::string SetText(const std::vector<size_t>& vars) {
  // Each pass takes the longest run of consecutive indices from i to j. A single index is written
  // alone and a pair as a range, so {0, 1} gives [1-2]. Callers pass at least one index.
  std::string s = "[";
  for (size_t i = 0; i < vars.size();) {
    size_t j = i;
    while (j + 1 < vars.size() && vars[j + 1] == vars[j] + 1) ++j;
    if (i > 0) s += ",";
    s += std::to_string(vars[i] + 1);
    if (j > i) s += "-" + std::to_string(vars[j] + 1);
    i = j + 1;
  }
  return s + "]";
}

// Turns a data set into output steps on an OutputPlan. Check must have succeeded before Write is
// called, because Write follows pointers and uses type names without testing them again.
class Writer {
 public:
  Writer(const DataSet& data, OutputPlan& out) : ds_(data), out_(out) {}

  // Checks that the data set can be written as a file that reads back; names the fault.
  static bool Check(const DataSet& ds, std::string& error) {
    const size_t nv = ds.varNames.size();
    for (size_t z = 0; z < ds.zones.size(); ++z) {
      const Zone& zone = ds.zones[z];
      const std::string label = "zone " + std::to_string(z + 1);
      // A type without a name yields null here, and WriteZone appends the name to a string without
      // a test.
      if (!ZoneTypeName(zone.type)) {
        error = label + " has an unknown zone type";
        return false;
      }
      if (zone.vars.size() != nv) {
        error = label + " holds " + std::to_string(zone.vars.size()) + " variables, the data set " +
                std::to_string(nv);
        return false;
      }
      for (size_t v = 0; v < nv; ++v) {
        const FieldStore* f = zone.vars[v].data.get();
        const std::string var = label + ", variable " + Quote(ds.varNames[v]);
        // A variable must have a store even when its values are shared, since WriteZone reads the
        // type and location of each one for the record.
        if (!f) {
          error = var + " has no values";
          return false;
        }
        if (!DataTypeName(f->type) ||
            (f->location != ValueLocation_Nodal && f->location != ValueLocation_CellCentered)) {
          error = var + " has an unknown data type or value location";
          return false;
        }
        const int64_t need = zone.FieldSize(f->location);
        // The reader takes its counts from the zone's dimensions, so a store of another size would
        // shift everything that follows it in the file.
        if (static_cast<int64_t>(f->values.size()) != need) {
          error = var + " holds " + std::to_string(f->values.size()) + " values, expected " +
                  std::to_string(need);
          return false;
        }
      }
      if (!zone.IsFiniteElement()) continue;
      const Connectivity* c = zone.conn.get();
      if (!c) {
        error = label + " has no connectivity";
        return false;
      }
      // Node numbers are 0-based in memory; they are written with 1 added, which gives the
      // reader's range 1..iMax.
      auto nodeOk = [&](int64_t n) { return n >= 0 && n < zone.iMax; };
      if (IsFaceBased(zone.type)) {
        // Face-based zones keep their number of faces in kMax.
        const size_t faces = static_cast<size_t>(std::max<int64_t>(zone.kMax, 0));
        // A zone without faces may hold no offsets at all.
        const bool none = faces == 0 && c->faceNodeOffsets.empty() && c->faceNodes.empty() &&
                          c->leftElems.empty() && c->rightElems.empty();
        // The sizes are tested before any entry is used, and `ok` stops the loops below, so a
        // short array is not indexed past its end.
        bool ok = none || (c->faceNodeOffsets.size() == faces + 1 && c->leftElems.size() == faces &&
                           c->rightElems.size() == faces && c->faceNodeOffsets[0] == 0 &&
                           c->faceNodeOffsets[faces] == static_cast<int64_t>(c->faceNodes.size()));
        for (size_t f = 0; ok && f < faces; ++f) {
          int64_t cnt = c->faceNodeOffsets[f + 1] - c->faceNodeOffsets[f];
          // Together with the fixed first and last offset, positive counts make the offsets rise
          // steadily and stay inside faceNodes. Polygon faces need exactly two nodes because no
          // counts are written for them.
          ok = zone.type == ZoneType_FEPolygon ? cnt == 2 : cnt >= 1;
          // -1 stands for no neighbour on that side; other values must be 0-based elements of this
          // zone.
          ok = ok && c->leftElems[f] >= -1 && c->leftElems[f] < zone.jMax &&
               c->rightElems[f] >= -1 && c->rightElems[f] < zone.jMax;
        }
        for (size_t i = 0; ok && i < c->faceNodes.size(); ++i) ok = nodeOk(c->faceNodes[i]);
        if (!ok) {
          error = label + " has faces that do not match its node, element and face counts";
          return false;
        }
      } else {
        const int32_t npe = CornersPerElem(zone.type);
        bool ok = static_cast<int64_t>(c->nodes.size()) == zone.jMax * npe;
        for (size_t i = 0; ok && i < c->nodes.size(); ++i) ok = nodeOk(c->nodes[i]);
        if (!ok) {
          error = label + " has connectivity that does not match its node and element counts";
          return false;
        }
      }
    }
    return true;
  }

  // Zones go out in index order, which the sharing relies on: a zone can refer only to one written
  // before it.
  void Write() {
    if (!ds_.title.empty()) out_.Text("TITLE = " + Escaped(ds_.title) + "\n");
    // Entries whose name IsAuxDataName does not accept are left out.
    for (const auto& [name, value] : ds_.auxData)
      if (IsAuxDataName(name)) out_.Text("DATASETAUXDATA " + name + "=" + Escaped(value) + "\n");
    std::string vars = "VARIABLES =";
    for (size_t v = 0; v < ds_.varNames.size(); ++v) {
      vars += (v == 0 ? " " : ", ") + Escaped(ds_.varNames[v]);
      // A long list goes on over several lines; no line is left without a name.
      if (vars.size() > 1000 && v + 1 < ds_.varNames.size()) {
        out_.Text(vars + "\n");
        vars = " ";
      }
    }
    out_.Text(vars + "\n");
    // Both maps live across the whole loop, so a zone can find storage first written by any
    // earlier zone.
    StoreOwners storeOwner;
    std::unordered_map<const Connectivity*, size_t> connOwner;
    for (size_t z = 0; z < ds_.zones.size(); ++z) WriteZone(z, storeOwner, connOwner);
  }

 private:
  // First zone that holds a store, per (store, variable).
  using StoreOwners = std::map<std::pair<const FieldStore*, size_t>, size_t>;

  void WriteZone(size_t z, StoreOwners& storeOwner,
                 std::unordered_map<const Connectivity*, size_t>& connOwner) {
    const Zone& zone = ds_.zones[z];
    const size_t nv = ds_.varNames.size();
    std::string rec = "ZONE T=" + Escaped(zone.name) + ", ZONETYPE=" + ZoneTypeName(zone.type);
    if (zone.IsFiniteElement()) {
      rec += ", NODES=" + std::to_string(zone.iMax) + ", ELEMENTS=" + std::to_string(zone.jMax);
    } else {
      rec += ", I=" + std::to_string(zone.iMax) + ", J=" + std::to_string(zone.jMax) +
             ", K=" + std::to_string(zone.kMax);
    }
    rec += ", DATAPACKING=BLOCK\n";
    if (nv > 0) {
      rec += " DT=(";
      for (size_t v = 0; v < nv; ++v) {
        rec += DataTypeName(zone.vars[v].data->type);
        // The list of types is broken after every 20 entries to keep lines short; the last entry
        // closes the bracket instead.
        rec += v + 1 == nv ? ")\n" : (v + 1) % 20 == 0 ? "\n  " : " ";
      }
    }
    std::vector<size_t> cells;
    for (size_t v = 0; v < nv; ++v)
      if (zone.vars[v].data->location == ValueLocation_CellCentered) cells.push_back(v);
    if (!cells.empty()) rec += " VARLOCATION=(" + SetText(cells) + "=CELLCENTERED)\n";
    // The bits are compared rather than the value: -0.0 equals 0 but has a sign bit, and it would
    // be lost if the record were left out.
    uint64_t timeBits;
    std::memcpy(&timeBits, &zone.solutionTime, sizeof timeBits);
    if (zone.strand != 0 || timeBits != 0) {
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf, zone.solutionTime);
      rec += " STRANDID=" + std::to_string(zone.strand) +
             ", SOLUTIONTIME=" + std::string(buf, r.ptr) + "\n";
    }
    // Shared storage: the first zone holding a store writes it, later zones name that zone.
    std::vector<char> shared(nv, 0);
    std::vector<std::pair<size_t, size_t>> shares;  // (source zone, variable)
    for (size_t v = 0; v < nv; ++v) {
      const FieldStore* f = zone.vars[v].data.get();
      auto it = storeOwner.find({f, v});
      // When the sizes differ, the store is written again in this zone, and the first zone stays
      // its owner for later ones.
      if (it != storeOwner.end() && SameLayout(ds_.zones[it->second], zone, f->location)) {
        shared[v] = 1;
        shares.emplace_back(it->second, v);
      } else if (it == storeOwner.end()) {
        storeOwner.emplace(std::make_pair(f, v), z);
      }
    }
    if (!shares.empty()) {
      // Sorting by source zone, then variable, puts each source's entries side by side and gives
      // SetText its ascending order. Shares (0,0), (0,1), (2,4) become [1-2]=1, [5]=3.
      std::sort(shares.begin(), shares.end());
      rec += " VARSHARELIST=(";
      for (size_t i = 0; i < shares.size();) {
        std::vector<size_t> group;
        size_t j = i;
        for (; j < shares.size() && shares[j].first == shares[i].first; ++j)
          group.push_back(shares[j].second);
        if (i > 0) rec += ", ";
        rec += SetText(group) + "=" + std::to_string(shares[i].first + 1);
        i = j;
      }
      rec += ")\n";
    }
    bool connShared = false;
    if (zone.IsFiniteElement()) {
      // Connectivity is matched by pointer, so equal lists held in separate objects are written
      // out in full. Sharing also needs the same zone type and dimensions.
      auto it = connOwner.find(zone.conn.get());
      if (it != connOwner.end()) {
        const Zone& src = ds_.zones[it->second];
        if (src.type == zone.type && src.iMax == zone.iMax && src.jMax == zone.jMax &&
            src.kMax == zone.kMax) {
          connShared = true;
          rec += " CONNECTIVITYSHAREZONE=" + std::to_string(it->second + 1) + "\n";
        }
      } else {
        connOwner.emplace(zone.conn.get(), z);
      }
      // The face counts are written even when the connectivity is shared. No boundary connections
      // are ever written, hence the two zeros.
      if (IsFaceBased(zone.type))
        rec += " FACES=" + std::to_string(zone.kMax) +
               ", TOTALNUMFACENODES=" + std::to_string(zone.conn->faceNodes.size()) +
               ", NUMCONNECTEDBOUNDARYFACES=0, TOTALNUMBOUNDARYCONNECTIONS=0\n";
    }
    // The record has to come before the numbers, since it tells the reader how many follow and
    // which variables are missing.
    out_.Text(rec);
    for (size_t v = 0; v < nv; ++v) {
      if (shared[v]) continue;
      const FieldStore& f = *zone.vars[v].data;
      const double* values = f.values.data();
      size_t count = f.values.size();
      if (IsCellGrid(zone, f.location)) {
        // The reverse of what the reader does: slot g of the store goes to place c in the gapless
        // list.
        std::vector<double> cellList(static_cast<size_t>(ValuesInFile(zone, f.location)), 0.0);
        ForEachGridCell(zone, [&](size_t c, size_t g) { cellList[c] = f.values[g]; });
        // Taken before the move, which leaves cellList without its contents. The list is local to
        // this block, so the plan gets the pointer returned by Keep.
        count = cellList.size();
        values = out_.Keep(std::move(cellList));
      }
      // Float fields go through Floats, all other types through Doubles.
      if (f.type == FieldDataType_Float)
        out_.Floats(values, count, kPerLine);
      else
        out_.Doubles(values, count, kPerLine);
    }
    if (!zone.IsFiniteElement() || connShared) return;
    const Connectivity& c = *zone.conn;
    if (!IsFaceBased(zone.type)) {
      // One element per line, with the corner count of the zone type as the line length when
      // nodesPerElem is not set.
      WriteIndices(
          c.nodes, 1,
          static_cast<size_t>(c.nodesPerElem > 0 ? c.nodesPerElem : CornersPerElem(zone.type)));
      return;
    }
    if (zone.type == ZoneType_FEPolyhedron) {
      // Counts are the differences of neighbouring offsets: {0, 3, 7} gives 3 and 4. Empty offsets
      // are handled apart because size() - 1 would wrap.
      std::vector<int64_t> counts(c.faceNodeOffsets.empty() ? 0 : c.faceNodeOffsets.size() - 1);
      for (size_t f = 0; f < counts.size(); ++f)
        counts[f] = c.faceNodeOffsets[f + 1] - c.faceNodeOffsets[f];
      const size_t faces = counts.size();
      // Counts are not indices, so they are written with offset 0.
      out_.Indices(out_.Keep(std::move(counts)), faces, 0, 16);
    }
    // One face per line.
    std::string lines;
    for (size_t f = 0; f + 1 < c.faceNodeOffsets.size(); ++f) {
      const size_t first = static_cast<size_t>(c.faceNodeOffsets[f]);
      const size_t last = static_cast<size_t>(c.faceNodeOffsets[f + 1]);
      for (size_t i = first; i < last; ++i) {
        char buf[24];
        // A positive 64-bit number has at most 19 digits, so the limit of 20 leaves room in buf
        // for the separator that follows.
        char* p = std::to_chars(buf, buf + 20, c.faceNodes[i] + 1).ptr;
        *p++ = i + 1 == last ? '\n' : ' ';
        lines.append(buf, p);
      }
    }
    out_.Text(lines);
    // Left before right, as ReadFaces expects. An absent neighbour, -1, is written as 0 and read
    // back as -1.
    WriteIndices(c.leftElems, 1, 16);
    WriteIndices(c.rightElems, 1, 16);
  }

  // Shared storage is written as shared only when the reader will accept it: same size.
  static bool SameLayout(const Zone& a, const Zone& b, ValueLocation_e loc) {
    return a.FieldSize(loc) == b.FieldSize(loc);
  }

  static constexpr size_t kPerLine = 8;

  // Indices written `offset`-based (-1 + 1 = 0 for "none"), `perLine` to a line.
  void WriteIndices(const std::vector<int64_t>& v, int64_t offset, size_t perLine) {
    out_.Indices(v.data(), v.size(), offset, perLine);
  }

  const DataSet& ds_;
  OutputPlan& out_;
};

}  // namespace
}  // namespace datafile

// Writes to a temporary file beside the target and renames it at the end, so an existing file at
// `path` stays as it was until the new one is complete. On false, `error` starts with the path.
bool WriteDataFile(const std::string& path, const DataSet& data, std::string& error) {
  {
    // Check before anything is created, so a data set that cannot be written leaves no trace.
    std::string what;
    if (!datafile::Writer::Check(data, what)) {
      error = path + ": cannot write the data set: " + what;
      return false;
    }
  }
  const size_t slash = platform::LastPathSeparator(path);
  // The separator stays in dir: "out/run.dat" gives dir "out/" and base "run.dat", and the
  // temporary name starts with "out/.run.dat.". Without a separator "." is used in messages only.
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string tmp;
  // The temporary file lies in the target's directory because a rename cannot cross file systems.
  std::FILE* file = platform::CreateUniqueFile(
      (slash == std::string::npos ? std::string() : dir) + "." + base + ".", &tmp);
  if (file == nullptr) {
    error = path + ": cannot create a file in " + dir + ": " + std::strerror(errno);
    return false;
  }
  // Written through the descriptor; the stream itself writes nothing.
  const int fd = platform::FileNumber(file);
  datafile::OutputPlan plan;
  datafile::Writer writer(data, plan);
  // This only fills the plan; bytes reach the descriptor in WritePlan.
  writer.Write();
  // The error code is kept in a variable because later calls such as fclose may change errno.
  int err = 0;
  bool ok;
  {
    FileProgress progress("Writing", path, plan.work());
    ok = datafile::WritePlan(plan, fd, HostThreads(), progress, err);
  }
  // fclose stands first in the condition so that the file is closed even after a failed write. Its
  // own error counts only if the write succeeded, which keeps the first cause in the message.
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && !platform::RenameReplacing(tmp, path)) {
    // The message is built before RemoveFile, which could overwrite errno.
    error = path + ": cannot replace the file: " + std::strerror(errno);
    platform::RemoveFile(tmp);
    return false;
  }
  if (!ok) {
    error = path + ": cannot write the file: " + std::strerror(err);
    platform::RemoveFile(tmp);
    return false;
  }
  return true;
}

}  // namespace minihost
