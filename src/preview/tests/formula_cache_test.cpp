#include "src/preview/formula_cache.hpp"

#include <gtest/gtest.h>

namespace quillora_desk::preview {
namespace {

TEST(MathEmbedding, RecentFormulasAreReusedUntilAFrameGoesByWithoutThem) {
    FormulaCache cache;
    const auto first = cache.get("x^2", false);
    EXPECT_EQ(cache.get("x^2", false), first);
    EXPECT_NE(cache.get("x^2", true), first) << "the display flag is part of the key";
    EXPECT_EQ(first->list.items, math::parse("x^2", false).list.items);
    cache.next_frame();
    EXPECT_EQ(cache.get("x^2", false), first) << "used in the previous frame";
    cache.next_frame();
    cache.next_frame();
    EXPECT_NE(cache.get("x^2", false), first) << "a frame without it lets it go";
    EXPECT_EQ(cache.size(), 1u);
}

}  // namespace
}  // namespace quillora_desk::preview
