/*
 * Reads and writes data sets in the format that the path's extension selects, and can turn
 * cell-centred variables into nodal ones after a read. Both directions go through FormatOfPath,
 * and builds without VTK support report an error for the VTK formats. ReadDataSetFile works on a
 * local data set, averages it if asked, adds the stress kind and only then moves it to the caller,
 * so a failed read leaves the caller's data untouched.
 */
#include "minihost/data_formats.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "minihost/datafile.h"

namespace minihost {

DataFormat FormatOfPath(const std::string& path) {
  const size_t dot = path.rfind('.');
  // A dot followed by a slash belongs to a folder: "run.1/model" has no extension and counts as
  // Dat.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return DataFormat::Dat;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "vtu") return DataFormat::Vtu;
  if (ext == "pvd") return DataFormat::Pvd;
  if (ext == "vtm") return DataFormat::Vtm;
  // Unknown extensions land here too, among them .pvtu, which RunConvert recognises by itself.
  return DataFormat::Dat;
}

// The match is case-sensitive, and an unknown word leaves *encoding unchanged.
bool VtkEncodingOf(const std::string& word, VtkEncoding* encoding) {
  if (word == "base64")
    *encoding = VtkEncoding::Base64;
  else if (word == "raw")
    *encoding = VtkEncoding::Raw;
  else
    return false;
  return true;
}

namespace {

bool ReadInFormat(const std::string& path, DataSet& out, std::string& error,
                  const DataFormatOptions& options) {
  if (FormatOfPath(path) == DataFormat::Dat) return ReadDataFile(path, out, error);
#if SABRE_VTK_FILES
  return ReadVtkFile(path, options.read, out, error);
#else
  (void)options;
  error = path + ": VTK files are not read by this build of minihost";
  return false;
#endif
}

}  // namespace

// Replaces each cell-centred field of the finite-element zones by the mean, at each node, of the
// cells that use it. Returns the names of the converted variables, each index once however many
// zones hold it. Zones that are not finite-element or have no connectivity keep their cell values.
std::vector<std::string> AverageCellValuesToNodes(DataSet& data) {
  std::vector<std::string> converted;
  std::vector<char> done(data.varNames.size(), 0);
  for (Zone& zone : data.zones) {
    if (!zone.IsFiniteElement() || !zone.conn) continue;
    const Connectivity& c = *zone.conn;
    // In a finite-element zone iMax holds the node count and jMax the element count.
    const int64_t numNodes = zone.iMax, numElems = zone.jMax;
    // The distinct nodes of each cell: corners (repeated ones once), or the nodes of its faces.
    std::vector<std::vector<int64_t>> cellNodes;
    auto nodesOf = [&](int64_t e, std::vector<int64_t>& out) {
      out.clear();
      if (c.nodesPerElem > 0) {
        out.assign(c.nodes.begin() + e * c.nodesPerElem,
                   c.nodes.begin() + (e + 1) * c.nodesPerElem);
      } else {
        out = cellNodes[static_cast<size_t>(e)];
      }
      // Sorting brings repeats together for unique. A cell with corners 4, 7, 9, 9 becomes 4, 7,
      // 9, so it counts once at node 9, not twice.
      std::sort(out.begin(), out.end());
      out.erase(std::unique(out.begin(), out.end()), out.end());
    };
    // Zero nodes per element marks cells described by faces. Each face hands its nodes to the
    // cells on both sides, and a side outside the zone's range, such as a negative one, is
    // skipped. Nodes shared by several faces repeat here until nodesOf removes them.
    if (c.nodesPerElem == 0) {
      cellNodes.assign(static_cast<size_t>(numElems), {});
      for (size_t f = 0; f + 1 < c.faceNodeOffsets.size(); ++f)
        for (int64_t side : {c.leftElems[f], c.rightElems[f]})
          if (side >= 0 && side < numElems)
            cellNodes[static_cast<size_t>(side)].insert(
                cellNodes[static_cast<size_t>(side)].end(),
                c.faceNodes.begin() + c.faceNodeOffsets[f],
                c.faceNodes.begin() + c.faceNodeOffsets[f + 1]);
    }
    // The distinct nodes in the zone of each cell, found once for all its variables: cell e's
    // are distinct[offsets[e] .. offsets[e + 1]).
    std::vector<double> count(static_cast<size_t>(numNodes), 0.0);
    // Starts with 0 and gains one entry per cell, so cell e's range is defined even when it has no
    // valid node.
    std::vector<size_t> offsets{0};
    std::vector<int64_t> distinct, nodes;
    for (int64_t e = 0; e < numElems; ++e) {
      nodesOf(e, nodes);
      for (int64_t n : nodes)
        if (n >= 0 && n < numNodes) {
          // Counted together with the entry in `distinct`, so the divisor matches the cells listed
          // for the node.
          count[static_cast<size_t>(n)] += 1;
          distinct.push_back(n);
        }
      offsets.push_back(distinct.size());
    }
    // Frees the per-cell lists; nodesOf reads them by reference, so it must not be called for
    // face-based cells after this.
    cellNodes.clear();
    for (size_t v = 0; v < zone.vars.size(); ++v) {
      std::shared_ptr<FieldStore>& field = zone.vars[v].data;
      if (!field || field->location != ValueLocation_CellCentered) continue;
      // A new store is built instead of changing the old one, so any other holder of the shared
      // pointer keeps its cell values.
      auto nodal = std::make_shared<FieldStore>();
      nodal->type = FieldDataType_Double;
      nodal->location = ValueLocation_Nodal;
      std::vector<double> sum(static_cast<size_t>(numNodes), 0.0);
      for (int64_t e = 0; e < numElems && e < static_cast<int64_t>(field->values.size()); ++e) {
        const double value = field->values[e];
        for (size_t k = offsets[static_cast<size_t>(e)]; k < offsets[static_cast<size_t>(e) + 1];
             ++k)
          sum[static_cast<size_t>(distinct[k])] += value;
      }
      nodal->values.resize(static_cast<size_t>(numNodes));
      // A node touched by cells with values 2 and 4 gets 6 / 2 = 3. A node that belongs to no cell
      // gets NaN, which keeps it apart from a true zero.
      for (int64_t n = 0; n < numNodes; ++n)
        nodal->values[n] = count[n] > 0 ? sum[n] / count[n] : std::nan("");
      // `field` refers to the zone's own pointer, so this assignment is what puts the nodal values
      // into the data set.
      field = std::move(nodal);
      if (!done[v]) converted.push_back(data.varNames[v]);
      done[v] = 1;
    }
  }
  return converted;
}

bool ReadDataSetFile(const std::string& path, DataSet& out, std::string& error,
                     const DataFormatOptions& options) {
  DataSet read;
  if (!ReadInFormat(path, read, error, options)) return false;
  if (options.nodal) {
    const std::vector<std::string> names = AverageCellValuesToNodes(read);
    // The note is optional; when it is set, it is called even if nothing was averaged, so the user
    // learns that the option had no effect.
    if (options.read.note) {
      std::string list;
      for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
      options.read.note(path + ": " +
                        (names.empty() ? std::string("no cell-centred variables to average")
                                       : "averaged to the nodes (arithmetic mean of the cells "
                                         "around each node): " +
                                             list));
    }
  }
  // An empty kind leaves the auxiliary data as it was read.
  if (!options.stressKind.empty()) read.SetAuxData("StressKind", options.stressKind);
  out = std::move(read);
  return true;
}

bool WriteDataSetFile(const std::string& path, const DataSet& data, std::string& error,
                      const DataFormatOptions& options) {
  switch (FormatOfPath(path)) {
#if SABRE_VTK_FILES
    case DataFormat::Vtu:
      return WriteVtuFile(path, data, options.write, error);
    case DataFormat::Pvd:
      return WritePvdFile(path, data, options.write, error);
    case DataFormat::Vtm:
      return WriteVtmFile(path, data, options.write, error);
#else
    // Refused explicitly, since the default branch would write the plain data format under a VTK
    // extension.
    case DataFormat::Vtu:
    case DataFormat::Pvd:
    case DataFormat::Vtm:
      (void)options;
      error = path + ": VTK files are not written by this build of minihost";
      return false;
#endif
    default:
      return WriteDataFile(path, data, error);
  }
}

}  // namespace minihost
