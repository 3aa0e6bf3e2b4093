// Text runs, font commands, fixed spaces and units.

#include "morva-layout/src/engine/text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "morva-layout/src/engine/spacing.hpp"
#include "morva-layout/src/engine/units.hpp"
#include "morva-layout/tests/node_builder.hpp"

namespace layout_test {
namespace {

using morva_font::font_id::FontId;
using morva_layout::engine::layout_spacing_command;
using morva_layout::engine::make_text_runs;
using morva_layout::engine::measurement_to_em;

TEST(TextRuns, NeighbouringGlyphsOfOneColourShareARun) {
    const LayoutBox root = lay(math(pn::Text{{text_char("a"), text_char("b")}, std::nullopt}));
    const auto& parts = only_child(root).as<BoxContent::HBox>()->children;
    ASSERT_EQ(parts.size(), 1u);
    const auto* run = parts[0].as<BoxContent::GlyphRun>();
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->glyphs.size(), 2u);
    EXPECT_DOUBLE_EQ(run->glyphs[0].x, 0.0);
    EXPECT_NEAR(run->glyphs[1].x, 0.5, 1e-9);  // the width of a in Main-Regular
}

TEST(TextRuns, OtherBoxesAndColoursBreakRunsAndSpacingSeparatesItems) {
    const ScopedOptions options(options_in(MathStyle::Text));
    const auto glyph = [&](std::uint32_t cp, Color color) {
        return morva_layout::layout_box::make_box(BoxContent::Glyph{cp, FontId::MainRegular}, 0.5,
                                                  0.4, 0, color);
    };
    std::vector<LayoutBox> boxes;
    boxes.push_back(glyph('a', {}));
    boxes.push_back(glyph('b', {1, 0, 0, 1}));
    boxes.push_back(glyph('c', {}));
    boxes.push_back(glyph('d', {}));
    const LayoutBox plain = make_text_runs(boxes, Color{}, 0.0);
    const auto& parts = plain.as<BoxContent::HBox>()->children;
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_TRUE(parts[0].is<BoxContent::GlyphRun>());
    EXPECT_TRUE(parts[1].is<BoxContent::Glyph>());
    EXPECT_EQ(parts[2].as<BoxContent::GlyphRun>()->glyphs.size(), 2u);

    const LayoutBox spaced = make_text_runs(boxes, Color{}, 0.1);
    // run(a), kern, b, kern, run(c, d) with c and d 0.1 apart inside the run.
    EXPECT_EQ(spaced.as<BoxContent::HBox>()->children.size(), 5u);
    EXPECT_NEAR(spaced.width, 4 * 0.5 + 3 * 0.1, 1e-12);
}

TEST(FontCommands, FontsAndTheirFallbacks) {
    const LayoutBox bold = lay(math(pn::Font{"mathbf", mathord("x")}));
    const auto& x = only_child(bold);
    EXPECT_EQ(x.as<BoxContent::Glyph>()->font, FontId::MainBold);
    EXPECT_NEAR(x.width, 0.60694, 1e-9);

    // Main-Bold lacks the Chinese character: the normal symbol layout takes over.
    const LayoutBox cjk = lay(math(pn::Font{"mathbf", mathord("中")}));
    EXPECT_EQ(only_child(cjk).as<BoxContent::Glyph>()->font, FontId::CjkRegular);

    // \mathsfit is sans-serif italic; unknown font names set no font.
    const LayoutBox sfit = lay(math(pn::Font{"mathsfit", mathord("x")}));
    EXPECT_EQ(only_child(sfit).as<BoxContent::Glyph>()->font, FontId::SansSerifItalic);
    const LayoutBox normal = lay(math(pn::Font{"mathnormal", mathord("x")}));
    EXPECT_EQ(only_child(normal).as<BoxContent::Glyph>()->font, FontId::MathItalic);

    // A text font command lays its body out in that font, without inter-atom spacing.
    const LayoutBox textbf = lay(math(pn::Text{{text_char("a"), text_char("b")}, "\\textbf"}));
    const auto& run = only_child(textbf).as<BoxContent::HBox>()->children.at(0);
    EXPECT_EQ(run.as<BoxContent::GlyphRun>()->glyphs[0].font, FontId::MainBold);
}

TEST(Spacing, FixedSpaces) {
    struct Case {
        const char* text;
        MathStyle style;
        double width;
    };
    const std::vector<Case> cases = {
        {"\\,", MathStyle::Text, 3.0 / 18},
        {"\\:", MathStyle::Text, 4.0 / 18},
        {"\\;", MathStyle::Text, 5.0 / 18},
        {"\\!", MathStyle::Text, -3.0 / 18},
        {"\\negthickspace", MathStyle::Text, -5.0 / 18},
        {"\\quad", MathStyle::Script, 1.171},
        {"\\qquad", MathStyle::ScriptScript, 2 * 1.472},
        {"\\enspace", MathStyle::Text, 0.5},
        {"~", MathStyle::Script, 0.25},
        {"\\ ", MathStyle::Text, 0.25},
        {"x", MathStyle::Text, 0},
        {"\\unknown", MathStyle::Text, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(layout_spacing_command(c.text, c.style).width, c.width, 1e-12) << c.text;
    }
}

TEST(Units, ConversionToEm) {
    struct Case {
        double n;
        const char* unit;
        MathStyle style;
        double em;
    };
    const std::vector<Case> cases = {
        {2, "mu", MathStyle::Text, 1.0 / 9},
        {18, "mu", MathStyle::Script, 1.171},
        {1, "em", MathStyle::Script, 1.0},
        {10, "pt", MathStyle::Script, 1.0},  // absolute units ignore the style
        {1, "cm", MathStyle::Text, 7227.0 / 254 / 10},
        {1, "pc", MathStyle::Text, 1.2},
        {800, "bp", MathStyle::Text, 80.3},
        // A pixel counts as a big point, not as an em.
        {800, "px", MathStyle::Text, 80.3},
        {3, "zz", MathStyle::Text, 3},
        {3, "", MathStyle::Text, 3},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(measurement_to_em(measure(c.n, c.unit), c.style), c.em, 1e-9) << c.unit;
    }
}

// A length that overflows must not turn box sizes into infinities.
TEST(Units, NonFiniteLengthsBecomeZero) {
    const double huge = std::numeric_limits<double>::infinity();
    EXPECT_EQ(measurement_to_em(measure(huge, "pt"), MathStyle::Text), 0.0);
    EXPECT_EQ(measurement_to_em(measure(std::nan(""), "em"), MathStyle::Text), 0.0);
    EXPECT_EQ(measurement_to_em(measure(1e308, "in"), MathStyle::Text), 0.0);

    const LayoutBox root = lay(NodeList{math(pn::Kern{measure(huge, "pt")}), mathord("x")});
    EXPECT_NEAR(root.width, 0.57153, 1e-9);
}

}  // namespace
}  // namespace layout_test
