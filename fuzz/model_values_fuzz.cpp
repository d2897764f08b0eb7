// Values in the model that no solver writes: not-a-number, infinities, zeros, extremes and
// subnormal numbers at chosen places of the small demo model (stresses, coordinates,
// displacements, node numbers, material IDs, tractions), then every command of the demo job.
// Each four input bytes choose a variable, a zone, a value index and a value.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "fuzz/command_host.h"
#include "minihost/host_state.h"

namespace {
fuzz::CommandHost* host = nullptr;

const double kValues[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          0.0,
                          -0.0,
                          std::numeric_limits<double>::max(),
                          -std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::denorm_min(),
                          1e20,
                          -1e20,
                          -999.0,
                          9.3e18,
                          -1.0,
                          1.0};

// The demo job's commands; {} stands for the folder of the input files.
const char* const kCommands[] = {
    "geo-coordinates, 90, 0, 0, 0, 1, 1, 1",
    "tvd, 90, 0, 0, 0, 1, {}/topography.txt",
    "stress, 90, 0, 0, 0, -1e-6, 1, 1, 1, 1, 1, 1, 1, 1, 1",
    "fp, -1e-6, 1, {}/materials.txt",
    "fp, -1e-6, 0, 30, 5, 0",
    "cfs, 90, 0, 0, 0, -1e-6, 15, 60, -90, 30, 5, 0, 1, 1, 1, Step 1, Step 2",
    "sdt, 90, 0, 0, 0, -1e-6, 15, 60, 30, 0, 1, 1, 1, Step 1, Step 2",
    "intsurface, -1e-6, 1, {}/footwall.txt",
    "intsurface, -1e-6, 1, {}/hangingwall.txt",
    "intsurfaceslip, -1e-6, 1, Hangingwall, Footwall",
    "extsurface, -1e-6, 1, 1, 1, 1, 30, 5, 0, {}/synthetic_fault.txt",
    "extpolyline, -1e-6, 1, {}/well.txt",
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  host = fuzz::StartCommandHost();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4 * 64) return 0;  // a few dozen odd values are enough
  host->FreshModel();
  minihost::DataSet& model = minihost::Host().data;
  const size_t numVars = model.varNames.size();
  for (size_t at = 0; at + 4 <= size; at += 4) {
    const size_t v = data[at] % numVars;
    minihost::Zone& zone = model.zones[data[at + 1] % model.zones.size()];
    if (!zone.vars[v].data) continue;
    minihost::ValueVector& values = zone.vars[v].data->values;
    if (values.empty()) continue;
    values[data[at + 2] % values.size()] = kValues[data[at + 3] % std::size(kValues)];
  }
  for (const char* c : kCommands) {
    std::string text = c;
    const size_t at = text.find("{}");
    if (at != std::string::npos) text.replace(at, 2, host->Folder());
    host->RunOnCurrentModel(text);
  }
  return 0;
}
