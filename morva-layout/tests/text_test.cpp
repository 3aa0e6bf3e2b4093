// Text runs, font commands, fixed spaces and units.

#include "morva-layout/src/engine/text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "morva-layout/src/engine/font.hpp"
#include "morva-layout/src/engine/spacing.hpp"
#include "morva-layout/src/engine/units.hpp"
#include "morva-layout/src/to_display.hpp"
#include "morva-layout/tests/node_builder.hpp"
#include "morva-parser/src/parser.hpp"
#include "morva-types/src/display_item.hpp"

namespace layout_test {
namespace {

using morva_layout::engine::layout_spacing_command;
using morva_layout::engine::make_text_runs;
using morva_layout::engine::measurement_to_em;
using morva_types::font_id::FontId;

TEST(TextRuns, NeighbouringGlyphsOfOneColourShareARun) {
    const LayoutBox root = lay(math(pn::Text{{text_char("a"), text_char("b")}, std::nullopt}));
    const auto& kids = only_child(root).as<BoxContent::HBox>()->children;
    ASSERT_EQ(kids.size(), 1u);
    const auto* run = kids[0].as<BoxContent::GlyphRun>();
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
    const auto& kids = plain.as<BoxContent::HBox>()->children;
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_TRUE(kids[0].is<BoxContent::GlyphRun>());
    EXPECT_TRUE(kids[1].is<BoxContent::Glyph>());
    EXPECT_EQ(kids[2].as<BoxContent::GlyphRun>()->glyphs.size(), 2u);

    const LayoutBox spaced = make_text_runs(boxes, Color{}, 0.1);
    // run(a), kern, b, kern, run(c, d) with c and d 0.1 apart inside the run.
    EXPECT_EQ(spaced.as<BoxContent::HBox>()->children.size(), 5u);
    EXPECT_NEAR(spaced.width, 4 * 0.5 + 3 * 0.1, 1e-12);
}

// Gaps between the boxes move glyphs along a run; elsewhere they are kerns.
TEST(TextRuns, GapsInsideARunAreOffsetsAndElsewhereKerns) {
    const auto glyph = [&](std::uint32_t cp, Color color) {
        return morva_layout::layout_box::make_box(BoxContent::Glyph{cp, FontId::MainRegular}, 0.5,
                                                  0.4, 0, color);
    };
    std::vector<LayoutBox> boxes;
    boxes.push_back(glyph('a', {}));
    boxes.push_back(glyph('b', {}));
    boxes.push_back(glyph('c', {1, 0, 0, 1}));
    const std::vector<double> gaps = {0.0, 0.2, 0.3};
    const LayoutBox list = make_text_runs(boxes, Color{}, 0.0, gaps);
    const auto& kids = list.as<BoxContent::HBox>()->children;
    ASSERT_EQ(kids.size(), 3u);  // run(a, b), kern, c
    const auto* run = kids[0].as<BoxContent::GlyphRun>();
    ASSERT_NE(run, nullptr);
    EXPECT_NEAR(run->glyphs[1].x, 0.7, 1e-12);
    EXPECT_NEAR(kids[0].width, 1.2, 1e-12);
    EXPECT_NEAR(kids[1].width, 0.3, 1e-12);
    EXPECT_NEAR(list.width, 1.2 + 0.3 + 0.5, 1e-12);
}

// The font of the last glyph of a box, looking into horizontal lists.
FontId last_font(const LayoutBox& box) {
    if (const auto* run = box.as<BoxContent::GlyphRun>()) return run->glyphs.back().font;
    if (const auto* g = box.as<BoxContent::Glyph>()) return g->font;
    if (const auto* list = box.as<BoxContent::HBox>()) {
        for (auto child = list->children.rbegin(); child != list->children.rend(); ++child) {
            const FontId font = last_font(*child);
            if (font != FontId::None) return font;
        }
    }
    return FontId::None;
}

// Nested text font commands combine family, weight and shape where a font has the
// combination; otherwise the innermost one wins.
TEST(FontCommands, NestedTextFontsCombine) {
    struct Case {
        const char* tex;
        FontId font;
    };
    const Case cases[] = {
        {"\\textbf{\\textit{x}}", FontId::MainBoldItalic},
        {"\\textit{\\textbf{x}}", FontId::MainBoldItalic},
        {"\\emph{\\textbf{x}}", FontId::MainBoldItalic},
        {"\\textsf{\\textbf{x}}", FontId::SansSerifBold},
        {"\\textbf{\\textsf{x}}", FontId::SansSerifBold},
        {"\\textsf{\\textit{x}}", FontId::SansSerifItalic},
        {"\\textbf{\\textrm{x}}", FontId::MainBold},
        {"\\textbf{\\textmd{x}}", FontId::MainRegular},
        {"\\textit{\\textup{x}}", FontId::MainRegular},
        {"\\textbf{\\textnormal{x}}", FontId::MainRegular},
        {"\\textbf{\\text{x}}", FontId::MainBold},
        {"\\textbf{a \\textit{x}}", FontId::MainBoldItalic},
        // No typewriter bold, no sans-serif bold italic: the innermost command wins.
        {"\\texttt{\\textbf{x}}", FontId::MainBold},
        {"\\textsf{\\textbf{\\textit{x}}}", FontId::MainItalic},
        // Math between dollars keeps its own fonts.
        {"\\textbf{$x$}", FontId::MathItalic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tex);
        const auto nodes = morva_parser::parser::parse(c.tex);
        ASSERT_TRUE(nodes.has_value()) << nodes.error().message;
        // The letter x is the innermost command's and the last glyph.
        EXPECT_EQ(last_font(lay(*nodes)), c.font);
    }
}

// Math inside a math font command is spaced as math, its letters in the font and its operators
// and relations in their own; text stays unspaced.
TEST(FontCommands, MathInsideFontCommandsIsSpaced) {
    const auto width_of = [](const char* tex) {
        const auto nodes = morva_parser::parser::parse(tex);
        EXPECT_TRUE(nodes.has_value()) << tex;
        return nodes ? lay(*nodes).width : 0.0;
    };
    const double a = 0.5, plus = 0.77778, b = 0.55556, medium = 4.0 / 18, thick = 5.0 / 18;
    EXPECT_NEAR(width_of("\\mathrm{a+b}"), a + plus + b + 2 * medium, 1e-9);
    EXPECT_NEAR(width_of("{\\rm a+b}"), a + plus + b + 2 * medium, 1e-9);
    EXPECT_NEAR(width_of("\\mathrm{a\\,b}"), a + b + 3.0 / 18, 1e-9);
    EXPECT_NEAR(width_of("\\text{a+b}"), a + plus + b, 1e-9);
    // Bold letters around an upright equals sign.
    EXPECT_NEAR(width_of("\\mathbf{x=y}"), 2 * 0.60694 + 0.77778 + 2 * thick + 0.01596, 1e-4);
    // One run of glyphs, the spaces being offsets within it.
    const auto nodes = morva_parser::parser::parse("\\mathrm{a+b}");
    ASSERT_TRUE(nodes.has_value());
    const LayoutBox box = lay(*nodes);
    const auto& kids = only_child(box).as<BoxContent::HBox>()->children;
    ASSERT_EQ(kids.size(), 1u);
    const auto* run = kids[0].as<BoxContent::GlyphRun>();
    ASSERT_NE(run, nullptr);
    EXPECT_NEAR(run->glyphs[1].x, a + medium, 1e-9);
    EXPECT_EQ(run->glyphs[1].font, FontId::MainRegular);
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

// Two box trees of glyphs, runs, kerns and lists alike in every kind, size, colour and glyph.
void expect_same_boxes(const LayoutBox& got, const LayoutBox& want, const std::string& where) {
    ASSERT_EQ(got.content.value.index(), want.content.value.index()) << where;
    EXPECT_EQ(got.width, want.width) << where;
    EXPECT_EQ(got.height, want.height) << where;
    EXPECT_EQ(got.depth, want.depth) << where;
    EXPECT_EQ(got.color, want.color) << where;
    if (const auto* list = got.as<BoxContent::HBox>()) {
        const auto& wanted = want.as<BoxContent::HBox>()->children;
        ASSERT_EQ(list->children.size(), wanted.size()) << where;
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            expect_same_boxes(list->children[i], wanted[i], where + " child " + std::to_string(i));
        }
    } else if (const auto* run = got.as<BoxContent::GlyphRun>()) {
        const auto& wanted = want.as<BoxContent::GlyphRun>()->glyphs;
        ASSERT_EQ(run->glyphs.size(), wanted.size()) << where;
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            EXPECT_EQ(run->glyphs[i].x, wanted[i].x) << where << " glyph " << i;
            EXPECT_EQ(run->glyphs[i].codepoint, wanted[i].codepoint) << where << " glyph " << i;
            EXPECT_EQ(run->glyphs[i].font, wanted[i].font) << where << " glyph " << i;
            EXPECT_EQ(run->glyphs[i].ink, wanted[i].ink) << where << " glyph " << i;
        }
    } else if (const auto* glyph = got.as<BoxContent::Glyph>()) {
        EXPECT_EQ(glyph->codepoint, want.as<BoxContent::Glyph>()->codepoint) << where;
        EXPECT_EQ(glyph->font, want.as<BoxContent::Glyph>()->font) << where;
        EXPECT_EQ(glyph->ink, want.as<BoxContent::Glyph>()->ink) << where;
    }
}

// A font command's body of ordinary symbols is what its symbols give one by one in the font,
// joined into runs: whether it is set as one run at once or, for a symbol that needs more than
// its row of the font's metrics, box by box. Compared as boxes and as display lists, with and
// without extra space between the items.
TEST(FontCommands, BodiesOfOrdinarySymbolsAreTheirSymbolsJoined) {
    struct Case {
        const char* font;
        NodeList body;
    };
    const std::vector<Case> cases = {
        {"mathrm", {mathord("H")}},
        {"\\mathrm", {mathord("C"), mathord("l"), textord("2")}},
        {"mathbf", {mathord("x"), mathord("y")}},
        {"mathit", {mathord("f"), textord("0")}},
        {"mathcal", {mathord("L"), mathord("a")}},
        {"mathbb", {mathord("R"), mathord("\xF0\x9D\x90\x80")}},  // and a bold A of its own
        {"mathrm", {mathord("\xF0\x9D\x90\x80"), textord("1")}},
        {"\\textbf", {text_char("a"), text_char("b")}},
        {"\\textit", {text_char("W"), text_char("\xE2\x97\x8B")}},  // the white circle
        {"mathbf", {mathord("x"), mathord("\xE4\xB8\xAD")}},        // a glyph Main-Bold lacks
        {"mathrm", {mathord("\xE2\x97\x8B"), mathord("a")}},
    };
    for (const double item_spacing : {0.0, 0.05}) {
        LayoutOptions base = options_in(MathStyle::Text);
        base.item_spacing = item_spacing;
        base.color = Color{0.2, 0.4, 0.6, 1};
        const ScopedOptions options(base);
        for (const Case& c : cases) {
            const std::string where = std::string(c.font) + " " + std::to_string(item_spacing);
            const FontId font = morva_layout::engine::layout_font(c.font, mathord("A"), options)
                                    .as<BoxContent::Glyph>()
                                    ->font;
            std::vector<LayoutBox> one_by_one;
            for (const ParseNode& node : c.body) {
                one_by_one.push_back(morva_layout::engine::layout_with_font(node, font, options));
            }
            const LayoutBox want =
                make_text_runs(std::move(one_by_one), options.color, options.item_spacing);
            const LayoutBox got = morva_layout::engine::layout_font(c.font, group(c.body), options);
            expect_same_boxes(got, want, where);
            EXPECT_EQ(morva_layout::to_display::to_display_list(got).items,
                      morva_layout::to_display::to_display_list(want).items)
                << where;
        }
    }
}

// Every font name with and without its backslash, and names that select no font: "emph" is
// known only with its backslash, and an unknown name or a bare backslash leaves A in its own font.
TEST(FontCommands, NamesSelectTheirFonts) {
    const struct {
        std::string_view name;
        FontId font;
    } cases[] = {
        {"rm", FontId::MainRegular},
        {"mathrm", FontId::MainRegular},
        {"textrm", FontId::MainRegular},
        {"textmd", FontId::MainRegular},
        {"textup", FontId::MainRegular},
        {"textnormal", FontId::MainRegular},
        {"bf", FontId::MainBold},
        {"mathbf", FontId::MainBold},
        {"textbf", FontId::MainBold},
        {"textit", FontId::MainItalic},
        {"it", FontId::MathItalic},
        {"mathit", FontId::MathItalic},
        {"bm", FontId::MathBoldItalic},
        {"boldsymbol", FontId::MathBoldItalic},
        {"cal", FontId::CaligraphicRegular},
        {"mathcal", FontId::CaligraphicRegular},
        {"frak", FontId::FrakturRegular},
        {"mathfrak", FontId::FrakturRegular},
        {"mathscr", FontId::ScriptRegular},
        {"mathsf", FontId::SansSerifRegular},
        {"textsf", FontId::SansSerifRegular},
        {"mathsfit", FontId::SansSerifItalic},
        {"mathtt", FontId::TypewriterRegular},
        {"texttt", FontId::TypewriterRegular},
        {"mathbb", FontId::AmsRegular},
    };
    const ScopedOptions options(options_in(MathStyle::Text));
    const auto font_of = [&](std::string_view name) {
        return morva_layout::engine::layout_font(name, mathord("A"), options)
            .as<BoxContent::Glyph>()
            ->font;
    };
    for (const auto& c : cases) {
        EXPECT_EQ(font_of(c.name), c.font) << c.name;
        std::string escaped(1, '\\');
        escaped.append(c.name);
        EXPECT_EQ(font_of(escaped), c.font) << escaped;
    }
    EXPECT_EQ(font_of("\\emph"), FontId::MainItalic);
    for (const std::string_view none :
         {"emph", "mathnormal", "\\mathnormal", "\\", "", "mathrmx"}) {
        EXPECT_EQ(font_of(none), FontId::MathItalic) << none;
    }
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
