#pragma once

// Storage for the box tree: the lists of boxes and the single boxes that boxes own.
//
// A layout builds and frees about as many blocks as the parse (a list per line, a box per
// script, fraction part and accent), and the general allocator pays for each in its slower
// bins and its merging of freed neighbours. They come from per-thread free lists by size class
// (morva-types' block store) instead, so that the next formula takes them back in a few
// instructions.

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "morva-types/src/block_store.hpp"

namespace morva_layout::box_store {

// Blocks of 32 bytes to 16 KiB, each class keeping at most 128 KiB of freed blocks per thread.
// A long formula's layout frees a few hundred kilobytes at its end, and its next layout wants
// them all again.
inline constexpr std::size_t kUnitBytes = 32;
using Store = morva_types::block_store::BlockStore<kUnitBytes, 10, 128 * 1024>;

inline std::size_t units_for(std::size_t bytes) {
    return (bytes + kUnitBytes - 1) / kUnitBytes;
}

// A block of at least `bytes` bytes, uninitialised. Never null (throws std::bad_alloc).
[[gnu::always_inline]] inline void* allocate(std::size_t bytes) {
    return Store::allocate(units_for(bytes));
}

// Gives back a block from allocate(bytes), with the same size.
[[gnu::always_inline]] inline void deallocate(void* block, std::size_t bytes) noexcept {
    Store::deallocate(block, units_for(bytes));
}

// The blocks the calling thread holds for reuse (for tests).
inline std::size_t cached_blocks() noexcept {
    return Store::cached_blocks();
}

// The parts of an allocator over the store, for the std::allocator of a box type
// (layout_box.hpp): arrays of T come from the store like the single boxes.
template <class T>
struct ArrayAllocator {
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using propagate_on_container_move_assignment = std::true_type;
    using is_always_equal = std::true_type;

    T* allocate(std::size_t count) {
        if (count > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(box_store::allocate(count * sizeof(T)));
    }
    void deallocate(T* items, std::size_t count) noexcept {
        box_store::deallocate(items, count * sizeof(T));
    }
};

}  // namespace morva_layout::box_store
