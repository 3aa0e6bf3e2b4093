#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "src/base/element_ids.hpp"
#include "src/markdown/blocks.hpp"
#include "src/math/formula.hpp"
#include "src/preview/tests/preview_host.hpp"

namespace quillora_desk::preview {
namespace {

using markdown::Block;
using markdown::Blocks;
using preview_testing::PreviewRender;

constexpr const char* SAMPLE = R"(# Notes on $e^{i\pi}$

A paragraph with **bold**, `code` and $x^2$ inline.

> A quote

1. one
2. two

```py
def f(x): return x
```

$$
\frac{a}{b}
$$

---

| a | b |
|---|---|
| 1 | 2 |
)";

TEST_F(PreviewRender, DrawsEveryBlockKindInOrder) {
    open(SAMPLE);
    const char* kinds[] = {"heading", "paragraph", "quote", "list",
                           "code",    "math",      "rule",  "table"};
    float previous_top = -1;
    for (const char* kind : kinds) {
        const auto found = h().find(kind);
        ASSERT_TRUE(found) << kind;
        EXPECT_GT(found->bounds.top(), previous_top) << kind;
        EXPECT_GT(found->bounds.size.width, 0) << kind;
        previous_top = found->bounds.top();
    }
    // The column is centred and at most 600 wide: (800 − 2 × 32 − 600) / 2 + 32 from the left.
    const ui::Bounds column = h().bounds("preview-column");
    EXPECT_FLOAT_EQ(column.size.width, 600);
    EXPECT_FLOAT_EQ(column.left(), 100);
    // The first block sits right at the scroller's top padding.
    EXPECT_FLOAT_EQ(h().bounds("heading").top(), 40);
    // The rule is one pixel of the border colour across the column.
    EXPECT_FLOAT_EQ(h().bounds("rule").size.height, 1);
    EXPECT_FLOAT_EQ(h().bounds("rule").size.width, 600);
}

TEST_F(PreviewRender, SizesFormulaCanvasesFromTheirDisplayLists) {
    open(SAMPLE);
    const auto canvases = h().find_all("formula");
    ASSERT_EQ(canvases.size(), 3u);  // two inline, one display

    const math::Formula heading = math::typeset("e^{i\\pi}", false);
    EXPECT_NEAR(canvases[0].bounds.size.width, heading.width * 24 * 1.21f, 0.01);
    EXPECT_FLOAT_EQ(canvases[0].bounds.size.height, 26.6664f);  // the heading's line height

    const math::Formula inline_x = math::typeset("x^2", false);
    EXPECT_NEAR(canvases[1].bounds.size.width, inline_x.width * 15 * 1.21f, 0.01);
    EXPECT_FLOAT_EQ(canvases[1].bounds.size.height, 27);

    const math::Formula display = math::typeset("\\frac{a}{b}", true);
    const float em = 15 * 1.21f;
    EXPECT_NEAR(canvases[2].bounds.size.width, display.width * em + 2, 0.01);
    EXPECT_NEAR(canvases[2].bounds.size.height, (display.height + display.depth) * em, 0.01);
    // Centred in the column.
    EXPECT_NEAR(canvases[2].bounds.center().x, h().bounds("preview-column").center().x, 0.5);
}

// Centring a formula wider than the column would cut off both of its ends.
TEST_F(PreviewRender, ADisplayFormulaWiderThanTheColumnStartsAtItsLeftEdge) {
    const std::string wide(300, 'x');
    const float em = 15 * 1.21f;
    ASSERT_GT(math::typeset(wide, true).width * em, 3000);
    open("$$\n" + wide + "\n$$\n\n$$\nx\n$$");
    const ui::Bounds column = h().bounds("preview-column");
    ASSERT_FLOAT_EQ(column.size.width, 600);
    const auto canvases = h().find_all("formula");
    ASSERT_EQ(canvases.size(), 2u);
    EXPECT_GT(canvases[0].bounds.size.width, 3000);
    EXPECT_FLOAT_EQ(canvases[0].bounds.left(), column.left());
    EXPECT_NEAR(canvases[1].bounds.center().x, column.center().x, 0.5);
}

// A paragraph with formulas wraps between words and formulas as typeset text does: every line
// starts at the row's left edge with a word or a formula, and a line ends only where the next
// fragment would not fit (the room a space takes aside).
TEST_F(PreviewRender, AParagraphWithFormulasWrapsBetweenWords) {
    open(
        "Long: the sum $a+b$ sits in a paragraph whose words run on well past the width of the "
        "column, so that it has to wrap twice, and $c^2$ comes again before $\\nosuch$ the end "
        "of it all, with a few more words and $x$ to fill the last line of it.");
    const ui::Bounds row = h().bounds("paragraph");
    std::vector<ui::Bounds> fragments;
    for (const char* name : {"fragment", "formula"}) {
        for (const auto& found : h().find_all(name)) fragments.push_back(found.bounds);
    }
    std::sort(fragments.begin(), fragments.end(), [](const ui::Bounds& a, const ui::Bounds& b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    std::vector<std::vector<ui::Bounds>> lines;
    for (const ui::Bounds& fragment : fragments) {
        if (lines.empty() || fragment.top() != lines.back().front().top()) lines.emplace_back();
        lines.back().push_back(fragment);
    }
    ASSERT_EQ(lines.size(), 3u);
    constexpr float SPACE_ROOM = 5;  // more than a space of the body font
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_FLOAT_EQ(lines[i].front().top(), row.top() + 27 * static_cast<float>(i));
        EXPECT_FLOAT_EQ(lines[i].front().left(), row.left()) << "line " << i;
        EXPECT_LE(lines[i].back().right(), row.right() + 0.01f) << "line " << i;
        if (i + 1 < lines.size()) {
            const float free = row.right() - lines[i].back().right();
            EXPECT_LT(free, lines[i + 1].front().size.width + SPACE_ROOM) << "line " << i;
        }
    }
    EXPECT_FLOAT_EQ(row.size.height, 81);
}

TEST_F(PreviewRender, CollapsesMarginsBetweenBlocks) {
    open("para\n\n> quote\n\n## heading\n\nafter");
    const ui::Bounds p = h().bounds("paragraph");
    const ui::Bounds q = h().bounds("quote");
    const ui::Bounds heading = h().bounds("heading");
    EXPECT_NEAR(q.top() - p.bottom(), 24, 0.01);
    EXPECT_NEAR(heading.top() - q.bottom(), 39, 0.01);
    EXPECT_NEAR(h().bounds("paragraph", 1).top() - heading.bottom(), 19.5, 0.01);
}

TEST_F(PreviewRender, ABlockImageIsClickableAndAnInlineOneIsAChip) {
    auto host = open("![the logo](img/logo-1x.png)\n\nsee ![chip](img/logo-1x.png) here");
    const auto images = h().find_all(element_ids::preview_image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_FLOAT_EQ(images[0].bounds.size.width, 600);
    EXPECT_GT(images[0].bounds.size.height, 0);
    EXPECT_LE(images[0].bounds.size.height, 420);
    h().click(element_ids::preview_image);
    const auto& clicks = *host.read(h().app()).clicks;
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].url, "img/logo-1x.png");
    EXPECT_EQ(clicks[0].alt, "the logo");
}

// An image that names none of the embedded resources never shows: its alternative text (or its
// source, without one) stands in its place, muted and framed.
TEST_F(PreviewRender, AnImageThatIsNotEmbeddedShowsItsAltText) {
    open("![a cat on a mat](https://example.com/cat.png)\n\n![](photos/dog.jpg)");
    const auto missing = h().find_all("missing-image");
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0].text, "a cat on a mat");
    EXPECT_EQ(missing[1].text, "photos/dog.jpg");
    EXPECT_FALSE(h().find(element_ids::preview_image));
    const ui::Bounds column = h().bounds("preview-column");
    EXPECT_NEAR(missing[0].bounds.center().x, column.center().x, 0.51);
    // Drawn: the frame and the text in the muted colour.
    const ui::testing::Frame frame = h().render();
    const ui::Rgba muted = theme::Theme::light().muted_foreground.to_rgba();
    int ink = 0;
    const ui::Bounds b = missing[0].bounds;
    for (int y = static_cast<int>(b.top()); y < static_cast<int>(b.bottom()); ++y) {
        for (int x = static_cast<int>(b.left()); x < static_cast<int>(b.right()); ++x) {
            const ui::Rgba p = frame.rgba(x, y);
            ink +=
                std::abs(p.r - muted.r) + std::abs(p.g - muted.g) + std::abs(p.b - muted.b) < 0.15f;
        }
    }
    EXPECT_GT(ink, 30);
}

