#pragma once

// Storage for parse nodes: the arrays of node lists and the single nodes of boxed children.
//
// A parse builds and frees hundreds of small blocks (a list per group, per cell, per argument);
// they come from per-thread free lists by size class (morva-types' block store), so that the
// next parse takes them back in a few instructions instead of from the general allocator.

#include <cstddef>

#include "morva-types/src/block_store.hpp"

namespace morva_parser::node_store {

// The bytes of one node; the blocks are multiples of it.
inline constexpr std::size_t kNodeBytes = 64;

// Size classes by node count: 1, 2, 4, ... 64 nodes, each keeping at most 64 KiB of freed
// blocks per thread. Larger blocks (rows of big arrays, long formulas) are rare and go straight
// to the general allocator.
using Store = morva_types::block_store::BlockStore<kNodeBytes, 7, 64 * 1024>;

// The blocks the calling thread holds for reuse, over all size classes (for tests).
inline std::size_t cached_blocks() noexcept {
    return Store::cached_blocks();
}

// A block for `count` nodes, uninitialised. Never null (throws std::bad_alloc like new).
[[gnu::always_inline]] inline void* allocate_nodes(std::size_t count) {
    return Store::allocate(count);
}

// Gives back a block from allocate_nodes(count), with the same count.
[[gnu::always_inline]] inline void deallocate_nodes(void* block, std::size_t count) noexcept {
    Store::deallocate(block, count);
}

}  // namespace morva_parser::node_store
