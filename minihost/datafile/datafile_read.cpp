// The data-file reader's records: TITLE, VARIABLES, FILETYPE, ZONE with its keys, and the
// records that are skipped. The reader maps the whole file and scans it in place.
#include <cstdio>
#include <limits>
#include <utility>

#include "minihost/datafile.h"
#include "minihost/datafile_values.h"

namespace minihost {

namespace datafile {
namespace {

// Walks the text once with the cursor p_, which all the record methods share and leave behind what
// they have read. Records go into ds_, and a zone is added there only when it is complete, so
// checks on references to earlier zones can rely on ds_.zones. A method that returns false ends
// the whole read.
class Reader : public ZoneDataReader {
 public:
  using ZoneDataReader::ZoneDataReader;
  // The pointer is kept, not owned: the object must outlive Run, and null means no progress is
  // shown.
  void ShowProgressOn(FileProgress* progress) { progress_ = progress; }

  // Leaves `out` as it was until the last record has been read, so a failed read does not hand
  // over half a data set.
  bool Run(DataSet& out) {
    // Steps over a UTF-8 byte order mark; the length test comes first so that a shorter text is
    // not read past its end.
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
    while (true) {
      SkipBlanks();
      if (p_ == end_) break;
      // Kept because reading the word moves p_, while the message should point at the start of the
      // record.
      const char* pos = p_;
      if (!IsIdentStart(*p_))
        return Fail(pos, "expected a record such as ZONE, found " + Quote(TokenAt(pos)));
      std::string word = Upper(ReadWord());
      if (word == "TITLE") {
        if (!ExpectEquals("TITLE")) return false;
        if (!ReadString(ds_.title, "the title")) return false;
      } else if (word == "VARIABLES") {
        if (!ReadVariables(pos)) return false;
      } else if (word == "FILETYPE") {
        if (!ExpectEquals("FILETYPE")) return false;
        std::string v = Upper(ReadWord());
        // The value is checked but not stored: the three kinds are read the same way.
        if (v != "FULL" && v != "GRID" && v != "SOLUTION")
          return Fail(p_, "expected FULL, GRID or SOLUTION after FILETYPE=");
      } else if (word == "ZONE") {
        if (!ReadZone(pos)) return false;
      } else if (word == "DATASETAUXDATA") {
        std::string name, value;
        if (!ReadAuxData(word, false, name, value)) return false;
        ds_.SetAuxData(name, value);
      } else if (word == "AUXDATA") {
        if (!SkipAuxData(word, false)) return false;
      } else if (word == "VARAUXDATA") {
        if (!SkipAuxData(word, true)) return false;
      } else if (word == "TEXT" || word == "GEOMETRY" || word == "CUSTOMLABELS") {
        if (!SkipRecord()) return false;
      } else {
        return Fail(pos, "expected a record such as ZONE, found " + Quote(TokenAt(pos)));
      }
    }
    // Reached by an empty file or one with only titles and the like; a ZONE without variables has
    // already failed in ReadZone.
    if (!haveVars_) return Fail(LastLinePos(), "expected a VARIABLES record");
    out = std::move(ds_);
    return true;
  }

 private:
  // ---- VARIABLES ----

  bool ReadVariables(const char* pos) {
    // The per-variable arrays of a zone are sized by the number of names, so the list may not
    // change once a zone exists. Before that, a second VARIABLES record replaces the first.
    if (!ds_.zones.empty()) return Fail(pos, "expected VARIABLES before the first ZONE");
    if (!ExpectEquals("VARIABLES")) return false;
    ds_.varNames.clear();
    haveVars_ = true;
    while (true) {
      SkipBlanks();
      if (p_ == end_) break;
      std::string name;
      if (*p_ == '"') {
        if (!ReadString(name, "a variable name")) return false;
      } else {
        // Unquoted names (which may hold brackets, as in x(m)) end the list at a record word
        // or at something that cannot start a name.
        if (IsDigit(*p_) || *p_ == '-' || *p_ == '+' || *p_ == '.' || *p_ == '(' || *p_ == ')' ||
            *p_ == '=')
          break;
        std::string w = PeekWordUpper();
        // A bare name equal to a record word cannot be told from the next record, so it ends the
        // list; such a variable has to be quoted.
        if (!w.empty() && IsRecordWord(w)) break;
        const char* s = p_;
        while (p_ < end_ && !IsBlank(*p_) && *p_ != ',' && *p_ != '"' && *p_ != '#' && *p_ != '=')
          ++p_;
        name.assign(s, p_);
        // Control characters make no name: such bytes after the list are junk, not variables.
        for (char c : name)
          if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return Fail(s, "expected a variable name, found " + Quote(name));
      }
      ds_.varNames.push_back(std::move(name));
    }
    return true;
  }

