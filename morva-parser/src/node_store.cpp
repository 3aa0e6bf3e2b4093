#include "morva-parser/src/node_store.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace morva_parser::node_store {

namespace {

// Size classes by node count: 1, 2, 4, ... 64 nodes. Larger blocks (rows of big arrays, long
// formulas) are rare and go straight to the general allocator.
constexpr std::size_t kClassCount = 7;
constexpr std::size_t kLargestClassNodes = std::size_t{1} << (kClassCount - 1);
// Each class keeps at most this many bytes of freed blocks per thread.
constexpr std::size_t kBytesPerClass = 64 * 1024;

constexpr std::size_t class_nodes(std::size_t cls) {
    return std::size_t{1} << cls;
}
constexpr std::size_t class_bound(std::size_t cls) {
    return kBytesPerClass / (class_nodes(cls) * kNodeBytes);
}

// The class whose blocks hold `count` nodes: the smallest power of two not below it.
std::size_t class_of(std::size_t count) {
    return count <= 1 ? 0 : static_cast<std::size_t>(std::bit_width(count - 1));
}

struct FreeBlock {
    FreeBlock* next;
};

// Under AddressSanitizer a kept block is poisoned but for its link, so that a node used after
// its list is freed is still reported although the block is not given back.
#if defined(__SANITIZE_ADDRESS__)
void poison_after_link(FreeBlock* block, std::size_t bytes) {
    ASAN_POISON_MEMORY_REGION(reinterpret_cast<char*>(block) + sizeof(FreeBlock),
                              bytes - sizeof(FreeBlock));
}
void unpoison(void* block, std::size_t bytes) {
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
}
#else
void poison_after_link(FreeBlock*, std::size_t) {}
void unpoison(void*, std::size_t) {}
#endif

// Plain data, so that the thread-local needs no guard on each use and stays readable while
// the thread's other objects are destroyed.
struct FreeLists {
    std::array<FreeBlock*, kClassCount> head;
    std::array<std::uint32_t, kClassCount> count;
    bool drain_registered;
    bool closed;  // the thread is ending: blocks go straight back
};
constinit thread_local FreeLists lists{};

void drain() noexcept {
    for (std::size_t cls = 0; cls < kClassCount; ++cls) {
        FreeBlock* block = lists.head[cls];
        while (block) {
            FreeBlock* next = block->next;
            unpoison(block, class_nodes(cls) * kNodeBytes);
            ::operator delete(block, class_nodes(cls) * kNodeBytes);
            block = next;
        }
        lists.head[cls] = nullptr;
        lists.count[cls] = 0;
    }
}

// Empties the lists when the thread ends. Built on the first block kept, so that threads
// that never free a node register nothing.
struct Drainer {
    ~Drainer() {
        drain();
        lists.closed = true;
    }
};
void register_drain() {
    thread_local Drainer drainer;
    (void)drainer;
    lists.drain_registered = true;
}

}  // namespace

void* allocate_nodes(std::size_t count) {
    if (count > kLargestClassNodes) return ::operator new(count* kNodeBytes);
    const std::size_t cls = class_of(count);
    if (FreeBlock* block = lists.head[cls]) {
        lists.head[cls] = block->next;
        --lists.count[cls];
        unpoison(block, class_nodes(cls) * kNodeBytes);
        return block;
    }
    return ::operator new(class_nodes(cls) * kNodeBytes);
}

void deallocate_nodes(void* block, std::size_t count) noexcept {
    if (count > kLargestClassNodes) {
        ::operator delete(block, count* kNodeBytes);
        return;
    }
    const std::size_t cls = class_of(count);
    if (lists.closed || lists.count[cls] >= class_bound(cls)) {
        ::operator delete(block, class_nodes(cls) * kNodeBytes);
        return;
    }
    if (!lists.drain_registered) register_drain();
    auto* free_block = static_cast<FreeBlock*>(block);
    free_block->next = lists.head[cls];
    lists.head[cls] = free_block;
    ++lists.count[cls];
    poison_after_link(free_block, class_nodes(cls) * kNodeBytes);
}

std::size_t cached_blocks() noexcept {
    std::size_t total = 0;
    for (const std::uint32_t n : lists.count) total += n;
    return total;
}

}  // namespace morva_parser::node_store
