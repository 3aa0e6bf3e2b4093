#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "src/math/formula.hpp"
#include "src/math/math_fonts.hpp"
#include "src/math/paint.hpp"

namespace quillora_desk::math {
namespace {

using morva_types::path_command::PathCommand;

constexpr ui::Bounds SCREEN{{0, 0}, {1000, 800}};

std::vector<PaintOp> plan(std::vector<DisplayItem> items, float em = 10, ui::Point origin = {},
                          ui::Bounds visible = SCREEN, float device_scale = 1) {
    return plan_paint(items, em, origin, visible, device_scale);
}

DisplayItem glyph(std::string_view font, std::uint32_t cp, double x = 1, double y = 2,
                  double scale = 1) {
    return DisplayItem::Glyph{FontId::parse(font), x, y, scale, {}, cp};
}

DisplayItem line(double x, double y, double width, double thickness, bool dashed) {
    return DisplayItem::Line{x, y, width, thickness, {}, dashed};
}

TEST(MathEmbedding, ParsesInTheStyleOfTheDisplayFlag) {
    const Formula inline_sum = typeset("\\frac{a}{b}", false);
    const Formula display_sum = typeset("\\frac{a}{b}", true);
    ASSERT_FALSE(inline_sum.list.items.empty());
    ASSERT_FALSE(display_sum.list.items.empty());
    // Display style sets numerator and denominator at full size, further apart.
    EXPECT_GT(display_sum.height + display_sum.depth, inline_sum.height + inline_sum.depth);
    EXPECT_FLOAT_EQ(display_sum.width, static_cast<float>(display_sum.list.width));
    EXPECT_FLOAT_EQ(display_sum.height, static_cast<float>(display_sum.list.height));
    EXPECT_FLOAT_EQ(display_sum.depth, static_cast<float>(display_sum.list.depth));
}

TEST(MathEmbedding, SourcesThatDoNotParseGiveTheEmptyFormula) {
    for (const char* source : {"\\undefinedcommand", "{x", "x}", "\\def\\a{\\a\\a}\\a"}) {
        const Formula f = typeset(source, true);
        EXPECT_TRUE(f.list.items.empty()) << source;
        EXPECT_EQ(f.width, 0) << source;
        EXPECT_EQ(f.height, 0) << source;
        EXPECT_EQ(f.depth, 0) << source;
        // The message stays with it, for the page to show.
        ASSERT_TRUE(f.error) << source;
        EXPECT_FALSE(f.error->empty()) << source;
    }
    EXPECT_EQ(typeset("\\undefinedcommand", false).error,
              "Undefined control sequence: \\undefinedcommand");
    EXPECT_FALSE(typeset("x", false).error);
}

// The bytes an error names are bytes of the source as given, with the white space and dollar
// signs the engine does not read; an error that names none has no span.
TEST(MathEmbedding, AnErrorKeepsTheBytesOfTheSourceItNames) {
    struct Case {
        const char* source;
        std::optional<SourceSpan> span;
    };
    const Case cases[] = {
        {"\\undefinedcommand", SourceSpan{0, 17}},
        {"  $$ x} $$ ", SourceSpan{6, 7}},
        {"$a+\\nope$", SourceSpan{3, 8}},
        {"{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{x}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}", std::nullopt},
    };
    for (const Case& c : cases) {
        const Formula f = typeset(c.source, true);
        ASSERT_TRUE(f.error) << c.source;
        EXPECT_EQ(f.error_span, c.span) << c.source << ": " << *f.error;
    }
    EXPECT_FALSE(typeset("x", true).error_span);
}

TEST(MathEmbedding, MapsEngineFontsToFamilies) {
    struct Case {
        const char* name;
        const char* family;
        float weight;
        ui::FontStyle style;
    };
    const Case cases[] = {
        {"Main-Regular", "KaTeX_Main", 400, ui::FontStyle::Normal},
        {"Main-BoldItalic", "KaTeX_Main", 700, ui::FontStyle::Italic},
        {"Math-Italic", "KaTeX_Math", 400, ui::FontStyle::Normal},
        {"AMS-Regular", "KaTeX_AMS", 400, ui::FontStyle::Normal},
        {"SansSerif-Italic", "KaTeX_SansSerif", 400, ui::FontStyle::Italic},
        {"Size4-Regular", "KaTeX_Size4", 400, ui::FontStyle::Normal},
        {"Emoji-Fallback", ".SystemUIFont", 400, ui::FontStyle::Normal},
        {"No-Such-Font", "KaTeX_Main", 400, ui::FontStyle::Normal},
        {"main-regular", "KaTeX_Main", 400, ui::FontStyle::Normal},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(font_for(FontId::parse(c.name)), (ui::Font{c.family, c.weight, c.style}))
            << c.name;
    }
}

TEST(MathEmbedding, CharactersAFaceLacksAreDrawnInATextFaceThatHasThem) {
    EXPECT_TRUE(face_has_glyph(FontId::parse("Main-Regular"), U'A'));
    EXPECT_TRUE(face_has_glyph(FontId::parse("Math-Italic"), U'x'));
    EXPECT_TRUE(
        face_has_glyph(FontId::parse("Size4-Regular"), 0x239B));  // a piece of a tall parenthesis
    EXPECT_FALSE(
        face_has_glyph(FontId::parse("Main-Bold"), 0x1D400));  // no mathematical alphanumerics
    EXPECT_FALSE(face_has_glyph(FontId::parse("Main-Regular"), U'Ł'));
    // The platform fallbacks are the system font's business.
    EXPECT_TRUE(face_has_glyph(FontId::parse("CJK-Regular"), U'数'));

    struct Case {
        const char* name;
        char32_t code_point;
        ui::Font font;
    };
    const Case cases[] = {
        {"Main-Regular", U'A', {"KaTeX_Main", 400, ui::FontStyle::Normal}},
        // The serif faces' stand-in is Source Serif 4, in the same weight and slant.
        {"Main-Regular", U'Ł', {"Source Serif 4", 400, ui::FontStyle::Normal}},
        {"Main-BoldItalic", U'Ł', {"Source Serif 4", 700, ui::FontStyle::Italic}},
        {"Math-Italic", U'Ł', {"Source Serif 4", 400, ui::FontStyle::Italic}},
        {"Typewriter-Regular", U'Ł', {"Menlo", 400, ui::FontStyle::Normal}},
        {"SansSerif-Bold", U'Ł', {".SystemUIFont", 700, ui::FontStyle::Normal}},
        // What no text face has goes to the interface font, with the CJK font behind it.
        {"Main-Regular", U'ж', {"Source Serif 4", 400, ui::FontStyle::Normal}},
        {"Main-Regular", U'א', {".SystemUIFont", 400, ui::FontStyle::Normal}},
        {"Main-Regular", U'数', {".SystemUIFont", 400, ui::FontStyle::Normal}},
        {"No-Such-Font", U'Ł', {"Source Serif 4", 400, ui::FontStyle::Normal}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(glyph_font(FontId::parse(c.name), c.code_point), c.font)
            << c.name << " U+" << std::hex << static_cast<std::uint32_t>(c.code_point);
    }

    const auto ops = plan({glyph("Main-Regular", 'A', 1, 2, 1.5), glyph("Main-Regular", U'Ł'),
                           glyph("Main-Regular", ' '), glyph("Main-Regular", 0xA0),
                           glyph("Main-Regular", 0xD800), glyph("Main-Regular", 0x110000)},
                          10, {100, 50});
    ASSERT_EQ(ops.size(), 2u);
    const auto& g = std::get<GlyphOp>(ops[0].value);
    EXPECT_EQ(g.font, FontId::MainRegular);
    EXPECT_EQ(g.code_point, U'A');
    EXPECT_FLOAT_EQ(g.size, 15);
    EXPECT_EQ(g.baseline, (ui::Point{110, 70}));
    const auto& stand_in = std::get<GlyphOp>(ops[1].value);
    EXPECT_EQ(glyph_font(stand_in.font, stand_in.code_point).family, "Source Serif 4");
    EXPECT_FLOAT_EQ(std::get<GlyphOp>(ops[1].value).size, 10);
}

// Edges land on device pixels; a rule or a border keeps a whole number of device pixels, at
// least one, around its middle, and so does a small rectangle.
TEST(MathEmbedding, RulesAndRectanglesCoverWholeDevicePixels) {
    struct Case {
        DisplayItem item;
        float device_scale;
        ui::Bounds bounds;
    };
    const Case cases[] = {
        // 0.04 em at 10 px, centred on y 25: one device pixel.
        {line(1, 2, 3, 0.04, false), 1, {{15, 25}, {30, 1}}},
        {line(1, 2, 3, 0.04, false), 2, {{15, 25}, {30, 0.5f}}},
        // 5 px from 12.5 to 17.5: both edges rounded.
        {line(0, 1, 2, 0.5, false), 1, {{5, 13}, {20, 5}}},
        {line(0.03, 1.013, 2.01, 0.11, false), 1, {{5, 15}, {20, 1}}},
        {line(0.03, 1.013, 2.01, 0.11, false), 2, {{5.5f, 14.5f}, {20, 1}}},
        {DisplayItem::Rect{{}, 1, 1, 0.05, 0.05}, 1, {{15, 15}, {1, 1}}},
        {DisplayItem::Rect{{}, 1.01, 1.03, 2.02, 0.507}, 1, {{15, 15}, {20, 5}}},
        {DisplayItem::Rect{{}, 1.01, 1.03, 2.02, 0.507}, 2, {{15, 15.5f}, {20.5f, 5}}},
    };
    for (const auto& c : cases) {
        const auto ops = plan({c.item}, 10, {5, 5}, SCREEN, c.device_scale);
        ASSERT_EQ(ops.size(), 1u);
        const auto& b = std::get<ui::Bounds>(ops[0].value);
        EXPECT_EQ(b, c.bounds) << "scale " << c.device_scale << ": " << b.origin.x << ", "
                               << b.origin.y << ", " << b.size.width << " × " << b.size.height;
    }
    // The four sides of a frame are equally thick wherever the frame lies.
    const Formula frame = typeset("\\fbox{x}", false);
    for (const float device_scale : {1.f, 2.f, 3.f}) {
        for (const float x : {10.f, 10.21f, 10.5f, 10.83f}) {
            std::vector<float> sides;
            for (const PaintOp& op :
                 plan_paint(frame.list.items, 18.15f, {x, x + 0.4f}, SCREEN, device_scale)) {
                const auto* b = std::get_if<ui::Bounds>(&op.value);
                if (b) sides.push_back(std::min(b->size.width, b->size.height) * device_scale);
            }
            ASSERT_EQ(sides.size(), 4u);
            EXPECT_EQ(*std::min_element(sides.begin(), sides.end()),
                      *std::max_element(sides.begin(), sides.end()))
                << "scale " << device_scale << ", x " << x;
        }
    }
    // A fraction bar at fractional positions, at the em sizes the preview uses.
    const Formula f = typeset("\\frac{a}{b}", false);
    for (const float device_scale : {1.f, 1.5f, 2.f}) {
        for (const float em : {18.15f, 20.57f, 29.04f}) {
            for (const float y : {10.f, 10.3f, 10.5f, 10.77f}) {
                const auto ops = plan_paint(f.list.items, em, {100.37f, y}, SCREEN, device_scale);
                const auto bar = std::find_if(ops.begin(), ops.end(), [](const PaintOp& op) {
                    return std::holds_alternative<ui::Bounds>(op.value);
                });
                ASSERT_NE(bar, ops.end());
                const auto& b = std::get<ui::Bounds>(bar->value);
                for (const float edge : {b.left(), b.top(), b.right(), b.bottom()}) {
                    EXPECT_NEAR(edge * device_scale, std::round(edge * device_scale), 1e-3)
                        << "em " << em << ", y " << y << ", scale " << device_scale;
                }
                EXPECT_GE(b.size.height * device_scale, 1 - 1e-3);
            }
        }
    }
}

TEST(MathEmbedding, DashedRulesAreDashesOfTwiceTheThicknessEveryThreeTimes) {
    // 10 em at 20 px with thickness 0.05 em: t = 1 px, 200 px long.
    const auto ops = plan({line(0, 1, 10, 0.05, true)}, 20);
    ASSERT_EQ(ops.size(), 67u);
    for (std::size_t k = 0; k < ops.size(); ++k) {
        const auto& b = std::get<ui::Bounds>(ops[k].value);
        EXPECT_FLOAT_EQ(b.origin.x, 3.0f * static_cast<float>(k));
        EXPECT_FLOAT_EQ(b.size.height, 1);
    }
    const auto& last = std::get<ui::Bounds>(ops.back().value);
    EXPECT_FLOAT_EQ(last.right(), 200);
    EXPECT_FLOAT_EQ(last.size.width, 2);
    EXPECT_TRUE(plan({line(0, 1, 0, 0.05, true)}).empty());
    EXPECT_TRUE(plan({line(0, 1, -3, 0.05, true)}).empty());
}

TEST(MathEmbedding, HugeOrNonFiniteItemsCostNothingBeyondWhatShows) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // A dashed rule far wider than the screen: only the dashes across the visible 1000 px.
    const auto wide = plan({line(0, 1, 1e12, 0.1, true)});
    EXPECT_EQ(wide.size(), 334u);
    // Starting far to the left: the same, without walking the dashes before the screen.
    EXPECT_EQ(plan({line(-1e15, 1, 2e15, 0.1, true)}).size(), 334u);
    EXPECT_LE(plan({line(-1e300, 1, 1e300, 0.1, true)}).size(), 336u);
    // Out of sight vertically: nothing.
    EXPECT_TRUE(plan({line(0, 1e6, 1e12, 0.1, true)}).empty());
    // Non-finite numbers anywhere in an item leave it out.
    EXPECT_TRUE(
        plan({line(0, 1, inf, 0.1, true), line(nan, 1, 5, 0.1, false), line(0, 1, 5, inf, true),
              glyph("Main-Regular", 'A', nan), glyph("Main-Regular", 'A', 1, 2, inf),
              DisplayItem::Rect{{}, 0, inf, 1, 1},
              DisplayItem::Path{
                  {PathCommand::move_to(0, 0), PathCommand::line_to(nan, 1)}, 0, 0, {}, true}})
            .empty());
    // Finite numbers that overflow once scaled to pixels are left out too.
    EXPECT_TRUE(plan({line(0, 1, 1e300, 1e300, false)}, 1e10f).empty());
}

TEST(MathEmbedding, PathsMoveWithTheOriginAndStrokeAtAFixedWidth) {
    const DisplayItem::Path outline{{PathCommand::move_to(0, 0), PathCommand::line_to(1, 0),
                                     PathCommand::quad_to(1, 1, 0, 1), PathCommand::close()},
                                    2,
                                    3,
                                    {},
                                    false};
    for (float em : {5.f, 40.f}) {
        const auto ops = plan({outline}, em, {10, 20});
        ASSERT_EQ(ops.size(), 1u);
        const auto& path = std::get<ui::Path>(ops[0].value);
        EXPECT_EQ(path.mode(), ui::Path::Mode::Stroke);
        EXPECT_FLOAT_EQ(path.stroke_width(), 1.5f);
        ASSERT_FALSE(path.commands().empty());
        EXPECT_EQ(path.commands().front().to, (ui::Point{10 + 2 * em, 20 + 3 * em}));
    }
    DisplayItem::Path filled = outline;
    filled.fill = true;
    const auto ops = plan({filled});
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(std::get<ui::Path>(ops[0].value).mode(), ui::Path::Mode::Fill);
}

TEST(MathEmbedding, ALaidOutFormulaPlansItsGlyphsInsideItsBox) {
    const Formula f = typeset("\\frac{a}{b}+x^2", false);
    ASSERT_GT(f.width, 0);
    const float em = 18.15f;
    const auto ops = plan_paint(f.list.items, em, {100, 100}, SCREEN, 1);
    int glyphs = 0;
    for (const PaintOp& op : ops) {
        if (const auto* g = std::get_if<GlyphOp>(&op.value)) {
            ++glyphs;
            EXPECT_GE(g->baseline.x, 100 - 0.01f);
            EXPECT_LE(g->baseline.x, 100 + f.width * em);
            EXPECT_GE(g->baseline.y, 100);
            EXPECT_LE(g->baseline.y, 100 + (f.height + f.depth) * em + 0.01f);
        }
    }
    EXPECT_EQ(glyphs, 5);  // a, b, +, x, 2; the fraction bar is a rule
}

// A box's background is painted in its own colour and before its content, so that the content
// shows on it; every other rectangle and the content take the caller's colour.
TEST(MathEmbedding, BackgroundsKeepTheirColourUnderTheirContent) {
    const Formula f = typeset("\\colorbox{yellow}{x}\\rule{1em}{1em}", false);
    const auto ops = plan_paint(f.list.items, 20, {10, 10}, SCREEN, 1);
    std::vector<const PaintOp*> quads;
    std::size_t first_glyph = ops.size();
    for (std::size_t i = 0; i < ops.size(); ++i) {
        if (std::holds_alternative<ui::Bounds>(ops[i].value)) quads.push_back(&ops[i]);
        if (std::holds_alternative<GlyphOp>(ops[i].value)) first_glyph = std::min(first_glyph, i);
    }
    ASSERT_EQ(quads.size(), 2u);
    ASSERT_TRUE(quads[0]->own_color);
    EXPECT_EQ(quads[0]->own_color->to_rgba().b, 0.0f);
    EXPECT_GT(quads[0]->own_color->to_rgba().r, 0.99f);
    EXPECT_LT(quads[0] - ops.data(), static_cast<std::ptrdiff_t>(first_glyph));
    EXPECT_FALSE(quads[1]->own_color) << "a plain rule takes the text colour";
}

TEST(MathEmbedding, NothingToPlanForAnEmptyList) {
    EXPECT_TRUE(plan({}).empty());
}

}  // namespace
}  // namespace quillora_desk::math