  // ---- ZONE record ----

  // [1-3,5] variable set (1-based in the file), marked in `in` (0-based).
  bool ReadVarSet(std::vector<char>& in, const std::string& key) {
    const size_t nv = ds_.varNames.size();
    // One mark per variable, cleared first, so callers can run over all variables with the same
    // index. With 6 variables, [1-3,5] gives 1 1 1 0 1 0.
    in.assign(nv, 0);
    if (!Expect('[', "'[' to open a variable set in " + key)) return false;
    while (true) {
      SkipBlanks();
      if (p_ < end_ && *p_ == ']') {
        ++p_;
        return true;
      }
      const char* pos = p_;
      int64_t first = 0, last = 0;
      const char* e = p_ < end_ ? ScanRangeInt(p_, first) : nullptr;
      if (!e) return Fail(pos, "expected a variable number or ']' in " + key);
      p_ = e;
      // A single number is treated as a range of one, so the check and the marking below serve
      // both forms.
      last = first;
      SkipLineBlanks();
      if (p_ < end_ && *p_ == '-') {
        ++p_;
        SkipLineBlanks();
        e = p_ < end_ ? ScanRangeInt(p_, last) : nullptr;
        if (!e) return Fail(p_, "expected a variable number after '-' in " + key);
        p_ = e;
      }
      // Must come before the marking, which uses v - 1 as an index without a further check. A
      // reversed range such as 3-1 is refused here too.
      if (first < 1 || last < first || last > static_cast<int64_t>(nv))
        return Fail(pos,
                    (last != first ? "variables " + std::to_string(first) + "-" +
                                         std::to_string(last) + " in " + key + " are"
                                   : "variable " + std::to_string(first) + " in " + key + " is") +
                        " outside 1.." + std::to_string(nv));
      for (int64_t v = first; v <= last; ++v) in[static_cast<size_t>(v - 1)] = 1;
    }
  }
  // Digits only (a '-' after them is a range mark, not part of the number).
  const char* ScanRangeInt(const char* p, int64_t& value) {
    const char* s = p;
    while (s < end_ && IsDigit(*s)) ++s;
    if (s == p) return nullptr;
    // A number too large for 64 bits also returns null, so the caller reports it like a missing
    // number.
    auto r = std::from_chars(p, s, value);
    if (r.ec != std::errc()) return nullptr;
    return s;
  }

  bool ReadVarLocation(ZoneHeader& h) {
    const size_t nv = ds_.varNames.size();
    if (!Expect('(', "'(' after VARLOCATION=")) return false;
    // Counts the entries of the list form only; a bracketed set does not move it.
    size_t listIndex = 0;
    while (true) {
      SkipBlanks();
      if (p_ < end_ && *p_ == ')') {
        ++p_;
        return true;
      }
      std::vector<char> set;
      if (p_ < end_ && *p_ == '[') {
        if (!ReadVarSet(set, "VARLOCATION")) return false;
        if (!ExpectEquals("the variable set in VARLOCATION")) return false;
      } else {
        // The list form: one location per variable in order.
        if (listIndex >= nv)
          return Fail(p_, "expected ')' after " + std::to_string(nv) + " locations in VARLOCATION");
        // Turns the entry into a set with a single mark, so both forms share the assignment below.
        // For (NODAL, CELLCENTERED), the first entry sets variable 0 and the second variable 1.
        set.assign(nv, 0);
        set[listIndex++] = 1;
      }
      const char* pos = p_;
      std::string loc = Upper(ReadWord());
      ValueLocation_e l;
      if (loc == "NODAL") {
        l = ValueLocation_Nodal;
      } else if (loc == "CELLCENTERED") {
        l = ValueLocation_CellCentered;
      } else {
        return Fail(pos, "expected NODAL or CELLCENTERED in VARLOCATION");
      }
      // Variables outside the set keep what they had, and a later entry overrides an earlier one.
      for (size_t v = 0; v < nv; ++v)
        if (set[v]) h.locations[v] = l;
    }
  }

