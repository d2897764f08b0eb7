// The data-file scanner: character classes, the number scanner of the value blocks
// (std::from_chars, with the Fortran forms and a leading '+' handled here), the mapped input
// file, and the cursor over the text with the record lexer and its messages. Line numbers are
// only counted when a message needs one.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "minihost/datafile_format.h"
#include "platform/mapped_file.h"

namespace minihost::datafile {

inline bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
inline bool IsValueSep(char c) {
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
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

std::string Upper(std::string_view s);

// Words that begin a record; a list of unquoted variable names and skipped records end at one.
bool IsRecordWord(const std::string& upper);

// Parses a number token that std::from_chars does not take whole: Fortran exponents
// (1.5D+03, 1.5d3, 1.5+003 and 1.5-003 as written when the exponent has three digits), or a
// value out of the range of a double. [p, end) is the token.
bool ParseUnusualNumber(const char* p, const char* end, double& value);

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
  if (*p != '+') return p;
  ++p;
  return p == end || *p == '-' || *p == '+' ? nullptr : p;
}

// Scans one number at p (no leading separator). Returns the position after it, or null when
// the token there is not a number.
inline const char* ScanDouble(const char* p, const char* end, double& value) {
  const char* s = SkipPlus(p, end);
  if (!s) return nullptr;
  auto r = std::from_chars(s, end, value);
  if (r.ec == std::errc() && AtTokenEnd(r.ptr, end)) return r.ptr;
  const char* t = TokenEnd(p, end);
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
      const void* nl = std::memchr(p, '\n', static_cast<size_t>(end - p));
      p = nl ? static_cast<const char*>(nl) + 1 : end;
    } else {
      break;
    }
  }
  return p;
}

// A file mapped for reading (the whole file in one go where the system can).
using platform::MappedFile;

// The cursor over the text of one file, with the record lexer and the messages that name a
// line of the file.
class Scanner {
 public:
  Scanner(const char* data, size_t size, std::string fileName)
      : begin_(data), p_(data), end_(data + size), file_(std::move(fileName)) {}

  std::string error;

 protected:
  // ---- Positions and messages ----

  int64_t LineOf(const char* pos) const {
    return 1 + std::count(begin_, std::min(pos, end_), '\n');
  }
  // A message at the end of the file points at its last line.
  bool Fail(const char* pos, const std::string& what) {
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
    const char* e = pos;
    while (e < end_ && !IsValueSep(*e) && e - pos < 32) ++e;
    return std::string(pos, e);
  }

  // ---- Record lexer ----

  void SkipBlanks() { p_ = SkipValueSeps(p_, end_); }
  // Blanks only within the current line and no commas (between a key and its '=').
  void SkipLineBlanks() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\r')) ++p_;
  }
  std::string_view ReadWord() {
    const char* s = p_;
    while (p_ < end_ && IsIdentChar(*p_)) ++p_;
    return std::string_view(s, static_cast<size_t>(p_ - s));
  }
  // The next word without consuming it ("" when no word starts here).
  std::string PeekWordUpper() {
    const char* save = p_;
    std::string w = IsIdentStart(p_ < end_ ? *p_ : '\0') ? Upper(ReadWord()) : std::string();
    p_ = save;
    return w;
  }
  bool ExpectEquals(const std::string& key) {
    SkipBlanks();
    if (p_ < end_ && *p_ == '=') {
      ++p_;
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
      const char* open = p_++;
      while (p_ < end_ && *p_ != '"') {
        if (*p_ == '\\' && p_ + 1 < end_ && (p_[1] == '"' || p_[1] == '\\')) ++p_;
        out.push_back(*p_++);
      }
      if (p_ == end_) return Fail(open, "expected a closing quote after " + what);
      ++p_;
      return true;
    }
    const char* s = p_;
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
    return ReadScanned(value, ScanInt, "a whole number", key);
  }
  bool ReadCount(int64_t& value, const std::string& key) {
    const char* pos = p_;
    if (!ReadInteger(value, key)) return false;
    if (value < 0) return Fail(pos, "expected a count of 0 or more after " + key + "=");
    return true;
  }
  bool ReadReal(double& value, const std::string& key) {
    return ReadScanned(value, ScanDouble, "a number", key);
  }
  // The value of a key read by `scan` from the token at the position; `what` names it in the
  // message when the token is not one.
  template <typename T>
  bool ReadScanned(T& value, const char* (*scan)(const char*, const char*, T&), const char* what,
                   const std::string& key) {
    SkipBlanks();
    const char* pos = p_;
    const char* e = p_ < end_ ? scan(p_, RecordTokenEnd(), value) : nullptr;
    if (!e) return Fail(pos, std::string("expected ") + what + " after " + key + "=");
    p_ = e;
    return true;
  }
  // Steps over the character at the position, or over the whole quoted string that starts
  // there; c is the character stepped over ('"' for a string). False for an unclosed string.
  bool StepOver(char& c) {
    c = *p_;
    if (c == '"') return SkipString("a string");
    ++p_;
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
        char c;
        if (!StepOver(c)) return false;
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) return true;
      }
      return Fail(open, "expected ')' to close the value of " + key);
    }
    return SkipString("a value after " + key + "=");
  }
  // NAME = "value" (VARAUXDATA: variable number first).
  bool SkipAuxData(const std::string& word, bool withVar) {
    std::string name, value;
    return ReadAuxData(word, withVar, name, value);
  }
  // NAME="value" after an auxiliary-data record word (and its variable number).
  bool ReadAuxData(const std::string& word, bool withVar, std::string& name, std::string& value) {
    SkipBlanks();
    if (withVar) {
      int64_t v;
      if (!ReadInteger(v, word + " variable")) return false;
      SkipBlanks();
    }
    if (p_ == end_ || !IsIdentStart(*p_)) return Fail(p_, "expected a name after " + word);
    // Names may be qualified with dots, as the host's own "Common.Time".
    const char* s = p_;
    while (p_ < end_ && (IsIdentChar(*p_) || *p_ == '.')) ++p_;
    name.assign(s, p_);
    if (!ExpectEquals(word + " name")) return false;
    return ReadString(value, "a value for " + word);
  }
  // Skips a record this reader does not use (TEXT, GEOMETRY with its points, CUSTOMLABELS):
  // everything up to the next line that starts with a record word.
  bool SkipRecord() {
    while (p_ < end_) {
      char c;
      if (!StepOver(c)) return false;
      if (c == '\n') {
        const char* line = p_;
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t')) ++p_;
        std::string w = PeekWordUpper();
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
        if (p_ == end_ || IsRecordWord(PeekWordUpper())) return;
      }
      p_ = TokenEnd(p_, end_);
    }
  }

  const char* begin_;
  const char* p_;
  const char* end_;
  std::string file_;
};

}  // namespace minihost::datafile
