// Frames, cancellation strokes, angles, slashes, links and HTML styling: their sizes and what
// they draw.

#include <gtest/gtest.h>

#include "morva-layout/src/engine/expression.hpp"
#include "morva-layout/src/engine/font.hpp"
#include "morva-layout/src/engine/link_underline.hpp"
#include "morva-layout/src/engine/style_attribute.hpp"
#include "morva-layout/src/to_display.hpp"
#include "morva-layout/tests/node_builder.hpp"
#include "morva-parser/src/parser.hpp"
#include "morva-types/src/display_item.hpp"

namespace enclosure_layout_test {
namespace {

using namespace layout_test;

namespace engine = morva_layout::engine;
using morva_types::display_item::DisplayItem;
using morva_types::display_item::DisplayList;
using morva_types::path_command::PathCommand;

// Every geometric check uses this tolerance: sums such as 1 + 2 × 0.34 are not exact in binary
// floating point, so exact equality would fail.
constexpr double EPS = 1e-9;
// Opaque red and blue, as r, g, b, a components from 0 to 1; "Red", "red" and "ff0000" are all
// expected to read as RED.
constexpr Color RED{1, 0, 0, 1};
constexpr Color BLUE{0, 0, 1, 1};

// gtest builds the streamed message only when the expectation fails, so error() is read only for a
// failed parse. An empty list is returned instead, so the test goes on and fails on its later
// checks rather than stopping here.
NodeList parsed(std::string_view tex) {
    auto nodes = morva_parser::parser::parse(tex);
    EXPECT_TRUE(nodes) << tex << ": " << nodes.error().message;
    return nodes ? std::move(*nodes) : NodeList{};
}

// The box of a formula that is one construct.
LayoutBox construct(std::string_view tex) {
    // The formula's root must be a horizontal list with exactly one child, and that child is the
    // construct's own box. Any other shape records a failure and returns a default box, so the
    // calling test keeps running.
    const LayoutBox root = lay(parsed(tex));
    const auto* list = root.as<BoxContent::HBox>();
    if (!list || list->children.size() != 1) {
        ADD_FAILURE() << tex << " is not one construct";
        return {};
    }
    return list->children.front();
}

// The laid-out formula flattened into painted items; the tests read positions, fonts and colours
// from these.
DisplayList display(std::string_view tex) {
    return morva_layout::to_display::to_display_list(lay(parsed(tex)));
}

// Copies every item of one alternative, keeping painting order; for example, Glyph on the display
// of "xy" gives the two glyphs, x first.
template <class Kind>
std::vector<Kind> items_of(const DisplayList& list) {
    std::vector<Kind> items;
    for (const DisplayItem& item : list.items) {
        if (const Kind* kind = item.as<Kind>()) items.push_back(*kind);
    }
    return items;
}

// The box must be a horizontal list. at() throws std::out_of_range for a bad index, which gtest
// reports as a failure of the running test.
const LayoutBox& child(const LayoutBox& box, std::size_t i) {
    return box.as<BoxContent::HBox>()->children.at(i);
}

// Checks a command's end point. Judging by the cancel strokes below, y grows downward from the
// baseline: a point above the baseline has a negative y.
void expect_point(const PathCommand& c, double x, double y) {
    EXPECT_NEAR(c.x, x, EPS);
    EXPECT_NEAR(c.y, y, EPS);
}

// A 1 em square gives these worked numbers: colorbox width 1.6 = 1 + 2 × 0.3 padding, height 1.3 =
// 1 + 0.3, depth 0.3. fbox width 1.68 = 1 + 2 × (0.3 + 0.04), so the border is 0.04 thick.
TEST(EnclosureLayout, FramesAroundABoxOfWidthOne) {
    EXPECT_NEAR(construct("\\fbox{\\rule{1em}{1em}}").width, 1.68, EPS);
    const LayoutBox colorbox = construct("\\colorbox{red}{\\rule{1em}{1em}}");
    EXPECT_NEAR(colorbox.width, 1.6, EPS);
    EXPECT_NEAR(colorbox.height, 1.3, EPS);
    EXPECT_NEAR(colorbox.depth, 0.3, EPS);

    // The background fills the box; without a border the content sits in its middle.
    const DisplayList list = display("\\colorbox{red}{\\rule{1em}{1em}}");
    // The single Rect is the background. The rule inside is painted as a Line item, which is why
    // its offset is read from the Line.
    const auto rects = items_of<DisplayItem::Rect>(list);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].color, RED);
    EXPECT_NEAR(rects[0].width, 1.6, EPS);
    const auto lines = items_of<DisplayItem::Line>(list);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].x, 0.3, EPS);
    // With one, it sits the border's thickness further in on both sides.
    const auto framed = items_of<DisplayItem::Line>(display("\\fbox{\\rule{1em}{1em}}"));
    ASSERT_EQ(framed.size(), 1u);
    EXPECT_NEAR(framed[0].x, 0.34, EPS);
}

