// Large blocks of memory straight from the system: zero pages until written, returned to the
// system when released.
#pragma once

#include <cstddef>

namespace platform {

// Null when the system has no such block to give.
void* MapZeroedPages(size_t bytes);
void UnmapPages(void* block, size_t bytes);
// Asks the C library to take blocks from this size on straight from the system as well
// (glibc); false where it cannot be asked.
bool MapBlocksFrom(size_t bytes);

}  // namespace platform
