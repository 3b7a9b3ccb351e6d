// Free pages inside the C library's heap between blocks still in use, as a
// load leaves behind: a row of blocks is allocated, written, and freed, while
// a block after them stays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/PlatformSystem.h"

#if defined(__SANITIZE_ADDRESS__)
#define HALVANE_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HALVANE_OWN_ALLOCATOR 1
#endif
#endif
#ifndef HALVANE_OWN_ALLOCATOR
#define HALVANE_OWN_ALLOCATOR 0
#endif

// The address sanitizer brings an allocator of its own, with no such heap.
constexpr bool kOwnAllocator = HALVANE_OWN_ALLOCATOR;

// Allocates and writes a block, so that no compiler leaves the pair out.
inline void* Touched(size_t bytes) {
  void* block = std::malloc(bytes);
  if (block) std::memset(block, 1, bytes);
  volatile unsigned char* first = static_cast<unsigned char*>(block);
  if (first) (void)*first;
  return block;
}

class FreeHeapStretch {
 public:
  FreeHeapStretch() {
    for (auto& block : row_) block = Touched(kBytes);
    after_ = Touched(kBytes);
    for (void* block : row_) std::free(block);
  }
  ~FreeHeapStretch() { std::free(after_); }
  FreeHeapStretch(const FreeHeapStretch&) = delete;
  FreeHeapStretch& operator=(const FreeHeapStretch&) = delete;

  // The whole pages inside the freed blocks (the library writes its own
  // words at their edges), and how many of their bytes are resident.
  size_t Span() const {
    size_t bytes = 0;
    for (void* block : row_) bytes += Inside(block).second;
    return bytes;
  }
  size_t Resident() const {
    size_t bytes = 0;
    for (void* block : row_) bytes += ResidentBytes(Inside(block).first, Inside(block).second);
    return bytes;
  }

 private:
  // Blocks below the size from which the library maps blocks of their own,
  // so they lie in its heap: where free stretches of a heap in use are,
  // between blocks still held, or in one stretch when the heap had none.
  static constexpr size_t kCount = 32, kBytes = 64 * 1024, kPage = 4096;
  static std::pair<const char*, size_t> Inside(const void* block) {
    const auto at = reinterpret_cast<uintptr_t>(block);
    const uintptr_t first = (at + kPage - 1) / kPage * kPage, end = (at + kBytes) / kPage * kPage;
    return {reinterpret_cast<const char*>(first), size_t(end - first)};
  }
  void* row_[kCount] = {};
  void* after_ = nullptr;
};