  bool ReadDataTypes(ZoneHeader& h) {
    const size_t nv = ds_.varNames.size();
    if (!Expect('(', "'(' after DT=")) return false;
    size_t n = 0;
    while (true) {
      SkipBlanks();
      if (p_ < end_ && *p_ == ')') {
        ++p_;
        break;
      }
      const char* pos = p_;
      std::string t = Upper(ReadWord());
      FieldDataType_e type = FieldDataType_Invalid;
      // The spellings come from DataTypeName, which has a name for each of these six, so no null
      // is compared. A type added here needs its keyword there.
      for (FieldDataType_e c : {FieldDataType_Float, FieldDataType_Double, FieldDataType_Int32,
                                FieldDataType_Int16, FieldDataType_Byte, FieldDataType_Bit})
        if (t == DataTypeName(c)) type = c;
      if (type == FieldDataType_Invalid)
        return Fail(pos, "expected SINGLE, DOUBLE, LONGINT, SHORTINT, BYTE or BIT in DT");
      // Tested before the store, as h.types has exactly nv entries.
      if (n >= nv)
        return Fail(pos, "expected " + std::to_string(nv) + " data types in DT, found more");
      h.types[n++] = type;
    }
    // Unlike VARLOCATION, a short list is an error; p_ - 1 points the message at the closing
    // parenthesis.
    if (n != nv)
      return Fail(p_ - 1, "expected " + std::to_string(nv) + " data types in DT, found " +
                              std::to_string(n));
    return true;
  }

  bool ReadVarShareList(ZoneHeader& h) {
    const size_t nv = ds_.varNames.size();
    // The current zone is not in ds_.zones yet, so this count is also the 1-based number of the
    // previous zone. In the third zone it is 2: sources 1 and 2 are allowed, and 2 is the default.
    const int32_t zone = static_cast<int32_t>(ds_.zones.size());
    h.sharePos = p_;
    SkipBlanks();
    bool paren = p_ < end_ && *p_ == '(';
    if (paren) ++p_;
    while (true) {
      SkipBlanks();
      if (paren && p_ < end_ && *p_ == ')') {
        ++p_;
        return true;
      }
      // Without parentheses nothing marks the end, so the list stops at the first thing that does
      // not open another set.
      if (!paren && (p_ == end_ || *p_ != '[')) return true;
      std::vector<char> set;
      if (!ReadVarSet(set, "VARSHARELIST")) return false;
      SkipLineBlanks();
      int64_t source = zone;  // without "=zone" the previous zone
      const char* pos = p_;
      if (p_ < end_ && *p_ == '=') {
        ++p_;
        SkipBlanks();
        pos = p_;
        if (!ReadInteger(source, "the variable set in VARSHARELIST")) return false;
      }
      // In the first zone the default source is 0 and fails here, as there is nothing to share
      // from.
      if (source < 1 || source > zone)
        return Fail(pos, "VARSHARELIST names zone " + std::to_string(source) +
                             ", expected an earlier zone");
      // The file counts zones from 1, shareZone from 0, with -1 left for variables that are not
      // shared.
      for (size_t v = 0; v < nv; ++v)
        if (set[v]) h.shareZone[v] = static_cast<int32_t>(source - 1);
    }
  }

