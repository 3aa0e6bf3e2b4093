// Characters, fonts and metrics of symbol nodes, and the fallbacks for characters no KaTeX
// font holds.

#include "morva-layout/src/engine/symbol.hpp"

#include <gtest/gtest.h>

#include "morva-font/src/metrics.hpp"
#include "morva-font/src/symbols.hpp"
#include "morva-layout/tests/node_builder.hpp"

namespace layout_test {
namespace {

using morva_layout::engine::layout_symbol;
using morva_types::font_id::FontId;

// Lays out one symbol with options for the given style, so each call gets fresh options and
// defaults to text style.
LayoutBox symbol(std::string_view text, Mode mode, MathStyle style = MathStyle::Text) {
    return layout_symbol(text, mode, ScopedOptions(options_in(style)));
}

// One expected glyph: the character's codepoint and font, and the box's width, height and depth,
// which are compared within 1e-6.
struct GlyphCase {
    const char* text;
    Mode mode;
    MathStyle style;
    std::uint32_t codepoint;
    FontId font;
    double width;
    double height;
    double depth;
};

// A glyph box that keeps the row of the metrics its ink is measured by keeps the row the
// display list would look up for its font and character, for every symbol and ASCII character
// in both modes, mathematical alphanumerics (measured by another letter's size) included.
TEST(SymbolLayout, KeptInkRowIsTheDisplayListsLookup) {
    // Two characters from beyond the basic plane come first, then every entry of the symbol table
    // in its own mode, then ASCII codes 1 to 127 in both math and text mode.
    std::vector<std::pair<std::string, Mode>> texts = {{"\U0001D400", Mode::Math},
                                                       {"\U0001D7D8", Mode::Math}};
    for (const auto& def : morva_font::symbols::SYMBOLS) texts.emplace_back(def.name, def.mode);
    for (int c = 1; c < 128; ++c) {
        texts.emplace_back(std::string(1, static_cast<char>(c)), Mode::Math);
        texts.emplace_back(std::string(1, static_cast<char>(c)), Mode::Text);
    }
    std::size_t kept = 0;
    for (const auto& [text, mode] : texts) {
        const LayoutBox box = symbol(text, mode);
        const auto* glyph = box.as<BoxContent::Glyph>();
        // Boxes that are not glyphs, or that carry no ink row, are skipped and do not count
        // towards the kept total.
        if (!glyph || !glyph->ink) continue;
        ++kept;
        // A glyph whose font is None is looked up in MainRegular, so the kept row must match that
        // font's metrics for the codepoint.
        const FontId measured = glyph->font == FontId::None ? FontId::MainRegular : glyph->font;
        EXPECT_EQ(glyph->ink, morva_font::metrics::find_char_metrics(measured, glyph->codepoint))
            << text;
    }
    // Requiring more than 800 kept rows stops the test from passing when most glyphs simply drop
    // their ink row.
    EXPECT_GT(kept, 800u);
}

TEST(SymbolLayout, CharacterFontAndSize) {
    // Math italic widths include the italic correction: for f, 0.48959 plus 0.10764 gives 0.59723.
    // The script-style CJK case keeps width 1.0 while its height grows from 0.92 to 0.92 × 1.171.
    const std::vector<GlyphCase> cases = {
        {"x", Mode::Math, MathStyle::Text, 'x', FontId::MathItalic, 0.57153, 0.43056, 0},
        {"f", Mode::Math, MathStyle::Text, 'f', FontId::MathItalic, 0.48959 + 0.10764, 0.69444,
         0.19444},
        {"x", Mode::Text, MathStyle::Text, 'x', FontId::MainRegular, 0.52778, 0.43056, 0},
        {"\\alpha", Mode::Math, MathStyle::Text, 0x3B1, FontId::MathItalic, 0.6397 + 0.0037,
         0.43056, 0},
        {"\\Gamma", Mode::Math, MathStyle::Text, 0x393, FontId::MainRegular, 0.625, 0.68333, 0},
        {"\U0001D400", Mode::Math, MathStyle::Text, 0x1D400, FontId::MainBold, 0.86944, 0.68611, 0},
        {"中", Mode::Math, MathStyle::Text, 0x4E2D, FontId::CjkRegular, 1.0, 0.92, 0},
        {"中", Mode::Math, MathStyle::Script, 0x4E2D, FontId::CjkRegular, 1.0, 0.92 * 1.171, 0},
        {"\U0001F600", Mode::Math, MathStyle::Text, 0x1F600, FontId::CjkRegular, 1.0, 0.74, 0},
        {"ж", Mode::Math, MathStyle::Text, 0x436, FontId::MainRegular, 0.5, 0.431, 0},
    };
    for (const GlyphCase& c : cases) {
        const LayoutBox box = symbol(c.text, c.mode, c.style);
        const auto* glyph = box.as<BoxContent::Glyph>();
        ASSERT_NE(glyph, nullptr) << c.text;
        EXPECT_EQ(glyph->codepoint, c.codepoint) << c.text;
        EXPECT_EQ(glyph->font, c.font) << c.text;
        EXPECT_NEAR(box.width, c.width, 1e-6) << c.text;
        EXPECT_NEAR(box.height, c.height, 1e-6) << c.text;
        EXPECT_NEAR(box.depth, c.depth, 1e-6) << c.text;
    }
}

// Characters that only the large-operator fonts have are drawn from the font their metrics
// came from, not from a font that would show a missing-glyph box.
TEST(SymbolLayout, CharactersOnlyInSizeFontsAreDrawnFromThem) {
    // The same character is expected in Size1Regular in text style and in Size2Regular in display
    // style.
    for (const char* text : {"\u2211", "\u220F", "\u2A00", "\u222E", "\u22C3"}) {
        const LayoutBox text_style = symbol(text, Mode::Math, MathStyle::Text);
        EXPECT_EQ(text_style.as<BoxContent::Glyph>()->font, FontId::Size1Regular) << text;
        const LayoutBox display = symbol(text, Mode::Math, MathStyle::Display);
        EXPECT_EQ(display.as<BoxContent::Glyph>()->font, FontId::Size2Regular) << text;
    }
    // The height and depth checked here come from Size1Regular, because the default style is text.
    const LayoutBox sum = symbol("\u2211", Mode::Math);
    EXPECT_NEAR(sum.height, 0.75, 1e-6);
    EXPECT_NEAR(sum.depth, 0.25001, 1e-6);
}

TEST(SymbolLayout, ComposedSymbols) {
    // The underscore is built from a rule rather than a glyph, and its depth of 0.31 reaches below
    // the baseline.
    const LayoutBox underscore = symbol("\\textunderscore", Mode::Text);
    ASSERT_TRUE(underscore.is<BoxContent::Rule>());
    EXPECT_NEAR(underscore.depth, 0.31, 1e-9);

    const LayoutBox mid = symbol("\\shortmid", Mode::Math);
    ASSERT_TRUE(mid.is<BoxContent::Path>());
    EXPECT_NEAR(mid.height, 0.5875, 1e-9);
    // The outline's top lands on the box's top edge.
    double top = 1e9;
    for (const auto& c : mid.as<BoxContent::Path>()->commands) {
        c.for_each_point([&](double, double y) { top = std::min(top, y); });
    }
    EXPECT_NEAR(top, -0.5875, 1e-9);

    const LayoutBox image = symbol("\\imageof", Mode::Math);
    EXPECT_NEAR(image.width, 0.7, 1e-9);
    // The composed box is 0.7 wide; its first path is filled and its last path is only stroked.
    const auto& kids = image.as<BoxContent::HBox>()->children;
    EXPECT_TRUE(kids.front().as<BoxContent::Path>()->fill);
    EXPECT_FALSE(kids.back().as<BoxContent::Path>()->fill);
}

TEST(SymbolLayout, FirstGlyphItalicLooksIntoLists) {
    using morva_layout::engine::first_glyph_italic;
    // A leading kern must be skipped, so the result is the italic correction of f, 0.10764. A lone
    // kern gives no value, and value_or(-1) makes a missing result fail the first check.
    std::vector<LayoutBox> children;
    children.push_back(morva_layout::layout_box::kern_box(0.1));
    children.push_back(symbol("f", Mode::Math));
    const LayoutBox list =
        morva_layout::layout_box::make_box(BoxContent::HBox{std::move(children)}, 0, 0, 0);
    EXPECT_NEAR(first_glyph_italic(list).value_or(-1), 0.10764, 1e-9);
    EXPECT_FALSE(first_glyph_italic(morva_layout::layout_box::kern_box(1)).has_value());
}

}  // namespace
}  // namespace layout_test