// How much of the text's colour the pixels of `box` carry over the page's, summed: 1 for a pixel
// of the text's colour, 0 for one of the page's.
double coverage_in(const ui::testing::Frame& frame, ui::Bounds box, ui::Hsla text, ui::Hsla page) {
    const auto luminance = [](ui::Rgba c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; };
    const double ink = luminance(text.to_rgba()), paper = luminance(page.to_rgba());
    double sum = 0;
    for (int y = static_cast<int>(box.top()); y < static_cast<int>(box.bottom()); ++y) {
        for (int x = static_cast<int>(box.left()); x < static_cast<int>(box.right()); ++x)
            sum += (luminance(frame.rgba(x, y)) - paper) / (ink - paper);
    }
    return sum;
}

// Chinese text is as heavy on the dark page as on the light one, light on dark as dark on
// light, and bold stands out from it in both.
TEST_F(PreviewRender, ChineseTextWeighsTheSameInBothThemes) {
    const std::string line = "氢气在氧气中燃烧时放出大量的热，火焰呈淡蓝色。";
    const std::string text = line + line + "\n\n**" + line + line + "**";
    double regular[2], bold[2];
    for (int dark = 0; dark < 2; ++dark) {
        const theme::Theme theme = dark ? theme::Theme::dark() : theme::Theme::light();
        open(text, {}, {800, 600}, theme);
        const ui::testing::Frame frame = h().render();
        regular[dark] =
            coverage_in(frame, h().bounds("paragraph", 0), theme.foreground, theme.background);
        bold[dark] =
            coverage_in(frame, h().bounds("paragraph", 1), theme.foreground, theme.background);
    }
    EXPECT_NEAR(regular[1] / regular[0], 1, 0.1);
    EXPECT_NEAR(bold[1] / bold[0], 1, 0.1);
    EXPECT_GT(bold[0], 1.2 * regular[0]);
    EXPECT_GT(bold[1], 1.2 * regular[1]);
}

