// Reading the add-ons' text input files (topography, material, surface and polyline files):
// lines, their first characters, and the fields of a data line.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files.h"

// Reads a text file one line at a time. A line ends at a line feed, which is not part of it;
// a carriage return before it stays in the line, where the number parsers take it for white
// space, so files with CRLF line ends read the same on every platform (the file is read as
// bytes). A line feed at the very end of the file does not start another, empty line.
class LineReader {
 public:
  explicit LineReader(const char* fileName) : file_(platform::OpenFile(fileName, "rb")) {}
  ~LineReader() {
    if (file_) std::fclose(file_);
  }
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  bool IsOpen() const { return file_ != nullptr; }
  bool Next(std::string& line) {
    line.clear();
    if (file_ == nullptr) return false;
    bool any = false;
    for (;;) {
      if (pos_ == end_ && !Fill()) return any;
      any = true;
      const char* nl = static_cast<const char*>(std::memchr(pos_, '\n', size_t(end_ - pos_)));
      if (nl != nullptr) {
        line.append(pos_, nl);
        pos_ = nl + 1;
        return true;
      }
      line.append(pos_, end_);
      pos_ = end_;
    }
  }

 private:
  bool Fill() {
    const size_t n = std::fread(buffer_, 1, sizeof buffer_, file_);
    pos_ = buffer_;
    end_ = buffer_ + n;
    return n > 0;
  }

  std::FILE* file_;
  char buffer_[1 << 16];
  const char* pos_ = buffer_;
  const char* end_ = buffer_;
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