TEST(EnclosureLayout, FrameColoursReadByNameOrAsHexadecimal) {
    // The border colour is given by name in mixed case and the background as six hex digits
    // without a '#'; both must give RED.
    const LayoutBox fcolorbox = construct("\\fcolorbox{Red}{ff0000}{x}");
    const auto* framed = fcolorbox.as<BoxContent::Framed>();
    ASSERT_NE(framed, nullptr);
    EXPECT_TRUE(framed->border);
    EXPECT_EQ(framed->border_color, RED);
    EXPECT_EQ(framed->background, RED);

    // Any of CSS's named colours, in any letter case.
    const LayoutBox css_box = construct("\\fcolorbox{red}{LightBlue}{x}");
    const auto* css = css_box.as<BoxContent::Framed>();
    ASSERT_NE(css, nullptr);
    EXPECT_EQ(css->background, (Color{0.678f, 0.847f, 0.902f, 1.0f}));

    // An unreadable colour does not fail the parse: the box is still Framed, with neither
    // background nor border.
    const LayoutBox colorbox = construct("\\colorbox{zzz}{x}");
    const auto* unreadable = colorbox.as<BoxContent::Framed>();
    ASSERT_NE(unreadable, nullptr);
    EXPECT_FALSE(unreadable->border);
    EXPECT_EQ(unreadable->background, std::nullopt);

    // \fbox draws its border in the current colour.
    EXPECT_EQ(display("\\color{blue}\\fbox{x}").items.front().as<DisplayItem::Rect>()->color, BLUE);
}

// For one character the stroke stays within the body's width but reaches 0.2 beyond it vertically.
// The construct keeps the body's height, so the overhang does not push neighbouring lines apart.
TEST(EnclosureLayout, CancelOverOneCharacterReachesAboveAndBelow) {
    const LayoutBox body = construct("x");
    const LayoutBox cancel = construct("\\cancel{x}");
    EXPECT_NEAR(cancel.width, body.width, EPS);
    EXPECT_NEAR(cancel.height, body.height, EPS);
    const LayoutBox& strokes = child(cancel, 0);
    EXPECT_NEAR(strokes.height, body.height + 0.2, EPS);
    EXPECT_NEAR(strokes.depth, body.depth + 0.2, EPS);
    const auto& path = strokes.as<BoxContent::Path>()->commands;
    ASSERT_EQ(path.size(), 2u);
    // The stroke rises from 0.2 below the body's depth at the left edge to 0.2 above its height at
    // the right edge.
    expect_point(path[0], 0, body.depth + 0.2);
    expect_point(path[1], body.width, -(body.height + 0.2));
}

