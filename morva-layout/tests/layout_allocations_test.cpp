// What one layout call allocates besides its boxes: nothing. This binary counts every
// allocation while a check is running.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "morva-layout/src/katex_svg.hpp"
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
// The library's temporary buffers (std::stable_sort) use the non-throwing forms; left to a
// sanitizer's own allocator, their memory would reach the free above.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return counted_allocation(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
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

// A layout call makes its delimiter-height cache only when something asks for it, and its
// boxes come from the box store, which the layout before it filled.
TEST(LayoutAllocations, AFormulaAllocatesOnlyItsBoxes) {
    const NodeList x = {mathord("x")};
    lay(x);  // the process-wide tables are built on first use
    EXPECT_EQ(allocations_of({}), 0);
    EXPECT_EQ(allocations_of(x), 0);  // the list holding the glyph is a kept block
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

// Stretchy shapes copy and transform the shared parsed pieces: once every piece has been parsed,
// each shape allocates only its own list of commands.
TEST(LayoutAllocations, StretchyShapesAllocateOnlyTheirOutput) {
    namespace svg = morva_layout::katex_svg;
    const char* const images[] = {"xrightarrow",      "overleftrightarrow", "xmapsto",
                                  "overbrace",        "underbracket",       "xrightleftarrows",
                                  "xtwoheadleftarrow"};
    auto allocations_during = [](auto&& make) {
        make();  // parses and caches the pieces
        allocations = 0;
        counting = true;
        make();
        counting = false;
        return allocations.load();
    };
    for (const char* image : images) {
        for (const double width : {0.5, 1.75, 9.0}) {
            EXPECT_EQ(allocations_during([&] { return svg::katex_stretchy_path(image, width); }), 1)
                << image << " at " << width;
        }
    }
    for (const char* label : {"\\vec", "\\widehat", "\\utilde", "\\overgroup"}) {
        EXPECT_EQ(allocations_during([&] { return svg::katex_accent_path(label, 3, 2.0); }), 1)
            << label;
    }
    const svg::PathCommands square = {svg::PathCommand::move_to(0, 0),
                                      svg::PathCommand::line_to(4, 0),
                                      svg::PathCommand::line_to(4, 4), svg::PathCommand::close()};
    EXPECT_EQ(allocations_during([&] { return svg::clip_path_to_rect(square, 1, 2, 1, 2); }), 1);
    EXPECT_EQ(allocations_during(
                  [] { return svg::katex_cd_vert_arrow_from_rightarrow(true, 3.0, 0.25); }),
              1);
}

}  // namespace
}  // namespace layout_test
