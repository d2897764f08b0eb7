#include "minihost/data_formats.h"

#include <cctype>

#include "minihost/datafile.h"

namespace minihost {

DataFormat FormatOfPath(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return DataFormat::Dat;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "vtu") return DataFormat::Vtu;
  if (ext == "pvd") return DataFormat::Pvd;
  return DataFormat::Dat;
}

bool ReadDataSetFile(const std::string& path, DataSet& out, std::string& error,
                     const DataFormatOptions& options) {
  if (FormatOfPath(path) == DataFormat::Dat) return ReadDataFile(path, out, error);
#if SABRE_VTK_FILES
  return ReadVtkFile(path, options.read, out, error);
#else
  (void)options;
  error = path + ": VTK files are not read by this build of minihost";
  return false;
#endif
}

bool WriteDataSetFile(const std::string& path, const DataSet& data, std::string& error,
                      const DataFormatOptions& options) {
  switch (FormatOfPath(path)) {
#if SABRE_VTK_FILES
    case DataFormat::Vtu:
      return WriteVtuFile(path, data, options.write, error);
    case DataFormat::Pvd:
      return WritePvdFile(path, data, options.write, error);
#else
    case DataFormat::Vtu:
    case DataFormat::Pvd:
      (void)options;
      error = path + ": VTK files are not written by this build of minihost";
      return false;
#endif
    default:
      return WriteDataFile(path, data, error);
  }
}

}  // namespace minihost