// The body keeps its place and the width callers rely on; the strokes overhang both ends.
TEST(EnclosureLayout, CancelOverSeveralCharactersIsCentredOnTheBody) {
    const LayoutBox body = construct("{xy}");
    for (const char* tex : {"\\cancel{xy}", "\\bcancel{xy}", "\\xcancel{xy}"}) {
        SCOPED_TRACE(tex);
        const LayoutBox cancel = construct(tex);
        EXPECT_NEAR(cancel.width, body.width, EPS);
        const DisplayList list = display(tex);
        const auto glyphs = items_of<DisplayItem::Glyph>(list);
        ASSERT_EQ(glyphs.size(), 2u);
        EXPECT_NEAR(glyphs[0].x, 0.0, EPS);
        const auto paths = items_of<DisplayItem::Path>(list);
        ASSERT_EQ(paths.size(), 1u);
        // Sentinels far outside any expected coordinate, so the first command sets both bounds.
        double left = 1e9, right = -1e9;
        for (const PathCommand& c : paths[0].commands) {
            // A command's x is relative to the path item's origin, so the two are added to get the
            // painted position.
            left = std::min(left, paths[0].x + c.x);
            right = std::max(right, paths[0].x + c.x);
        }
        // The strokes run 0.2 past each end, yet the first glyph stays at x 0 and the width stays
        // the body's.
        EXPECT_NEAR(left, -0.2, EPS);
        EXPECT_NEAR(right, body.width + 0.2, EPS);
    }
    // \xcancel draws the rising diagonal first, then the falling one.
    const LayoutBox xcancel = construct("\\xcancel{xy}");
    const auto& both = child(xcancel, 0).as<BoxContent::Path>()->commands;
    ASSERT_EQ(both.size(), 4u);
    // A larger y is lower, so the first pair goes from low to high (rising) and the second pair
    // from high to low (falling).
    EXPECT_GT(both[0].y, both[1].y);
    EXPECT_LT(both[2].y, both[3].y);
}

// The strike-out's box keeps the body's height. Its line lies 0.2155 above the baseline and spans
// exactly the body's width.
TEST(EnclosureLayout, StrikeOutIsOneLineAcrossTheBody) {
    const LayoutBox body = construct("{abc}");
    const LayoutBox sout = construct("\\sout{abc}");
    const LayoutBox& strokes = child(sout, 0);
    EXPECT_NEAR(strokes.height, body.height, EPS);
    const auto& path = strokes.as<BoxContent::Path>()->commands;
    ASSERT_EQ(path.size(), 2u);
    expect_point(path[0], 0, -0.2155);
    expect_point(path[1], body.width, -0.2155);
    // An empty body still gets a line 0.01 long.
    EXPECT_NEAR(construct("\\sout{}").width, 0.01, EPS);
}

TEST(EnclosureLayout, ActuarialAngle) {
    // This measures the body n that \angl wraps.
    const LayoutBox body = construct("\\raisebox{0pt}{n}");
    const LayoutBox angl = construct("\\angl{n}");
    // The angle is at least 0.3 wide even around a narrower body; the empty case at the end gives
    // exactly 0.3.
    EXPECT_NEAR(angl.width, std::max(body.width, 0.3), EPS);
    EXPECT_NEAR(angl.height, body.height + 0.1, EPS);
    const auto& roof = angl.as<BoxContent::PathWithBox>()->commands;
    ASSERT_EQ(roof.size(), 3u);
    // The three points run from the top-left corner, 0.1 above the body, to the right side and
    // down to 0.3 below the body's depth.
    expect_point(roof[0], 0, -(body.height + 0.1));
    expect_point(roof[2], angl.width, body.depth + 0.3);
    EXPECT_NEAR(construct("\\angl{}").width, 0.3, EPS);
}

