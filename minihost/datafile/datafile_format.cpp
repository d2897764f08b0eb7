/*
 * Maps zone types and data types to the keywords of the text data file, and quotes strings for it.
 * The inner functions return null for a type without a keyword, so a caller can tell that case
 * apart, while the outer ones wrap them for text that needs something printable.
 */
#include "minihost/datafile_format.h"

#include "minihost/datafile.h"
#include "minihost/message_text.h"

namespace minihost {
namespace datafile {

const char* ZoneTypeName(ZoneType_e type) {
  switch (type) {
    case ZoneType_Ordered:
      return "ORDERED";
    case ZoneType_FELineSeg:
      return "FELINESEG";
    case ZoneType_FETriangle:
      return "FETRIANGLE";
    case ZoneType_FEQuad:
      return "FEQUADRILATERAL";
    case ZoneType_FETetra:
      return "FETETRAHEDRON";
    case ZoneType_FEBrick:
      return "FEBRICK";
    case ZoneType_FEPolygon:
      return "FEPOLYGON";
    case ZoneType_FEPolyhedron:
      return "FEPOLYHEDRON";
    // Null is no valid string: test it before printing or building a std::string from it.
    default:
      return nullptr;
  }
}

const char* DataTypeName(FieldDataType_e type) {
  switch (type) {
    case FieldDataType_Float:
      return "SINGLE";
    case FieldDataType_Double:
      return "DOUBLE";
    case FieldDataType_Int32:
      return "LONGINT";
    case FieldDataType_Int16:
      return "SHORTINT";
    case FieldDataType_Byte:
      return "BYTE";
    case FieldDataType_Bit:
      return "BIT";
    default:
      return nullptr;
  }
}

std::string Quote(std::string_view s) {
  return QuotedForMessage(s, '"');
}

}  // namespace datafile

// Never returns null; an unknown type gives "?", which can go straight into a message.
const char* ZoneTypeKeyword(ZoneType_e type) {
  const char* name = datafile::ZoneTypeName(type);
  return name ? name : "?";
}

const char* DataTypeKeyword(FieldDataType_e type) {
  const char* name = datafile::DataTypeName(type);
  return name ? name : "?";
}

}  // namespace minihost
