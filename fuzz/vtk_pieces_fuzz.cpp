// The VTK reader's paths for files of simulators: pieces of one step merged (global ids, ghost
// cells), component labels and the choice of the stress tensor, displacement and pore pressure,
// and cell values averaged to the nodes. The first byte sets the options; the rest is cut into
// pieces at each "@@PIECE@@".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "minihost/data_formats.h"
#include "minihost/vtk_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  minihost::VtkReadOptions options;
  if (flags & 1) options.stressArray = "s";
  if (flags & 2) options.displacementArray = (flags & 4) ? "a,b,c" : "u";
  if (flags & 8) options.porePressureArray = "p";
  std::vector<std::string_view> pieces;
  std::vector<std::string> names;
  const std::string_view all(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string_view mark = "@@PIECE@@";
  for (size_t at = 0;;) {
    const size_t next = all.find(mark, at);
    pieces.push_back(all.substr(at, next == std::string_view::npos ? all.size() - at : next - at));
    names.push_back("piece" + std::to_string(names.size()) + ".vtu");
    if (next == std::string_view::npos || pieces.size() == 8) break;
    at = next + mark.size();
  }
  minihost::DataSet set;
  std::string error;
  if (minihost::ReadVtuPieceBuffers(pieces, names, "fuzz.vtm", options, set, error) && (flags & 16))
    minihost::AverageCellValuesToNodes(set);
  return 0;
}
