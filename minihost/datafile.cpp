// Reader and writer of the host's ASCII data format.
//
// The reader maps the whole file and scans it in place: a small keyword lexer for the records
// and a hand-written number scanner for the value blocks (std::from_chars, with the Fortran
// forms and a leading '+' handled here). Line numbers are only counted when a message needs
// one. Every count read from a record is checked against the bytes left in the file before
// anything is allocated for it: each value takes at least one character and one separator.
#include "minihost/datafile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "minihost/message_text.h"
#include "platform/files.h"
#include "platform/mapped_file.h"

namespace minihost {

namespace {

// ---- Names of the format's enumerations -----------------------------------------------------

const char* ZoneTypeName(ZoneType_e type) {
  // The reader compares ZONETYPE words with these strings and the writer emits them, so changing
  // one changes both directions. Null marks a value without a keyword; Writer::Check relies on it
  // to refuse the zone before WriteZone appends the name to a string.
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
    default:
      return nullptr;
  }
}

// Serves both directions: ReadDataTypes compares an upper-cased DT word with each name, and
// WriteZone writes it. Null means no keyword exists, which Writer::Check reports before the name
// is used.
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

// These zones describe their elements through faces, each with a left and a right element, instead
// of a corner list per element. Their kMax holds the number of faces, where other element zones
// keep the corners per element.
bool IsFaceBased(ZoneType_e type) {
  return type == ZoneType_FEPolygon || type == ZoneType_FEPolyhedron;
}

// Values a field has in the file: one per node, or one per element (cell).
// An ordered zone with a dimension of 0 has no nodes and so no cells.
int64_t ValuesInFile(const Zone& zone, ValueLocation_e location) {
  if (location != ValueLocation_CellCentered) return zone.NumNodes();
  if (!zone.IsFiniteElement() && zone.NumNodes() == 0) return 0;
  return zone.NumElems();
}

// Cell-centred fields of ordered zones are kept on the node grid (cell i,j,k at the index of
// node i,j,k; the last layer in each direction unused), while the file lists only the cells.
bool IsCellGrid(const Zone& zone, ValueLocation_e location) {
  // When the grid size and the cell count agree, no spreading is needed and the values move
  // straight between the file and the store, so this returns false for that case too.
  return location == ValueLocation_CellCentered && !zone.IsFiniteElement() &&
         zone.FieldSize(location) != ValuesInFile(zone, location);
}

// Calls f(c, g) for every cell: c its place in the file's list, g its index on the node grid.
template <typename F>
void ForEachGridCell(const Zone& zone, F f) {
  // Returning early for an empty zone matters because the lines below raise each dimension to at
  // least 1 and would otherwise visit one cell that does not exist.
  if (ValuesInFile(zone, ValueLocation_CellCentered) <= 0) return;
  const int64_t ni = std::max<int64_t>(zone.iMax, 1), nj = std::max<int64_t>(zone.jMax, 1);
  const int64_t nk = std::max<int64_t>(zone.kMax, 1);
  // A dimension of 1 still counts as one layer of cells, or a flat zone would have none. With I=4,
  // J=3, K=1 there are 3*2*1 = 6 cells; cell 3 is i=0, j=1 and lands at grid index 4, cell 5 is
  // i=2, j=1 and lands at 6. Grid indices 3, 7 and 8 to 11 are not visited.
  const int64_t ci = ni > 1 ? ni - 1 : 1, cj = nj > 1 ? nj - 1 : 1, ck = nk > 1 ? nk - 1 : 1;
  size_t c = 0;
  for (int64_t k = 0; k < ck; ++k)
    for (int64_t j = 0; j < cj; ++j)
      for (int64_t i = 0; i < ci; ++i) f(c++, static_cast<size_t>(i + ni * (j + nj * k)));
}

// ---- Character classes ---------------------------------------------------------------------

inline bool IsBlank(char c) {
  // Line ends count as blanks, so a record or a list of values may run over as many lines as it
  // likes.
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
inline bool IsValueSep(char c) {
  // A comma is equal to a blank and runs of separators are skipped together, so "1,,2" holds two
  // values, not three with an empty one between.
  return IsBlank(c) || c == ',';
}
inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
inline bool IsAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool IsIdentStart(char c) {
  return IsAlpha(c) || c == '_';
}
inline bool IsIdentChar(char c) {
  return IsIdentStart(c) || IsDigit(c);
}
inline char ToUpper(char c) {
  // Plain ASCII arithmetic, independent of the locale; bytes above 127 pass unchanged.
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = ToUpper(c);
  return u;
}

// Words that begin a record; a list of unquoted variable names and skipped records end at one.
bool IsRecordWord(const std::string& upper) {
  // Expects an upper-cased word. The list must agree with the branches of Reader::Run: a word
  // listed here without a branch there would end a list of names and then be refused as a record.
  static const char* const kWords[] = {"TITLE",      "VARIABLES",   "FILETYPE", "ZONE",
                                       "TEXT",       "GEOMETRY",    "AUXDATA",  "DATASETAUXDATA",
                                       "VARAUXDATA", "CUSTOMLABELS"};
  for (const char* w : kWords)
    if (upper == w) return true;
  return false;
}

std::string Quote(std::string_view s) {
  return QuotedForMessage(s, '"');
}

// ---- Numbers -------------------------------------------------------------------------------

// Parses a number token that std::from_chars does not take whole: Fortran exponents
// (1.5D+03, 1.5d3, 1.5+003 and 1.5-003 as written when the exponent has three digits), or a
// value out of the range of a double. [p, end) is the token.
bool ParseUnusualNumber(const char* p, const char* end, double& value) {
  // Copies the token into a buffer in a form that from_chars accepts. "1.5D+03" becomes "1.5e+03";
  // in "1.5-003" the sign follows a digit with no exponent seen yet, so an 'e' is put before it
  // and the result is 0.0015. A sign at the very start is the sign of the number and is copied as
  // it is.
  char buf[80];
  size_t n = 0;
  bool exponent = false;
  for (const char* q = p; q < end; ++q) {
    // One input character can add two to the buffer, and the terminating zero needs a place after
    // the last one, hence the margin of two.
    if (n + 2 >= sizeof(buf)) return false;
    char c = *q;
    if (c == 'd' || c == 'D' || c == 'e' || c == 'E' || c == 'q' || c == 'Q') {
      // A second exponent letter makes the token invalid; without this test "1e2e3" would go on to
      // the parser with both.
      if (exponent) return false;
      exponent = true;
      c = 'e';
    } else if ((c == '+' || c == '-') && q > p && !exponent && (IsDigit(q[-1]) || q[-1] == '.')) {
      buf[n++] = 'e';
      exponent = true;
    }
    buf[n++] = c;
  }
  buf[n] = '\0';
  const char* s = buf;
  if (*s == '+') ++s;
  const char* stop = buf + n;
  auto r = std::from_chars(s, stop, value);
  // The whole token must be consumed, so a number with trailing junk is refused. Out of range is
  // let through here because the pattern itself was valid; "1e999" then becomes infinity and
  // "1e-999" becomes zero below.
  if (r.ptr != stop || (r.ec != std::errc() && r.ec != std::errc::result_out_of_range))
    return false;
  if (r.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone out of range; strtod gives the rounded result
    // (zero for underflow, infinity for overflow).
    char* e = nullptr;
    value = std::strtod(s, &e);
    if (e != stop) return false;
  }
  return true;
}

// True at the end of a number token: the end of the text, a separator or a comment.
inline bool AtTokenEnd(const char* p, const char* end) {
  return p == end || IsValueSep(*p) || *p == '#';
}

// End of the token that starts at p.
inline const char* TokenEnd(const char* p, const char* end) {
  while (!AtTokenEnd(p, end)) ++p;
  return p;
}

// Where std::from_chars should start on the number token at p: after a leading '+', which it
// does not take. Null for a '+' alone or before another sign.
inline const char* SkipPlus(const char* p, const char* end) {
  // from_chars accepts a '-', so simply dropping the plus would let "+-5" pass as -5. The
  // character at p is read at once, so callers must make sure that p is before end.
  if (*p != '+') return p;
  ++p;
  return p == end || *p == '-' || *p == '+' ? nullptr : p;
}

// Scans one number at p (no leading separator). Returns the position after it, or null when
// the token there is not a number.
inline const char* ScanDouble(const char* p, const char* end, double& value) {
  // The fast path takes nearly ordinary numbers in one call. The token-end test is what makes it
  // correct: on "1.5D+03" from_chars stops at the 'D' with 1.5, and without the test that wrong
  // value would be returned.
  const char* s = SkipPlus(p, end);
  if (!s) return nullptr;
  auto r = std::from_chars(s, end, value);
  if (r.ec == std::errc() && AtTokenEnd(r.ptr, end)) return r.ptr;
  const char* t = TokenEnd(p, end);
  // Tokens that reach the slow path are limited to 64 characters. A longer one that from_chars
  // takes whole has already been accepted above, so many digits alone do not make a number
  // invalid.
  if (t - p > 64 || !ParseUnusualNumber(p, t, value)) return nullptr;
  return t;
}

// Scans one whole number at p; also takes a float form that holds a whole value (1.0, 1E+00).
inline const char* ScanInt(const char* p, const char* end, int64_t& value) {
  const char* s = SkipPlus(p, end);
  if (!s) return nullptr;
  auto r = std::from_chars(s, end, value);
  if (r.ec == std::errc() && AtTokenEnd(r.ptr, end)) return r.ptr;
  double d = 0;
  const char* t = ScanDouble(p, end, d);
  // "1.0" stops from_chars at the dot, so it arrives here as a double and is taken as 1. The
  // comparison is written negated so that NaN, which equals nothing, is refused; infinity fails
  // the size test. The limit lies just under 2^53, up to which a double holds whole numbers
  // exactly, so the cast below is exact and in range.
  if (!t || !(d == std::floor(d)) || std::fabs(d) > 9.0e15) return nullptr;
  value = static_cast<int64_t>(d);
  return t;
}

// Skips blanks, commas and comments between values.
inline const char* SkipValueSeps(const char* p, const char* end) {
  while (p < end) {
    char c = *p;
    if (IsValueSep(c)) {
      ++p;
    } else if (c == '#') {
      // A comment runs to the end of its line, or to the end of the text when no newline follows.
      const void* nl = std::memchr(p, '\n', static_cast<size_t>(end - p));
      p = nl ? static_cast<const char*>(nl) + 1 : end;
    } else {
      break;
    }
  }
  return p;
}

// ---- Reader --------------------------------------------------------------------------------

enum class Packing { Unset, Point, Block };

// What one ZONE record says, before the zone is built.
struct ZoneHeader {
  const char* pos = nullptr;  // the word ZONE, for messages about the record as a whole
  std::string name;
  bool haveType = false;
  ZoneType_e type = ZoneType_Ordered;
  bool elementForm = false;  // N=, E=, ET= or F=FE... seen
  const char* typePos = nullptr;
  // Omitted dimensions count as 1, so an ordered zone that gives just I= is a line of points.
  int64_t i = 1, j = 1, k = 1;
  // -1 means that the key was not given, which BuildZone must tell apart from an explicit 0: an
  // element zone with NODES=0 is accepted, one without NODES is an error.
  int64_t nodes = -1, elems = -1, faces = -1, totalFaceNodes = -1;
  int64_t boundaryFaces = 0, boundaryConnections = 0, faceNeighborConnections = 0;
  Packing packing = Packing::Unset;
  int32_t strand = 0;
  double solutionTime = 0.0;
  // This list and the three other per-variable lists below are sized to the number of variables by
  // ReadZone before any key is read, so the key readers may index them without a check.
  std::vector<ValueLocation_e> locations;
  std::vector<FieldDataType_e> types;
  std::vector<int32_t> shareZone;  // 0-based source zone per variable, -1 when not shared
  std::vector<char> passive;
  const char* sharePos = nullptr;
  // A 0 in the file counts as given and then fails the range check in BuildZone.
  int64_t connShareZone = -1;  // 1-based as in the file
  const char* connSharePos = nullptr;
};

// Reads the text in one forward pass. The cursor p_ is shared by all methods: each starts where
// the last one stopped and leaves it after what it consumed. A false result means that the error
// is set and the whole read is given up, so callers just return it. The data set grows in ds_ and
// is moved to the caller at the very end, so a failed read leaves the caller's object unchanged.
// The text must outlive the reader, and an object is good for one Run.
class Reader {
 public:
  Reader(const char* data, size_t size, std::string fileName)
      : begin_(data), p_(data), end_(data + size), file_(std::move(fileName)) {}

  bool Run(DataSet& out) {
    // Steps over a UTF-8 byte order mark, whose bytes cannot start a record word and would make
    // the first record fail.
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
    // Each branch has to consume its record completely, because the next round expects a record
    // word. Values left over from a zone that holds more than its header says therefore end in the
    // error below.
    while (true) {
      SkipBlanks();
      if (p_ == end_) break;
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
        // The word is checked but not kept; the three kinds of file are read in the same way.
        std::string v = Upper(ReadWord());
        if (v != "FULL" && v != "GRID" && v != "SOLUTION")
          return Fail(p_, "expected FULL, GRID or SOLUTION after FILETYPE=");
      } else if (word == "ZONE") {
        if (!ReadZone(pos)) return false;
      } else if (word == "AUXDATA" || word == "DATASETAUXDATA") {
        if (!SkipAuxData(word, false)) return false;
      } else if (word == "VARAUXDATA") {
        if (!SkipAuxData(word, true)) return false;
      } else if (word == "TEXT" || word == "GEOMETRY" || word == "CUSTOMLABELS") {
        if (!SkipRecord()) return false;
      } else {
        return Fail(pos, "expected a record such as ZONE, found " + Quote(TokenAt(pos)));
      }
    }
    // Required even when the file has no zones, so an empty file is an error and not an empty data
    // set.
    if (!haveVars_) return Fail(LastLinePos(), "expected a VARIABLES record");
    out = std::move(ds_);
    return true;
  }

  std::string error;

 private:
  // ---- Positions and messages ----

  int64_t LineOf(const char* pos) const {
    return 1 + std::count(begin_, std::min(pos, end_), '\n');
  }
  // A message at the end of the file points at its last line.
  bool Fail(const char* pos, const std::string& what) {
    // The message is stored here and the result is false in every case, which lets callers write
    // "return Fail(...)". Positions at or past the end are moved back first, so that the line
    // number names a line that exists.
    if (pos >= end_) pos = LastLinePos();
    error = file_ + ":" + std::to_string(LineOf(pos)) + ": " + what;
    return false;
  }
  const char* LastLinePos() const {
    const char* e = end_;
    if (e > begin_ && e[-1] == '\n') --e;
    return e;
  }
  std::string TokenAt(const char* pos) const {
    // Cut at 32 characters, so that a binary or very long token does not flood the message.
    const char* e = pos;
    while (e < end_ && !IsValueSep(*e) && e - pos < 32) ++e;
    return std::string(pos, e);
  }
  // The zone being read is appended to ds_ when it is complete, so the current size plus one is
  // its number in the file.
  std::string ZoneLabel() const { return "zone " + std::to_string(ds_.zones.size() + 1); }
  size_t Remaining() const { return static_cast<size_t>(end_ - p_); }
  // True when `count` separated values could still follow (each takes at least two bytes,
  // the last one at least one).
  bool RoomFor(int64_t count) const {
    // With 5 bytes left, as in "1 2 3", (5 + 1) / 2 = 3 values can follow and a count of 4 is
    // refused. The comparison is made by dividing the bytes rather than doubling the count, which
    // could overflow.
    return count <= 0 || static_cast<uint64_t>(count) <= (Remaining() + 1) / 2;
  }

  // ---- Record lexer ----

  void SkipBlanks() { p_ = SkipValueSeps(p_, end_); }
  // Blanks only within the current line and no commas (between a key and its '=').
  void SkipLineBlanks() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\r')) ++p_;
  }
  // The view points into the text and may be empty. An empty word equals no keyword, so callers
  // reach their own "expected ..." message without a separate test.
  std::string_view ReadWord() {
    const char* s = p_;
    while (p_ < end_ && IsIdentChar(*p_)) ++p_;
    return std::string_view(s, static_cast<size_t>(p_ - s));
  }
  // The next word without consuming it ("" when no word starts here).
  std::string PeekWordUpper() {
    // The cursor is put back, so the answer can be used to decide whether the word belongs to the
    // current record or starts the next one.
    const char* save = p_;
    std::string w = IsIdentStart(p_ < end_ ? *p_ : '\0') ? Upper(ReadWord()) : std::string();
    p_ = save;
    return w;
  }
  bool ExpectEquals(const std::string& key) {
    SkipBlanks();
    if (p_ < end_ && *p_ == '=') {
      ++p_;
      // Blanks are skipped after the sign too, so a value may begin on the next line, and callers
      // that look at *p_ afterwards see the value itself. They must still test for the end of the
      // text.
      SkipBlanks();
      return true;
    }
    return Fail(p_, "expected '=' after " + key);
  }
  bool Expect(char c, const std::string& what) {
    SkipBlanks();
    if (p_ < end_ && *p_ == c) {
      ++p_;
      return true;
    }
    return Fail(p_, "expected " + what);
  }
  // A quoted string ("..." with \" and \\ escapes) or an unquoted word up to a separator.
  bool ReadString(std::string& out, const std::string& what) {
    SkipBlanks();
    out.clear();
    if (p_ < end_ && *p_ == '"') {
      // The opening quote is remembered because an unclosed string is noticed at the end of the
      // file, and the message should point to where it began.
      const char* open = p_++;
      while (p_ < end_ && *p_ != '"') {
        // Only a backslash before a quote or another backslash is dropped; any other stays, so
        // "C:\data" keeps its backslash. This undoes what Escaped does when writing.
        if (*p_ == '\\' && p_ + 1 < end_ && (p_[1] == '"' || p_[1] == '\\')) ++p_;
        out.push_back(*p_++);
      }
      if (p_ == end_) return Fail(open, "expected a closing quote after " + what);
      ++p_;
      return true;
    }
    const char* s = p_;
    // An unquoted word also stops at '=', parentheses, a quote and a comment, so that it does not
    // swallow the syntax of the record around it.
    while (p_ < end_ && !IsBlank(*p_) && *p_ != ',' && *p_ != '=' && *p_ != '(' && *p_ != ')' &&
           *p_ != '"' && *p_ != '#')
      ++p_;
    if (p_ == s) return Fail(p_, "expected " + what);
    out.assign(s, p_);
    return true;
  }
  bool SkipString(const std::string& what) {
    std::string ignored;
    return ReadString(ignored, what);
  }
  // End of a number in a record, which may be followed by ')', ']' or '='.
  const char* RecordTokenEnd() const {
    // The number scanners treat the end they are given as the end of the token. Passing this
    // position lets "3)" be read as 3; with the end of the file instead, the ')' would make the
    // token invalid.
    const char* e = p_;
    while (e < end_ && !IsValueSep(*e) && *e != '#' && *e != ')' && *e != ']' && *e != '=' &&
           *e != '(' && *e != '[')
      ++e;
    return e;
  }
  // T=: quoted, or unquoted up to a comma, the end of the line or the next KEY=, so that
  // "T=Step 1, I=3" names the zone "Step 1".
  bool ReadZoneName(std::string& out) {
    SkipLineBlanks();
    if (p_ < end_ && *p_ == '"') return ReadString(out, "a zone name after T=");
    const char* s = p_;
    const char* e = p_;
    while (p_ < end_ && *p_ != ',' && *p_ != '\n' && *p_ != '#' && *p_ != '"' && *p_ != '=') {
      // At a blank the scan looks ahead: if a word and '=' follow, the name ends here, otherwise
      // the blank is part of it. In "Step 1 I=3" the blank before 1 is kept because a digit starts
      // no key, and the one before "I=" ends the name as "Step 1". The mark e moves just after
      // non-blank characters, so trailing blanks are left out.
      if (*p_ == ' ' || *p_ == '\t' || *p_ == '\r') {
        const char* q = p_;
        while (q < end_ && (*q == ' ' || *q == '\t' || *q == '\r')) ++q;
        const char* w = q;
        while (w < end_ && IsIdentChar(*w)) ++w;
        while (w < end_ && (*w == ' ' || *w == '\t')) ++w;
        if (q < end_ && IsIdentStart(*q) && w < end_ && *w == '=') break;
        p_ = q;
        continue;
      }
      ++p_;
      e = p_;
    }
    if (e == s) return Fail(s, "expected a zone name after T=");
    out.assign(s, e);
    return true;
  }
  bool ReadInteger(int64_t& value, const std::string& key) {
    SkipBlanks();
    const char* pos = p_;
    // The scanners read the character at p_ at once, so the end of the text is tested first and
    // gives the same message as a bad number.
    const char* e = p_ < end_ ? ScanInt(p_, RecordTokenEnd(), value) : nullptr;
    if (!e) return Fail(pos, "expected a whole number after " + key + "=");
    p_ = e;
    return true;
  }
  bool ReadCount(int64_t& value, const std::string& key) {
    const char* pos = p_;
    if (!ReadInteger(value, key)) return false;
    // Refusing negative counts also keeps -1 free as the mark for an absent key in ZoneHeader.
    if (value < 0) return Fail(pos, "expected a count of 0 or more after " + key + "=");
    return true;
  }
  bool ReadReal(double& value, const std::string& key) {
    SkipBlanks();
    const char* pos = p_;
    const char* e = p_ < end_ ? ScanDouble(p_, RecordTokenEnd(), value) : nullptr;
    if (!e) return Fail(pos, "expected a number after " + key + "=");
    p_ = e;
    return true;
  }
  // Skips a value of a key this reader does not use: a parenthesised group, a quoted string
  // or a single token.
  bool SkipValue(const std::string& key) {
    SkipBlanks();
    if (p_ < end_ && *p_ == '(') {
      const char* open = p_;
      int depth = 0;
      while (p_ < end_) {
        char c = *p_;
        // Strings are consumed whole, so a parenthesis inside quotes does not change the depth.
        if (c == '"') {
          if (!SkipString("a string")) return false;
          continue;
        }
        ++p_;
        if (c == '(') ++depth;
        // Returns at the parenthesis that matches the first one: "((1,2),(3))" runs through depths
        // 1, 2, 1, 2, 1 and 0.
        if (c == ')' && --depth == 0) return true;
      }
      return Fail(open, "expected ')' to close the value of " + key);
    }
    return SkipString("a value after " + key + "=");
  }
  // NAME = "value" (VARAUXDATA: variable number first).
  bool SkipAuxData(const std::string& word, bool withVar) {
    SkipBlanks();
    if (withVar) {
      int64_t v;
      if (!ReadInteger(v, word + " variable")) return false;
      SkipBlanks();
    }
    if (p_ == end_ || !IsIdentStart(*p_)) return Fail(p_, "expected a name after " + word);
    // Names may be qualified with dots, as the host's own "Common.Time".
    while (p_ < end_ && (IsIdentChar(*p_) || *p_ == '.')) ++p_;
    if (!ExpectEquals(word + " name")) return false;
    return SkipString("a value for " + word);
  }
  // Skips a record this reader does not use (TEXT, GEOMETRY with its points, CUSTOMLABELS):
  // everything up to the next line that starts with a record word.
  bool SkipRecord() {
    while (p_ < end_) {
      char c = *p_;
      // Strings are skipped as a unit, so a line inside a quoted text that happens to start with
      // ZONE is not taken for a new record.
      if (c == '"') {
        if (!SkipString("a string")) return false;
        continue;
      }
      ++p_;
      if (c == '\n') {
        const char* line = p_;
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t')) ++p_;
        std::string w = PeekWordUpper();
        // Success leaves p_ on the record word itself, where Run reads it next. If the word is
        // something else the cursor returns to the start of the line, so that a string or newline
        // there is still handled by this loop.
        if (!w.empty() && IsRecordWord(w)) return true;
        p_ = line;
      }
    }
    return true;
  }
  // Skips numbers up to the next record (face-neighbour lists, which this reader drops).
  void SkipNumbers() {
    while (true) {
      p_ = SkipValueSeps(p_, end_);
      if (p_ == end_ || IsIdentStart(*p_)) {
        // A word that begins no record is stepped over like a number. The loop stops with p_ on
        // the record word or at the end, and either is what Run expects.
        if (p_ == end_ || IsRecordWord(PeekWordUpper())) return;
      }
      p_ = TokenEnd(p_, end_);
    }
  }

