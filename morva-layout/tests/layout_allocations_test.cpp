// What one layout call allocates besides its boxes: nothing. This binary counts every
// allocation while a check is running.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "morva-layout/tests/node_builder.hpp"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* counted_allocation(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
    return counted_allocation(size);
}
void* operator new[](std::size_t size) {
    return counted_allocation(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace layout_test {
namespace {

using morva_layout::scoped_options::DelimiterKey;
using morva_layout::scoped_options::LazyDelimiterCache;

long allocations_of(const NodeList& nodes) {
    allocations = 0;
    counting = true;
    const LayoutBox box = lay(nodes);
    counting = false;
    return allocations.load();
}

// A layout call makes its delimiter-height cache only when something asks for it.
TEST(LayoutAllocations, AFormulaAllocatesOnlyItsBoxes) {
    const NodeList x = {mathord("x")};
    lay(x);  // the process-wide tables are built on first use
    EXPECT_EQ(allocations_of({}), 0);
    EXPECT_EQ(allocations_of(x), 1);  // the list holding the glyph
}

// Every options copy made during one call reaches the call's one cache, which is made when it
// is first used.
TEST(LayoutAllocations, DerivedOptionsShareTheCallsCache) {
    LazyDelimiterCache cache;
    const ScopedOptions root(options_in(MathStyle::Text), &cache);
    const ScopedOptions derived =
        root.with_style(MathStyle::Script).with_color(Color{1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_FALSE(cache.in_use());
    const NodeList body;
    derived.delimiter_cache->get()[DelimiterKey(body, "(", ")", derived)] = 1.5;
    EXPECT_TRUE(cache.in_use());
    EXPECT_EQ(root.delimiter_cache->get().size(), 1u);
}

}  // namespace
}  // namespace layout_test
