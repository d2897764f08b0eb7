// The data-set file formats minihost reads and writes, chosen by the file's extension: VTK XML
// unstructured grids (.vtu), collections (.pvd) and multi-block files (.vtm), and the host's
// ASCII data format for every other name (.dat).
#pragma once

#include <string>
#include <vector>

#include "minihost/dataset.h"
#include "minihost/vtk_reader.h"
#include "minihost/vtk_writer.h"

namespace minihost {

enum class DataFormat { Dat, Vtu, Pvd, Vtm };

// The format of a file name, by its extension in any letter case.
DataFormat FormatOfPath(const std::string& path);

// Settings of the VTK formats (the .dat format has none).
struct DataFormatOptions {
  VtkReadOptions read;
  VtkWriteOptions write;
  // Written into the data set read as its auxiliary datum "StressKind" ("total" or
  // "effective"); empty: as the file has it.
  std::string stressKind;
  // Every cell-centred variable of the element zones read is replaced by the arithmetic mean
  // of the cells around each node (AverageCellValuesToNodes), in every format.
  bool nodal = false;
};

// The encoding a word names ("base64", "raw"); false for any other word.
bool VtkEncodingOf(const std::string& word, VtkEncoding* encoding);
// Replaces every cell-centred variable of each element zone by a node-located one: each node
// gets the arithmetic mean of the values of the cells that hold it (each cell counted once,
// whatever its volume); a node in no cell gets NaN. Ordered zones keep their values. Returns the
// names of the variables converted, in data-set order.
std::vector<std::string> AverageCellValuesToNodes(DataSet& data);

// Reads a data set in the format of its name. On failure returns false, leaves `out` untouched
// and sets `error` to a message that names the file and what was wrong.
bool ReadDataSetFile(const std::string& path, DataSet& out, std::string& error,
                     const DataFormatOptions& options = {});

// Writes a data set in the format of its name; a failed write leaves no partial file.
bool WriteDataSetFile(const std::string& path, const DataSet& data, std::string& error,
                      const DataFormatOptions& options = {});

}  // namespace minihost
