#pragma once

// The slow paths of a block store, out of line. One source file per store includes this and
// instantiates the store explicitly, e.g.
//   template class morva_types::block_store::BlockStore<80, 7, 64 * 1024>;

#include "morva-types/src/block_store.hpp"

namespace morva_types::block_store {

template <std::size_t UnitBytes, std::size_t ClassCount, std::size_t BytesPerClass>
void* BlockStore<UnitBytes, ClassCount, BytesPerClass>::allocate_slow(std::size_t units) {
    return ::operator new(block_bytes(units));
}

template <std::size_t UnitBytes, std::size_t ClassCount, std::size_t BytesPerClass>
void BlockStore<UnitBytes, ClassCount, BytesPerClass>::deallocate_slow(void* block,
                                                                       std::size_t units) noexcept {
    if (units <= kLargestClassUnits && !lists.closed && lists.limit[0] == 0) {
        // The thread's first free: the lists open, and this block is their first.
        open_lists();
        deallocate(block, units);
        return;
    }
    ::operator delete(block, block_bytes(units));
}

template <std::size_t UnitBytes, std::size_t ClassCount, std::size_t BytesPerClass>
void BlockStore<UnitBytes, ClassCount, BytesPerClass>::drain() noexcept {
    for (std::size_t cls = 0; cls < ClassCount; ++cls) {
        FreeBlock* block = lists.head[cls];
        while (block) {
            FreeBlock* next = block->next;
            unpoison(block, class_bytes(cls));
            ::operator delete(block, class_bytes(cls));
            block = next;
        }
        lists.head[cls] = nullptr;
        lists.count[cls] = 0;
    }
}

template <std::size_t UnitBytes, std::size_t ClassCount, std::size_t BytesPerClass>
void BlockStore<UnitBytes, ClassCount, BytesPerClass>::open_lists() {
    // Empties the lists when the thread ends. Built on the first free, so that threads that
    // never free a block register nothing.
    struct Drainer {
        ~Drainer() {
            lists.closed = true;
            lists.limit = {};
            drain();
        }
    };
    thread_local Drainer drainer;
    (void)drainer;
    for (std::size_t cls = 0; cls < ClassCount; ++cls) lists.limit[cls] = class_bound(cls);
}

}  // namespace morva_types::block_store
