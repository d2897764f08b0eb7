#include "minihost/datafile_scan.h"

#include <cerrno>
#include <cstdlib>

namespace minihost::datafile {

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = ToUpper(c);
  return u;
}

// Words that begin a record; a list of unquoted variable names and skipped records end at one.
bool IsRecordWord(const std::string& upper) {
  static const char* const kWords[] = {"TITLE",      "VARIABLES",   "FILETYPE", "ZONE",
                                       "TEXT",       "GEOMETRY",    "AUXDATA",  "DATASETAUXDATA",
                                       "VARAUXDATA", "CUSTOMLABELS"};
  for (const char* w : kWords)
    if (upper == w) return true;
  return false;
}

bool ParseUnusualNumber(const char* p, const char* end, double& value) {
  char buf[80];
  size_t n = 0;
  bool exponent = false;
  for (const char* q = p; q < end; ++q) {
    if (n + 2 >= sizeof(buf)) return false;
    char c = *q;
    if (c == 'd' || c == 'D' || c == 'e' || c == 'E' || c == 'q' || c == 'Q') {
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

}  // namespace minihost::datafile