  // Takes a single set, with or without parentheses around it.
  bool ReadPassiveVarList(ZoneHeader& h) {
    SkipBlanks();
    bool paren = p_ < end_ && *p_ == '(';
    if (paren) ++p_;
    std::vector<char> set;
    if (!ReadVarSet(set, "PASSIVEVARLIST")) return false;
    if (paren && !Expect(')', "')' to close PASSIVEVARLIST")) return false;
    for (size_t v = 0; v < set.size(); ++v)
      if (set[v]) h.passive[v] = 1;
    return true;
  }

  // Called with p_ at the value, past the '='. Keys may come in any order, so this only stores
  // what it reads; rules that involve several keys wait for BuildZone. A repeated key replaces the
  // earlier value.
  bool ReadZoneKey(const std::string& key, const char* keyPos, ZoneHeader& h) {
    if (key == "T") return ReadZoneName(h.name);
    if (key == "ZONETYPE") {
      const char* pos = p_;
      std::string v = Upper(ReadWord());
      for (ZoneType_e t :
           {ZoneType_Ordered, ZoneType_FELineSeg, ZoneType_FETriangle, ZoneType_FEQuad,
            ZoneType_FETetra, ZoneType_FEBrick, ZoneType_FEPolygon, ZoneType_FEPolyhedron})
        if (v == ZoneTypeName(t)) {
          h.type = t;
          h.haveType = true;
          // Remembers the key's place for an error that can only be found once the whole record is
          // known.
          h.typePos = keyPos;
          return true;
        }
      return Fail(pos,
                  "expected ORDERED, FELINESEG, FETRIANGLE, FEQUADRILATERAL, FETETRAHEDRON, "
                  "FEBRICK, FEPOLYGON or FEPOLYHEDRON after ZONETYPE=");
    }
    if (key == "ET") {
      const char* pos = p_;
      std::string v = Upper(ReadWord());
      static const std::pair<const char*, ZoneType_e> kET[] = {
          {"LINESEG", ZoneType_FELineSeg},      {"TRIANGLE", ZoneType_FETriangle},
          {"QUADRILATERAL", ZoneType_FEQuad},   {"TETRAHEDRON", ZoneType_FETetra},
          {"BRICK", ZoneType_FEBrick},          {"POLYGON", ZoneType_FEPolygon},
          {"POLYHEDRON", ZoneType_FEPolyhedron}};
      for (const auto& [name, t] : kET)
        if (v == name) {
          h.type = t;
          h.haveType = true;
          // ET= implies an element zone; the flag stays set even if a later ZONETYPE=ORDERED
          // replaces the type, and BuildZone then refuses the mix.
          h.elementForm = true;
          h.typePos = keyPos;
          return true;
        }
      return Fail(pos, "expected LINESEG, TRIANGLE, QUADRILATERAL, TETRAHEDRON or BRICK after ET=");
    }
    if (key == "I") return ReadCount(h.i, key);
    if (key == "J") return ReadCount(h.j, key);
    if (key == "K") return ReadCount(h.k, key);
    if (key == "N" || key == "NODES") {
      // The short form N= marks the element form as well; NODES= leaves the flag alone and is
      // noticed through its count.
      h.elementForm = h.elementForm || key == "N";
      return ReadCount(h.nodes, key);
    }
    if (key == "E" || key == "ELEMENTS") {
      h.elementForm = h.elementForm || key == "E";
      return ReadCount(h.elems, key);
    }
    if (key == "FACES") return ReadCount(h.faces, key);
    if (key == "TOTALNUMFACENODES") return ReadCount(h.totalFaceNodes, key);
    if (key == "NUMCONNECTEDBOUNDARYFACES") return ReadCount(h.boundaryFaces, key);
    if (key == "TOTALNUMBOUNDARYCONNECTIONS") return ReadCount(h.boundaryConnections, key);
    if (key == "FACENEIGHBORCONNECTIONS") return ReadCount(h.faceNeighborConnections, key);
    if (key == "DATAPACKING" || key == "F") {
      const char* pos = p_;
      std::string v = Upper(ReadWord());
      // The FE spellings are valid after F= only; DATAPACKING=FEBLOCK is an error.
      if (v == "BLOCK" || (key == "F" && v == "FEBLOCK")) {
        h.packing = Packing::Block;
      } else if (v == "POINT" || (key == "F" && v == "FEPOINT")) {
        h.packing = Packing::Point;
      } else {
        return Fail(pos, key == "F" ? "expected POINT, BLOCK, FEPOINT or FEBLOCK after F="
                                    : "expected BLOCK or POINT after DATAPACKING=");
      }
      if (v == "FEBLOCK" || v == "FEPOINT") h.elementForm = true;
      return true;
    }
    if (key == "STRANDID") {
      int64_t s;
      const char* pos = p_;
      if (!ReadInteger(s, key)) return false;
      // Read as 64 bits first, so a number beyond 32 bits is reported instead of being cut down by
      // the cast.
      if (s < std::numeric_limits<int32_t>::min() || s > std::numeric_limits<int32_t>::max())
        return Fail(pos, "STRANDID " + std::to_string(s) + " is out of range");
      h.strand = static_cast<int32_t>(s);
      return true;
    }
    if (key == "SOLUTIONTIME") return ReadReal(h.solutionTime, key);
    if (key == "VARLOCATION") return ReadVarLocation(h);
    if (key == "DT") return ReadDataTypes(h);
    if (key == "VARSHARELIST") return ReadVarShareList(h);
    if (key == "PASSIVEVARLIST") return ReadPassiveVarList(h);
    if (key == "CONNECTIVITYSHAREZONE") {
      h.connSharePos = p_;
      // Stays 1-based as in the file, unlike shareZone; BuildZone subtracts the 1.
      return ReadInteger(h.connShareZone, key);
    }
    return SkipValue(key);  // C, D, NV, PARENTZONE, FACENEIGHBORMODE, ...
  }

