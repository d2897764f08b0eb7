// Reading the add-ons' text input files (topography, material, surface and polyline files):
// lines, their first characters, and the fields of a data line.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

// Reads a text file one line at a time. A line ends at a line feed, which is not part of it;
// a carriage return before it stays in the line, where the number parsers take it for white
// space. A line feed at the very end of the file does not start another, empty line.
class LineReader {
 public:
  explicit LineReader(const char* fileName) : in_(fileName, std::ios::in | std::ios::binary) {}
  bool IsOpen() const { return in_.is_open(); }
  bool Next(std::string& line) { return static_cast<bool>(std::getline(in_, line)); }

 private:
  std::ifstream in_;
};

// Whether the line begins with the given text at its first character.
inline bool StartsWith(const std::string& line, const char* prefix) {
  return line.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Sequential parser of a data line: every comma becomes a blank, then values are read one
// after the other, each after optional white space (64-bit integers as "%ld", reals as "%lf"
// read them). Text after the last value asked for is ignored; a number beyond the 64-bit range
// does not parse.
class Fields {
 public:
  explicit Fields(std::string& line) {
    std::replace(line.begin(), line.end(), ',', ' ');
    pos_ = line.c_str();
  }
  bool Int(int64_t* out) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(pos_, &end, 10);
    if (end == pos_ || errno == ERANGE) return false;
    pos_ = end;
    *out = static_cast<int64_t>(v);
    return true;
  }
  bool Real(double* out) {
    char* end = nullptr;
    const double v = std::strtod(pos_, &end);
    if (end == pos_) return false;
    pos_ = end;
    *out = v;
    return true;
  }
  bool Ints(int64_t* out, int n) {
    for (int i = 0; i < n; ++i)
      if (!Int(out + i)) return false;
    return true;
  }
  bool Reals(double* out, int n) {
    for (int i = 0; i < n; ++i)
      if (!Real(out + i)) return false;
    return true;
  }

 private:
  const char* pos_;
};