TEST_F(PreviewRender, WindowsDocumentsOfMoreThanFourHundredBlocks) {
    std::string four_hundred;
    for (int i = 0; i < 400; ++i) four_hundred += "---\n";
    open(four_hundred, 730.f);
    EXPECT_EQ(h().find_all("rule").size(), 400u);
    EXPECT_FALSE(h().find("spacer"));

    open(four_hundred + "---\n", 730.f);
    EXPECT_EQ(h().find_all("rule").size(), 22u);
    ASSERT_EQ(h().find_all("spacer").size(), 1u);  // below only, at the top of the document
    EXPECT_FLOAT_EQ(h().bounds("spacer").size.height, (401 - 22) * 91.f);
}

// A chapter of a few hundred long paragraphs is windowed too: built whole, every frame would
// cost tens of milliseconds.
TEST_F(PreviewRender, WindowsDocumentsOfFewButTallBlocks) {
    std::string paragraph;
    for (int i = 0; i < 60; ++i) paragraph += "words of a long paragraph ";
    std::string chapter;
    for (int i = 0; i < 200; ++i) chapter += paragraph + "\n\n";
    open(chapter, 730.f);
    EXPECT_LT(h().find_all("paragraph").size(), 40u);
    EXPECT_TRUE(h().find("spacer"));
}