  // Reads one zone in a fixed order: defaults, keys, auxiliary data, checks, values. BuildZone has
  // to precede ReadZoneData, which is given the type and dimensions it sets.
  bool ReadZone(const char* zonePos) {
    if (!haveVars_) return Fail(zonePos, "expected a VARIABLES record before the first ZONE");
    const size_t nv = ds_.varNames.size();
    const int32_t zi = static_cast<int32_t>(ds_.zones.size());
    ZoneHeader h;
    h.pos = zonePos;
    char defName[32];
    // The name used when the record has no T=: the first zone becomes "ZONE 001".
    std::snprintf(defName, sizeof defName, "ZONE %03d", zi + 1);
    h.name = defName;
    // Defaults for variables that no key mentions: nodal, double, not shared, not passive. The key
    // methods index these arrays without checking, so they must have nv entries before the first
    // key is read.
    h.locations.assign(nv, ValueLocation_Nodal);
    h.types.assign(nv, FieldDataType_Double);
    h.shareZone.assign(nv, -1);
    h.passive.assign(nv, 0);

    // Keys: a word followed by '='. The record ends where something else starts.
    while (true) {
      SkipBlanks();
      const char* save = p_;
      if (p_ == end_ || !IsIdentStart(*p_)) break;
      std::string key = Upper(ReadWord());
      SkipLineBlanks();
      // A word without '=' is no key but the start of something else, such as the next record.
      // Going back to `save` lets that be read from its beginning.
      if (p_ == end_ || *p_ != '=') {
        p_ = save;
        break;
      }
      ++p_;
      SkipBlanks();
      if (!ReadZoneKey(key, save, h)) return false;
    }
    // Auxiliary data between the record and its values.
    while (true) {
      SkipBlanks();
      std::string w = PeekWordUpper();
      if (w != "AUXDATA") break;
      ReadWord();
      if (!SkipAuxData(w, false)) return false;
    }
    // Stops a small file from asking for huge numbers of fields. For 1000 bytes the limit is 4 *
    // 1000 + 65536 = 69536, so with 100 variables zone 695 still passes and zone 696 is refused.
    if (static_cast<uint64_t>(zi + 1) * nv > 4 * static_cast<uint64_t>(end_ - begin_) + kFieldSlack)
      return Fail(zonePos, ZoneLabel() +
                               ": more zones times variables than a file of this size "
                               "can describe");
    Zone zone;
    if (!BuildZone(h, zone)) return false;
    if (!ReadZoneData(h, zone)) return false;
    // Added only now, so that while the zone was read its share references could reach earlier
    // zones but not itself.
    ds_.zones.push_back(std::move(zone));
    // The face neighbour numbers follow the values and are not kept; they are passed over so that
    // the loop in Run finds the next record.
    if (h.faceNeighborConnections > 0) SkipNumbers();
    return true;
  }

