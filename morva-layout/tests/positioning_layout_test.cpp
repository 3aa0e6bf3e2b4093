// Spaces, kerns, rules, raised, lapped, smashed and centred boxes: their sizes, what they draw,
// and that no length the parser accepts makes them unbounded.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "morva-layout/src/engine/units.hpp"
#include "morva-layout/src/to_display.hpp"
#include "morva-layout/tests/node_builder.hpp"
#include "morva-parser/src/functions/registry.hpp"
#include "morva-parser/src/parser.hpp"
#include "morva-types/src/display_item.hpp"

namespace positioning_layout_test {
namespace {

using namespace layout_test;

using morva_types::display_item::DisplayList;

// Tight tolerance, since the expected sizes are sums of exact lengths or of the same boxes laid
// out alone.
constexpr double EPS = 1e-9;

NodeList parsed(std::string_view tex) {
    auto nodes = morva_parser::parser::parse(tex);
    EXPECT_TRUE(nodes) << tex << ": " << nodes.error().message;
    return nodes ? std::move(*nodes) : NodeList{};
}

// Lays out the formula in text style and returns its single box. A root with zero or several
// children is reported as a failure and gives a default box, so a formula that is not one
// construct cannot pass by accident.
LayoutBox construct(std::string_view tex) {
    const LayoutBox root = lay(parsed(tex));
    const auto* list = root.as<BoxContent::HBox>();
    if (!list || list->children.size() != 1) {
        ADD_FAILURE() << tex << " is not one construct";
        return {};
    }
    return list->children.front();
}

DisplayList display(std::string_view tex) {
    return morva_layout::to_display::to_display_list(lay(parsed(tex)));
}

// Sizes are in em, with 10 pt and 18 mu to the em: \rule[1em]{2pt}{1em} is 0.2 wide and, raised by
// 1 em, reaches 2 with no depth. \rule[-0.2em]{1em}{0.1em} has its top 0.1 below the baseline, yet
// its height is 0 rather than -0.1, while its depth is 0.2.
TEST(PositioningLayout, Sizes) {
    const LayoutBox x = construct("x");
    // \raisebox cases are compared with the same box at zero shift, so only the shift is tested:
    // lowered by 0.5, the body's height drops by 0.5 and the box gains a depth of 0.5.
    const LayoutBox text_x = construct("\\raisebox{0pt}{x}");
    const struct {
        const char* tex;
        double width, height, depth;
    } cases[] = {
        {"\\rule{1em}{0.5em}", 1, 0.5, 0},
        {"\\rule[-0.2em]{1em}{0.1em}", 1, 0, 0.2},
        {"\\rule[1em]{2pt}{1em}", 0.2, 2, 0},
        {"\\kern1em", 1, 0, 0},
        {"\\mkern18mu", 1, 0, 0},
        {"\\hspace{-3pt}", -0.3, 0, 0},
        {"\\nobreakspace", 0.25, 0, 0},
        {"\\hfill", 0, 0, 0},
        {"\\mathllap{x}", 0, x.height, x.depth},
        {"\\mathrlap{x}", 0, x.height, x.depth},
        {"\\phantom{x}", x.width, x.height, x.depth},
        {"\\vphantom{x}", 0, x.height, x.depth},
        {"\\smash{x}", x.width, 0, 0},
        {"\\raisebox{0.5em}{x}", text_x.width, text_x.height + 0.5, 0},
        {"\\raisebox{-0.5em}{x}", text_x.width, text_x.height - 0.5, 0.5},
        {"\\pmb{x}", x.width, x.height, x.depth},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tex);
        const LayoutBox box = construct(c.tex);
        EXPECT_NEAR(box.width, c.width, EPS);
        EXPECT_NEAR(box.height, c.height, EPS);
        EXPECT_NEAR(box.depth, c.depth, EPS);
    }
}

// \mathllap draws its body to the left of the current point: the glyph lands at x 0 in the display
// list, and the list's width is the glyph's width.
TEST(PositioningLayout, LapsDrawTheirBodyAsideOfThePoint) {
    const double w = construct("x").width;
    const auto left = display("\\mathllap{x}");
    ASSERT_EQ(left.items.size(), 1u);
    EXPECT_NEAR(left.items[0].as<morva_types::display_item::DisplayItem::Glyph>()->x, 0.0, EPS);
    EXPECT_NEAR(left.width, w, EPS);  // the ink left of the point widens the extent
    // \mathclap's list opens with a kern of half the body's width backwards, which centres the
    // body on the point.
    const LayoutBox centred = construct("\\mathclap{x}");
    EXPECT_NEAR(centred.as<BoxContent::HBox>()->children.at(0).width, -w / 2, EPS);
    // \mathrlap needs no shift, so its list holds only the body.
    EXPECT_EQ(construct("\\mathrlap{x}").as<BoxContent::HBox>()->children.size(), 1u);
}

// The box is centred on the math axis, and so is what it draws.
TEST(PositioningLayout, VcenterCentresOnTheAxis) {
    const LayoutBox box = construct("\\vcenter{\\rule{1em}{2em}}");
    // A 2 em rule centred on the axis at 0.25 em: 1 + 0.25 = 1.25 above the baseline and 1 - 0.25
    // = 0.75 below.
    EXPECT_NEAR(box.height, 1.25, EPS);
    EXPECT_NEAR(box.depth, 0.75, EPS);
    const DisplayList list = display("\\vcenter{\\rule{1em}{2em}}");
    ASSERT_EQ(list.items.size(), 1u);
    const auto* rule = list.items[0].as<morva_types::display_item::DisplayItem::Line>();
    ASSERT_NE(rule, nullptr);
    EXPECT_NEAR(rule->y, list.height - 0.25, EPS);
}

// The list holds four boxes: a 0.02 em kern first and, third, a kern back by the whole box width,
// so the body is drawn twice with a small offset and the display list has two items.
TEST(PositioningLayout, PoorMansBoldDrawsTheBodyTwice) {
    const LayoutBox box = construct("\\pmb{x}");
    const auto& children = box.as<BoxContent::HBox>()->children;
    ASSERT_EQ(children.size(), 4u);
    EXPECT_NEAR(children[0].width, 0.02, EPS);
    EXPECT_NEAR(children[2].width, -box.width, EPS);
    EXPECT_EQ(display("\\pmb{x}").items.size(), 2u);
}

// Rules without width or height take their room and draw nothing, rather than a hairline.
TEST(PositioningLayout, EmptyRulesDrawNothing) {
    // Zero or negative width or height draws nothing, yet the size still counts: the 0pt-wide rule
    // stands 2 em tall and the -1em-wide one takes -1 em.
    for (const char* tex : {"\\rule{1em}{0pt}", "\\rule{1em}{-1em}", "\\rule{-1em}{1em}",
                            "\\rule{0pt}{2em}", "\\rule[-1em]{-1em}{-1em}"}) {
        SCOPED_TRACE(tex);
        EXPECT_TRUE(display(tex).items.empty());
    }
    EXPECT_NEAR(construct("\\rule{0pt}{2em}").height, 2.0, EPS);
    EXPECT_NEAR(construct("\\rule{-1em}{1em}").width, -1.0, EPS);
}

// A length of hundreds of digits is as long as TeX's largest, so sums of them stay finite.
TEST(PositioningLayout, HugeAndNegativeLengthsStayFinite) {
    // Three hundred nines parse to about 1e300 em, far beyond MAX_LENGTH_EM; each length is held
    // to that bound with its sign, so the sums and outlines built from them stay finite.
    const std::string huge(300, '9');
    const double limit = morva_layout::engine::MAX_LENGTH_EM;
    // Pairs of huge lengths with the same or opposite signs, in several units, inside rules,
    // raised boxes, links, cancels, phases and frames.
    const std::string formulas[] = {
        "\\kern" + huge + "em\\kern" + huge + "em",
        "\\kern-" + huge + "em\\mkern-" + huge + "mu",
        "\\hspace{" + huge + "in}\\hspace{" + huge + "in}",
        "\\rule[" + huge + "em]{" + huge + "em}{" + huge + "em}",
        "\\rule[-" + huge + "em]{" + huge + "cm}{" + huge + "em}",
        "\\raisebox{" + huge + "em}{x}\\raisebox{-" + huge + "em}{x}",
        "\\href{x}{\\kern" + huge + "em j\\kern-" + huge + "em p}",
        "\\cancel{\\rule{" + huge + "em}{" + huge + "em}}\\phase{\\raisebox{" + huge + "em}{x}}",
        "\\fbox{\\rule[-" + huge + "em]{1em}{" + huge + "em}}",
    };
    for (const std::string& tex : formulas) {
        SCOPED_TRACE(tex.substr(0, 40));
        const LayoutBox root = lay(parsed(tex));
        EXPECT_TRUE(std::isfinite(root.width) && std::isfinite(root.height) &&
                    std::isfinite(root.depth));
        // The drawn items, and not only the box sizes, must have finite coordinates.
        EXPECT_TRUE(morva_types::display_item::all_finite(display(tex)));
    }
    // A kern's width is exactly the bound, with either sign, and a raised box's height is the
    // bound plus its unraised height.
    EXPECT_NEAR(construct("\\kern" + huge + "em").width, limit, EPS);
    EXPECT_NEAR(construct("\\kern-" + huge + "pt").width, -limit, EPS);
    EXPECT_NEAR(construct("\\raisebox{" + huge + "em}{x}").height,
                limit + construct("\\raisebox{0pt}{x}").height, 1e-6);
}

// The command families whose layouts these tests cover.
constexpr std::string_view FAMILIES[] = {"spacing",  "kern",    "phantom", "lap",
                                         "raisebox", "rule",    "vcenter", "pmb",
                                         "color",    "enclose", "href",    "htmlmathml"};

// Linear search of the family list; a family not named in it is ignored by the handler checks.
bool in_these_families(std::string_view family) {
    return std::find(std::begin(FAMILIES), std::end(FAMILIES), family) != std::end(FAMILIES);
}

// Counts the registered names in these families and checks that none is bound to missing_handler.
// The count of 43 changes whenever a command is added to or removed from these families.
TEST(PositioningLayout, EveryCommandHasItsHandler) {
    namespace functions = morva_parser::functions;
    std::size_t names = 0;
    for (const auto& [name, spec] : functions::FUNCTIONS) {
        if (!in_these_families(spec.family)) continue;
        EXPECT_NE(spec.handler, &functions::missing_handler) << name;
        ++names;
    }
    EXPECT_EQ(names, 43u);
}

// Each command in a minimal formula is parsed, laid out and drawn. Some reach commands of other
// families through built-in macros (\quad is a skip followed by \relax); until those have
// their handlers, the formula may fail only for want of one of them.
TEST(PositioningLayout, EveryCommandTypesets) {
    // One formula per command of the families, with letters around each spacing command so there
    // is something to separate.
    const char* formulas[] = {
        "a\\quad b",
        "a\\qquad b",
        "a\\enspace b",
        "a\\thinspace b",
        "a\\medspace b",
        "a\\thickspace b",
        "a\\negthinspace b",
        "a\\negmedspace b",
        "a\\negthickspace b",
        "a\\nobreakspace b",
        "a\\hfill b",
        "a\\hspace{1em}b",
        "a\\kern1em b",
        "a\\mkern1mu b",
        "a\\hskip1em b",
        "a\\mskip1mu b",
        "\\phantom{x}y",
        "\\vphantom{x}y",
        "\\hphantom{x}y",
        "\\smash[b]{x}",
        "\\mathllap{x}",
        "\\mathrlap{x}",
        "\\mathclap{x}",
        "\\raisebox{1ex}{x}",
        "\\rule[1pt]{1em}{1pt}",
        "\\vcenter{x}",
        "\\pmb{x}",
        "\\color{red}x",
        "\\textcolor[rgb]{0,1,0}{x}",
        "\\colorbox{red}{x}",
        "\\fcolorbox{red}{blue}{x}",
        "\\fbox{x}",
        "\\angl{x}",
        "\\cancel{x}",
        "\\bcancel{x}",
        "\\xcancel{x}",
        "\\sout{x}",
        "\\phase{x}",
        "\\slashed{x}",
        "\\centernot{=}",
        "\\href{page.html}{x}",
        "\\url{page.html}",
        "\\htmlStyle{color: red}{x}",
        "\\html@mathml{x}{y}",
        "\\htmlClass{c}{x}",
        "\\imageof\\origof",
    };
    // A formula may fail only with this prefix followed by a command name. That name must be
    // registered and belong to a family outside this file's list, so a missing handler is accepted
    // only in another family.
    constexpr std::string_view MISSING = "No function handler for ";
    for (const char* tex : formulas) {
        SCOPED_TRACE(tex);
        auto nodes = morva_parser::parser::parse(tex);
        if (!nodes) {
            const std::string& message = nodes.error().message;
            ASSERT_TRUE(message.starts_with(MISSING)) << message;
            const std::string_view name = std::string_view(message).substr(MISSING.size());
            const auto* spec = morva_parser::functions::FUNCTIONS.find(name);
            ASSERT_NE(spec, nullptr) << message;
            EXPECT_FALSE(in_these_families(spec->family)) << message;
            continue;
        }
        // A formula that parses must also draw at least one item.
        EXPECT_FALSE(display(tex).items.empty());
    }
}

}  // namespace
}  // namespace positioning_layout_test
