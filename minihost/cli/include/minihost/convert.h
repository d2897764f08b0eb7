// `minihost convert IN OUT`: a data set from one format into another (.dat, .vtu, .pvd).
#pragma once

#include <string>

#include "minihost/data_formats.h"

namespace minihost {

// What WriteDataSetFile writes of `data` to `out`, for the console: the zones and the files
// ("IN: zone 3 of 3 (Step 3), 20 variables written to OUT.vtu"; a collection names its first
// and last part).
std::string WrittenText(const std::string& in, const std::string& out, const DataSet& data,
                        const DataFormatOptions& options);

// Reads IN and writes OUT, each in the format of its name; says on standard error what was
// written. Returns 0, or 2 with the message
// on standard error when IN cannot be read or OUT cannot be written (OUT is then untouched).
// An OUT named .pvtu is written in `pieces` pieces (0: one; minihost/vtk_pieces.h); pieces
// other than 0 need such an OUT.
int RunConvert(const std::string& in, const std::string& out, const DataFormatOptions& options,
               int pieces = 0);

}  // namespace minihost