  // Checks the record and sets the zone's type, dimensions, name, strand and time.
  bool BuildZone(ZoneHeader& h, Zone& zone) {
    // A zone counts as an element zone by its type, by a short-form key or by a node or element
    // count alone. Counts below 0 mean not given, so NODES=0 still counts.
    const bool element =
        (h.haveType && h.type != ZoneType_Ordered) || h.elementForm || h.nodes >= 0 || h.elems >= 0;
    if (element && !h.haveType)
      return Fail(h.pos, "expected ZONETYPE= or ET= in the ZONE record of " + ZoneLabel());
    // An explicit ORDERED contradicts any sign of elements; without this test the zone would be
    // taken as an element zone of ordered type.
    if (h.haveType && h.type == ZoneType_Ordered && (h.nodes >= 0 || h.elems >= 0 || h.elementForm))
      return Fail(h.typePos,
                  "an ORDERED zone takes I, J and K, not nodes and elements (" + ZoneLabel() + ")");
    zone.name = h.name;
    zone.strand = h.strand;
    zone.solutionTime = h.solutionTime;
    zone.type = element ? h.type : ZoneType_Ordered;
    if (element) {
      if (h.nodes < 0)
        return Fail(h.pos, "expected NODES= (or N=) in the ZONE record of " + ZoneLabel());
      if (h.elems < 0)
        return Fail(h.pos, "expected ELEMENTS= (or E=) in the ZONE record of " + ZoneLabel());
      // The three dimensions are reused for element zones: nodes, elements, and then faces for
      // face-based types or corners per element for the others.
      zone.iMax = h.nodes;
      zone.jMax = h.elems;
      if (IsFaceBased(zone.type)) {
        const bool poly = zone.type == ZoneType_FEPolyhedron;
        // The face counts may be missing when the connectivity is shared, since they then come
        // from the source zone.
        if (h.faces < 0 && h.connShareZone < 0)
          return Fail(h.pos, std::string("expected FACES= for the ") + ZoneTypeName(zone.type) +
                                 " " + ZoneLabel());
        if (poly && h.totalFaceNodes < 0 && h.connShareZone < 0)
          return Fail(h.pos, "expected TOTALNUMFACENODES= for the FEPOLYHEDRON " + ZoneLabel());
        // A polygon's face is an edge with two nodes, so the total follows from FACES: 12 faces
        // give 24. A total stated in the file must agree, and the doubling is checked for
        // overflow.
        if (!poly && h.faces >= 0) {
          int64_t twice = 0;
          if (__builtin_mul_overflow(h.faces, int64_t{2}, &twice))
            return Fail(h.pos, "FACES is too large in " + ZoneLabel());
          if (h.totalFaceNodes >= 0 && h.totalFaceNodes != twice)
            return Fail(h.pos, "TOTALNUMFACENODES of the FEPOLYGON " + ZoneLabel() +
                                   " must be twice FACES");
          h.totalFaceNodes = twice;
        }
        if (h.packing == Packing::Point)
          return Fail(h.pos, std::string(ZoneTypeName(zone.type)) +
                                 " zones need DATAPACKING=BLOCK (" + ZoneLabel() + ")");
        // Can still be negative here if FACES was left out; the shared zone's count replaces it
        // below.
        zone.kMax = h.faces;
      } else {
        zone.kMax = CornersPerElem(zone.type);
      }
    } else {
      zone.iMax = h.i;
      zone.jMax = h.j;
      zone.kMax = h.k;
      // Only the overflow test needs the products, which are then dropped. Dimensions below 1
      // count as 1, so that a 0 cannot hide an overflow of the other two.
      int64_t ij = 0, ijk = 0;
      if (__builtin_mul_overflow(std::max<int64_t>(h.i, 1), std::max<int64_t>(h.j, 1), &ij) ||
          __builtin_mul_overflow(ij, std::max<int64_t>(h.k, 1), &ijk))
        return Fail(h.pos, "I*J*K is too large in " + ZoneLabel());
    }
    // Settled before the next test, so a record that names no packing is held to the rules for
    // POINT.
    if (h.packing == Packing::Unset) h.packing = Packing::Point;
    // POINT lists the variables together node by node, which leaves no place for one value per
    // cell. Shared variables are exempt, as their values come from another zone.
    if (h.packing == Packing::Point)
      for (size_t v = 0; v < h.locations.size(); ++v)
        if (h.locations[v] == ValueLocation_CellCentered && h.shareZone[v] < 0)
          return Fail(h.pos, "cell-centred variable " + Quote(ds_.varNames[v]) +
                                 " needs DATAPACKING=BLOCK (" + ZoneLabel() + ")");
    if (h.connShareZone >= 0) {
      const int64_t nz = static_cast<int64_t>(ds_.zones.size());
      if (!element)
        return Fail(h.connSharePos,
                    "CONNECTIVITYSHAREZONE needs an element zone (" + ZoneLabel() + ")");
      // Has to come before the lookup below, which uses the number as an index; 0 is refused here
      // as well.
      if (h.connShareZone < 1 || h.connShareZone > nz)
        return Fail(h.connSharePos, "CONNECTIVITYSHAREZONE names zone " +
                                        std::to_string(h.connShareZone) +
                                        ", expected an earlier zone");
      const Zone& src = ds_.zones[static_cast<size_t>(h.connShareZone - 1)];
      // Shared connectivity refers to nodes and elements by number, so it fits only a zone of the
      // same type and counts. The source must also have connectivity of its own to share.
      if (src.type != zone.type || src.iMax != zone.iMax || src.jMax != zone.jMax || !src.conn)
        return Fail(h.connSharePos, "CONNECTIVITYSHAREZONE=" + std::to_string(h.connShareZone) +
                                        ": that zone has another element type or other node and "
                                        "element counts than " +
                                        ZoneLabel());
      // FACES is optional with sharing, but if given it must match the source.
      if (IsFaceBased(zone.type) && h.faces >= 0 && h.faces != src.kMax)
        return Fail(h.connSharePos, "CONNECTIVITYSHAREZONE=" + std::to_string(h.connShareZone) +
                                        ": that zone has another number of faces than " +
                                        ZoneLabel());
      // Fills in the face count for face-based zones; for the others the value is the same,
      // because the types are equal.
      zone.kMax = src.kMax;
    }
    return true;
  }

