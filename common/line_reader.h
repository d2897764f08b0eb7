// Line-by-line reading of the add-ons' text input files.
#pragma once

#include <fstream>
#include <string>

// Reads a text file one line at a time. A line ends at a line feed, which is not part of it;
// a carriage return before the line feed (Windows line end) is dropped as well. A line feed
// at the very end of the file does not start another, empty line.
class LineReader {
 public:
  explicit LineReader(const char* fileName) : in_(fileName, std::ios::in | std::ios::binary) {}
  bool IsOpen() const { return in_.is_open(); }
  bool Next(std::string& line) {
    if (!std::getline(in_, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }

 private:
  std::ifstream in_;
};

// Whether the line begins with the given text at its first character.
inline bool StartsWith(const std::string& line, const char* prefix) {
  return line.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}