  // ---- VARIABLES ----

  bool ReadVariables(const char* pos) {
    // Each zone holds one field per name, so the list must not change once a zone exists. A second
    // record before the first zone is allowed and replaces the names of the first.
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
        // As a result an unquoted variable cannot be called, say, Text or Zone in any letter case;
        // such a name has to be quoted in the file.
        std::string w = PeekWordUpper();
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
    // The flags are reset to the number of variables, so callers can walk them alongside the
    // header's lists. Setting a flag twice is harmless: [1-3,2] equals [1-3]. An empty set [] is
    // accepted and marks nothing.
    const size_t nv = ds_.varNames.size();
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
      last = first;
      SkipLineBlanks();
      if (p_ < end_ && *p_ == '-') {
        ++p_;
        SkipLineBlanks();
        e = p_ < end_ ? ScanRangeInt(p_, last) : nullptr;
        if (!e) return Fail(p_, "expected a variable number after '-' in " + key);
        p_ = e;
      }
      // Must precede the loop that sets the flags: it guarantees that both ends lie within the
      // vector. With 3 variables, [2-5] is refused, and so is the reversed range [3-1].
      if (first < 1 || last < first || last > static_cast<int64_t>(nv))
        return Fail(pos,
                    (last != first ? "variables " + std::to_string(first) + "-" +
                                         std::to_string(last) + " in " + key + " are"
                                   : "variable " + std::to_string(first) + " in " + key + " is") +
                        " outside 1.." + std::to_string(nv));
      // [1-3,5] sets flags 0, 1 and 2 in the first round and flag 4 in the second.
      for (int64_t v = first; v <= last; ++v) in[static_cast<size_t>(v - 1)] = 1;
    }
  }
  // Digits only (a '-' after them is a range mark, not part of the number).
  const char* ScanRangeInt(const char* p, int64_t& value) {
    // ScanInt would not do here: it would take "1-3" as one token, which ParseUnusualNumber reads
    // as 1e-3, and refuse it as not whole. Too many digits for 64 bits give null, like no digits.
    const char* s = p;
    while (s < end_ && IsDigit(*s)) ++s;
    if (s == p) return nullptr;
    auto r = std::from_chars(p, s, value);
    if (r.ec != std::errc()) return nullptr;
    return s;
  }

  bool ReadVarLocation(ZoneHeader& h) {
    const size_t nv = ds_.varNames.size();
    if (!Expect('(', "'(' after VARLOCATION=")) return false;
    // Counts the entries of the list form alone; sets in brackets do not move it. In (NODAL,
    // CELLCENTERED) the first word goes to variable 1 and the second to variable 2.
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
      // Assignments apply in file order, so a later entry wins for a variable named twice.
      // Variables that are not named keep the nodal default from ReadZone.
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
      for (FieldDataType_e c : {FieldDataType_Float, FieldDataType_Double, FieldDataType_Int32,
                                FieldDataType_Int16, FieldDataType_Byte, FieldDataType_Bit})
        if (t == DataTypeName(c)) type = c;
      if (type == FieldDataType_Invalid)
        return Fail(pos, "expected SINGLE, DOUBLE, LONGINT, SHORTINT, BYTE or BIT in DT");
      if (n >= nv)
        return Fail(pos, "expected " + std::to_string(nv) + " data types in DT, found more");
      h.types[n++] = type;
    }
    // An incomplete list is an error and is not padded with a default type. The position p_ - 1 is
    // the closing parenthesis just consumed, so the message names the line of the list even when
    // the cursor already stands at the next one.
    if (n != nv)
      return Fail(p_ - 1, "expected " + std::to_string(nv) + " data types in DT, found " +
                              std::to_string(n));
    return true;
  }

  bool ReadVarShareList(ZoneHeader& h) {
    const size_t nv = ds_.varNames.size();
    // The number of finished zones is also the 1-based number of the previous zone, so it serves
    // as the default source and as the upper limit of the range check.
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
      // Without an outer parenthesis nothing marks the end of the list, so it ends at the first
      // thing that does not open a set, normally the next key.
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
      // In the first zone the default source is 0, so sharing there fails at this test. Limiting
      // the source to earlier zones means that its values are complete when PrepareField takes
      // them.
      if (source < 1 || source > zone)
        return Fail(pos, "VARSHARELIST names zone " + std::to_string(source) +
                             ", expected an earlier zone");
      for (size_t v = 0; v < nv; ++v)
        if (set[v]) h.shareZone[v] = static_cast<int32_t>(source - 1);
    }
  }

  bool ReadPassiveVarList(ZoneHeader& h) {
    SkipBlanks();
    // The set may stand alone or in parentheses; the closing one is demanded just when an opening
    // one was seen.
    bool paren = p_ < end_ && *p_ == '(';
    if (paren) ++p_;
    std::vector<char> set;
    if (!ReadVarSet(set, "PASSIVEVARLIST")) return false;
    if (paren && !Expect(')', "')' to close PASSIVEVARLIST")) return false;
    for (size_t v = 0; v < set.size(); ++v)
      if (set[v]) h.passive[v] = 1;
    return true;
  }

  // Called with p_ on the value, after '=' and blanks, and must consume exactly that value. The
  // key is upper-cased; keyPos points to it for messages that BuildZone may give later. Checks
  // that involve several keys are left to BuildZone, because the keys can come in any order.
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
      if (v == "BLOCK" || (key == "F" && v == "FEBLOCK")) {
        h.packing = Packing::Block;
      } else if (v == "POINT" || (key == "F" && v == "FEPOINT")) {
        h.packing = Packing::Point;
      } else {
        return Fail(pos, key == "F" ? "expected POINT, BLOCK, FEPOINT or FEBLOCK after F="
                                    : "expected BLOCK or POINT after DATAPACKING=");
      }
      // The FE forms say that this is an element zone but not of which type, so BuildZone will
      // still ask for ET= or ZONETYPE=.
      if (v == "FEBLOCK" || v == "FEPOINT") h.elementForm = true;
      return true;
    }
    if (key == "STRANDID") {
      int64_t s;
      const char* pos = p_;
      if (!ReadInteger(s, key)) return false;
      // Checked before the narrowing cast, which would otherwise turn a large strand number into
      // an unrelated one.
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
      return ReadInteger(h.connShareZone, key);
    }
    // Unknown keys are passed over and do not fail, so files with settings that have no place in
    // the data set can still be read.
    return SkipValue(key);  // C, D, NV, PARENTZONE, FACENEIGHBORMODE, ...
  }

  bool ReadZone(const char* zonePos) {
    if (!haveVars_) return Fail(zonePos, "expected a VARIABLES record before the first ZONE");
    const size_t nv = ds_.varNames.size();
    const int32_t zi = static_cast<int32_t>(ds_.zones.size());
    ZoneHeader h;
    h.pos = zonePos;
    // A zone without T= is named by its number, for example "ZONE 007" for the seventh.
    char defName[32];
    std::snprintf(defName, sizeof defName, "ZONE %03d", zi + 1);
    h.name = defName;
    // Defaults for whatever the record leaves out: nodal, double, not shared, not passive. They
    // have to be in place before the key loop, which overwrites single entries.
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
      // A word without '=' is not a key: it may be AUXDATA or the next record. The cursor goes
      // back to its start so that the code after the loop can read it again.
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
    // The product counts fields, including empty ones, that the zones read so far would need. A
    // long VARIABLES list followed by many tiny zones would otherwise make the memory grow with
    // the product of the two. A file of 1,000,000 bytes may describe 4,000,000 + 65,536 fields.
    if (static_cast<uint64_t>(zi + 1) * nv > 4 * static_cast<uint64_t>(end_ - begin_) + kFieldSlack)
      return Fail(zonePos, ZoneLabel() +
                               ": more zones times variables than a file of this size "
                               "can describe");
    Zone zone;
    // The order is fixed: the dimensions set here give the sizes for ReadZoneData, and the zone is
    // appended once it is complete. Until then ds_.zones holds just the earlier zones, which
    // ZoneLabel and the sharing checks count on.
    if (!BuildZone(h, zone)) return false;
    if (!ReadZoneData(h, zone)) return false;
    ds_.zones.push_back(std::move(zone));
    if (h.faceNeighborConnections > 0) SkipNumbers();
    return true;
  }

  // Checks the record and sets the zone's type, dimensions, name, strand and time.
  bool BuildZone(ZoneHeader& h, Zone& zone) {
    // Any sign of an element zone is enough: a type other than ORDERED, one of the short element
    // keys, or a node or element count. The two tests that follow then refuse an element zone
    // without a type, whose corner count would be unknown, and an ORDERED zone with element keys.
    const bool element =
        (h.haveType && h.type != ZoneType_Ordered) || h.elementForm || h.nodes >= 0 || h.elems >= 0;
    if (element && !h.haveType)
      return Fail(h.pos, "expected ZONETYPE= or ET= in the ZONE record of " + ZoneLabel());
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
      zone.iMax = h.nodes;
      zone.jMax = h.elems;
      if (IsFaceBased(zone.type)) {
        const bool poly = zone.type == ZoneType_FEPolyhedron;
        // With shared connectivity the face counts may be left out, since the faces come from the
        // source zone. kMax is then -1 for a moment and receives the source's count at the end of
        // this method.
        if (h.faces < 0 && h.connShareZone < 0)
          return Fail(h.pos, std::string("expected FACES= for the ") + ZoneTypeName(zone.type) +
                                 " " + ZoneLabel());
        if (poly && h.totalFaceNodes < 0 && h.connShareZone < 0)
          return Fail(h.pos, "expected TOTALNUMFACENODES= for the FEPOLYHEDRON " + ZoneLabel());
        // A polygon's faces are edges with two nodes each, so the total follows from FACES: 5
        // faces give 10 face nodes. TOTALNUMFACENODES is therefore optional here, but a value that
        // disagrees is refused. ReadFaces relies on the total being set.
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
        zone.kMax = h.faces;
      } else {
        zone.kMax = CornersPerElem(zone.type);
      }
    } else {
      zone.iMax = h.i;
      zone.jMax = h.j;
      zone.kMax = h.k;
      int64_t ij = 0, ijk = 0;
      // A dimension of 0 counts as 1, so it cannot hide an overflow of the other two: with I=0 and
      // J and K of 4e9 each, J*K alone exceeds 64 bits. Later code may multiply the dimensions
      // without checking again.
      if (__builtin_mul_overflow(std::max<int64_t>(h.i, 1), std::max<int64_t>(h.j, 1), &ij) ||
          __builtin_mul_overflow(ij, std::max<int64_t>(h.k, 1), &ijk))
        return Fail(h.pos, "I*J*K is too large in " + ZoneLabel());
    }
    // Point order is the default when the record names none, and the test for cell-centred
    // variables below sees that choice as well.
    if (h.packing == Packing::Unset) h.packing = Packing::Point;
    // Point order has one row per node, so it has no place for values per cell. A shared variable
    // is exempt because its values are not in this zone's part of the file.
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
      if (h.connShareZone < 1 || h.connShareZone > nz)
        return Fail(h.connSharePos, "CONNECTIVITYSHAREZONE names zone " +
                                        std::to_string(h.connShareZone) +
                                        ", expected an earlier zone");
      const Zone& src = ds_.zones[static_cast<size_t>(h.connShareZone - 1)];
      // The source's element list is used as it is, so its node numbers must be valid here (same
      // node count) and its length must fit (same type and element count). A source without
      // connectivity has nothing to share.
      if (src.type != zone.type || src.iMax != zone.iMax || src.jMax != zone.jMax || !src.conn)
        return Fail(h.connSharePos, "CONNECTIVITYSHAREZONE=" + std::to_string(h.connShareZone) +
                                        ": that zone has another element type or other node and "
                                        "element counts than " +
                                        ZoneLabel());
      // A face count given in this record must agree with the source; one that was left out is
      // taken over.
      if (IsFaceBased(zone.type) && h.faces >= 0 && h.faces != src.kMax)
        return Fail(h.connSharePos, "CONNECTIVITYSHAREZONE=" + std::to_string(h.connShareZone) +
                                        ": that zone has another number of faces than " +
                                        ZoneLabel());
      zone.kMax = src.kMax;
    }
    return true;
  }

  // Field storage of variable v, shared or new; the values are read afterwards.
  bool PrepareField(const ZoneHeader& h, Zone& zone, size_t v, std::vector<char>& toRead) {
    if (h.shareZone[v] >= 0) {
      const Zone& src = ds_.zones[static_cast<size_t>(h.shareZone[v])];
      // Both zones end up holding the same FieldStore, not a copy. Its type and location are those
      // of the source, whatever DT and VARLOCATION say in this record, which is why the needed
      // size is worked out from the store's own location.
      const std::shared_ptr<FieldStore>& store = src.vars[v].data;
      const int64_t need = zone.FieldSize(store->location);
      if (static_cast<int64_t>(store->values.size()) != need)
        return Fail(h.sharePos, "VARSHARELIST: variable " + Quote(ds_.varNames[v]) + " of zone " +
                                    std::to_string(h.shareZone[v] + 1) + " holds " +
                                    std::to_string(store->values.size()) + " values, " +
                                    ZoneLabel() + " needs " + std::to_string(need));
      zone.vars[v].data = store;
      return true;
    }
    auto store = std::make_shared<FieldStore>();
    store->type = h.types[v];
    store->location = h.locations[v];
    zone.vars[v].data = std::move(store);
    // Passive variables get a store but are not read; ReadZoneData fills them with zeros
    // afterwards. If a variable is both shared and passive, sharing wins, because that case
    // returned above.
    toRead[v] = h.passive[v] ? 0 : 1;
    return true;
  }

  std::string VarLabel(size_t v) const {
    return ZoneLabel() + ", variable " + Quote(ds_.varNames[v]);
  }

  // Follows the order of the file: field values first, then the connectivity. All stores are
  // prepared before the first value is read, so the loops below know which variables occupy space
  // in the file.
  bool ReadZoneData(const ZoneHeader& h, Zone& zone) {
    const size_t nv = ds_.varNames.size();
    zone.vars.resize(nv);
    std::vector<char> toRead(nv, 0);
    for (size_t v = 0; v < nv; ++v)
      if (!PrepareField(h, zone, v, toRead)) return false;

    bool anyRead = false;
    if (h.packing == Packing::Block) {
      for (size_t v = 0; v < nv; ++v) {
        if (!toRead[v]) continue;
        FieldStore& f = *zone.vars[v].data;
        const int64_t n = ValuesInFile(zone, f.location);
        if (!RoomFor(n))
          return Fail(LastLinePos(), "the file ends in the values of " + VarLabel(v) +
                                         " (expected " + std::to_string(n) + " values)");
        if (IsCellGrid(zone, f.location)) {
          // The file lists the cells without gaps, so they are read into a temporary list and then
          // spread over the node grid. The grid places that belong to no cell stay 0.
          std::vector<double> cells(static_cast<size_t>(n));
          if (!ReadValues(cells.data(), n, v)) return false;
          f.values.assign(static_cast<size_t>(zone.FieldSize(f.location)), 0.0);
          ForEachGridCell(zone, [&](size_t c, size_t g) { f.values[g] = cells[c]; });
        } else {
          f.values.resize(static_cast<size_t>(n));
          if (!ReadValues(f.values.data(), n, v)) return false;
        }
        // The values are held as doubles whatever the type, so they are rounded to what the
        // declared type can hold.
        RoundValues(f);
        anyRead = anyRead || n > 0;
      }
    } else {
      std::vector<size_t> cols;
      for (size_t v = 0; v < nv; ++v)
        if (toRead[v]) cols.push_back(v);
      const int64_t nodes = zone.NumNodes();
      int64_t total = 0;
      // The total covers all columns: 1000 nodes with 3 variables in the file need room for 3000
      // values. The product is checked for overflow first, as a wrapped total could pass the room
      // test.
      if (__builtin_mul_overflow(nodes, static_cast<int64_t>(cols.size()), &total) ||
          !RoomFor(total))
        return Fail(LastLinePos(), "the file ends in the values of " + ZoneLabel() + " (expected " +
                                       std::to_string(nodes) + " points)");
      // Must come before ReadPoints, which takes raw pointers to these arrays.
      for (size_t v : cols) zone.vars[v].data->values.resize(static_cast<size_t>(nodes));
      if (!ReadPoints(zone, cols, nodes)) return false;
      for (size_t v : cols) RoundValues(*zone.vars[v].data);
      anyRead = total > 0;
    }
    // A repeat may cross from one variable to the next but not out of the zone's values. Left
    // unnoticed, the surplus would be handed out as the first values of the next zone.
    if (repeatLeft_ > 0)
      return Fail(p_, "a repeat count runs past the values of " + ZoneLabel() + " by " +
                          std::to_string(repeatLeft_));
    // Passive variables have no values in the file: zeros. Their total size over the file is
    // bounded by the file's size, so a few bytes cannot ask for gigabytes.
    for (size_t v = 0; v < nv; ++v) {
      // A variable that is shared as well already has its store and must not be overwritten with
      // zeros, which would change the source zone too.
      if (!h.passive[v] || h.shareZone[v] >= 0) continue;
      FieldStore& f = *zone.vars[v].data;
      const int64_t n = zone.FieldSize(f.location);
      // The budget counts values and is used up across all zones, not renewed for each. A file of
      // 2,000,000 bytes may claim 3,048,576 zeros in total.
      if (static_cast<uint64_t>(n) > passiveBudget_)
        return Fail(h.pos, "the passive variables of " + ZoneLabel() +
                               " are larger than a file of this size can describe");
      passiveBudget_ -= static_cast<uint64_t>(n);
      f.values.assign(static_cast<size_t>(n), 0.0);
    }
    if (!zone.IsFiniteElement()) return true;
    if (h.connShareZone >= 0) {
      // The two zones share one Connectivity object. Nothing follows in the file for this zone, so
      // p_ is already at the end of its data.
      zone.conn = ds_.zones[static_cast<size_t>(h.connShareZone - 1)].conn;
      return true;
    }
    auto conn = std::make_shared<Connectivity>();
    if (IsFaceBased(zone.type)) {
      if (!ReadFaces(h, zone, *conn)) return false;
    } else {
      conn->nodesPerElem = CornersPerElem(zone.type);
      int64_t n = 0;
      // The number of entries is elements times corners, so 100 bricks need 800. On overflow n is
      // meaningless, and the message then shows the two factors instead.
      const bool overflow =
          __builtin_mul_overflow(zone.jMax, static_cast<int64_t>(conn->nodesPerElem), &n);
      if (overflow || !RoomFor(n))
        return Fail(
            LastLinePos(),
            "the file ends in the connectivity of " + ZoneLabel() + " (expected " +
                (overflow ? std::to_string(zone.jMax) + " * " + std::to_string(conn->nodesPerElem)
                          : std::to_string(n)) +
                " numbers)");
      conn->nodes.resize(static_cast<size_t>(n));
      if (!ReadIndices(conn->nodes.data(), n, 1, zone.iMax, "node number", "connectivity"))
        return false;
      // The numbers were checked as 1..iMax while still in file form; in memory nodes count from
      // 0.
      for (int64_t& x : conn->nodes) --x;
    }
    zone.conn = std::move(conn);
    return true;
  }

  static void RoundValues(FieldStore& f) {
    if (f.type == FieldDataType_Double) return;
    for (double& x : f.values) x = RoundToType(f.type, x);
  }

  // One value at p. "N*value", the repeat form of list-directed output, stands for N values:
  // the first is returned here, the others by the next calls (also across variables).
  const char* ScanValue(const char* p, const char* end, double& out) {
    // While a repeat is owed the position is returned unchanged and may even be the end of the
    // text. Callers must therefore test repeatLeft_ before they skip separators or complain about
    // the end.
    if (repeatLeft_ > 0) {
      --repeatLeft_;
      out = repeatValue_;
      return p;
    }
    if (const char* e = ScanDouble(p, end, out)) return e;
    int64_t count = 0;
    const auto r = std::from_chars(p, end, count);
    // For "3*0.5" the plain scan fails at the '*', the count is read as 3, and at least one
    // character must follow the star. The call returns 0.5 and leaves 2 in repeatLeft_, so the
    // next two calls give 0.5 without moving.
    if (r.ec != std::errc() || count < 1 || r.ptr + 1 >= end || *r.ptr != '*') return nullptr;
    const char* e = ScanDouble(r.ptr + 1, end, repeatValue_);
    if (!e) return nullptr;
    repeatLeft_ = count - 1;
    out = repeatValue_;
    return e;
  }

  // `n` values of variable v into dst.
  bool ReadValues(double* dst, int64_t n, size_t v) {
    const char* p = p_;
    const char* const end = end_;
    for (int64_t i = 0; i < n; ++i) {
      if (repeatLeft_ == 0) p = SkipValueSeps(p, end);
      // Running out of text is an error just when no repeat is owed: if the file ends with "4*0",
      // the last three zeros are taken with p already at the end.
      if (p == end && repeatLeft_ == 0)
        return Fail(LastLinePos(), "the file ends in the values of " + VarLabel(v) + " (expected " +
                                       std::to_string(n) + " values)");
      const char* e = ScanValue(p, end, dst[i]);
      if (!e)
        return Fail(p, "expected a number in the values of " + VarLabel(v) + ", found " +
                           Quote(TokenAt(p)));
      p = e;
    }
    p_ = p;
    return true;
  }

  bool ReadPoints(Zone& zone, const std::vector<size_t>& cols, int64_t nodes) {
    // The return is needed for more than speed: with no columns the total checked by the caller is
    // 0, so it puts no limit on the node count, and the loop below could run through a huge number
    // of empty points.
    if (cols.empty()) return true;  // every variable shared or passive: nothing in the file
    std::vector<double*> dst;
    for (size_t v : cols) dst.push_back(zone.vars[v].data->values.data());
    const char* p = p_;
    const char* const end = end_;
    for (int64_t i = 0; i < nodes; ++i) {
      // Each point gives one value per column, in the order of the variables. Since cols leaves
      // out shared and passive variables, the c-th number of a row belongs to variable cols[c].
      for (size_t c = 0; c < cols.size(); ++c) {
        if (repeatLeft_ == 0) p = SkipValueSeps(p, end);
        if (p == end && repeatLeft_ == 0)
          return Fail(LastLinePos(), "the file ends in the values of " + ZoneLabel() +
                                         " (expected " + std::to_string(nodes) + " points)");
        const char* e = ScanValue(p, end, dst[c][i]);
        if (!e)
          return Fail(p, "expected a number in the values of " + VarLabel(cols[c]) + ", found " +
                             Quote(TokenAt(p)));
        p = e;
      }
    }
    p_ = p;
    return true;
  }

  // `n` whole numbers in lo..hi into dst, as in the file (1-based).
  bool ReadIndices(int64_t* dst, int64_t n, int64_t lo, int64_t hi, const char* item,
                   const char* part) {
    const char* p = p_;
    const char* const end = end_;
    for (int64_t i = 0; i < n; ++i) {
      p = SkipValueSeps(p, end);
      // No repeat form here: each index has its own token. The caller must have sized dst for n
      // entries and checked the room first.
      if (p == end)
        return Fail(LastLinePos(), std::string("the file ends in the ") + part + " of " +
                                       ZoneLabel() + " (expected " + std::to_string(n) +
                                       " numbers)");
      int64_t x = 0;
      const char* e = ScanInt(p, end, x);
      if (!e)
        return Fail(p, std::string("expected a ") + item + " in the " + part + " of " +
                           ZoneLabel() + ", found " + Quote(TokenAt(p)));
      // Checking each number as it is read lets the message point to its line, and lets callers
      // use the results as indices without another check.
      if (x < lo || x > hi)
        return Fail(p, std::string(item) + " " + std::to_string(x) + " is outside " +
                           std::to_string(lo) + ".." + std::to_string(hi) + " in the " + part +
                           " of " + ZoneLabel());
      dst[i] = x;
      p = e;
    }
    p_ = p;
    return true;
  }

  bool CheckRoom(int64_t n, const char* part) {
    // Every list is checked right before its memory is allocated, against the text that is left at
    // that moment.
    if (RoomFor(n)) return true;
    return Fail(LastLinePos(), std::string("the file ends in the ") + part + " of " + ZoneLabel() +
                                   " (expected " + std::to_string(n) + " numbers)");
  }

  // Face-based zones: face node counts (polyhedra only), face nodes, left and right elements,
  // then the boundary connections, which are read and dropped (their faces get no neighbour).
  bool ReadFaces(const ZoneHeader& h, const Zone& zone, Connectivity& c) {
    // Both counts are set and not negative here: BuildZone demands FACES and, for polyhedra,
    // TOTALNUMFACENODES, and derives the total for polygons. The exception it makes for shared
    // connectivity does not reach this method.
    const int64_t faces = h.faces;
    const int64_t total = h.totalFaceNodes;
    c.nodesPerElem = 0;
    c.faceNodeOffsets.assign(1, 0);
    if (!CheckRoom(total, "face nodes")) return false;
    if (zone.type == ZoneType_FEPolyhedron) {
      if (!CheckRoom(faces, "face node counts")) return false;
      std::vector<int64_t> counts(static_cast<size_t>(faces));
      // A face needs at least one node, and no face can have more than the total. The max keeps
      // the range 1..1 valid when the total is 0.
      if (!ReadIndices(counts.data(), faces, 1, std::max<int64_t>(total, 1), "face node count",
                       "face node counts"))
        return false;
      c.faceNodeOffsets.resize(static_cast<size_t>(faces) + 1);
      // Each count is at most `total`, which is at most the file size: the sum cannot overflow.
      int64_t sum = 0;
      // Turns counts into offsets: counts 3, 4, 3 give 0, 3, 7, 10. The nodes of face f are those
      // from offset f up to, not including, offset f + 1, so the list is one longer than the
      // number of faces.
      for (int64_t f = 0; f < faces; ++f) {
        sum += counts[static_cast<size_t>(f)];
        c.faceNodeOffsets[static_cast<size_t>(f) + 1] = sum;
      }
      if (sum != total)
        return Fail(p_, "the face node counts of " + ZoneLabel() + " add up to " +
                            std::to_string(sum) +
                            ", expected TOTALNUMFACENODES=" + std::to_string(total));
    } else {
      c.faceNodeOffsets.resize(static_cast<size_t>(faces) + 1);
      for (int64_t f = 0; f <= faces; ++f) c.faceNodeOffsets[static_cast<size_t>(f)] = 2 * f;
    }
    // Asked again because the counts of a polyhedral zone have been consumed since the first
    // check, and less text is left.
    if (!CheckRoom(total, "face nodes")) return false;
    c.faceNodes.resize(static_cast<size_t>(total));
    if (!ReadIndices(c.faceNodes.data(), total, 1, zone.iMax, "node number", "face nodes"))
      return false;
    for (int64_t& x : c.faceNodes) --x;
    for (int side = 0; side < 2; ++side) {
      std::vector<int64_t>& e = side == 0 ? c.leftElems : c.rightElems;
      const char* part = side == 0 ? "left elements" : "right elements";
      if (!CheckRoom(faces, part)) return false;
      e.resize(static_cast<size_t>(faces));
      // A positive number is an element, 0 means no neighbour and a negative one refers to a
      // boundary face. The conversion below keeps elements from 0 and folds the rest into -1: 7
      // becomes 6, while 0 and -2 both become -1.
      if (!ReadIndices(e.data(), faces, -h.boundaryFaces, zone.jMax, "element", part)) return false;
      for (int64_t& x : e) x = x > 0 ? x - 1 : -1;
    }
    if (h.boundaryFaces > 0) {
      if (!CheckRoom(h.boundaryFaces, "boundary connection counts") ||
          !CheckRoom(h.boundaryConnections, "boundary connections"))
        return false;
      std::vector<int64_t> counts(static_cast<size_t>(h.boundaryFaces));
      if (!ReadIndices(counts.data(), h.boundaryFaces, 0, h.boundaryConnections,
                       "boundary connection count", "boundary connection counts"))
        return false;
      int64_t sum = 0;
      // The sum is held at one above the expected total, so it cannot overflow and still compares
      // as different. With an expected 10, the counts 6 and 6 stop at 11.
      for (int64_t x : counts) sum = std::min(sum + x, h.boundaryConnections + 1);
      if (sum != h.boundaryConnections)
        return Fail(p_, "the boundary connection counts of " + ZoneLabel() +
                            " do not add up to TOTALNUMBOUNDARYCONNECTIONS=" +
                            std::to_string(h.boundaryConnections));
      // The element and zone lists, each as long as the sum, are of no further use but must be
      // read past, or Run would find numbers where it expects a record.
      std::vector<int64_t> ignored(static_cast<size_t>(sum));
      if (!ReadIndices(ignored.data(), sum, 0, std::numeric_limits<int64_t>::max(), "element",
                       "boundary connection elements"))
        return false;
      if (!ReadIndices(ignored.data(), sum, 0, std::numeric_limits<int64_t>::max(), "zone",
                       "boundary connection zones"))
        return false;
    }
    return true;
  }

  // These three must stay above passiveBudget_, whose initialiser uses begin_ and end_: members
  // are initialised in the order of their declaration. begin_ itself does not move, as line
  // numbers are counted from it.
  const char* begin_;
  const char* p_;
  const char* end_;
  std::string file_;
  DataSet ds_;
  bool haveVars_ = false;
  // Values that passive variables may still claim (zeros not backed by data in the file).
  uint64_t passiveBudget_ = static_cast<uint64_t>(end_ - begin_) + (uint64_t{1} << 20);
  // Values still owed by an "N*value" repeat of the zone being read.
  int64_t repeatLeft_ = 0;
  // Has a meaning just while repeatLeft_ is above 0.
  double repeatValue_ = 0;
  // Fields of all zones, each an allocation even when empty: bounded by the file size.
  static constexpr uint64_t kFieldSlack = uint64_t{1} << 16;
};