  // Set as soon as the record is seen, even if its list turns out empty, so it tells a missing
  // record from an empty one.
  bool haveVars_ = false;
  // Fields of all zones, each an allocation even when empty: bounded by the file size.
  static constexpr uint64_t kFieldSlack = uint64_t{1} << 16;
};

}  // namespace
}  // namespace datafile

namespace {
// Shared by both entry points; on failure only `error` is set and `out` keeps its old content.
bool Read(const char* text, std::size_t size, const std::string& fileName, DataSet& out,
          std::string& error, FileProgress* progress) {
  datafile::Reader reader(text, size, fileName);
  reader.ShowProgressOn(progress);
  if (!reader.Run(out)) {
    error = reader.error;
    return false;
  }
  return true;
}
}  // namespace

bool ReadDataText(const char* text, std::size_t size, const std::string& fileName, DataSet& out,
                  std::string& error) {
  // Text already in memory is read without a progress display.
  return Read(text, size, fileName, out, error, nullptr);
}

bool ReadDataFile(const std::string& path, DataSet& out, std::string& error) {
  // Declared before the progress and kept to the end of the function, because the reader scans the
  // mapped bytes in place.
  datafile::MappedFile file;
  if (!file.Open(path, error)) return false;
  FileProgress progress("Reading", path, file.size());
  return Read(file.data(), file.size(), path, out, error, &progress);
}

}  // namespace minihost