TEST(EnclosureLayout, PhaseAngleLeavesRoomForItsStroke) {
    const LayoutBox body = construct("x");
    const LayoutBox phase = construct("\\phase{x}");
    // A is the full stroke height: body height plus depth, plus 0.06 and 0.15085. The extra depth
    // checked below, 0.21085, is 0.06 + 0.15085.
    const double A = body.height + body.depth + 0.06 + 0.15085;
    EXPECT_NEAR(phase.width, body.width + A / 2 + 0.06, EPS);
    EXPECT_NEAR(phase.depth, body.depth + 0.21085, EPS);
    const LayoutBox& outline = child(phase, 0);
    const auto& path = outline.as<BoxContent::Path>()->commands;
    ASSERT_EQ(path.size(), 7u);
    // The bar is cut at the construct's right edge; the apex stands at the body's height.
    EXPECT_NEAR(path[0].x, phase.width, EPS);
    expect_point(path[2], A / 2, -body.height);
    EXPECT_TRUE(outline.as<BoxContent::Path>()->fill);
}

TEST(EnclosureLayout, SlashesAreCentredOnTheBodyAndTunedForSomeLetters) {
    // The slash of \partial sits a tenth of the body's width right of its centre.
    const LayoutBox slashed = construct("\\slashed{\\partial}");
    // Child 1 is the slash and child 3 the body. Children 0 to 2 together fill exactly the room
    // left of the body when the body is centred, as the second check shows.
    const LayoutBox& slash = child(slashed, 1);
    const double body_width = child(slashed, 3).width;
    const double slash_centre = child(slashed, 0).width + slash.width / 2;
    // The slash centre is measured from the construct's left edge and compared with the
    // construct's middle; for \partial it lies 0.1 of the body's width to the right.
    EXPECT_NEAR(slash_centre - slashed.width / 2, 0.1 * body_width, EPS);
    EXPECT_NEAR(child(slashed, 0).width + slash.width + child(slashed, 2).width,
                (slashed.width - body_width) / 2, EPS);

    // f is struck with the negation bar instead of a slash.
    const auto glyphs = items_of<DisplayItem::Glyph>(display("\\slashed{f}"));
    ASSERT_EQ(glyphs.size(), 2u);
    // The bar is painted first, before f, with the same code point \centernot uses.
    EXPECT_EQ(glyphs[0].codepoint, 0xE020u);
}

// Under a font command the slashed or negated body is set in that font.
TEST(EnclosureLayout, SlashedAndCenternotKeepTheFontOfTheirBody) {
    for (const char* tex : {"\\slashed{x}", "\\centernot{x}"}) {
        SCOPED_TRACE(tex);
        // layout_with_font applies Main-Bold as an enclosing font command would. The body glyph,
        // painted second, takes it; the slash or bar, painted first, does not.
        const ParseNode node = parsed(tex).front();
        const LayoutBox box =
            engine::layout_with_font(node, morva_types::font_id::FontId::MainBold, ScopedOptions());
        const auto glyphs =
            items_of<DisplayItem::Glyph>(morva_layout::to_display::to_display_list(box));
        ASSERT_EQ(glyphs.size(), 2u);
        EXPECT_EQ(glyphs[1].font.name(), "Main-Bold");
        EXPECT_NE(glyphs[0].font.name(), "Main-Bold");
    }
}

TEST(EnclosureLayout, CenternotPutsTheBarWhereItWouldCrossAnEqualsSign) {
    const LayoutBox body = construct("\\exists");
    const LayoutBox centernot = construct("\\centernot{\\exists}");
    EXPECT_NEAR(centernot.width, body.width, EPS);
    const auto glyphs = items_of<DisplayItem::Glyph>(display("\\centernot{\\exists}"));
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].codepoint, 0xE020u);
    // The bar is offset by half the difference between the body's width and the width of "=",
    // which is where it would stand if an equals sign were centred on the body.
    EXPECT_NEAR(glyphs[0].x, (body.width - construct("=").width) / 2, EPS);
    // It is a relation.
    EXPECT_EQ(engine::node_math_class(parsed("\\centernot{=}").front()), engine::MathClass::Rel);
}

