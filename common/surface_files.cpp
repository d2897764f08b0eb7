#include "common/surface_files.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/addon.h"
#include "common/globals.h"
#include "common/line_reader.h"

namespace {

enum class LineKind { Comment, Name, NodeHead, TriHead, QuadHead, Data };
enum class Section { None, Node, Tri, Quad };

// Classifies a line by its first characters; the name line only where the pass knows it.
LineKind Classify(const std::string& line, bool knowsName) {
  if (StartsWith(line, "**")) return LineKind::Comment;
  if (knowsName && StartsWith(line, "*NAME")) return LineKind::Name;
  if (StartsWith(line, "*NODE")) return LineKind::NodeHead;
  if (StartsWith(line, "*ELEMENT,TYPE=S3")) return LineKind::TriHead;
  if (StartsWith(line, "*ELEMENT,TYPE=S4")) return LineKind::QuadHead;
  return LineKind::Data;
}

// The name of a name line: from its seventh character to the end of the line, verbatim, cut to
// what the 24-byte field holds. A line too short to reach the seventh character gives no name.
void StoreName(const std::string& line, char* field) {
  const size_t from = 6;
  size_t n = line.size() > from ? line.size() - from : 0;
  n = std::min<size_t>(n, kSurfaceNameSize - 1);
  if (n > 0) std::memcpy(field, line.data() + from, n);
  field[n] = '\0';
}

// A node line: the number, and in coordinate mode x, y, z.
bool ParseNode(std::string& line, bool withCoords, int64_t* id, double* xyz) {
  Fields f(line);
  if (!f.Int(id)) return false;
  return !withCoords || f.Reals(xyz, 3);
}

// An element line: the element number (not kept), then the given number of node numbers.
bool ParseElement(std::string& line, int numCorners, int64_t* nodes) {
  Fields f(line);
  int64_t elementNumber = 0;
  return f.Int(&elementNumber) && f.Ints(nodes, numCorners);
}

// The section a non-data line opens (none for a comment or a name line); false for a data
// line, which leaves the section as it is.
bool OpensSection(LineKind kind, Section& section) {
  switch (kind) {
    case LineKind::Comment:
    case LineKind::Name:
      section = Section::None;
      return true;
    case LineKind::NodeHead:
      section = Section::Node;
      return true;
    case LineKind::TriHead:
      section = Section::Tri;
      return true;
    case LineKind::QuadHead:
      section = Section::Quad;
      return true;
    case LineKind::Data:
      break;
  }
  return false;
}

// The counting pass of a surface file shows the dialog's text in both add-ons; the other
// passes (the polyline counting pass among them) show the command add-on its own text.
void ShowOpenError(bool commandText) {
  if (commandText)
    ShowError("Cannot open file for reading", "File cannot be opened for reading");
  else
    ShowError("Cannot open file for reading");
}

}  // namespace

bool Read_Fault_Data_Dim(const char* fileName, bool nodeNumberMode, int64_t* numNodes,
                         int64_t* numElems) {
  LineReader in(fileName);
  if (!in.IsOpen()) {
    ShowOpenError(false);
    return false;
  }
  *numNodes = 0;
  *numElems = 0;
  gl_FaultName[0] = '\0';
  Section section = Section::None;
  std::string line;
  while (in.Next(line)) {
    const LineKind kind = Classify(line, true);
    if (kind == LineKind::Name) StoreName(line, gl_FaultName);
    if (OpensSection(kind, section)) continue;
    int64_t id = 0, nodes[4];
    double xyz[3];
    if (section == Section::Node) {
      if (!ParseNode(line, !nodeNumberMode, &id, xyz)) return false;
      ++*numNodes;
    } else if (section == Section::Tri || section == Section::Quad) {
      if (!ParseElement(line, section == Section::Tri ? 3 : 4, nodes)) return false;
      ++*numElems;
    }
  }
  return *numNodes > 0 && *numElems > 0;
}

