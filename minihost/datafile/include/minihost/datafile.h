// Reader and writer of the host's ASCII data format (.dat).
//
// Reading accepts what other programs write: keywords in any letter case, blanks around '=',
// commas or blanks between items, records over several lines, quoted or unquoted names,
// BLOCK and POINT packing, the ZONETYPE form and the older N/E/ET/F form, polygonal and
// polyhedral faces, shared variables and connectivity, Fortran-style numbers (1.5D+03) and the
// N*value repeats of list-directed output.
// TEXT, GEOMETRY, CUSTOMLABELS and auxiliary-data records are skipped.
//
// Writing produces BLOCK packing with one ZONE record per zone; every value is written in its
// shortest form that reads back to the same bits (NaN and infinities included), and storage
// that zones share is written as shared, so it reads back shared.
#pragma once

#include <cstddef>
#include <string>

#include "minihost/dataset.h"

namespace minihost {

// Reads a data file into `out` (replacing what it held). On failure returns false, leaves
// `out` untouched and sets `error` to "FILE:LINE: what was expected".
bool ReadDataFile(const std::string& path, DataSet& out, std::string& error);

// The same from text in memory; `fileName` is the name used in messages.
bool ReadDataText(const char* text, std::size_t size, const std::string& fileName, DataSet& out,
                  std::string& error);

// Writes the data set to a temporary file in the target folder and renames it to `path` when
// complete: a failed write leaves no partial file and never touches an existing `path`.
bool WriteDataFile(const std::string& path, const DataSet& data, std::string& error);

// The file's words for a zone type ("FEBRICK") and a data type ("DOUBLE"); "?" when unknown.
const char* ZoneTypeKeyword(ZoneType_e type);
const char* DataTypeKeyword(FieldDataType_e type);

}  // namespace minihost