TEST(EnclosureLayout, ImageOfAndOriginalOfAreMirrorImages) {
    const LayoutBox image = construct("\\imageof");
    const LayoutBox original = construct("\\origof");
    EXPECT_NEAR(image.width, 0.7, EPS);
    EXPECT_NEAR(original.width, 0.7, EPS);
    // The two share a 0.7 width and differ in their first child: filled for \imageof, outlined for
    // \origof.
    EXPECT_TRUE(child(image, 0).as<BoxContent::Path>()->fill);
    EXPECT_FALSE(child(original, 0).as<BoxContent::Path>()->fill);
}

TEST(LinkLayout, UnderlineWithoutDescendersIsPlain) {
    const LayoutBox link = construct("\\href{https://example.org}{abc}");
    // The link colour is set on the outer box; the inner body keeps the default colour and
    // inherits blue when painted, as the glyph check shows.
    EXPECT_EQ(link.color, BLUE);
    const auto* under = link.as<BoxContent::UnderRule>();
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->inner->color, Color{});
    // 3.125 rule thicknesses below the baseline in text style.
    EXPECT_NEAR(under->inner->depth + under->gap, 0.125, EPS);
    EXPECT_NEAR(link.depth, 0.125 + 0.02, EPS);
    const auto glyphs = items_of<DisplayItem::Glyph>(display("\\href{x}{abc}"));
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0].color, BLUE);
}

TEST(LinkLayout, UnderlineBreaksUnderDescenders) {
    const LayoutBox link = construct("\\href{x}{jump}");
    // With descenders the link becomes a Placed box that carries its rule spans separately.
    const auto* placed = link.as<BoxContent::Placed>();
    ASSERT_NE(placed, nullptr);
    const auto glyphs = items_of<DisplayItem::Glyph>(display("\\href{x}{jump}"));
    ASSERT_EQ(glyphs.size(), 4u);
    // j and p each interrupt the line: it runs in three spans that avoid both glyphs' middles.
    ASSERT_EQ(placed->rules.size(), 3u);
    for (const auto& rule : placed->rules) {
        EXPECT_GT(rule.width, 0.02);
        for (const std::size_t i : {0u, 3u}) {
            // A glyph's middle is taken halfway between its x and the next glyph's x, or the
            // link's right edge for the last glyph.
            const double next = i + 1 < glyphs.size() ? glyphs[i + 1].x : link.width;
            const double middle = (glyphs[i].x + next) / 2;
            EXPECT_FALSE(rule.x < middle && middle < rule.x + rule.width) << i;
        }
    }
    EXPECT_NEAR(placed->rules[0].thickness, 0.04, EPS);
}

// Gaps are spans the underline must skip. They are sorted, merged when they overlap and clipped to
// [0, width], and the rest is returned as segments. For example, one gap from 0.5 to 0.7 on a
// width of 2 leaves the segments 0 to 0.5 and 0.7 to 2.
TEST(LinkLayout, UnderlineSegments) {
    using S = engine::UnderlineSpan;
    const struct {
        const char* what;
        std::vector<S> gaps;
        double width;
        std::vector<S> segments;
    } cases[] = {
        {"no gaps", {}, 2.0, {}},
        {"one gap", {{0.5, 0.7}}, 2.0, {{0, 0.5}, {0.7, 2.0}}},
        {"unsorted gaps", {{1.2, 1.4}, {0.5, 0.7}}, 2.0, {{0, 0.5}, {0.7, 1.2}, {1.4, 2.0}}},
        {"overlapping gaps", {{0.5, 1.0}, {0.8, 1.2}}, 2.0, {{0, 0.5}, {1.2, 2.0}}},
        {"spans of 0.02 are dropped", {{0.01, 0.7}, {0.71, 1.99}}, 2.0, {}},
        {"gaps beyond the ends", {{-0.5, 0.5}, {1.5, 3.0}}, 2.0, {{0.5, 1.5}}},
        {"no length", {{0.1, 0.2}}, 0.0, {}},
        {"negative length", {{-1.0, -0.5}, {0.1, 0.2}}, -2.0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engine::link_underline_segments(c.gaps, c.width), c.segments);
    }
}

