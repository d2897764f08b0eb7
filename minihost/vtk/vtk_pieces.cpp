/*
 * Cuts one zone into runs of consecutive elements, writes each run as a data set of its own
 * through WriteVtuFile, and lists the files in a .pvtu. WritePvtuFile checks the zone and the
 * number of pieces before it touches the disk. Piece then gathers the elements and the nodes they
 * use, and DeclareArrays reads the first written file back, so that the list declares the arrays
 * just as the writer named them. The list is saved last, through a temporary file, so it appears
 * only after its pieces are written.
 */
#include "minihost/vtk_pieces.h"

#include <cstdio>
#include <pugixml.hpp>
#include <sstream>
#include <vector>

#include "platform/files.h"

namespace minihost {

namespace {

// File name without folder and extension: "out/model.pvtu" -> "model".
std::string Stem(const std::string& path) {
  const size_t sep = platform::LastPathSeparator(path);
  std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
  // Only the last extension goes: "a.b.pvtu" gives "a.b".
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Folder of a path with its separator ("" for a bare name).
std::string Folder(const std::string& path) {
  const size_t sep = platform::LastPathSeparator(path);
  return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

// Elements first .. last - 1 of zone z and the nodes they use, as a data set of one zone.
DataSet Piece(const DataSet& data, const Zone& z, int64_t first, int64_t last) {
  const Connectivity& conn = *z.conn;
  const int64_t npe = conn.nodesPerElem;
  const int64_t numNodes = z.NumNodes();
  // The nodes the elements use, in ascending order (one piece is the zone as it is).
  std::vector<int64_t> local(static_cast<size_t>(numNodes), -1), nodes;
  // First pass: 0 marks a node as used. The next loop turns the marks into new numbers in
  // ascending order, visiting each node once: used nodes 4, 7 and 9 become 0, 1 and 2, and the
  // rest stay -1.
  for (int64_t e = first; e < last; ++e)
    for (int64_t k = 0; k < npe; ++k)
      local[static_cast<size_t>(conn.nodes[static_cast<size_t>(e * npe + k)])] = 0;
  for (int64_t n = 0; n < numNodes; ++n)
    if (local[static_cast<size_t>(n)] == 0) {
      local[static_cast<size_t>(n)] = static_cast<int64_t>(nodes.size());
      nodes.push_back(n);
    }
  std::vector<int64_t> corners;
  corners.reserve(static_cast<size_t>((last - first) * npe));
  for (int64_t e = first; e < last; ++e)
    for (int64_t k = 0; k < npe; ++k)
      corners.push_back(local[static_cast<size_t>(conn.nodes[static_cast<size_t>(e * npe + k)])]);
  DataSet piece;
  piece.title = data.title;
  piece.varNames = data.varNames;
  piece.auxData = data.auxData;
  Zone out;
  out.name = z.name;
  out.type = z.type;
  // For these zones iMax counts nodes and jMax elements, so both must describe the cut, not the
  // whole zone.
  out.iMax = static_cast<int64_t>(nodes.size());
  out.jMax = last - first;
  out.kMax = z.kMax;
  out.strand = z.strand;
  out.solutionTime = z.solutionTime;
  out.conn = std::make_shared<Connectivity>();
  out.conn->nodesPerElem = conn.nodesPerElem;
  out.conn->nodes = std::move(corners);
  // Each variable must have its data here. Nodal values are copied in the new node order, cell
  // values as the run first .. last - 1.
  for (const ZoneVar& v : z.vars) {
    auto store = std::make_shared<FieldStore>();
    store->type = v.data->type;
    store->location = v.data->location;
    if (store->location == ValueLocation_Nodal) {
      store->values.resize(nodes.size());
      for (size_t i = 0; i < nodes.size(); ++i)
        store->values[i] = v.data->values[static_cast<size_t>(nodes[i])];
    } else {
      store->values.assign(v.data->values.begin() + first, v.data->values.begin() + last);
    }
    out.vars.push_back(ZoneVar{store});
  }
  piece.zones.push_back(std::move(out));
  return piece;
}

// The arrays of a written piece as the .pvtu declares them: the header of the .vtu (up to its
// appended data, which need not be text).
bool DeclareArrays(const std::string& piecePath, pugi::xml_node grid, std::string& error) {
  std::string text;
  if (platform::ReadFileText(piecePath, &text) != platform::ReadResult::Ok) {
    error = piecePath + ": cannot be read back";
    return false;
  }
  const size_t appended = text.find("<AppendedData");
  // The grid is closed before the appended data begins, so only the root's end tag has to be put
  // back for the text to parse.
  if (appended != std::string::npos) text = text.substr(0, appended) + "</VTKFile>";
  pugi::xml_document doc;
  if (!doc.load_buffer(text.data(), text.size())) {
    error = piecePath + ": cannot be read back";
    return false;
  }
  const pugi::xml_node piece = doc.child("VTKFile").child("UnstructuredGrid").child("Piece");
  const struct {
    const char* from;
    const char* to;
  } sections[] = {{"PointData", "PPointData"}, {"CellData", "PCellData"}, {"Points", "PPoints"}};
  for (const auto& s : sections) {
    const pugi::xml_node in = piece.child(s.from);
    pugi::xml_node out = grid.append_child(s.to);
    for (const pugi::xml_attribute a : in.attributes()) out.append_attribute(a.name()) = a.value();
    for (const pugi::xml_node array : in.children("DataArray")) {
      pugi::xml_node d = out.append_child("PDataArray");
      // Format and offset are left out, since they only tell where one piece keeps its bytes.
      for (const char* attribute : {"type", "Name", "NumberOfComponents"})
        if (const pugi::xml_attribute a = array.attribute(attribute))
          d.append_attribute(attribute) = a.value();
      // Component names are numbered from 0; the first missing one ends the list.
      for (int k = 0;; ++k) {
        const std::string name = "ComponentName" + std::to_string(k);
        const pugi::xml_attribute a = array.attribute(name.c_str());
        if (!a) break;
        d.append_attribute(name.c_str()) = a.value();
      }
    }
  }
  return true;
}

}  // namespace

bool WritePvtuFile(const std::string& path, const DataSet& data, const VtkWriteOptions& options,
                   int pieces, std::string& error) {
  const int32_t index = VtuZoneIndex(data, options.zone, error);
  if (index < 0) {
    error = path + ": " + error;
    return false;
  }
  const Zone& z = data.zones[static_cast<size_t>(index)];
  if (!z.IsFiniteElement() || !z.conn || z.conn->nodesPerElem <= 0) {
    error = path + ": zone '" + z.name +
            "' is not of classic elements; only such zones can be written in pieces";
    return false;
  }
  const int64_t elems = z.NumElems();
  // More pieces than elements would leave some empty, so a zone of 3 elements takes at most 3.
  if (pieces < 1 || pieces > kMaxVtkPieces || pieces > elems) {
    error = path + ": " + std::to_string(pieces) + " pieces of zone '" + z.name + "' (" +
            std::to_string(elems) + " elements): the pieces must be 1 to " +
            std::to_string(std::min<int64_t>(elems, kMaxVtkPieces));
    return false;
  }
  const std::string stem = Stem(path);
  const std::string folder = Folder(path) + stem;
  if (!platform::IsDirectory(folder) && !platform::MakeDirectory(folder)) {
    error = folder + ": cannot create the folder of the pieces";
    return false;
  }
  pugi::xml_document doc;
  pugi::xml_node file = doc.append_child("VTKFile");
  file.append_attribute("type") = "PUnstructuredGrid";
  file.append_attribute("version") = "1.0";
  file.append_attribute("byte_order") = "LittleEndian";
  file.append_attribute("header_type") = "UInt64";
  pugi::xml_node grid = file.append_child("PUnstructuredGrid");
  grid.append_attribute("GhostLevel") = "0";
  VtkWriteOptions pieceOptions = options;
  pieceOptions.zone.clear();  // the piece's one zone
  for (int p = 0; p < pieces; ++p) {
    // Equal shares of the elements, the remainder spread over the first pieces.
    const int64_t first = elems / pieces * p + std::min<int64_t>(p, elems % pieces);
    // With 10 elements in 4 pieces the shares are 3, 3, 2, 2: piece 2 starts at 2 * 2 + 2 = 6 and
    // ends before 8.
    const int64_t last = first + elems / pieces + (p < elems % pieces ? 1 : 0);
    const std::string name = stem + "_" + std::to_string(p) + ".vtu";
    const std::string piecePath = folder + "/" + name;
    if (!WriteVtuFile(piecePath, Piece(data, z, first, last), pieceOptions, error)) return false;
    // The pieces have the same variables, so the first one speaks for them. It can be read only
    // after it is written, and before the first Piece element is added, which keeps the
    // declarations ahead of the pieces.
    if (p == 0 && !DeclareArrays(piecePath, grid, error)) return false;
    // The source is relative to the .pvtu: "model/model_0.vtu".
    grid.append_child("Piece").append_attribute("Source") = (stem + "/" + name).c_str();
  }
  std::ostringstream xml;
  doc.save(xml, "  ");
  // Through a temporary file beside the target, renamed when complete.
  std::string temp;
  std::FILE* f = platform::CreateUniqueFile(path + ".tmp", &temp);
  const std::string text = xml.str();
  bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // The file is closed even after a short write, and a failed close counts as a failed write,
  // because buffered bytes may reach the disk only there.
  if (f) ok = std::fclose(f) == 0 && ok;
  if (!ok || !platform::RenameReplacing(temp, path)) {
    if (f) platform::RemoveFile(temp);
    error = path + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace minihost
