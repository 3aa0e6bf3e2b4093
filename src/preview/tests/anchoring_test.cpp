// Scrolling a long document by the wheel: as the blocks near the view are built and their
// heights replace the estimates above it, what the view shows stays where it was, and every
// notch moves the content by the same distance.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "src/preview/tests/preview_host.hpp"

namespace quillora_desk::preview {
namespace {

using preview_testing::PreviewRender;
using ui::testing::Found;

// A chapter whose estimates are off: tall display formulas (estimated at a fixed height) between
// paragraphs of wide letters (estimated at half an em for each) and of CJK.
std::string chapter() {
    std::string text;
    for (int i = 0; i < 600; ++i) {
        switch (i % 3) {
            case 0:
                text += "Paragraph " + std::to_string(i) + ":";
                for (int w = 0; w < 6 + i % 17; ++w) text += " WWWW MMMM";
                break;
            case 1:
                text += "$$\n\\begin{pmatrix}a\\\\b\\\\c\\\\d\\\\e\\end{pmatrix}_{" +
                        std::to_string(i) + "}\n$$";
                break;
            default:
                for (int w = 0; w < 4 + i % 11; ++w) text += "氢气在氧气中燃烧，";
                break;
        }
        text += "\n\n";
    }
    return text;
}

// The first block of the view (its top below the view's top, or the one that covers it).
std::optional<Found> first_in_view(const ui::testing::Harness& h) {
    for (const Found& block : h.find_all("block")) {
        if (block.bounds.bottom() > 0) return block;
    }
    return std::nullopt;
}

TEST_F(PreviewRender, WheelStepsKeepTheFirstVisibleBlockInPlace) {
    auto host = open(chapter(), 730.f, {800, 800});
    const ui::ScrollHandle scroll = host.read(h().app()).scroll;
    ui::ScrollHandle(scroll).set_offset({0, -scroll.max_offset().height / 2});
    h().window().refresh();
    h().run_until_parked();
    const ui::Point over = h().bounds("preview-column").center();
    for (const float notch : {-1.f, 1.f}) {
        for (int step = 0; step < 16; ++step) {
            const std::optional<Found> before = first_in_view(h());
            ASSERT_TRUE(before);
            h().scroll(over, ui::ScrollDelta::lines({0, notch}));
            h().run_until_parked();
            const std::optional<Found> after = h().find(before->id);
            ASSERT_TRUE(after) << before->id << " step " << step;
            EXPECT_NEAR(after->bounds.top() - before->bounds.top(), 40 * notch, 0.01)
                << before->id << " step " << step;
        }
    }
}

}  // namespace
}  // namespace quillora_desk::preview
