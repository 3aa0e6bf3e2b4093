#include "src/base/heap_pages.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace quillora_desk::heap_pages {

namespace {

constexpr std::uintptr_t HUGE_PAGE = std::uintptr_t{2} << 20;

std::uintptr_t address_of_break() {
    return reinterpret_cast<std::uintptr_t>(::sbrk(0));
}

}  // namespace

bool reserve_huge_top(std::size_t bytes) {
    const std::uintptr_t before = address_of_break();
    // A block this large comes from the top of the heap, which grows to hold it; freed, it
    // merges back into the top, which the allocator keeps (its trim threshold is larger).
    void* block = std::malloc(bytes);
    if (!block) return false;
    std::free(block);
    const std::uintptr_t after = address_of_break();
    // Only whole huge pages inside the heap can be given as such.
    const std::uintptr_t first = (before + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    const std::uintptr_t last = after & ~(HUGE_PAGE - 1);
    if (last <= first) return false;
    return ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE) == 0;
}

}  // namespace quillora_desk::heap_pages
