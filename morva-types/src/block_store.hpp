#pragma once

// Per-thread free lists of memory blocks by size class, for the trees and lists the engine
// builds and drops for every formula (parse nodes, tokens, layout boxes, display items).
//
// A formula builds and frees hundreds of small blocks, and the general allocator pays for each
// in its slower bins; when a long formula has freed them, it may also give the top of the heap
// back to the system, and the next formula takes every page of it again as a page fault. Here
// each thread keeps freed blocks on a free list per size class, so that the next formula takes
// them back in a few instructions. The lists are bounded: a block beyond a class's bound goes
// back to the general allocator, and a thread's lists are emptied when the thread ends. A block
// freed on another thread than the one that took it simply joins that thread's lists.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace morva_types::block_store {

// Blocks of 1, 2, 4, ... 2^(ClassCount - 1) units of `UnitBytes`; each class keeps at most
// `BytesPerClass` bytes of freed blocks per thread. Larger blocks are rare and go straight to
// the general allocator. Each instantiation is a store of its own.
template <std::size_t UnitBytes, std::size_t ClassCount, std::size_t BytesPerClass>
class BlockStore {
  public:
    static constexpr std::size_t kUnitBytes = UnitBytes;
    static constexpr std::size_t kLargestClassUnits = std::size_t{1} << (ClassCount - 1);

    // A block for `units` units, uninitialised. Never null (throws std::bad_alloc like new).
    [[gnu::always_inline]] static void* allocate(std::size_t units) {
        if (units <= kLargestClassUnits) {
            const std::size_t cls = class_of(units);
            if (FreeBlock* block = lists.head[cls]) {
                lists.head[cls] = block->next;
                --lists.count[cls];
                unpoison(block, class_bytes(cls));
                return block;
            }
        }
        return allocate_slow(units);
    }

    // Gives back a block from allocate(units), with the same count.
    [[gnu::always_inline]] static void deallocate(void* block, std::size_t units) noexcept {
        if (units <= kLargestClassUnits) {
            const std::size_t cls = class_of(units);
            if (lists.count[cls] < lists.limit[cls]) {
                auto* free_block = static_cast<FreeBlock*>(block);
                free_block->next = lists.head[cls];
                lists.head[cls] = free_block;
                ++lists.count[cls];
                poison_after_link(free_block, class_bytes(cls));
                return;
            }
        }
        deallocate_slow(block, units);
    }

    // The blocks the calling thread holds for reuse, over all size classes (for tests).
    static std::size_t cached_blocks() noexcept {
        std::size_t total = 0;
        for (const std::uint32_t n : lists.count) total += n;
        return total;
    }

  private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static_assert(UnitBytes >= sizeof(FreeBlock) && UnitBytes % alignof(std::max_align_t) == 0);

    // Plain data, so that the thread-local needs no guard on each use and stays readable while
    // the thread's other objects are destroyed.
    struct FreeLists {
        std::array<FreeBlock*, ClassCount> head;
        std::array<std::uint32_t, ClassCount> count;
        // The blocks each class may keep. Zero until the thread's first free has arranged for
        // the lists to be emptied at thread end, and zero again once they have been: a free
        // that finds no room takes the slow path, which knows which of the two it is.
        std::array<std::uint32_t, ClassCount> limit;
        bool closed;
    };
    static constinit inline thread_local FreeLists lists{};

    static constexpr std::size_t class_bytes(std::size_t cls) { return UnitBytes << cls; }
    // The class whose blocks hold `units` units: the smallest power of two not below it.
    static std::size_t class_of(std::size_t units) {
        return units <= 1 ? 0 : static_cast<std::size_t>(std::bit_width(units - 1));
    }
    static std::size_t block_bytes(std::size_t units) {
        return units <= kLargestClassUnits ? class_bytes(class_of(units)) : units * UnitBytes;
    }
    static constexpr std::uint32_t class_bound(std::size_t cls) {
        return static_cast<std::uint32_t>(BytesPerClass / class_bytes(cls));
    }