bool Read_Fault_Data(const char* fileName, bool nodeNumberMode, int64_t numNodes, int64_t numElems,
                     int64_t* nodeIds, int64_t* connectivity, double* coords) {
  LineReader in(fileName);
  if (!in.IsOpen()) {
    ShowOpenError(true);
    return false;
  }
  const int perElem = nodeNumberMode ? 4 : 3;
  int64_t node = 0, elem = 0;
  Section section = Section::None;
  std::string line;
  while (in.Next(line)) {
    // This pass does not know the name line: it is a data line here.
    if (OpensSection(Classify(line, false), section)) continue;
    if (section == Section::Node) {
      int64_t id = 0;
      double xyz[3];
      if (!ParseNode(line, !nodeNumberMode, &id, xyz)) return false;
      if (node >= numNodes) return false;  // the file grew since it was counted
      nodeIds[node] = id;
      if (!nodeNumberMode) std::copy(xyz, xyz + 3, coords + 3 * node);
      ++node;
    } else if (section == Section::Tri || section == Section::Quad) {
      // External surfaces take triangles only: a quadrilateral line fails the pass.
      if (section == Section::Quad && !nodeNumberMode) return false;
      const int corners = section == Section::Tri ? 3 : 4;
      int64_t nodes[4];
      if (!ParseElement(line, corners, nodes)) return false;
      if (elem >= numElems) return false;
      if (corners == 3 && perElem == 4) nodes[3] = nodes[2];
      std::copy(nodes, nodes + perElem, connectivity + perElem * elem);
      ++elem;
    }
  }
  // A file that shrank since it was counted leaves entries unset.
  return node == numNodes && elem == numElems;
}

bool Read_Polyline_Data_Dim(const char* fileName, int64_t* numNodes, int64_t* numSegments) {
  LineReader in(fileName);
  if (!in.IsOpen()) {
    ShowOpenError(true);
    return false;
  }
  *numNodes = 0;
  *numSegments = 0;
  gl_PolylineName[0] = '\0';
  Section section = Section::None;
  std::string line;
  while (in.Next(line)) {
    const LineKind kind = Classify(line, true);
    if (kind == LineKind::TriHead || kind == LineKind::QuadHead) return false;  // no elements
    if (kind == LineKind::Name) StoreName(line, gl_PolylineName);
    if (OpensSection(kind, section)) continue;
    if (section == Section::Node) {
      int64_t id = 0;
      double xyz[3];
      if (!ParseNode(line, true, &id, xyz)) return false;
      ++*numNodes;
    }
  }
  *numSegments = *numNodes - 1;
  return *numNodes >= 2;
}

bool Read_Polyline_Data(const char* fileName, int64_t numNodes, int64_t* nodeIds, int64_t* segments,
                        double* coords) {
  LineReader in(fileName);
  if (!in.IsOpen()) {
    ShowOpenError(true);
    return false;
  }
  int64_t node = 0;
  Section section = Section::None;
  std::string line;
  while (in.Next(line)) {
    // Element heads are not keywords here: inside the node section they fail as data lines.
    LineKind kind = Classify(line, true);
    if (kind == LineKind::TriHead || kind == LineKind::QuadHead) kind = LineKind::Data;
    if (OpensSection(kind, section)) continue;
    if (section == Section::Node) {
      int64_t id = 0;
      double xyz[3];
      if (!ParseNode(line, true, &id, xyz)) return false;
      if (node >= numNodes) return false;  // the file grew since it was counted
      nodeIds[node] = id;
      std::copy(xyz, xyz + 3, coords + 3 * node);
      ++node;
    }
  }
  if (node != numNodes || numNodes < 2) return false;
  for (int64_t k = 0; k + 1 < numNodes; ++k) {
    segments[2 * k] = nodeIds[k];
    segments[2 * k + 1] = nodeIds[k + 1];
  }
  return true;
}
