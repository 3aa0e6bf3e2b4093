// What the display list tells a page about a formula beyond its items: where an inline formula
// may be broken across lines, and which items draw the labels of an equation's tag column.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "morva-layout/src/engine.hpp"
#include "morva-layout/src/to_display.hpp"
#include "morva-parser/src/parser.hpp"
#include "morva-types/src/display_item.hpp"

namespace breaks_and_tags_test {
namespace {

using morva_types::display_item::DisplayItem;
using morva_types::display_item::DisplayList;
using morva_types::math_style::MathStyle;

DisplayList typeset(std::string_view tex, MathStyle style = MathStyle::Text) {
    const auto nodes = morva_parser::parser::parse(tex);
    EXPECT_TRUE(nodes) << tex << ": " << nodes.error().message;
    if (!nodes) return {};
    morva_layout::layout_options::LayoutOptions options;
    options.style = style;
    return morva_layout::to_display::to_display_list(morva_layout::engine::layout(*nodes, options));
}

// The ASCII characters the items [from, to) draw, "?" for any other glyph.
std::string drawn(const DisplayList& list, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        if (const auto* g = list.items[i].as<DisplayItem::Glyph>()) {
            out += g->codepoint < 0x80 ? static_cast<char>(g->codepoint) : '?';
        }
    }
    return out;
}

// The formula's segments, "|" between them.
std::string segments_of(const DisplayList& list) {
    if (list.segments.empty()) return drawn(list, 0, list.items.size());
    std::string out;
    for (std::size_t p = 0; p < list.segments.size(); ++p) {
        const std::size_t end =
            p + 1 < list.segments.size() ? list.segments[p + 1].first_item : list.items.size();
        if (p > 0) out += "|";
        out += drawn(list, list.segments[p].first_item, end);
    }
    return out;
}

TEST(FormulaBreaks, AfterOperatorsOfTheOutermostListOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"a+b=c", "a+|b=|c"},
        // A minus after a relation is no operator, nor is a plus at either end.
        {"a=-b", "a=|?b"},
        {"+a+", "+a+"},
        // Inside groups and delimiters nothing breaks.
        {"{a+b}=c", "a+b=|c"},
        {"\\left(a+b\\right)", "(a+b)"},
        {"\\frac{a+b}{c}+d", "a+bc+|d"},
        // \nobreak and ~ among the space after the operator hold the line together.
        {"a=\\nobreak b", "a=b"},
        {"a=~b+c", "a=b+|c"},
        // The space after an operator stays with it.
        {"a=\\quad b", "a=|b"},
        // Two relations in a row break only after the second.
        {"a:=b", "a:=|b"},
        {"a\\leq b\\to c", "a?|b?|c"},
        // A formula of several lines does not break.
        {"a+b\\\\c", "a+bc"},
    };
    for (const auto& [tex, expected] : cases) {
        EXPECT_EQ(segments_of(typeset(tex)), expected) << tex;
    }
}

TEST(FormulaBreaks, SegmentsStartAfterTheSpaceAndKeepTheirOwnExtent) {
    const DisplayList whole = typeset("a+\\frac{b}{c}");
    ASSERT_EQ(whole.segments.size(), 2u);
    EXPECT_EQ(whole.segments[0].x, 0.0);
    EXPECT_EQ(whole.segments[0].first_item, 0u);
    // The second segment starts where its fraction is drawn, after the medium space.
    const auto* plus = whole.items[1].as<DisplayItem::Glyph>();
    ASSERT_TRUE(plus);
    const double plus_width = 0.77778;
    EXPECT_NEAR(whole.segments[1].x, plus->x + plus_width + 4.0 / 18, 1e-9);
    for (std::size_t i = whole.segments[1].first_item; i < whole.items.size(); ++i) {
        const auto* g = whole.items[i].as<DisplayItem::Glyph>();
        if (g) {
            EXPECT_GE(g->x, whole.segments[1].x - 1e-9);
        }
    }
    // The fraction's segment is the taller one; the segment of "a+" is as high as the plus.
    EXPECT_LT(whole.segments[0].height, whole.segments[1].height);
    EXPECT_NEAR(whole.segments[1].height, whole.height, 1e-9);
    EXPECT_NEAR(whole.segments[1].depth, whole.depth, 1e-9);
    EXPECT_EQ(whole.body_width, whole.width);
    EXPECT_TRUE(whole.tags.empty());
}

TEST(TagColumn, AnEquationsTagIsALabelAtItsRightEnd) {
    const DisplayList tagged = typeset("E=mc^2 \\tag{1}", MathStyle::Display);
    const DisplayList plain = typeset("E=mc^2", MathStyle::Display);
    ASSERT_EQ(tagged.tags.size(), 1u);
    const auto& label = tagged.tags[0];
    EXPECT_EQ(drawn(tagged, label.first_item, label.first_item + label.item_count), "(1)");
    EXPECT_EQ(drawn(tagged, 0, label.first_item), "E=mc2");
    EXPECT_EQ(label.first_item + label.item_count, tagged.items.size());
    EXPECT_NEAR(tagged.body_width, plain.width, 1e-9);
    EXPECT_GE(label.x, tagged.body_width + 0.9);  // set apart from the equation
    EXPECT_NEAR(label.x + label.width, tagged.width, 1e-9);
    EXPECT_NEAR(label.baseline, tagged.height, 1e-9);
    // The equation's own items are those of the untagged one.
    for (std::size_t i = 0; i < label.first_item; ++i) {
        EXPECT_EQ(tagged.items[i], plain.items[i]) << i;
    }
    EXPECT_TRUE(typeset("E=mc^2 \\tag*{A}", MathStyle::Display).tags.size() == 1);
}

TEST(TagColumn, NumberedRowsAreLabelsOnTheirBaselines) {
    const DisplayList list = typeset(
        "\\begin{align}a&=b\\\\c&=\\frac{d}{e}\\nonumber\\\\f&=g\\end{align}", MathStyle::Display);
    ASSERT_EQ(list.tags.size(), 2u);
    const auto label_text = [&](std::size_t i) {
        const auto& l = list.tags[i];
        return drawn(list, l.first_item, l.first_item + l.item_count);
    };
    EXPECT_EQ(label_text(0), "(1)");
    EXPECT_EQ(label_text(1), "(2)");
    EXPECT_LT(list.tags[0].baseline + 2, list.tags[1].baseline);
    EXPECT_LT(list.body_width + 0.9, list.tags[0].x);
    for (const auto& label : list.tags) {
        EXPECT_NEAR(label.x + label.width, list.width, 1e-9);
        // Each label's glyphs sit on its baseline.
        for (std::size_t i = label.first_item; i < label.first_item + label.item_count; ++i) {
            const auto* g = list.items[i].as<DisplayItem::Glyph>();
            ASSERT_TRUE(g);
            EXPECT_NEAR(g->y, label.baseline, 1e-9);
        }
    }
    EXPECT_TRUE(typeset("\\begin{aligned}a&=b\\end{aligned}", MathStyle::Display).tags.empty());
}

}  // namespace
}  // namespace breaks_and_tags_test