// The preview scrolled by the wheel alone, far from where the editor stands: what it shows is
// built, and spacers stand in only for blocks out of sight.
TEST_F(PreviewRender, ScrolledByItselfItBuildsTheBlocksInView) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "Paragraph " + std::to_string(i) + "\n\n";
    auto host = open(text, 730.f, {800, 800});
    const ui::ScrollHandle scroll = host.read(h().app()).scroll;
    const float max = scroll.max_offset().height;
    ASSERT_GT(max, 100000);
    const auto expect_view_built = [&](const char* where) {
        const auto paragraphs = h().find_all("paragraph");
        ASSERT_FALSE(paragraphs.empty()) << where;
        EXPECT_LE(paragraphs.front().bounds.top(), 0) << where;
        EXPECT_GE(paragraphs.back().bounds.bottom(), 800) << where;
        EXPECT_LT(paragraphs.size(), 100u) << where;
    };
    for (const float down : {40000.f, 33333.f, -50000.f}) {
        const float before = scroll.offset().y;
        h().scroll({400, 400}, ui::ScrollDelta::pixels({0, -down}));
        h().draw();
        ASSERT_FLOAT_EQ(scroll.offset().y, before - down);
        expect_view_built("after the wheel");
    }
    // The last part of the document, at the end of the scroller's range.
    h().scroll({400, 400}, ui::ScrollDelta::pixels({0, -1e6f}));
    h().draw();
    h().draw(true);
    expect_view_built("at the end");
}

// One paragraph of 5,000 lines: wherever the view stands, only the lines in and near it are
// built, and the view is full.
TEST_F(PreviewRender, ALongParagraphBuildsOnlyItsLinesInView) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "Line " + std::to_string(i) + " of the paragraph\n";
    auto host = open(text, 730.f, {800, 800});
    const ui::ScrollHandle scroll = host.read(h().app()).scroll;
    ASSERT_GT(scroll.max_offset().height, 100000);
    const auto expect_view_built = [&](const char* where) {
        // The paragraph is built in batches, which stand one under the other.
        const auto batches = h().find_all("paragraph");
        ASSERT_FALSE(batches.empty()) << where;
        // Batches of at most a few hundred lines, those near the view, of 5,000 lines.
        EXPECT_LT(batches.back().bounds.bottom() - batches.front().bounds.top(), 1000 * 27)
            << where;
        for (std::size_t i = 1; i < batches.size(); ++i) {
            EXPECT_FLOAT_EQ(batches[i].bounds.top(), batches[i - 1].bounds.bottom()) << where;
        }
        // Filled to the scroller's padding: 40 px above, 64 px below.
        EXPECT_LE(batches.front().bounds.top(), 40) << where;
        EXPECT_GE(batches.back().bounds.bottom(), 800 - 64) << where;
    };
    expect_view_built("at the top");
    for (const float down : {60000.f, -20000.f, 1e6f}) {
        h().scroll({400, 400}, ui::ScrollDelta::pixels({0, -down}));
        h().draw();
        h().draw(true);
        expect_view_built("after the wheel");
    }
}

// A single line of hundreds of kilobytes (a pasted log) is built only from its slices near the
// view, at the top and far down alike.
TEST_F(PreviewRender, AVeryLongLineBuildsOnlyItsSlicesInView) {
    std::string line;
    for (int i = 0; line.size() < 300'000; ++i) line += "entry " + std::to_string(i) + " logged; ";
    auto host = open(line, 730.f, {800, 800});
    const ui::ScrollHandle scroll = host.read(h().app()).scroll;
    ASSERT_GT(scroll.max_offset().height, 50000);
    const auto built = [&] {
        std::string text;
        for (const auto& slice : h().find_all("paragraph")) text += slice.text;
        return text;
    };
    for (const float down : {0.f, 100000.f}) {
        h().scroll({400, 400}, ui::ScrollDelta::pixels({0, -down}));
        h().draw();
        h().draw(true);
        const std::string text = built();
        EXPECT_GT(text.size(), 2000u) << down;
        EXPECT_LT(text.size(), 40'000u) << down;
        EXPECT_NE(line.find(text), std::string::npos) << "consecutive slices of the line";
    }
}

}  // namespace
}  // namespace quillora_desk::preview