// ---- Writer --------------------------------------------------------------------------------

// Output through a large buffer, flushed with write(2). A negative descriptor discards.
class OutFile {
 public:
  // The capacity must stay at or above kMaxReserve: Reserve flushes once and then hands out room
  // without asking again.
  static constexpr size_t kCapacity = size_t{8} << 20;
  // Callers reserve at most this much at a time.
  static constexpr size_t kMaxReserve = size_t{1} << 20;

  // The file is not owned: there is no destructor that flushes or closes, so the caller has to
  // call Flush and then close the file.
  explicit OutFile(std::FILE* file) : file_(file), buf_(new char[kCapacity]) {}
  void Put(std::string_view s) {
    while (!s.empty()) {
      // Long text is cut into pieces that Reserve can grant; 2.5 MiB go out as 1, 1 and 0.5 MiB.
      size_t n = std::min(s.size(), kMaxReserve);
      char* p = Reserve(n);
      std::memcpy(p, s.data(), n);
      Commit(p + n);
      s.remove_prefix(n);
    }
  }
  // Room for `n` (at most kMaxReserve) characters; Commit() says where they end.
  char* Reserve(size_t n) {
    // After a flush the buffer is empty, so the request fits. The pointer is good until the next
    // Reserve or Put. It is valid after a failed write too, so writers need no error path of their
    // own.
    if (used_ + n > kCapacity) Flush();
    return buf_.get() + used_;
  }
  // Nothing counts as output until this call, so a caller may reserve for the worst case and
  // commit the characters it really wrote.
  void Commit(char* end) { used_ = static_cast<size_t>(end - buf_.get()); }
  bool Flush() {
    // Once a write has failed nothing more is written, yet the buffer is still emptied so that the
    // writer can run to its end. The first error is kept and seen by the last Flush; EIO stands in
    // when the library set no errno.
    if (used_ > 0 && ok_ && std::fwrite(buf_.get(), 1, used_, file_) != used_) {
      ok_ = false;
      errno_ = errno != 0 ? errno : EIO;
    }
    used_ = 0;
    return ok_;
  }
  bool ok() const { return ok_; }
  int err() const { return errno_; }