    // Kept out of the callers, so that the paths above stay a few instructions where they
    // inline: defined in block_store_slow.hpp, which one source file per store includes to
    // instantiate them.
    [[gnu::cold, gnu::noinline]] static void* allocate_slow(std::size_t units);
    [[gnu::cold, gnu::noinline]] static void deallocate_slow(void* block,
                                                             std::size_t units) noexcept;
    static void drain() noexcept;
    static void open_lists();

    // Under AddressSanitizer a kept block is poisoned but for its link, so that a block used
    // after it was freed is still reported although it is not given back.
#if defined(__SANITIZE_ADDRESS__)
    static void poison_after_link(FreeBlock* block, std::size_t bytes) {
        ASAN_POISON_MEMORY_REGION(reinterpret_cast<char*>(block) + sizeof(FreeBlock),
                                  bytes - sizeof(FreeBlock));
    }
    static void unpoison(void* block, std::size_t bytes) {
        ASAN_UNPOISON_MEMORY_REGION(block, bytes);
    }
#else
    static void poison_after_link(FreeBlock*, std::size_t) {}
    static void unpoison(void*, std::size_t) {}
#endif
};

// The store of the engine's blocks other than parse nodes: the lists of tokens, of boxes and of
// display items, and the single boxes. Blocks of 32 bytes to 16 KiB, each class keeping at most
// 128 KiB of freed blocks per thread: a long formula frees a few hundred kilobytes at its end,
// and the next one wants them all again. Instantiated in block_store.cpp.
using SmallBlocks = BlockStore<32, 10, 128 * 1024>;

// A block of at least `bytes` bytes from the small-block store, uninitialised. Never null
// (throws std::bad_alloc).
[[gnu::always_inline]] inline void* allocate_bytes(std::size_t bytes) {
    return SmallBlocks::allocate((bytes + SmallBlocks::kUnitBytes - 1) / SmallBlocks::kUnitBytes);
}

// Gives back a block from allocate_bytes(bytes), with the same size.
[[gnu::always_inline]] inline void deallocate_bytes(void* block, std::size_t bytes) noexcept {
    SmallBlocks::deallocate(block, (bytes + SmallBlocks::kUnitBytes - 1) / SmallBlocks::kUnitBytes);
}

// An allocator over the small-block store, for the std::allocator of a type whose lists come
// from it, specialised beside the type (the standard allows it for our own types) as
//   template <> struct std::allocator<T> : ArrayAllocator<T> { using
//   ArrayAllocator::ArrayAllocator; };
template <class T>
struct ArrayAllocator {
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using propagate_on_container_move_assignment = std::true_type;
    using is_always_equal = std::true_type;

    constexpr ArrayAllocator() noexcept = default;
    template <class Other>
    constexpr ArrayAllocator(const std::allocator<Other>&) noexcept {}  // NOLINT(implicit)
    // For the blocks a shared value needs beside itself (std::allocate_shared).
    template <class Other>
    constexpr ArrayAllocator(const ArrayAllocator<Other>&) noexcept {}  // NOLINT(implicit)

    T* allocate(std::size_t count) {
        if (count > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(allocate_bytes(count * sizeof(T)));
    }
    void deallocate(T* items, std::size_t count) noexcept {
        deallocate_bytes(items, count * sizeof(T));
    }
    friend constexpr bool operator==(const ArrayAllocator&, const ArrayAllocator&) noexcept {
        return true;
    }
};

}  // namespace morva_types::block_store

// Makes every list of `Type` (one of the engine's own types, named in full, at global scope)
// take its storage from the small-block store, by specialising std::allocator for it, as the
// standard allows for a program's own types.
#define MORVA_LISTS_FROM_SMALL_BLOCKS(Type)                                        \
    template <>                                                                    \
    struct std::allocator<Type> : morva_types::block_store::ArrayAllocator<Type> { \
        using ArrayAllocator::ArrayAllocator;                                      \
    }
