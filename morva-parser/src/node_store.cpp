#include "morva-parser/src/node_store.hpp"

#include <new>

namespace morva_parser::node_store {

namespace detail {

constinit thread_local FreeLists lists{};

namespace {

// Each class keeps at most this many bytes of freed blocks per thread.
constexpr std::size_t kBytesPerClass = 64 * 1024;

constexpr std::uint32_t class_bound(std::size_t cls) {
    return static_cast<std::uint32_t>(kBytesPerClass / (class_nodes(cls) * kNodeBytes));
}

std::size_t block_bytes(std::size_t count) {
    return count <= kLargestClassNodes ? class_nodes(class_of(count)) * kNodeBytes
                                       : count * kNodeBytes;
}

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

// Empties the lists when the thread ends. Built on the first free, so that threads that never
// free a node register nothing.
struct Drainer {
    ~Drainer() {
        lists.closed = true;
        lists.limit = {};
        drain();
    }
};

void open_lists() {
    thread_local Drainer drainer;
    (void)drainer;
    for (std::size_t cls = 0; cls < kClassCount; ++cls) lists.limit[cls] = class_bound(cls);
}

}  // namespace

void* allocate_slow(std::size_t count) {
    return ::operator new(block_bytes(count));
}

void deallocate_slow(void* block, std::size_t count) noexcept {
    if (count <= kLargestClassNodes && !lists.closed && lists.limit[0] == 0) {
        // The thread's first free: the lists open, and this block is their first.
        open_lists();
        deallocate_nodes(block, count);
        return;
    }
    ::operator delete(block, block_bytes(count));
}

}  // namespace detail

std::size_t cached_blocks() noexcept {
    std::size_t total = 0;
    for (const std::uint32_t n : detail::lists.count) total += n;
    return total;
}

}  // namespace morva_parser::node_store