 private:
  std::FILE* file_;
  std::unique_ptr<char[]> buf_;
  size_t used_ = 0;
  bool ok_ = true;
  int errno_ = 0;
};

// The counterpart of ReadString: a quote and a backslash each get a backslash in front, so a name
// containing them reads back unchanged.
std::string Escaped(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

// Variable set text "[1-3,5]" from 0-based indices in ascending order.
std::string SetText(const std::vector<size_t>& vars) {
  std::string s = "[";
  for (size_t i = 0; i < vars.size();) {
    // Finds the end of the run of neighbouring numbers that starts at i. For 0, 1, 2, 4 the first
    // round writes "1-3" and the second ",5". In unsorted input the runs would go unnoticed.
    size_t j = i;
    while (j + 1 < vars.size() && vars[j + 1] == vars[j] + 1) ++j;
    if (i > 0) s += ",";
    s += std::to_string(vars[i] + 1);
    if (j > i) s += "-" + std::to_string(vars[j] + 1);
    i = j + 1;
  }
  return s + "]";
}

// Writes zones in block order: the record, then the fields, then the connectivity, as the reader
// expects them. Write follows the pointers and uses the keyword names without testing them, so
// Check must have passed for the same data set first.
class Writer {
 public:
  Writer(const DataSet& data, OutFile& out) : ds_(data), out_(out) {}

  // Checks that the data set can be written as a file that reads back; names the fault.
  static bool Check(const DataSet& ds, std::string& error) {
    const size_t nv = ds.varNames.size();
    for (size_t z = 0; z < ds.zones.size(); ++z) {
      const Zone& zone = ds.zones[z];
      const std::string label = "zone " + std::to_string(z + 1);
      if (!ZoneTypeName(zone.type)) {
        error = label + " has an unknown zone type";
        return false;
      }
      if (zone.vars.size() != nv) {
        error = label + " holds " + std::to_string(zone.vars.size()) + " variables, the data set " +
                std::to_string(nv);
        return false;
      }
      for (size_t v = 0; v < nv; ++v) {
        const FieldStore* f = zone.vars[v].data.get();
        const std::string var = label + ", variable " + Quote(ds.varNames[v]);
        if (!f) {
          error = var + " has no values";
          return false;
        }
        if (!DataTypeName(f->type) ||
            (f->location != ValueLocation_Nodal && f->location != ValueLocation_CellCentered)) {
          error = var + " has an unknown data type or value location";
          return false;
        }
        // The size must be exact because the cell loop of WriteZone indexes the values by grid
        // position, and because a wrong count would shift everything after it when the file is
        // read.
        const int64_t need = zone.FieldSize(f->location);
        if (static_cast<int64_t>(f->values.size()) != need) {
          error = var + " holds " + std::to_string(f->values.size()) + " values, expected " +
                  std::to_string(need);
          return false;
        }
      }
      if (!zone.IsFiniteElement()) continue;
      const Connectivity* c = zone.conn.get();
      if (!c) {
        error = label + " has no connectivity";
        return false;
      }
      auto nodeOk = [&](int64_t n) { return n >= 0 && n < zone.iMax; };
      if (IsFaceBased(zone.type)) {
        const size_t faces = static_cast<size_t>(std::max<int64_t>(zone.kMax, 0));
        // A zone without faces may hold no offsets at all.
        const bool none = faces == 0 && c->faceNodeOffsets.empty() && c->faceNodes.empty() &&
                          c->leftElems.empty() && c->rightElems.empty();
        bool ok = none || (c->faceNodeOffsets.size() == faces + 1 && c->leftElems.size() == faces &&
                           c->rightElems.size() == faces && c->faceNodeOffsets[0] == 0 &&
                           c->faceNodeOffsets[faces] == static_cast<int64_t>(c->faceNodes.size()));
        // Sizes were compared first, so the loop may index all lists by face, and the ok in its
        // condition ends it at the first bad face. Polygon faces must have two nodes, since their
        // counts are not written. An element of -1 stands for no neighbour.
        for (size_t f = 0; ok && f < faces; ++f) {
          int64_t cnt = c->faceNodeOffsets[f + 1] - c->faceNodeOffsets[f];
          ok = zone.type == ZoneType_FEPolygon ? cnt == 2 : cnt >= 1;
          ok = ok && c->leftElems[f] >= -1 && c->leftElems[f] < zone.jMax &&
               c->rightElems[f] >= -1 && c->rightElems[f] < zone.jMax;
        }
        for (size_t i = 0; ok && i < c->faceNodes.size(); ++i) ok = nodeOk(c->faceNodes[i]);
        if (!ok) {
          error = label + " has faces that do not match its node, element and face counts";
          return false;
        }
      } else {
        const int32_t npe = CornersPerElem(zone.type);
        // The length is checked before the entries; a list of the right length still fails if one
        // node lies outside 0..iMax-1.
        bool ok = static_cast<int64_t>(c->nodes.size()) == zone.jMax * npe;
        for (size_t i = 0; ok && i < c->nodes.size(); ++i) ok = nodeOk(c->nodes[i]);
        if (!ok) {
          error = label + " has connectivity that does not match its node and element counts";
          return false;
        }
      }
    }
    return true;
  }

  void Write() {
    if (!ds_.title.empty()) out_.Put("TITLE = " + Escaped(ds_.title) + "\n");
    std::string vars = "VARIABLES =";
    for (size_t v = 0; v < ds_.varNames.size(); ++v) {
      vars += (v == 0 ? " " : ", ") + Escaped(ds_.varNames[v]);
      // Breaks a long list into lines of about a thousand characters. The next line then starts
      // with a comma, which is fine since separators are skipped as a group.
      if (vars.size() > 1000) {
        out_.Put(vars + "\n");
        vars = " ";
      }
    }
    out_.Put(vars + "\n");
    // Both tables live through all zones, because a zone may share with any earlier one. Stores
    // are keyed with the variable as well: VARSHARELIST can refer only to the same variable of
    // another zone, so a store used for two variables is written once for each.
    StoreOwners storeOwner;
    std::unordered_map<const Connectivity*, size_t> connOwner;
    for (size_t z = 0; z < ds_.zones.size(); ++z) WriteZone(z, storeOwner, connOwner);
  }

 private:
  // First zone that holds a store, per (store, variable).
  using StoreOwners = std::map<std::pair<const FieldStore*, size_t>, size_t>;

  void WriteZone(size_t z, StoreOwners& storeOwner,
                 std::unordered_map<const Connectivity*, size_t>& connOwner) {
    const Zone& zone = ds_.zones[z];
    const size_t nv = ds_.varNames.size();
    std::string rec = "ZONE T=" + Escaped(zone.name) + ", ZONETYPE=" + ZoneTypeName(zone.type);
    if (zone.IsFiniteElement()) {
      rec += ", NODES=" + std::to_string(zone.iMax) + ", ELEMENTS=" + std::to_string(zone.jMax);
    } else {
      rec += ", I=" + std::to_string(zone.iMax) + ", J=" + std::to_string(zone.jMax) +
             ", K=" + std::to_string(zone.kMax);
    }
    rec += ", DATAPACKING=BLOCK\n";
    if (nv > 0) {
      rec += " DT=(";
      for (size_t v = 0; v < nv; ++v) {
        rec += DataTypeName(zone.vars[v].data->type);
        // Twenty types go on a line. With 25 variables there is a break after the 20th and the
        // closing parenthesis after the 25th; the last-entry test comes first so that a list of
        // exactly 20 still closes.
        rec += v + 1 == nv ? ")\n" : (v + 1) % 20 == 0 ? "\n  " : " ";
      }
    }
    std::vector<size_t> cells;
    for (size_t v = 0; v < nv; ++v)
      if (zone.vars[v].data->location == ValueLocation_CellCentered) cells.push_back(v);
    if (!cells.empty()) rec += " VARLOCATION=(" + SetText(cells) + "=CELLCENTERED)\n";
    uint64_t timeBits;
    // Comparing the bits rather than the value means that a time of -0.0, which equals 0.0, is
    // still written and keeps its sign. A zone with strand 0 and time 0.0 leaves both keys out,
    // and the reader's defaults restore them.
    std::memcpy(&timeBits, &zone.solutionTime, sizeof timeBits);
    if (zone.strand != 0 || timeBits != 0) {
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf, zone.solutionTime);
      rec += " STRANDID=" + std::to_string(zone.strand) +
             ", SOLUTIONTIME=" + std::string(buf, r.ptr) + "\n";
    }
    // Shared storage: the first zone holding a store writes it, later zones name that zone.
    std::vector<char> shared(nv, 0);
    std::vector<std::pair<size_t, size_t>> shares;  // (source zone, variable)
    for (size_t v = 0; v < nv; ++v) {
      const FieldStore* f = zone.vars[v].data.get();
      auto it = storeOwner.find({f, v});
      // If the store is known but its size does not suit this zone, neither branch applies: the
      // values are written in full and the first zone remains the owner.
      if (it != storeOwner.end() && SameLayout(ds_.zones[it->second], zone, f->location)) {
        shared[v] = 1;
        shares.emplace_back(it->second, v);
      } else if (it == storeOwner.end()) {
        storeOwner.emplace(std::make_pair(f, v), z);
      }
    }
    if (!shares.empty()) {
      // Sorting by source zone and then variable brings each source's variables together in rising
      // order, as SetText needs. The pairs (0,0), (0,1), (2,3) become "[1-2]=1, [4]=3".
      std::sort(shares.begin(), shares.end());
      rec += " VARSHARELIST=(";
      for (size_t i = 0; i < shares.size();) {
        std::vector<size_t> group;
        size_t j = i;
        for (; j < shares.size() && shares[j].first == shares[i].first; ++j)
          group.push_back(shares[j].second);
        if (i > 0) rec += ", ";
        rec += SetText(group) + "=" + std::to_string(shares[i].first + 1);
        i = j;
      }
      rec += ")\n";
    }
    bool connShared = false;
    if (zone.IsFiniteElement()) {
      auto it = connOwner.find(zone.conn.get());
      if (it != connOwner.end()) {
        const Zone& src = ds_.zones[it->second];
        // The same conditions under which BuildZone accepts a shared connectivity, with the face
        // count included. If they do not hold, the connectivity is written out again.
        if (src.type == zone.type && src.iMax == zone.iMax && src.jMax == zone.jMax &&
            src.kMax == zone.kMax) {
          connShared = true;
          rec += " CONNECTIVITYSHAREZONE=" + std::to_string(it->second + 1) + "\n";
        }
      } else {
        connOwner.emplace(zone.conn.get(), z);
      }
      // Written for shared connectivity too, where the reader compares the face count with the
      // source. The boundary counts are 0 because a side without a neighbour is written as element
      // 0, which needs no boundary list.
      if (IsFaceBased(zone.type))
        rec += " FACES=" + std::to_string(zone.kMax) +
               ", TOTALNUMFACENODES=" + std::to_string(zone.conn->faceNodes.size()) +
               ", NUMCONNECTEDBOUNDARYFACES=0, TOTALNUMBOUNDARYCONNECTIONS=0\n";
    }
    out_.Put(rec);
    std::vector<double> cellList;
    for (size_t v = 0; v < nv; ++v) {
      if (shared[v]) continue;
      const FieldStore& f = *zone.vars[v].data;
      const std::vector<double>* values = &f.values;
      // The reverse of the reader's step: the cells are gathered from the node grid into a list
      // without gaps, so the unused grid places do not appear in the file.
      if (IsCellGrid(zone, f.location)) {
        cellList.assign(static_cast<size_t>(ValuesInFile(zone, f.location)), 0.0);
        ForEachGridCell(zone, [&](size_t c, size_t g) { cellList[c] = f.values[g]; });
        values = &cellList;
      }
      // Printing the value as a float gives the shortest text for that type: 0.1 in single
      // precision is written as 0.1 and not as 0.10000000149011612.
      if (f.type == FieldDataType_Float)
        WriteFloats(*values);
      else
        WriteDoubles(*values);
    }
    if (!zone.IsFiniteElement() || connShared) return;
    const Connectivity& c = *zone.conn;
    if (!IsFaceBased(zone.type)) {
      WriteIndices(
          c.nodes, 1,
          static_cast<size_t>(c.nodesPerElem > 0 ? c.nodesPerElem : CornersPerElem(zone.type)));
      return;
    }
    if (zone.type == ZoneType_FEPolyhedron) {
      // The file wants counts while memory holds offsets, so neighbours are subtracted: 0, 3, 7
      // gives 3 and 4. The test for an empty list avoids the wrap-around of size 0 minus 1.
      std::vector<int64_t> counts(c.faceNodeOffsets.empty() ? 0 : c.faceNodeOffsets.size() - 1);
      for (size_t f = 0; f < counts.size(); ++f)
        counts[f] = c.faceNodeOffsets[f + 1] - c.faceNodeOffsets[f];
      WriteIndices(counts, 0, 16);
    }
    // One face per line.
    for (size_t f = 0; f + 1 < c.faceNodeOffsets.size(); ++f) {
      const size_t first = static_cast<size_t>(c.faceNodeOffsets[f]);
      const size_t last = static_cast<size_t>(c.faceNodeOffsets[f + 1]);
      for (size_t i = first; i < last;) {
        const size_t n = std::min<size_t>(last - i, 4096);
        // Each number takes at most 20 characters, sign included, and one separator. A piece of
        // 4096 numbers needs 86,016 bytes, well under kMaxReserve; a face with more nodes
        // continues in the next piece on the same line.
        char* p = out_.Reserve(n * 21);
        for (size_t k = 0; k < n; ++k, ++i) {
          p = std::to_chars(p, p + 20, c.faceNodes[i] + 1).ptr;
          *p++ = i + 1 == last ? '\n' : ' ';
        }
        out_.Commit(p);
      }
    }
    // Left before right, the order in which ReadFaces takes them.
    WriteIndices(c.leftElems, 1, 16);
    WriteIndices(c.rightElems, 1, 16);
  }

  // Shared storage is written as shared only when the reader will accept it: same size.
  static bool SameLayout(const Zone& a, const Zone& b, ValueLocation_e loc) {
    return a.FieldSize(loc) == b.FieldSize(loc);
  }

  static constexpr size_t kPerLine = 8;

  // Writes `count` values `perLine` to a line; put(p, i) writes value i at p, in at most
  // `width` characters, and returns where it ends.
  template <typename Put>
  void WriteColumns(size_t count, size_t width, size_t perLine, Put put) {
    size_t i = 0;
    while (i < count) {
      size_t n = std::min<size_t>(count - i, 4096);
      // The largest request is 4096 * 25 + 2 = 102,402 bytes for doubles, within kMaxReserve. A
      // change to the piece size or the widths has to keep it there. Line breaks follow the
      // overall index, so the pieces do not show in the file: 10 values at 8 per line break after
      // the 8th and the 10th.
      char* p = out_.Reserve(n * (width + 1) + 2);
      for (size_t k = 0; k < n; ++k, ++i) {
        p = put(p, i);
        *p++ = (i + 1) % perLine == 0 || i + 1 == count ? '\n' : ' ';
      }
      out_.Commit(p);
    }
  }
  void WriteDoubles(const std::vector<double>& v) {
    // 24 characters hold the longest shortest-form double, such as -1.7976931348623157e+308.
    // to_chars picks the shortest text that reads back as the same value.
    WriteColumns(v.size(), 24, kPerLine,
                 [&](char* p, size_t i) { return std::to_chars(p, p + 24, v[i]).ptr; });
  }
  void WriteFloats(const std::vector<double>& v) {
    WriteColumns(v.size(), 16, kPerLine, [&](char* p, size_t i) {
      return std::to_chars(p, p + 16, static_cast<float>(v[i])).ptr;
    });
  }
  // Indices written `offset`-based (-1 + 1 = 0 for "none"), `perLine` to a line.
  void WriteIndices(const std::vector<int64_t>& v, int64_t offset, size_t perLine) {
    WriteColumns(v.size(), 20, perLine,
                 [&](char* p, size_t i) { return std::to_chars(p, p + 20, v[i] + offset).ptr; });
  }

  // Both are references, so the data set and the output must outlive the writer.
  const DataSet& ds_;
  OutFile& out_;
};

}  // namespace

