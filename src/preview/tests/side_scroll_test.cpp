// What scrolls sideways in the preview: the indicator under a display formula wider than the
// column, and a table of more columns than the column holds, built only where it shows.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "src/preview/tests/preview_host.hpp"

namespace quillora_desk::preview {
namespace {

using preview_testing::PreviewRender;

// The pixels of the frame inside `box` that differ from the page's background.
int ink_in(const ui::testing::Frame& frame, ui::Bounds box) {
    const ui::Rgba page = frame.rgba(2, 2);
    int ink = 0;
    for (int y = static_cast<int>(box.top()); y < static_cast<int>(std::ceil(box.bottom())); ++y) {
        for (int x = static_cast<int>(box.left()); x < static_cast<int>(std::ceil(box.right()));
             ++x) {
            const ui::Rgba p = frame.rgba(x, y);
            ink += std::abs(p.r - page.r) + std::abs(p.g - page.g) + std::abs(p.b - page.b) > 0.05f;
        }
    }
    return ink;
}

// Where the thumb of the indicator `bar` is drawn, along its middle row: [from, to] in x, or
// nothing.
std::optional<std::pair<float, float>> thumb_of(const ui::testing::Frame& frame, ui::Bounds bar) {
    const ui::Rgba page = frame.rgba(2, 2);
    const int row = static_cast<int>(bar.bottom() - 2);
    std::optional<std::pair<float, float>> span;
    for (int x = static_cast<int>(bar.left()); x < static_cast<int>(bar.right()); ++x) {
        if (std::abs(frame.rgba(x, row).r - page.r) < 0.05f) continue;
        if (!span) span.emplace(static_cast<float>(x), 0.f);
        span->second = static_cast<float>(x + 1);
    }
    return span;
}

// The indicator shows under a display formula wider than the column while the pointer is over
// it, for a moment after it scrolled, and while it is dragged, which scrolls it; a formula that
// fits shows none.
TEST_F(PreviewRender, AnOverflowingDisplayShowsItsScrollIndicator) {
    const std::string wide(300, 'x');
    open("$$\n" + wide + "\n$$\n\n$$\nx\n$$\n\nafter", {}, {800, 800});
    const auto indicators = h().find_all("scroll-indicator");
    ASSERT_EQ(indicators.size(), 2u);
    // The thumb's rows, below a gap under the formula (whose ink may reach past its box).
    const auto thumb_rows = [](ui::Bounds bar) {
        return ui::Bounds{{bar.left(), bar.bottom() - 4}, {bar.size.width, 4}};
    };
    const ui::Bounds wide_bar = thumb_rows(indicators[0].bounds);
    const ui::Bounds narrow_bar = thumb_rows(indicators[1].bounds);
    EXPECT_EQ(ink_in(h().render(), wide_bar), 0) << "not hovered, not scrolled";

    const ui::Point on_wide = h().bounds("side-scroller", 0).center();
    h().mouse_move(on_wide);
    h().draw();
    const auto thumb = thumb_of(h().render(), wide_bar);
    ASSERT_TRUE(thumb);
    // The thumb is as long as the part of the formula shown is of the whole.
    const float shown = h().bounds("side-scroller").size.width / h().bounds("formula").size.width;
    EXPECT_NEAR(thumb->second - thumb->first, wide_bar.size.width * shown, 2);
    EXPECT_NEAR(thumb->first, wide_bar.left(), 1);
    h().mouse_move(h().bounds("side-scroller", 1).center());
    h().draw();
    EXPECT_EQ(ink_in(h().render(), narrow_bar), 0) << "a formula that fits";

    // Scrolled by the wheel, it shows without the pointer over it, then goes.
    h().mouse_move({1, 1});
    h().scroll(on_wide, ui::ScrollDelta::pixels({-400, 0}));
    h().mouse_move({1, 1});
    h().draw();
    EXPECT_GT(ink_in(h().render(), wide_bar), 40);
    h().advance(std::chrono::milliseconds(1000));
    h().draw();
    EXPECT_EQ(ink_in(h().render(), wide_bar), 0);

    // Dragged, it scrolls the formula: to its end when dragged to the column's end.
    h().mouse_move(on_wide);
    h().draw();
    const float left = h().bounds("formula").left();
    const auto scrolled = thumb_of(h().render(), wide_bar);
    ASSERT_TRUE(scrolled);
    EXPECT_GT(scrolled->first, wide_bar.left() + 10) << "scrolled 400 px in";
    const ui::Point grip{(scrolled->first + scrolled->second) / 2, wide_bar.bottom() - 2};
    h().mouse_down(grip);
    h().mouse_move({grip.x + 100, grip.y + 30});
    h().draw();
    EXPECT_LT(h().bounds("formula").left(), left - 100);
    h().mouse_move({wide_bar.right() + 90, grip.y});
    h().mouse_up({wide_bar.right() + 90, grip.y});
    h().draw();
    EXPECT_NEAR(h().bounds("formula").right(), h().bounds("side-scroller").right(), 0.01);
}

// A table of 10,000 columns scrolls sideways, and builds only the cells near the part that
// shows: the cost of a frame grows with the cells in view, not with all of them.
TEST_F(PreviewRender, AWideTableBuildsOnlyTheCellsInView) {
    std::string header = "|", separator = "|", row = "|";
    for (int c = 0; c < 10'000; ++c) {
        header += " h" + std::to_string(c) + " |";
        separator += "---|";
        row += " v" + std::to_string(c) + " |";
    }
    open(header + "\n" + separator + "\n" + row + "\n" + row + "\n", {}, {800, 800});
    const ui::Bounds column = h().bounds("preview-column");
    const ui::Bounds scroller = h().bounds("table-scroller");
    EXPECT_FLOAT_EQ(scroller.size.width, column.size.width);
    const auto has_text = [&](const std::string& text) {
        for (const ui::testing::Found& found : h().texts())
            if (found.text == text) return true;
        return false;
    };
    EXPECT_TRUE(has_text("h0"));
    EXPECT_TRUE(has_text("v9"));
    EXPECT_FALSE(has_text("h100"));
    // The cells built hold a few hundred bytes of text, of the table's 140,000.
    EXPECT_LT(h().find("table")->text.size(), 600u);
    // Scrolled far sideways, the cells there are built.
    h().scroll(scroller.center(), ui::ScrollDelta::pixels({-300'000, 0}));
    h().draw();
    EXPECT_TRUE(has_text("h5000"));
    EXPECT_FALSE(has_text("h0"));
    const auto texts = h().texts();
    for (const ui::testing::Found& found : texts) {
        if (found.text == "h5000") {
            EXPECT_GE(found.bounds.left(), column.left() - 60);
            EXPECT_LE(found.bounds.right(), column.right() + 60);
        }
    }
}

}  // namespace
}  // namespace quillora_desk::preview
