// The data-set file formats minihost reads and writes, chosen by the file's extension: VTK XML
// unstructured grids (.vtu) and collections (.pvd), and the host's ASCII data format for every
// other name (.dat).
#pragma once

#include <string>

#include "minihost/dataset.h"
#include "minihost/vtk_reader.h"
#include "minihost/vtk_writer.h"

namespace minihost {

enum class DataFormat { Dat, Vtu, Pvd };

// The format of a file name, by its extension in any letter case.
DataFormat FormatOfPath(const std::string& path);

// Settings of the VTK formats (the .dat format has none).
struct DataFormatOptions {
  VtkReadOptions read;
  VtkWriteOptions write;
};

// Reads a data set in the format of its name. On failure returns false, leaves `out` untouched
// and sets `error` to a message that names the file and what was wrong.
bool ReadDataSetFile(const std::string& path, DataSet& out, std::string& error,
                     const DataFormatOptions& options = {});

// Writes a data set in the format of its name; a failed write leaves no partial file.
bool WriteDataSetFile(const std::string& path, const DataSet& data, std::string& error,
                      const DataFormatOptions& options = {});

}  // namespace minihost
