#pragma once

// Storage for parse nodes: the arrays of node lists and the single nodes of boxed children.
//
// A parse builds and frees hundreds of small blocks (a list per group, per cell, per argument),
// and the general allocator pays for each in its slower bins. Here each thread keeps freed
// blocks on a free list per size class, so that the next parse takes them back in a few
// instructions. The lists are bounded: a block beyond a class's bound goes back to the general
// allocator, and a thread's lists are emptied when the thread ends. A block freed on another
// thread than the one that took it simply joins that thread's lists.

#include <cstddef>

namespace morva_parser::node_store {

// The bytes of one node; the blocks are multiples of it.
inline constexpr std::size_t kNodeBytes = 80;

// A block for `count` nodes, uninitialised. Never null (throws std::bad_alloc like new).
void* allocate_nodes(std::size_t count);
// Gives back a block from allocate_nodes(count), with the same count.
void deallocate_nodes(void* block, std::size_t count) noexcept;

// The blocks the calling thread holds for reuse, over all size classes (for tests).
std::size_t cached_blocks() noexcept;

}  // namespace morva_parser::node_store