TEST(LinkLayout, BodyOfNegativeWidthGetsAPlainUnderline) {
    // The second body has a descender, g, and still gets a plain UnderRule because the total width
    // is negative. all_finite checks that no coordinate became infinite or NaN.
    for (const char* tex : {"\\href{x}{\\kern-2em}", "\\href{x}{g\\kern-3em}"}) {
        SCOPED_TRACE(tex);
        const LayoutBox link = construct(tex);
        EXPECT_LT(link.width, 0);
        EXPECT_TRUE(link.is<BoxContent::UnderRule>());
        EXPECT_TRUE(morva_types::display_item::all_finite(display(tex)));
    }
}

TEST(LinkLayout, UrlIsSetInTypewriterType) {
    const auto glyphs = items_of<DisplayItem::Glyph>(display("\\url{a~b}"));
    ASSERT_EQ(glyphs.size(), 3u);
    // The tilde stays a literal character, a glyph of its own, rather than becoming a space.
    EXPECT_EQ(glyphs[1].codepoint, static_cast<std::uint32_t>('~'));
    for (const auto& g : glyphs) {
        EXPECT_EQ(g.font.name(), "Typewriter-Regular");
        EXPECT_EQ(g.color, BLUE);
    }
}

TEST(StyleAttribute, ReadsTheHonouredProperties) {
    // Declarations are split at ';' and each is a name and a value around ':'. 700 counts as bold
    // and 150% as a factor of 1.5.
    const auto style =
        engine::read_style_attribute("color: red; font-weight: 700; font-size: 150%");
    EXPECT_EQ(style.color, RED);
    EXPECT_TRUE(style.bold);
    EXPECT_EQ(style.font_scale, 1.5);
    EXPECT_FALSE(style.italic);
    EXPECT_FALSE(style.underline);
    EXPECT_EQ(style.background, std::nullopt);

    const auto more = engine::read_style_attribute(
        " FONT-STYLE : Oblique;background-color:#00f;text-decoration: red Underline wavy;junk");
    EXPECT_TRUE(more.italic);
    EXPECT_TRUE(more.underline);
    EXPECT_EQ(more.background, BLUE);
    // The background shorthand also accepts a bracketed colour model with its components.
    EXPECT_EQ(engine::read_style_attribute("background: [rgb]1,0,0").background, RED);
}

