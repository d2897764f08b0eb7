// Parallel reading of a block of values: the text is cut at line ends into pieces, the tokens
// of each piece are counted on the host's threads, and then each piece parses its own tokens
// into their places. A token never spans a line end and a comment ends at one, so a piece
// that starts after a line end starts between tokens, as the serial scanner would be there.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#include "minihost/datafile_scan.h"
#include "minihost/host_threads.h"

namespace minihost::datafile {

// Blocks of fewer values are read on the calling thread.
constexpr int64_t kParallelTokens = int64_t{1} << 15;

struct TokenPiece {
  const char* begin = nullptr;
  const char* end = nullptr;
  int64_t count = 0;    // tokens in the piece
  bool repeat = false;  // a token holds '*' (the N*value form)
  int64_t first = 0;    // number of the piece's first token in the block
};

// [p, end) cut into about `parts` pieces, each after the first starting after a line end.
inline std::vector<TokenPiece> LinePieces(const char* p, const char* end, size_t parts) {
  std::vector<TokenPiece> pieces;
  const size_t size = static_cast<size_t>(end - p);
  const char* begin = p;
  for (size_t k = 1; k <= parts && begin < end; ++k) {
    const char* cut = k == parts ? end : p + size * k / parts;
    if (cut < begin) cut = begin;
    if (cut < end) {
      const void* nl = std::memchr(cut, '\n', static_cast<size_t>(end - cut));
      cut = nl ? static_cast<const char*>(nl) + 1 : end;
    }
    if (cut > begin) pieces.push_back({begin, cut});
    begin = cut;
  }
  return pieces;
}

// Counts the tokens of a piece and notes a '*' in one; separators and comments as the serial
// scanner skips them (a comment runs from '#' to the line end).
inline void CountTokens(TokenPiece& piece) {
  static const auto kSep = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c) t[static_cast<size_t>(c)] = IsValueSep(static_cast<char>(c));
    return t;
  }();
  const char* q = piece.begin;
  const char* const end = piece.end;
  int64_t count = 0;
  bool inToken = false, star = false;
  while (q < end) {
    const char c = *q;
    if (c == '#') {
      const void* nl = std::memchr(q, '\n', static_cast<size_t>(end - q));
      q = nl ? static_cast<const char*>(nl) + 1 : end;
      inToken = false;
      continue;
    }
    if (kSep[static_cast<unsigned char>(c)]) {
      inToken = false;
    } else {
      count += inToken ? 0 : 1;
      inToken = true;
      star = star || c == '*';
    }
    ++q;
  }
  piece.count = count;
  piece.repeat = star;
}

// Parses the next `n` tokens after p on `threads` threads, guessing that a token with its
// separators takes `bytesPerToken`: parse(start, end, i) parses token
// i at start (the text of its piece ends at end) and returns where it ends, or null for a
// token it does not take. Returns the end of the last token, or null when
// a token is refused, holds a repeat, or the text ends first: the caller then reads the block
// serially, which gives the message of the first fault at its place.
template <class Parse>
const char* ParseTokens(const char* p, const char* end, int64_t n, int32_t threads,
                        double bytesPerToken, Parse parse) {
  const size_t parts = static_cast<size_t>(threads) * 4;
  // A first guess of the text the block takes, widened while it holds too few tokens.
  size_t guess = static_cast<size_t>(static_cast<double>(n) * bytesPerToken * 1.2) + 4096;
  std::vector<TokenPiece> pieces;
  const char* counted = p;  // the text up to here is cut into pieces and counted
  int64_t total = 0;
  while (true) {
    const char* stop = static_cast<size_t>(end - p) <= guess ? end : p + guess;
    if (stop < end) {
      const void* nl = std::memchr(stop, '\n', static_cast<size_t>(end - stop));
      stop = nl ? static_cast<const char*>(nl) + 1 : end;
    }
    std::vector<TokenPiece> more = LinePieces(counted, stop, parts);
    std::atomic<size_t> next{0};
    RunOnThreads(threads, [&](int32_t) {
      for (size_t k; (k = next.fetch_add(1)) < more.size();) CountTokens(more[k]);
    });
    for (TokenPiece& piece : more) {
      piece.first = total;
      total += piece.count;
      pieces.push_back(piece);
    }
    counted = stop;
    if (total >= n) break;
    if (stop == end) return nullptr;
    guess *= 2;
  }
  // The pieces that hold the block's tokens.
  size_t used = 0;
  while (used < pieces.size() && pieces[used].first < n) {
    if (pieces[used].repeat) return nullptr;
    ++used;
  }
  std::atomic<size_t> next{0};
  std::atomic<bool> refused{false};
  const char* last = nullptr;
  RunOnThreads(threads, [&](int32_t) {
    for (size_t k; (k = next.fetch_add(1)) < used;) {
      const TokenPiece& piece = pieces[k];
      const char* q = piece.begin;
      for (int64_t i = piece.first; i < n && !refused.load(std::memory_order_relaxed);) {
        q = SkipValueSeps(q, piece.end);
        if (q == piece.end) break;
        const char* e = parse(q, piece.end, i);
        if (!e) {
          refused = true;
          break;
        }
        q = e;
        if (++i == n) last = e;  // only the piece that holds the last token gets here
      }
    }
  });
  return refused ? nullptr : last;
}

}  // namespace minihost::datafile
