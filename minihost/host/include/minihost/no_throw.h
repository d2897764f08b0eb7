// The host operations are C functions that add-ons written in any language call: no C++
// exception may leave one. A host operation that cannot allocate what it needs fails the way it
// reports failure (false, a null handle, no item), and leaves the data set as it was.
#pragma once

#include <utility>

namespace minihost {

// The body's result, or `failed` when it throws.
template <typename Result, typename Body>
Result NoThrow(Result failed, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return failed;
  }
}

// The body, with anything it throws dropped.
template <typename Body>
void NoThrow(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
  }
}

}  // namespace minihost
