#pragma once

// Storage for parse nodes: the arrays of node lists and the single nodes of boxed children.
//
// A parse builds and frees hundreds of small blocks (a list per group, per cell, per argument),
// and the general allocator pays for each in its slower bins. Here each thread keeps freed
// blocks on a free list per size class, so that the next parse takes them back in a few
// instructions. The lists are bounded: a block beyond a class's bound goes back to the general
// allocator, and a thread's lists are emptied when the thread ends. A block freed on another
// thread than the one that took it simply joins that thread's lists.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace morva_parser::node_store {

// The bytes of one node; the blocks are multiples of it.
inline constexpr std::size_t kNodeBytes = 80;

// The blocks the calling thread holds for reuse, over all size classes (for tests).
std::size_t cached_blocks() noexcept;

namespace detail {

// Size classes by node count: 1, 2, 4, ... 64 nodes. Larger blocks (rows of big arrays, long
// formulas) are rare and go straight to the general allocator.
inline constexpr std::size_t kClassCount = 7;
inline constexpr std::size_t kLargestClassNodes = std::size_t{1} << (kClassCount - 1);

inline constexpr std::size_t class_nodes(std::size_t cls) {
    return std::size_t{1} << cls;
}
// The class whose blocks hold `count` nodes: the smallest power of two not below it.
inline std::size_t class_of(std::size_t count) {
    return count <= 1 ? 0 : static_cast<std::size_t>(std::bit_width(count - 1));
}

struct FreeBlock {
    FreeBlock* next;
};

// Plain data, so that the thread-local needs no guard on each use and stays readable while
// the thread's other objects are destroyed.
struct FreeLists {
    std::array<FreeBlock*, kClassCount> head;
    std::array<std::uint32_t, kClassCount> count;
    // The blocks each class may keep. Zero until the thread's first free has arranged for the
    // lists to be emptied at thread end, and zero again once they have been: a free that finds
    // no room takes the slow path, which knows which of the two it is.
    std::array<std::uint32_t, kClassCount> limit;
    bool closed;
};
extern constinit thread_local FreeLists lists;

// Kept out of the callers, so that the paths above stay a few instructions where they inline.
[[gnu::cold, gnu::noinline]] void* allocate_slow(std::size_t count);
[[gnu::cold, gnu::noinline]] void deallocate_slow(void* block, std::size_t count) noexcept;

// Under AddressSanitizer a kept block is poisoned but for its link, so that a node used after
// its list is freed is still reported although the block is not given back.
#if defined(__SANITIZE_ADDRESS__)
inline void poison_after_link(FreeBlock* block, std::size_t bytes) {
    ASAN_POISON_MEMORY_REGION(reinterpret_cast<char*>(block) + sizeof(FreeBlock),
                              bytes - sizeof(FreeBlock));
}
inline void unpoison(void* block, std::size_t bytes) {
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
}
#else
inline void poison_after_link(FreeBlock*, std::size_t) {}
inline void unpoison(void*, std::size_t) {}
#endif

}  // namespace detail

// A block for `count` nodes, uninitialised. Never null (throws std::bad_alloc like new).
[[gnu::always_inline]] inline void* allocate_nodes(std::size_t count) {
    using namespace detail;
    if (count <= kLargestClassNodes) {
        const std::size_t cls = class_of(count);
        if (FreeBlock* block = lists.head[cls]) {
            lists.head[cls] = block->next;
            --lists.count[cls];
            unpoison(block, class_nodes(cls) * kNodeBytes);
            return block;
        }
    }
    return allocate_slow(count);
}

// Gives back a block from allocate_nodes(count), with the same count.
[[gnu::always_inline]] inline void deallocate_nodes(void* block, std::size_t count) noexcept {
    using namespace detail;
    if (count <= kLargestClassNodes) {
        const std::size_t cls = class_of(count);
        if (lists.count[cls] < lists.limit[cls]) {
            auto* free_block = static_cast<FreeBlock*>(block);
            free_block->next = lists.head[cls];
            lists.head[cls] = free_block;
            ++lists.count[cls];
            poison_after_link(free_block, class_nodes(cls) * kNodeBytes);
            return;
        }
    }
    deallocate_slow(block, count);
}

}  // namespace morva_parser::node_store
