// The symbol and metric lookups run for every character of every formula on each preview
// frame, so they must not touch the heap. This binary counts every allocation while a check
// is running.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "morva-font/src/metrics.hpp"
#include "morva-font/src/symbols.hpp"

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

namespace morva_font {
namespace {

TEST(Lookups, AllocateNothing) {
    using symbols::Mode;
    symbols::symbol_maps();  // the one-time build may allocate; the lookups after it may not

    allocations = 0;
    counting = true;
    int found = 0;
    for (const auto& def : symbols::SYMBOLS) {
        found += symbols::get_symbol(def.name, def.mode).has_value();
        found += symbols::get_symbol_by_codepoint(def.codepoint, def.mode).has_value();
    }
    found += symbols::get_symbol("\u4E2D", Mode::Math).has_value();
    found += symbols::get_symbol("\\undefined", Mode::Text).has_value();
    for (std::uint32_t cp = 0; cp < 0x2300; cp += 7) {
        found += metrics::get_char_metrics(metrics::FontId::MainRegular, cp).has_value();
    }
    counting = false;

    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(found, 3000);
}

}  // namespace
}  // namespace morva_font
