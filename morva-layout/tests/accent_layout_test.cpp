// Accents, braces, extensible arrows, lines and roots laid out from TeX text: the placements
// KaTeX's rules give, the combining accents of Unicode letters, and every command of the family
// on a minimal formula.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "morva-font/src/metrics.hpp"
#include "morva-layout/src/to_display.hpp"
#include "morva-layout/tests/node_builder.hpp"
#include "morva-parser/src/parser.hpp"
#include "morva-types/src/display_item.hpp"

namespace accent_layout_test {
namespace {

using namespace layout_test;

using morva_types::display_item::DisplayItem;
using morva_types::display_item::DisplayList;
using morva_types::path_command::PathCommand;
using FontId = morva_types::font_id::FontId;

// Tolerance in em for comparing laid-out sizes. The path-bottom check further down uses a looser
// 1e-3 instead.
constexpr double EPS = 1e-6;

// Parses the TeX into nodes. A parse error is recorded as a non-fatal failure naming the input,
// and an empty list is returned, so the calling test keeps running and fails on its own checks.
NodeList parsed(std::string_view tex) {
    auto nodes = morva_parser::parser::parse(tex);
    if (!nodes) {
        ADD_FAILURE() << tex << ": " << nodes.error().message;
        return {};
    }
    return std::move(*nodes);
}

// The one box of a one-node formula.
LayoutBox laid_out(std::string_view tex, MathStyle style = MathStyle::Text) {
    // Lays the nodes out in the given style, text by default, and takes the single child. The
    // formula must therefore be one node.
    return only_child(lay(parsed(tex), style));
}

DisplayList displayed(std::string_view tex, MathStyle style = MathStyle::Text) {
    // The laid-out tree is a temporary, so the rvalue overload is chosen and its path commands are
    // moved into the list rather than copied.
    return morva_layout::to_display::to_display_list(lay(parsed(tex), style));
}

// Linear search that returns the first glyph with that codepoint in list order, or null when there
// is none. A formula holding two equal glyphs yields the earlier one.
const DisplayItem::Glyph* glyph_of(const DisplayList& list, std::uint32_t codepoint) {
    for (const DisplayItem& item : list.items) {
        if (const auto* g = item.as<DisplayItem::Glyph>(); g && g->codepoint == codepoint) return g;
    }
    return nullptr;
}

// Returns the first path item in list order, or null when the list draws no path.
const DisplayItem::Path* first_path(const DisplayList& list) {
    for (const DisplayItem& item : list.items) {
        if (const auto* p = item.as<DisplayItem::Path>()) return p;
    }
    return nullptr;
}

// How far the accent glyph's baseline lies above the base glyph's.
double accent_rise(std::string_view tex, std::uint32_t base, std::uint32_t accent) {
    const DisplayList list = displayed(tex);
    const auto* b = glyph_of(list, base);
    const auto* a = glyph_of(list, accent);
    if (!b || !a) {
        ADD_FAILURE() << tex << ": glyph missing";
        // NaN makes every EXPECT_NEAR on the result fail, so a missing glyph can never pass as a
        // zero rise.
        return NAN;
    }
    // Display y grows downward, so the base's y minus the accent's y is positive when the accent
    // sits higher. A hat whose baseline is drawn 0.25 em above the base's baseline gives 0.25.
    return b->y - a->y;
}

const BoxContent::Accent& accent_of(const LayoutBox& box) {
    const auto* accent = box.as<BoxContent::Accent>();
    if (!accent) {
        ADD_FAILURE() << "not an accent box";
        // A static empty accent lets the caller keep reading fields after the recorded failure.
        // Its base and accent are default boxes, so reads like accent.base->height still have a
        // target.
        static const BoxContent::Accent none{LayoutBox{}, LayoutBox{}};
        return none;
    }
    return *accent;
}

TEST(GlyphAccents, HatOverLowAndTallLetters) {
    const LayoutBox hat_x = laid_out("\\hat{x}");
    EXPECT_NEAR(hat_x.height, 0.78056, EPS);
    EXPECT_NEAR(accent_rise("\\hat{x}", 'x', '^'), 0.0, EPS);  // x stays under the x-height
    // A capital raises the hat, where the lower x leaves the rise at zero.
    EXPECT_NEAR(accent_rise("\\hat{A}", 'A', '^'), 0.25233, EPS);
    // Shifty: the hat follows the slant of the italic x.
    EXPECT_NEAR(accent_of(hat_x).skew,
                morva_font::metrics::get_char_metrics(FontId::MathItalic, 'x')->skew, EPS);
    // Checking the sign too keeps the test meaningful, since the equality above would also hold if
    // both skews were zero.
    EXPECT_GT(accent_of(hat_x).skew, 0.0);
}

TEST(GlyphAccents, BarFollowsTheBaseHeight) {
    // The same rule is checked on a short and a tall letter, so the bar's shift has to follow each
    // base's height rather than use a fixed clearance.
    for (const char* tex : {"\\bar{x}", "\\bar{A}"}) {
        const LayoutBox box = laid_out(tex);
        const auto& accent = accent_of(box);
        // The bar's baseline is the base height plus the bar's own depth, less a fixed 0.12 em.
        EXPECT_NEAR(accent.accent_shift, accent.base->height + accent.accent->depth - 0.12, EPS)
            << tex;
    }
}

TEST(GlyphAccents, NestedHatClearsTheInnerHatsInk) {
    const LayoutBox box = laid_out("\\hat{\\hat{x}}");
    const auto& outer = accent_of(box);
    const auto& inner = accent_of(*outer.base);
    const double a = outer.accent->height;
    // inner_top is where the inner hat's ink ends: its shift plus its height, with the height
    // capped at 0.35.
    const double inner_top = inner.accent_shift + std::min(inner.accent->height, 0.35);
    // The outer shift is whatever part of inner_top lies above 0.431, floored at zero, plus the
    // outer accent's height beyond 0.35. For example, an inner shift of 0 and an inner height of
    // 0.3 give inner_top 0.3, below 0.431, so the outer shift is just a − 0.35.
    EXPECT_NEAR(outer.accent_shift, std::max(inner_top - 0.431, 0.0) + (a - 0.35), EPS);
    // The inner hat's capped top still falls inside the outer base's box height.
    EXPECT_LT(inner_top, outer.base->height);
}

TEST(GlyphAccents, CedillaHangsFromTheBase) {
    const DisplayList list = displayed("\\c{c}");
    const auto* c = glyph_of(list, 'c');
    const auto* cedilla = glyph_of(list, 0xB8);
    ASSERT_TRUE(c && cedilla);
    const auto m = morva_font::metrics::get_char_metrics(FontId::MainRegular, 0xB8);
    // Subtracting the metric height turns the cedilla's baseline y into its top edge, because y
    // grows downward.
    EXPECT_NEAR(cedilla->y - m->height, c->y, EPS);  // cedilla top at the base line of c
    // The box is flagged as an under-accent, which is what places the mark below the letter.
    EXPECT_TRUE(accent_of(laid_out("\\c{c}")).under);
}

// A letter with combining marks lays out as the accent command would.
TEST(GlyphAccents, UnicodeAccentedLettersMatchTheirCommands) {
    // Each pair holds the UTF-8 bytes of a precomposed or decomposed letter and the command it
    // must match. The last pair checks that two accented letters in a row each get their own
    // accent.
    const std::pair<const char*, const char*> pairs[] = {
        {"\xC3\xA9", "\\acute{e}"},   // é
        {"\xC3\xBC", "\\ddot{u}"},    // ü
        {"e\xCC\x81", "\\acute{e}"},  // e + combining acute
        {"\xC3\xA9\xC3\xBC", "\\acute{e}\\ddot{u}"},
    };
    for (const auto& [letter, command] : pairs) {
        SCOPED_TRACE(command);
        // Both sides are laid out as whole lists rather than through laid_out, because the
        // two-letter case gives more than one node.
        const LayoutBox a = lay(parsed(letter));
        const LayoutBox b = lay(parsed(command));
        EXPECT_NEAR(a.width, b.width, EPS);
        EXPECT_NEAR(a.height, b.height, EPS);
        EXPECT_NEAR(a.depth, b.depth, EPS);
        // The display items must be equal as well as the sizes, so the same glyphs have to land at
        // the same places.
        EXPECT_EQ(morva_layout::to_display::to_display_list(a).items,
                  morva_layout::to_display::to_display_list(b).items);
    }
    // The accent adds its height to the letter's.
    EXPECT_GT(laid_out("\xC3\xA9").height, laid_out("e").height + 0.2);
    // Text accents take their text-mode glyphs, also in math: \" is U+00A8 like \ddot.
    EXPECT_TRUE(glyph_of(displayed("\\\"{a}"), 0xA8));
}

TEST(PathAccents, VecWideAccentsAndUnderTilde) {
    // \vec: the fixed arrow, moved by the skew of v.
    const LayoutBox vec = laid_out("\\vec{v}");
    const auto& v = accent_of(vec);
    EXPECT_NEAR(v.accent->width, 0.471, EPS);
    EXPECT_NEAR(v.skew, morva_font::metrics::get_char_metrics(FontId::MathItalic, 'v')->skew, EPS);
    EXPECT_NEAR(vec.height, 0.714, EPS);

    // \widehat over three characters: image 2, 0.3 high, as wide as the base.
    const LayoutBox hat = laid_out("\\widehat{xyz}");
    const auto& h = accent_of(hat);
    // For path accents the image's height is carried as the accent box's depth, here 0.3. The next
    // lines expect the box height to be exactly the base height plus that 0.3.
    EXPECT_NEAR(h.accent->depth, 0.3, EPS);
    EXPECT_NEAR(h.accent->width, h.base->width, EPS);
    EXPECT_NEAR(hat.height, h.base->height + 0.3, EPS);
    // Over one narrow letter it is 0.5 wide and the base is widened to match.
    const LayoutBox narrow_box = laid_out("\\widehat{i}");
    const auto& narrow = accent_of(narrow_box);
    EXPECT_NEAR(narrow.accent->width, 0.5, EPS);
    EXPECT_NEAR(narrow.base->width, 0.5, EPS);

    const LayoutBox tilde = laid_out("\\utilde{AB}");
    const auto& t = accent_of(tilde);
    EXPECT_TRUE(t.under);
    // under_gap is the space left between the base and the tilde. The box depth stacks the base
    // depth, this 0.12 and the tilde's depth.
    EXPECT_NEAR(t.under_gap, 0.12, EPS);
    EXPECT_NEAR(tilde.depth, t.base->depth + 0.12 + t.accent->depth, EPS);
}

TEST(PathAccents, StretchyArrowsCoverTheBase) {
    const LayoutBox over = laid_out("\\overrightarrow{ABC}");
    const auto& a = accent_of(over);
    // The arrow is stretched to exactly the base's width. Its image height, 0.522, is again stored
    // as depth and added on top of the base height.
    EXPECT_NEAR(a.accent->width, a.base->width, EPS);
    EXPECT_NEAR(a.accent->depth, 0.522, EPS);
    EXPECT_NEAR(over.height, a.base->height + 0.522, EPS);
    // A short base gets the image's minimum width.
    EXPECT_NEAR(accent_of(laid_out("\\overleftarrow{x}")).accent->width, 0.888, EPS);

    const LayoutBox under = laid_out("\\underleftrightarrow{AB}");
    EXPECT_TRUE(accent_of(under).under);
    // For the under-arrow the whole box depth equals that image height.
    EXPECT_NEAR(under.depth, 0.522, EPS);
    // Drawn between the base's depth and the box's.
    const DisplayList list = displayed("\\underleftrightarrow{AB}");
    const auto* path = first_path(list);
    ASSERT_TRUE(path);
    double bottom = -1;
    // Since y grows downward, the largest y over all path points is the lowest point. It should
    // land on the list's bottom edge, height plus depth below the top.
    for (const PathCommand& c : path->commands) bottom = std::max(bottom, path->y + c.y);
    EXPECT_NEAR(bottom, list.height + list.depth, 1e-3);
}

TEST(DotsAndCircles, DotsKeepTheirSizeInSmallerStyles) {
    for (const MathStyle style : {MathStyle::Text, MathStyle::Script}) {
        // m is the size multiplier: 1 in text style and 0.7 in script style.
        const double m = style == MathStyle::Text ? 1.0 : 0.7;
        const LayoutBox box = laid_out("\\dddot{x}", style);
        const auto& dots = accent_of(box);
        // Dividing by m enlarges the dots in the box's own units so they come out the same size
        // after scaling. In script, rho is 0.07 / 0.7 = 0.1, which is drawn as 0.07.
        const double rho = 0.07 / m;
        // Each dot takes a cell 0.27778 wide. Three cells are 0.83334 in text style, and 0.83334 /
        // 0.7 ≈ 1.19049 in script before scaling.
        EXPECT_NEAR(dots.accent->width, 3 * 0.27778 / m, EPS);
        EXPECT_NEAR(dots.accent->height, 2 * rho, EPS);
        const double t = style == MathStyle::Text ? 0.04 : 0.049;
        EXPECT_NEAR(dots.accent_shift, dots.base->height + 3 * t, EPS);
        const auto* path = dots.accent->as<BoxContent::Path>();
        ASSERT_TRUE(path);
        // The path starts at the rightmost point of the first dot, whose centre sits half a cell
        // in and rho above the baseline. In text style that point is (0.13889 + 0.07, −0.07).
        EXPECT_EQ(path->commands.front(), PathCommand::move_to(0.27778 / m / 2 + rho, -rho));
    }
    // \ddddot adds a fourth cell, 1.11112 wide in text style.
    EXPECT_NEAR(accent_of(laid_out("\\ddddot{x}")).accent->width, 4 * 0.27778, EPS);
}

TEST(DotsAndCircles, CircleAroundItsBase) {
    const LayoutBox box = laid_out("\\textcircled{a}");
    const LayoutBox a = laid_out("a");
    // The circle's radius is half the larger of the letter's width and its total height, plus 0.1,
    // and never below 0.35. A letter 0.5 wide and 0.44 tall gives 0.25 + 0.1 = 0.35.
    const double r = std::max(std::max(a.width, a.height + a.depth) / 2 + 0.1, 0.35);
    EXPECT_NEAR(box.width, 2 * r, EPS);
    const auto* list = box.as<BoxContent::HBox>();
    ASSERT_TRUE(list);
    // The hbox holds the unfilled circle path first. A second child of negative width then steps
    // back from the circle's right edge by r plus half the letter's width. A letter-wide third
    // child starting there is centred in the circle.
    ASSERT_EQ(list->children.size(), 3u);
    EXPECT_FALSE(list->children[0].as<BoxContent::Path>()->fill);
    EXPECT_NEAR(list->children[1].width, -(r + a.width / 2), EPS);
}

TEST(Braces, OverbraceHangsAboveAndTakesItsLabelHigher) {
    const LayoutBox brace = laid_out("\\overbrace{a+b}");
    const auto& b = accent_of(brace);
    EXPECT_NEAR(b.accent_shift - b.base->height, 0.1, EPS);  // 2.5 rule thicknesses
    EXPECT_NEAR(b.accent->width, b.base->width, EPS);
    const LayoutBox narrow = laid_out("\\overbrace{x}");
    EXPECT_NEAR(narrow.width, 1.6, EPS);  // the brace's minimum width; x is centred under it

    const LayoutBox labelled = laid_out("\\overbrace{a+b}^{n}");
    const auto* scripts = labelled.as<BoxContent::SupSub>();
    ASSERT_TRUE(scripts && scripts->sup());
    // The label's bottom is its shift minus its depth times the script scale. It must sit 0.2
    // above the base's top.
    const double label_bottom = scripts->sup_shift - scripts->sup_scale * scripts->sup()->depth;
    EXPECT_NEAR(label_bottom, scripts->base()->height + 0.2, EPS);

    const LayoutBox under = laid_out("\\underbrace{a+b}_{n}");
    const auto* below = under.as<BoxContent::SupSub>();
    ASSERT_TRUE(below && below->sub());
    // The same rule below the base: the label's top lies 0.2 under the base's depth.
    EXPECT_NEAR(below->sub_shift - below->sub_scale * below->sub()->height,
                below->base()->depth + 0.2, EPS);
}

TEST(Braces, BracketsUseTheirOwnShapes) {
    EXPECT_NEAR(accent_of(laid_out("\\overbracket{x}")).accent->depth, 0.44, EPS);
    EXPECT_NEAR(accent_of(laid_out("\\underbracket{x}")).accent->depth, 0.41, EPS);
    EXPECT_TRUE(accent_of(laid_out("\\underbrace{x}")).under);
}

TEST(ExtensibleArrows, WidthHeightAndDepth) {
    // An empty label still yields the arrow's fixed minimum width, height and depth.
    const LayoutBox empty = laid_out("\\xrightarrow{}");
    EXPECT_NEAR(empty.width, 1.469, EPS);
    EXPECT_NEAR(empty.height, 0.622, EPS);
    EXPECT_NEAR(empty.depth, 0.011, EPS);
    // An extensible arrow is an OpLimits box whose base is the filled arrow path, shifted by
    // −0.25.
    const auto* limits = empty.as<BoxContent::OpLimits>();
    ASSERT_TRUE(limits);
    EXPECT_NEAR(limits->base_shift, -0.25, EPS);
    EXPECT_TRUE(limits->base->as<BoxContent::Path>()->fill);

    // A long label sets the width: half an em of padding each side, in the label's size.
    const LayoutBox labelled = laid_out("\\xrightarrow[below]{a+b+c+d}");
    const LayoutBox upper = laid_out("{a+b+c+d}", MathStyle::Script);
    // Labels are set at 0.7 size, so a label 2 em wide gives 0.7 × (1 + 2) = 2.1.
    EXPECT_NEAR(labelled.width, 0.7 * (1 + upper.width), EPS);
    const auto* both = labelled.as<BoxContent::OpLimits>();
    ASSERT_TRUE(both && both->lower);
    // The depth adds the arrow's extent below its shifted base, a fixed 0.111, and the scaled full
    // height of the lower label. The first two terms sum to 0.122, and their 0.011 part matches
    // the empty arrow's depth.
    EXPECT_NEAR(labelled.depth,
                (0.261 - 0.25) + 0.111 + 0.7 * (both->lower->height + both->lower->depth), EPS);

    // The arrow's path stays inside its box, centred on the axis.
    const DisplayList list = displayed("\\xrightarrow{}");
    const auto* path = first_path(list);
    ASSERT_TRUE(path);
    const double axis = list.height - 0.25;
    for (const PathCommand& c : path->commands) {
        // Every point of the arrow must lie within 0.261 of that line, above or below.
        EXPECT_LE(std::abs(path->y + c.y - axis), 0.261 + EPS);
    }
}

TEST(Roots, ParsedRootsKeepTheirSizes) {
    const LayoutBox root = laid_out("\\sqrt{x}");
    EXPECT_NEAR(root.width, 1.40487, EPS);
    EXPECT_NEAR(root.height, 0.80028, EPS);
    EXPECT_NEAR(root.depth, 0.23972, EPS);
    // The index adds exactly 0.3 em: 1.70487 − 1.40487.
    EXPECT_NEAR(laid_out("\\sqrt[3]{x}").width, 1.70487, EPS);
}

TEST(Roots, SignGrowsUntilItIsTheLargestGlyph) {
    // Radicands taller than 3 em keep the fixed Size4 glyph, not a stretched sign.
    const LayoutBox tall = laid_out(
        "\\sqrt{\\frac{\\frac{\\frac{a}{b}}{\\frac{c}{d}}}{\\frac{\\frac{e}{f}}{\\frac{g}{h}}}}",
        MathStyle::Display);
    const auto* radical = tall.as<BoxContent::Radical>();
    ASSERT_TRUE(radical);
    // The sign must be taller than 3 em to reach the case where no stretched sign is built.
    EXPECT_GT(radical->sign_size, 3.0);
    const DisplayList list = morva_layout::to_display::to_display_list(tall);
    const auto* sign = glyph_of(list, 0x221A);
    ASSERT_TRUE(sign);
    EXPECT_EQ(sign->font.name(), "Size4-Regular");
    // Size4 at scale 1 means the largest glyph is drawn as it is, not stretched.
    EXPECT_DOUBLE_EQ(sign->scale, 1.0);
}

// Every command of the family, in a minimal formula, parses and lays out into finite numbers.
TEST(AccentFamilyCompletion, EveryCommandTypesets) {
    const char* const commands[] = {
        "\\acute",
        "\\grave",
        "\\ddot",
        "\\tilde",
        "\\bar",
        "\\breve",
        "\\check",
        "\\hat",
        "\\vec",
        "\\dot",
        "\\mathring",
        "\\dddot",
        "\\ddddot",
        "\\widecheck",
        "\\widehat",
        "\\widetilde",
        "\\overrightarrow",
        "\\overleftarrow",
        "\\Overrightarrow",
        "\\overleftrightarrow",
        "\\overgroup",
        "\\overlinesegment",
        "\\overleftharpoon",
        "\\overrightharpoon",
        "\\'",
        "\\`",
        "\\^",
        "\\~",
        "\\=",
        "\\u",
        "\\.",
        "\\\"",
        "\\c",
        "\\r",
        "\\H",
        "\\v",
        "\\textcircled",
        "\\underleftarrow",
        "\\underrightarrow",
        "\\underleftrightarrow",
        "\\undergroup",
        "\\underlinesegment",
        "\\utilde",
        "\\overbrace",
        "\\underbrace",
        "\\overbracket",
        "\\underbracket",
        "\\xleftarrow",
        "\\xrightarrow",
        "\\xLeftarrow",
        "\\xRightarrow",
        "\\xleftrightarrow",
        "\\xLeftrightarrow",
        "\\xhookleftarrow",
        "\\xhookrightarrow",
        "\\xmapsto",
        "\\xrightharpoondown",
        "\\xrightharpoonup",
        "\\xleftharpoondown",
        "\\xleftharpoonup",
        "\\xrightleftharpoons",
        "\\xleftrightharpoons",
        "\\xlongequal",
        "\\xtwoheadrightarrow",
        "\\xtwoheadleftarrow",
        "\\xtofrom",
        "\\xrightleftarrows",
        "\\xrightequilibrium",
        "\\xleftequilibrium",
        "\\overline",
        "\\underline",
        "\\sqrt",
    };
    for (const char* command : commands) {
        const std::string tex = std::string(command) + "{x}";
        SCOPED_TRACE(tex);
        auto nodes = morva_parser::parser::parse(tex);
        // ASSERT returns from the test, so the first command that fails to parse stops the whole
        // loop.
        ASSERT_TRUE(nodes) << nodes.error().message;
        const LayoutBox box = lay(*nodes);
        EXPECT_GT(box.width, 0.0);
        const DisplayList list = morva_layout::to_display::to_display_list(box);
        // all_finite checks every item of the list. Items with non-finite numbers are left out of
        // the list, so the item-count check below is what catches a dropped mark.
        EXPECT_TRUE(morva_types::display_item::all_finite(list));
        EXPECT_GE(list.items.size(), 2u);  // the x and the mark
    }
}

ParseNode kern_em(double em) {
    // Builds a kern node directly, so any width, including a negative or huge one, can be put into
    // a formula.
    return math(pn::Kern{measure(em, "em")});
}

ParseNode accent(std::string label, ParseNode base) {
    // Builds an accent node directly rather than parsing TeX, so any node can serve as the base.
    return math(pn::Accent{std::move(label), true, false, std::move(base)});
}

ParseNode x_arrow(std::string label, ParseNode above, std::optional<ParseNode> below) {
    return math(pn::XArrow{std::move(label), std::move(above), pn::OptNode(std::move(below))});
}

// The display list leaves out items with non-finite numbers: counting the paths shows that none
// was left out.
void expect_finite_display(const NodeList& nodes, std::size_t paths) {
    // Both display and text styles are checked, since the sizes of some shapes depend on the
    // style.
    for (const MathStyle style : {MathStyle::Display, MathStyle::Text}) {
        const DisplayList list = morva_layout::to_display::to_display_list(lay(nodes, style));
        // The path count must equal the expected number. A path dropped for holding a non-finite
        // number would lower it.
        EXPECT_EQ(std::count_if(list.items.begin(), list.items.end(),
                                [](const DisplayItem& i) { return i.is<DisplayItem::Path>(); }),
                  paths);
        for (const DisplayItem& item : list.items) {
            EXPECT_TRUE(morva_types::display_item::is_finite(item));
            if (const auto* path = item.as<DisplayItem::Path>()) {
                for (const PathCommand& c : path->commands) {
                    // One sum covers both coordinates, because a NaN or infinity in either makes
                    // the sum non-finite.
                    c.for_each_point([](double x, double y) { EXPECT_TRUE(std::isfinite(x + y)); });
                }
            }
        }
    }
}

// Widths from huge or negative arguments never give non-finite path coordinates.
TEST(AccentFamilyBadInput, HugeAndNegativeWidthsStayFinite) {
    const double widths[] = {1e300, -1e300, 1e15, -5.0};
    for (const double w : widths) {
        SCOPED_TRACE(w);
        // Far wider than any shape is drawn.
        const ParseNode wide = group({kern_em(w), kern_em(w)});
        NodeList nodes;
        nodes.push_back(x_arrow("\\xrightarrow", wide, wide));
        nodes.push_back(x_arrow("\\xmapsto", group({}), wide));
        nodes.push_back(accent("\\widehat", wide));
        nodes.push_back(accent("\\overgroup", wide));
        nodes.push_back(accent("\\overrightarrow", wide));
        nodes.push_back(accent("\\utilde", wide));
        nodes.push_back(math(pn::HorizBrace{"\\overbrace", true, wide}));
        nodes.push_back(math(pn::AccentUnder{"\\undergroup", true, false, wide}));
        // Eight nodes, one path expected from each.
        expect_finite_display(nodes, 8);
    }
}

TEST(AccentFamilyBadInput, DeeplyNestedMarksStayFinite) {
    // Each case pairs the TeX with the number of paths its display list must draw.
    const std::pair<const char*, std::size_t> cases[] = {
        {"\\overrightarrow{\\overrightarrow{\\overrightarrow{\\overrightarrow{x}}}}", 4},
        {"\\utilde{\\utilde{\\widetilde{\\widetilde{xyzxyzxyz}}}}", 4},
        {"\\sqrt[{\\sqrt[3]{x}}]{\\xleftarrow[\\underbrace{y}]{\\overbrace{z}}}", 3},
        {"\\hat{\\hat{\\hat{\\bar{\\vec{\\dddot{\\textcircled{x}}}}}}}", 3},
    };
    for (const auto& [tex, paths] : cases) {
        SCOPED_TRACE(tex);
        expect_finite_display(parsed(tex), paths);
    }
}

}  // namespace
}  // namespace accent_layout_test
