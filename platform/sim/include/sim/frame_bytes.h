// Memory for whole frames, 12 MB at 1170 x 2532, as the device reads them for screenshots and
// clients receive them. Each buffer is a mapping of its own, unmapped when it goes, so it is
// given back to the system at once whatever malloc's thresholds; it is made of huge pages where
// the kernel allows them, so the first write to it costs a few page faults instead of one per
// 4 KiB; and it is left as the kernel gives it (zeros) rather than filled in a pass of its own,
// since a frame is written whole before it is read. Kept for `iossim io screenshot`'s 60 ms:
// with plain vectors on both sides it takes 23 ms more on 2 cores (bench/README.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace sim {

// The mapping behind a frame buffer of `bytes`; throws std::bad_alloc.
void* mapFrameMemory(std::size_t bytes);
void unmapFrameMemory(void* memory, std::size_t bytes) noexcept;

template <typename T>
struct FrameAllocator {
  using value_type = T;
  FrameAllocator() = default;
  template <typename U>
  FrameAllocator(const FrameAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) { return static_cast<T*>(mapFrameMemory(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { unmapFrameMemory(p, n * sizeof(T)); }
  // Elements added by resize() keep what the mapping holds.
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }

  friend bool operator==(const FrameAllocator&, const FrameAllocator&) = default;
};

// RGBA8 rows, top row first.
using FrameBytes = std::vector<std::uint8_t, FrameAllocator<std::uint8_t>>;

// A frame of the screen: what the device read of a drawable, and what a client received.
struct ScreenFrame {
  int width = 0, height = 0;
  FrameBytes rgba;  // width * height * 4 bytes, top row first
};

}  // namespace sim
