// `minihost info MODEL`: a summary of a data file (.dat, .vtu or .pvd).
#pragma once

#include <string>
#include <vector>

#include "minihost/data_formats.h"
#include "minihost/dataset.h"
#include "minihost/variable_ranges.h"

namespace minihost {

// Prints the zones (number, name, type, nodes, elements, strand, solution time) and the
// variables of a data file to stdout. Returns 0, or 2 with the reader's message on stderr when
// the file cannot be read.
// With `ranges`, the table of variable ranges of RangesText follows.
int RunInfo(const std::string& path, bool ranges = false, const DataFormatOptions& options = {});

// The summary text of a data set read from `path`.
std::string InfoText(const std::string& path, const DataSet& data);

}  // namespace minihost