TEST(StyleAttribute, FontSizes) {
    const struct {
        const char* size;
        std::optional<double> factor;
    } cases[] = {
        {"2rem", 2.0},  {"2em", 2.0},      {"12px", 0.75},     {"150%", 1.5}, {"1 . 5em", 1.5},
        {"1.5EM", 1.5}, {"0px", {}},       {"-1em", {}},       {"large", {}}, {"12", {}},
        {"em", {}},     {"1e400px", {}},   {"infem", {}},      {"nanem", {}}, {"1e6em", {}},
        {"10001%", {}}, {"10000%", 100.0}, {"0.001em", 0.001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(engine::read_style_attribute(std::string("font-size: ") + c.size).font_scale,
                  c.factor);
    }
}

TEST(StyleAttribute, LaterDeclarationsReplaceEarlierOnes) {
    // A later declaration replaces an earlier one even when its value is unreadable, so the
    // earlier valid value is lost.
    EXPECT_EQ(engine::read_style_attribute("color: red; color: zzz").color, std::nullopt);
    EXPECT_FALSE(engine::read_style_attribute("font-weight: bold; font-weight: 500").bold);
    EXPECT_EQ(engine::read_style_attribute("font-size: 2em; font-size: 0").font_scale,
              std::nullopt);
    const struct {
        const char* weight;
        bool bold;
    } weights[] = {{"bolder", true}, {"BOLD", true},        {"600", true},    {"+900", true},
                   {"599", false},   {"normal", false},     {"65536", false}, {"600.0", false},
                   {"", false},      {"99999999999", false}};
    for (const auto& w : weights) {
        SCOPED_TRACE(w.weight);
        EXPECT_EQ(engine::read_style_attribute(std::string("font-weight:") + w.weight).bold,
                  w.bold);
    }
}

TEST(HtmlStyleLayout, StyleChangesTheContent) {
    const LayoutBox styled =
        construct("\\htmlStyle{color: red; font-weight: 700; font-size: 1.5em}{x}");
    // A font size other than 1 wraps the body in a Scaled box; the colour is set on that outer
    // box.
    const auto* scaled = styled.as<BoxContent::Scaled>();
    ASSERT_NE(scaled, nullptr);
    EXPECT_NEAR(scaled->factor, 1.5, EPS);
    EXPECT_EQ(styled.color, RED);
    const auto glyphs =
        items_of<DisplayItem::Glyph>(display("\\htmlStyle{color: red; font-weight: 700}{x}"));
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].font.name(), "Main-Bold");
    EXPECT_EQ(glyphs[0].color, RED);

    EXPECT_EQ(items_of<DisplayItem::Glyph>(
                  display("\\htmlStyle{font-style: italic; font-weight: bold}{x}"))[0]
                  .font.name(),
              "Main-BoldItalic");
    // A bold style reaches operators too, unlike \mathbf.
    for (const auto& [tex, plus_font] :
         {std::pair{"\\htmlStyle{font-weight: bold}{a+b}", "Main-Bold"},
          std::pair{"\\mathbf{a+b}", "Main-Regular"}}) {
        const auto letters = items_of<DisplayItem::Glyph>(display(tex));
        ASSERT_EQ(letters.size(), 3u) << tex;
        EXPECT_EQ(letters[1].font.name(), plus_font) << tex;
    }
    // A factor of exactly 1 makes no wrapper.
    EXPECT_FALSE(construct("\\htmlStyle{font-size: 1em}{x}").is<BoxContent::Scaled>());
}

TEST(HtmlStyleLayout, BackgroundAndUnderline) {
    const LayoutBox body = construct("x");
    const LayoutBox backed = construct("\\htmlStyle{background: yellow}{x}");
    // A background alone gives a borderless Framed box with no padding, so the width stays the
    // body's, unlike \colorbox.
    const auto* framed = backed.as<BoxContent::Framed>();
    ASSERT_NE(framed, nullptr);
    EXPECT_FALSE(framed->border);
    EXPECT_NEAR(backed.width, body.width, EPS);

    const LayoutBox underlined = construct("\\htmlStyle{text-decoration: underline}{x}");
    ASSERT_TRUE(underlined.is<BoxContent::UnderRule>());
    // The underline adds 3 × 0.04 = 0.12 to the depth, with a gap of 2.5 × 0.04 = 0.1.
    EXPECT_NEAR(underlined.depth, body.depth + 3 * 0.04, EPS);
    EXPECT_NEAR(underlined.as<BoxContent::UnderRule>()->gap, 2.5 * 0.04, EPS);

    // The underline is in the colour of the text.
    for (const char* tex :
         {"\\color{blue}\\htmlStyle{text-decoration: underline}{x}",
          "\\htmlStyle{color: blue; text-decoration: underline}{x}",
          "\\htmlStyle{color: blue; font-weight: bold; text-decoration: underline}{x}"}) {
        SCOPED_TRACE(tex);
        // Whether blue comes from outside, from the style, or from a style that also sets bold,
        // the single underline Line is blue.
        const auto lines = items_of<DisplayItem::Line>(display(tex));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].color, BLUE);
    }
}

}  // namespace
}  // namespace enclosure_layout_test
