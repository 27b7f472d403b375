#include "sim/frame_bytes.h"

#include <sys/mman.h>

namespace sim {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Whole huge pages: the kernel places a mapping of that size on their boundaries.
std::size_t mappedSize(std::size_t bytes) {
  return bytes < kHugePage ? bytes : (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

void* mapFrameMemory(std::size_t bytes) {
  if (bytes == 0) return nullptr;
  void* memory =
      mmap(nullptr, mappedSize(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  if (bytes >= kHugePage) (void)madvise(memory, mappedSize(bytes), MADV_HUGEPAGE);
  return memory;
}

void unmapFrameMemory(void* memory, std::size_t bytes) noexcept {
  if (memory != nullptr) munmap(memory, mappedSize(bytes));
}

}  // namespace sim