const char* ZoneTypeKeyword(ZoneType_e type) {
  // Gives "?" in place of null, so that callers can print the result without a test.
  const char* name = ZoneTypeName(type);
  return name ? name : "?";
}

const char* DataTypeKeyword(FieldDataType_e type) {
  const char* name = DataTypeName(type);
  return name ? name : "?";
}

// The name is used in messages alone; nothing is opened here. On failure out is left as it was.
// The text may be released after the call, as names and values have been copied out of it.
bool ReadDataText(const char* text, std::size_t size, const std::string& fileName, DataSet& out,
                  std::string& error) {
  Reader reader(text, size, fileName);
  if (!reader.Run(out)) {
    error = reader.error;
    return false;
  }
  return true;
}

bool ReadDataFile(const std::string& path, DataSet& out, std::string& error) {
  // The reader works directly on the mapped bytes, so this object has to stay alive until
  // ReadDataText has returned.
  platform::MappedFile file;
  if (!file.Open(path, error)) return false;
  return ReadDataText(file.data(), file.size(), path, out, error);
}

bool WriteDataFile(const std::string& path, const DataSet& data, std::string& error) {
  {
    // Check before anything is created, so a data set that cannot be written leaves no trace.
    std::string what;
    if (!Writer::Check(data, what)) {
      error = path + ": cannot write the data set: " + what;
      return false;
    }
  }
  // "out/a.dat" gives the folder "out/", the base "a.dat" and a temporary name starting with
  // "out/.a.dat."; a bare "a.dat" gives ".a.dat.", with "." used just in the message.
  const size_t slash = platform::LastPathSeparator(path);
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string tmp;
  // The temporary file is made in the target's own folder, so the rename at the end stays within
  // one file system, and the target is not touched until the new content is complete.
  std::FILE* file = platform::CreateUniqueFile(
      (slash == std::string::npos ? std::string() : dir) + "." + base + ".", &tmp);
  if (file == nullptr) {
    error = path + ": cannot create a file in " + dir + ": " + std::strerror(errno);
    return false;
  }
  OutFile out(file);
  Writer writer(data, out);
  writer.Write();
  // Write reports nothing itself; a failure at any point during it shows up in this last flush.
  bool ok = out.Flush();
  int err = out.err();
  // The close comes first in the condition so that it happens in every case. It can report a late
  // write error, which counts unless an earlier one is already known.
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && !platform::RenameReplacing(tmp, path)) {
    // The message is built before the temporary file is removed, since the removal may change
    // errno.
    error = path + ": cannot replace the file: " + std::strerror(errno);
    platform::RemoveFile(tmp);
    return false;
  }
  if (!ok) {
    error = path + ": cannot write the file: " + std::strerror(err);
    platform::RemoveFile(tmp);
    return false;
  }
  return true;
}

}  // namespace minihost
