#include "src/preview/formula_cache.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "src/math/formula.hpp"

namespace quillora_desk::preview {
namespace {

TEST(MathEmbedding, RecentFormulasAreReusedUntilAFrameGoesByWithoutThem) {
    FormulaCache cache;
    const auto first = cache.get("x^2", false);
    EXPECT_EQ(cache.get("x^2", false), first);
    EXPECT_NE(cache.get("x^2", true), first) << "the display flag is part of the key";
    EXPECT_EQ(first->list.items, math::typeset("x^2", false).list.items);
    cache.next_frame();
    EXPECT_EQ(cache.get("x^2", false), first) << "used in the previous frame";
    cache.next_frame();
    cache.next_frame();
    EXPECT_NE(cache.get("x^2", false), first) << "a frame without it lets it go";
    EXPECT_EQ(cache.size(), 1u);
}

// A long formula is typeset on the cache's own thread: the frames show it as empty until it is
// done, the next get gives its result, and one no frame shows any more is let go.
TEST(MathEmbedding, LongFormulasAreTypesetWithoutKeepingTheFrameWaiting) {
    FormulaCache cache;
    std::string sum = "x";
    while (sum.size() < FormulaCache::BACKGROUND_FROM) sum += "+x";
    EXPECT_TRUE(cache.get(sum, true)->list.items.empty());
    EXPECT_TRUE(cache.typesetting() || cache.finished_unseen());
    for (int i = 0; i < 1000 && !cache.finished_unseen(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(cache.finished_unseen());
    EXPECT_FALSE(cache.typesetting());
    const auto typeset = cache.get(sum, true);
    EXPECT_EQ(typeset->list.items, math::typeset(sum, true).list.items);
    EXPECT_FALSE(cache.finished_unseen());
    cache.next_frame();
    EXPECT_EQ(cache.get(sum, true), typeset);

    const std::string other = sum + "+y";
    EXPECT_TRUE(cache.get(other, false)->list.items.empty());
    cache.next_frame();
    cache.next_frame();
    EXPECT_FALSE(cache.typesetting()) << "no frame shows it: its result is not waited for";
    EXPECT_FALSE(cache.finished_unseen());
}

// The thread says when it has finished a formula that frames wait for, and only then: one that no
// frame shows any more is neither typeset nor announced.
TEST(MathEmbedding, TheBackgroundThreadAnnouncesTheFormulasFramesWaitFor) {
    FormulaCache cache;
    std::atomic<int> announced{0};
    cache.announce_typeset([&] { ++announced; });
    std::string shown = "x";
    while (shown.size() < FormulaCache::BACKGROUND_FROM) shown += "+x";
    const std::string dropped = shown + "+y";
    cache.hold_background(true);
    (void)cache.get(shown, true);
    (void)cache.get(dropped, true);
    cache.next_frame();
    (void)cache.get(shown, true);
    cache.next_frame();
    cache.hold_background(false);
    for (int i = 0; i < 1000 && announced == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(cache.finished_unseen());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(announced, 1) << "the formula no frame shows is not announced";
}

}  // namespace
}  // namespace quillora_desk::preview
