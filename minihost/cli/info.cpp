/*
 * Turns a loaded data set into a plain text report and prints it. RunInfo reads the file, has
 * InfoText build the whole report as one string, adds the range table if asked, and writes the
 * result in one go, so a file that cannot be read gives a message and no report. InfoText works in
 * two passes, first collecting the cells as text and then measuring them, because a column's width
 * is known only once its longest cell is.
 */
#include "minihost/info.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "minihost/data_formats.h"
#include "minihost/datafile.h"

namespace minihost {

namespace {

// Gives the shortest text that reads back as the same double, so 0.1 prints as 0.1 without
// trailing digits. to_chars writes no terminating zero, hence the end pointer; the longest double
// takes 24 characters and fits the buffer.
std::string Number(double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// A text longer than the width comes back uncut. Widths count bytes, so a name with multi-byte
// characters gets fewer blanks than its look on screen would need.
std::string Pad(const std::string& s, size_t width, bool right) {
  if (s.size() >= width) return s;
  std::string fill(width - s.size(), ' ');
  return right ? fill + s : s + fill;
}

}  // namespace

std::string InfoText(const std::string& path, const DataSet& data) {
  std::string out = path + "\n";
  if (!data.title.empty()) out += "Title: " + data.title + "\n";

  // Zones as a table with columns sized to their contents.
  const std::vector<std::string> head = {"Zone",     "Name",   "Type",         "Nodes",
                                         "Elements", "Strand", "Solution time"};
  std::vector<std::vector<std::string>> rows;
  for (size_t z = 0; z < data.zones.size(); ++z) {
    const Zone& zone = data.zones[z];
    std::string type = ZoneTypeKeyword(zone.type);
    // An ordered zone shows its dimensions after the type, for example 10x5x1; a finite-element
    // zone has only its keyword here.
    if (!zone.IsFiniteElement())
      type += " " + std::to_string(zone.iMax) + "x" + std::to_string(zone.jMax) + "x" +
              std::to_string(zone.kMax);
    rows.push_back({std::to_string(z + 1), zone.name, type, std::to_string(zone.NumNodes()),
                    std::to_string(zone.NumElems()), std::to_string(zone.strand),
                    Number(zone.solutionTime)});
  }
  // Every row needs as many cells as the heading, since widths and alignment are looked up by
  // column index.
  std::vector<size_t> width(head.size());
  for (size_t c = 0; c < head.size(); ++c) {
    width[c] = head[c].size();
    for (const auto& r : rows) width[c] = std::max(width[c], r[c].size());
  }
  // Numbers right-aligned, texts left-aligned.
  const bool right[] = {true, false, false, true, true, true, true};
  auto line = [&](const std::vector<std::string>& cells) {
    std::string s;
    for (size_t c = 0; c < cells.size(); ++c) {
      std::string cell = Pad(cells[c], width[c], right[c]);
      if (c + 1 == cells.size() && !right[c]) cell = cells[c];
      s += (c ? "  " : "") + cell;
    }
    return s + "\n";
  };
  out += "Zones: " + std::to_string(data.zones.size()) + "\n";
  if (!rows.empty()) {
    out += line(head);
    for (const auto& r : rows) out += line(r);
  }

  // Variables with their data type and location in zone 1.
  out += "Variables: " + std::to_string(data.varNames.size()) + "\n";
  // The last number is the widest: with 12 variables the width is 2, and variable 1 prints with
  // one leading blank.
  const size_t numWidth = std::to_string(data.varNames.size()).size();
  size_t nameWidth = 0;
  for (const auto& n : data.varNames) nameWidth = std::max(nameWidth, n.size());
  for (size_t v = 0; v < data.varNames.size(); ++v) {
    std::string s = Pad(std::to_string(v + 1), numWidth, true) + "  ";
    // Type and location come from zone 1 alone. Without zones, or where zone 1 holds no values for
    // the variable, the line ends after the name.
    const FieldStore* f = data.zones.empty() || v >= data.zones[0].vars.size()
                              ? nullptr
                              : data.zones[0].vars[v].data.get();
    if (f) {
      s += Pad(data.varNames[v], nameWidth, false) + "  " + DataTypeKeyword(f->type) + " " +
           (f->location == ValueLocation_CellCentered ? "CELLCENTERED" : "NODAL");
    } else {
      s += data.varNames[v];
    }
    out += s + "\n";
  }
  return out;
}

int RunInfo(const std::string& path, bool ranges, const DataFormatOptions& options) {
  DataSet data;
  std::string error;
  if (!ReadDataSetFile(path, data, error, options)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  std::string text = InfoText(path, data);
  if (ranges) text += RangesText(AllZoneRanges(data), "Ranges over every zone", true);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  return 0;
}

}  // namespace minihost
