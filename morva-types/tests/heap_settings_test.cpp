#include "morva-types/src/heap_settings.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

// Once the settings are made, memory freed at the top of the heap stays in the process for the
// next formula, and a block as large as a long document's text comes from the heap rather than
// from a mapping of its own. (With glibc's defaults the heap shrinks at every round, and the
// large block is mapped.) The sanitizers bring allocators of their own, which take no settings.
TEST(HeapSettings, FreedMemoryStaysForTheNextFormula) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator has settings of its own";
#else
    ASSERT_TRUE(morva_types::heap_settings::keep_freed_memory());
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<char[]> > blocks;
        for (int i = 0; i < 2000; ++i) {
            blocks.emplace_back(new char[1000]);
            blocks.back()[0] = 1;
        }
        const void* grown = sbrk(0);
        blocks.clear();
        EXPECT_EQ(sbrk(0), grown) << "round " << round;
    }
    constexpr std::size_t kTextBytes = 4 << 20;
    const std::unique_ptr<char[]> text(new char[kTextBytes]);
    EXPECT_LE(static_cast<const void*>(text.get() + kTextBytes), sbrk(0));
#endif
}

}  // namespace
