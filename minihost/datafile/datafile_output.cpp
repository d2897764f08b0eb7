/*
 * Writes a data file from a plan: a list of pieces that are either ready text or a slice of a
 * number array still to be formatted. The plan is filled first, in file order, and then written
 * either by one thread or by workers that format slices while the calling thread writes. Each
 * slice knows its place in the whole array, so line breaks do not depend on how the array was cut.
 * The plan keeps pointers to the arrays, which must stay alive and unchanged until the writing is
 * over.
 */
#include "minihost/datafile_output.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string_view>
#include <system_error>

#include "minihost/host_threads.h"
#include "minihost/large_file_output.h"

namespace minihost::datafile {

namespace {

// Widest text of one value of each kind, without its separator.
constexpr size_t kDoubleWidth = 24, kFloatWidth = 16, kIndexWidth = 20;

// The separator follows from the index in the whole array, not in the piece. With perLine 5, value
// 4 ends a line and value 5 is followed by a blank, whichever piece holds them. Only the last
// value of the array forces a line end, so pieces join without a seam. perLine must not be 0.
template <typename Put>
char* FormatColumns(const Piece& pc, char* p, Put put) {
  const size_t end = pc.first + pc.count;
  for (size_t i = pc.first; i < end; ++i) {
    p = put(p, i);
    *p++ = (i + 1) % pc.perLine == 0 || i + 1 == pc.total ? '\n' : ' ';
  }
  return p;
}

// Counts in the same units as OutputPlan::work_, bytes for text and values for numbers, so the
// progress reaches the total with the last piece.
uint64_t WorkOf(const Piece& pc) {
  return pc.kind == Piece::kText ? pc.text.size() : pc.count;
}

bool WriteSerial(const OutputPlan& plan, LargeFileWriter& out, FileProgress& progress) {
  uint64_t done = 0, bytes = 0;
  for (const Piece& pc : plan.pieces()) {
    if (pc.kind == Piece::kText) {
      out.Put(pc.text);
      bytes += pc.text.size();
    } else {
      // Reserves the worst case and commits up to the real end, since the length is known only
      // after formatting.
      char* p = out.Reserve(pc.MaxBytes());
      char* e = pc.Format(p);
      out.Commit(e);
      bytes += static_cast<uint64_t>(e - p);
    }
    if (!out.ok()) return false;
    done += WorkOf(pc);
    progress.Update(done, bytes);
  }
  return out.Flush();
}

// Workers format the chunks into a ring of buffers, at most `slots` ahead of the writer; the
// calling thread writes the pieces in order.
bool WriteParallel(const OutputPlan& plan, LargeFileWriter& out, int32_t threads,
                   FileProgress& progress) {
  const std::vector<Piece>& pieces = plan.pieces();
  std::vector<size_t> chunks;  // pieces that are formatted, in order
  size_t maxBytes = 0;
  for (size_t i = 0; i < pieces.size(); ++i)
    if (pieces[i].kind != Piece::kText) {
      chunks.push_back(i);
      maxBytes = std::max(maxBytes, pieces[i].MaxBytes());
    }
  // One buffer per worker and a few formatted ahead of the writer.
  const size_t slots = static_cast<size_t>(threads) + 4;
  std::vector<std::unique_ptr<char[]>> buffers(slots);
  std::vector<size_t> length(slots, 0);
  // SIZE_MAX matches no chunk number, so a slot that was never filled cannot pass for ready.
  std::vector<size_t> ready(slots, SIZE_MAX);  // chunk held by each slot, when formatted
  std::mutex m;
  std::condition_variable readyCv, freeCv;
  size_t written = 0;  // chunks written
  bool stop = false;
  std::atomic<size_t> next{0};

  auto worker = [&](int32_t) {
    while (true) {
      // Relaxed order is enough, as the counter only hands out distinct numbers; the formatted
      // data is passed on under the mutex.
      const size_t s = next.fetch_add(1, std::memory_order_relaxed);
      if (s >= chunks.size()) return;
      const size_t slot = s % slots;
      {
        std::unique_lock<std::mutex> lock(m);
        // Chunk s shares its slot with chunk s - slots and must wait until that one is written.
        // With 6 slots, chunk 6 waits until chunk 0 has left slot 0.
        freeCv.wait(lock, [&] { return stop || s < written + slots; });
        if (stop) return;
      }
      // Allocated on first use, outside the lock, because the wait above leaves the slot to this
      // worker alone. maxBytes fits the largest chunk, so the buffer serves every later one too.
      if (!buffers[slot]) buffers[slot].reset(new char[maxBytes]);
      char* b = buffers[slot].get();
      const size_t n = static_cast<size_t>(pieces[chunks[s]].Format(b) - b);
      {
        std::lock_guard<std::mutex> lock(m);
        length[slot] = n;
        ready[slot] = s;
      }
      readyCv.notify_all();
    }
  };
  // The calling thread writes; the others format. Without a single other thread (the system
  // gives none), everything is done here.
  std::vector<std::thread> pool;
  // If the system refuses a thread, the ones already started carry on; a single worker is enough
  // to format all chunks.
  try {
    for (int32_t t = 1; t < threads; ++t) pool.emplace_back(worker, t);
  } catch (const std::system_error&) {
  }
  if (pool.empty()) return WriteSerial(plan, out, progress);

  uint64_t done = 0, bytes = 0;
  size_t s = 0;
  for (const Piece& pc : pieces) {
    if (pc.kind == Piece::kText) {
      out.Put(pc.text);
      bytes += pc.text.size();
    } else {
      const size_t slot = s % slots;
      size_t n = 0;
      {
        std::unique_lock<std::mutex> lock(m);
        // Chunks may be finished out of order; waiting for exactly chunk s keeps the file in
        // order, and a slot still marked with an older chunk does not match.
        readyCv.wait(lock, [&] { return ready[slot] == s; });
        n = length[slot];
      }
      out.Block(buffers[slot].get(), n);
      bytes += n;
      {
        std::lock_guard<std::mutex> lock(m);
        // Raised only after Block has returned, since this is what allows a worker to overwrite
        // the slot.
        written = ++s;
      }
      freeCv.notify_all();
    }
    if (!out.ok()) break;
    done += WorkOf(pc);
    progress.Update(done, bytes);
  }
  {
    std::lock_guard<std::mutex> lock(m);
    // After a failed write, workers may still be waiting for a slot that will never be freed. The
    // flag wakes them, and they must be joined before the locals they refer to go away.
    stop = true;
  }
  freeCv.notify_all();
  for (std::thread& th : pool) th.join();
  return out.Flush();
}

}  // namespace

// An upper bound with one separator per value: 100 doubles ask for 100 * 25 = 2500 bytes. Format
// relies on the buffer being at least this large, as it does not check the space left.
size_t Piece::MaxBytes() const {
  switch (kind) {
    case kText:
      return text.size();
    case kDoubles:
      return count * (kDoubleWidth + 1);
    case kFloats:
      return count * (kFloatWidth + 1);
    case kIndices:
      return count * (kIndexWidth + 1);
  }
  return 0;
}

char* Piece::Format(char* p) const {
  switch (kind) {
    case kText:
      std::memcpy(p, text.data(), text.size());
      return p + text.size();
    case kDoubles: {
      const double* v = static_cast<const double*>(values);
      return FormatColumns(*this, p, [v](char* q, size_t i) {
        return std::to_chars(q, q + kDoubleWidth, v[i]).ptr;
      });
    }
    case kFloats: {
      const double* v = static_cast<const double*>(values);
      return FormatColumns(*this, p, [v](char* q, size_t i) {
        // Narrowing first gives the shortest text that restores the float: 0.1 is written as 0.1,
        // not with the digits of the double nearest to that float.
        return std::to_chars(q, q + kFloatWidth, static_cast<float>(v[i])).ptr;
      });
    }
    case kIndices: {
      const int64_t* v = static_cast<const int64_t*>(values);
      const int64_t offset = this->offset;
      return FormatColumns(*this, p, [v, offset](char* q, size_t i) {
        return std::to_chars(q, q + kIndexWidth, v[i] + offset).ptr;
      });
    }
  }
  return p;
}

// Consecutive texts are merged into one piece, so many short header parts do not each become a
// separate write.
void OutputPlan::Text(const std::string& s) {
  if (!pieces_.empty() && pieces_.back().kind == Piece::kText)
    pieces_.back().text += s;
  else
    pieces_.push_back(Piece{Piece::kText, s});
  work_ += s.size();
}

void OutputPlan::Columns(Piece::Kind kind, const void* v, size_t n, int64_t offset,
                         size_t perLine) {
  // Cuts the array into slices of at most kChunkValues, the last one taking the rest; an empty
  // array adds no piece.
  for (size_t first = 0; first < n; first += kChunkValues) {
    Piece pc;
    pc.kind = kind;
    pc.values = v;
    pc.first = first;
    pc.count = std::min(kChunkValues, n - first);
    pc.total = n;
    pc.perLine = perLine;
    pc.offset = offset;
    pieces_.push_back(std::move(pc));
  }
  work_ += n;
}

void OutputPlan::Doubles(const double* v, size_t n, size_t perLine) {
  Columns(Piece::kDoubles, v, n, 0, perLine);
}
void OutputPlan::Floats(const double* v, size_t n, size_t perLine) {
  Columns(Piece::kFloats, v, n, 0, perLine);
}
void OutputPlan::Indices(const int64_t* v, size_t n, int64_t offset, size_t perLine) {
  Columns(Piece::kIndices, v, n, offset, perLine);
}

bool WritePlan(const OutputPlan& plan, int fd, int32_t threads, FileProgress& progress, int& err) {
  LargeFileWriter out(fd, DirectWriteWorthIt(plan.work()));
  size_t chunks = 0;
  // Text needs no formatting, so only number pieces count towards the gain from threads. Workers
  // are used with at least two of them and 1048576 units of work.
  for (const Piece& pc : plan.pieces()) chunks += pc.kind == Piece::kText ? 0 : 1;
  // Small files are not worth a thread.
  const bool ok = threads <= 1 || chunks <= 1 || plan.work() < (uint64_t{1} << 20)
                      ? WriteSerial(plan, out, progress)
                      : WriteParallel(plan, out, threads, progress);
  err = out.err();
  return ok;
}

}  // namespace minihost::datafile
