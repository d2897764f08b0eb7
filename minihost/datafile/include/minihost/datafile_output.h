// Ordered output of a data file: the writer lays the file out as pieces (record text, and the
// values of each array cut into chunks of a fixed size), the chunks are formatted on the host's
// threads and the pieces are written in order with large writes. The bytes are the same for
// any number of threads: each value's text and the separator after it depend only on the
// value and its place in its array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "minihost/file_progress.h"

namespace minihost::datafile {

// Literal text, or values [first, first + count) of an array of `total` values written
// `perLine` to a line (a line break after every perLine-th value and after the last one).
struct Piece {
  enum Kind { kText, kDoubles, kFloats, kIndices };
  Kind kind = kText;
  std::string text;
  const void* values = nullptr;  // double (kDoubles, kFloats) or int64_t (kIndices)
  size_t first = 0, count = 0, total = 0, perLine = 8;
  int64_t offset = 0;  // added to every index

  // Bytes Format() writes at most.
  size_t MaxBytes() const;
  // Writes the piece at p; returns where it ends.
  char* Format(char* p) const;
};

class OutputPlan {
 public:
  // Values per chunk of an array.
  static constexpr size_t kChunkValues = 16384;

  void Text(const std::string& s);
  void Doubles(const double* v, size_t n, size_t perLine);
  void Floats(const double* v, size_t n, size_t perLine);
  void Indices(const int64_t* v, size_t n, int64_t offset, size_t perLine);
  // Keeps an array made for the file (not held by the data set) until the plan is written.
  template <class T>
  const T* Keep(std::vector<T> v) {
    auto held = std::make_shared<std::vector<T>>(std::move(v));
    kept_.push_back(held);
    return held->data();
  }

  const std::vector<Piece>& pieces() const { return pieces_; }
  // Values and text bytes of all pieces: the measure of progress.
  uint64_t work() const { return work_; }

 private:
  void Columns(Piece::Kind kind, const void* v, size_t n, int64_t offset, size_t perLine);
  std::vector<Piece> pieces_;
  std::vector<std::shared_ptr<void>> kept_;
  uint64_t work_ = 0;
};

// Writes the plan to the descriptor, formatting on `threads` threads (1: on the calling thread
// only), through LargeFileWriter (past the page cache when DirectWriteWorthIt(plan.work())).
// Returns false with the errno of the failed write in `err`.
bool WritePlan(const OutputPlan& plan, int fd, int32_t threads, FileProgress& progress, int& err);

}  // namespace minihost::datafile
