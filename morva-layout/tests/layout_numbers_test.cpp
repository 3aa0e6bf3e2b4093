// The sizes of small formulas against the values KaTeX's metrics and rules give.

#include <gtest/gtest.h>

#include <optional>

#include "morva-layout/src/engine/spacing.hpp"
#include "morva-layout/src/engine/units.hpp"
#include "morva-layout/tests/node_builder.hpp"
#include "morva-parser/src/parser.hpp"

namespace layout_test {
namespace {

constexpr double EPS = 1e-6;

struct Size {
    double width;
    double height;
    double depth;
};

void expect_size(const LayoutBox& box, Size expected) {
    EXPECT_NEAR(box.width, expected.width, EPS);
    EXPECT_NEAR(box.height, expected.height, EPS);
    EXPECT_NEAR(box.depth, expected.depth, EPS);
}

NodeList a_plus_b() {
    return {mathord("a"), bin("+"), mathord("b")};
}

TEST(LayoutNumbers, SumOfTwoLettersHasMediumSpacesInTextStyleOnly) {
    const LayoutBox text = lay(a_plus_b(), MathStyle::Text);
    expect_size(text, {2.1799844, 0.69444, 0.08333});
    ASSERT_EQ(text.as<BoxContent::HBox>()->children.size(), 5u);

    const LayoutBox script = lay(a_plus_b(), MathStyle::Script);
    EXPECT_EQ(script.as<BoxContent::HBox>()->children.size(), 3u);
    EXPECT_NEAR(script.width, 0.52859 + 0.77778 + 0.42917, EPS);
}

TEST(LayoutNumbers, Fractions) {
    expect_size(lay(frac(textord("1"), textord("2")), MathStyle::Display), {0.74, 1.32144, 0.686});
    expect_size(lay(frac(textord("1"), textord("2")), MathStyle::Text), {0.59, 0.845108, 0.345});
}

TEST(LayoutNumbers, Radicals) {
    expect_size(lay(sqrt(mathord("x"))), {1.40487, 0.80028, 0.23972});
    EXPECT_NEAR(lay(sqrt(mathord("x"), textord("3"))).width, 1.70487, EPS);
    // An empty body is sized as if it were as tall as an x.
    const LayoutBox empty = only_child(lay(sqrt(group({}))));
    EXPECT_NEAR(empty.as<BoxContent::Radical>()->body->height, 0.431, EPS);
}

TEST(LayoutNumbers, Scripts) {
    const LayoutBox squared = lay(supsub(mathord("x"), textord("2"), std::nullopt));
    EXPECT_NEAR(squared.height, 0.814108, EPS);
    EXPECT_NEAR(squared.width, 0.97153, EPS);

    const LayoutBox fx = lay(supsub(mathord("f"), std::nullopt, mathord("x")));
    EXPECT_NEAR(fx.width, 0.939661, EPS);
    const auto* s = only_child(fx).as<BoxContent::SupSub>();
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(s->sub_x, -0.10764, EPS);
    EXPECT_DOUBLE_EQ(s->sup_x, 0.0);
}

TEST(LayoutNumbers, Units) {
    using morva_layout::engine::layout_spacing_command;
    using morva_layout::engine::measurement_to_em;
    EXPECT_NEAR(measurement_to_em(measure(10, "pt"), MathStyle::Text), 1.0, EPS);
    EXPECT_NEAR(measurement_to_em(measure(1, "in"), MathStyle::Text), 7.227, EPS);
    EXPECT_NEAR(measurement_to_em(measure(65536, "sp"), MathStyle::Text), 0.1, EPS);
    EXPECT_NEAR(measurement_to_em(measure(1, "ex"), MathStyle::ScriptScript), 0.431, EPS);
    EXPECT_NEAR(layout_spacing_command("\\quad", MathStyle::Script).width, 1.171, EPS);
}

// The same numbers for trees the parser makes from TeX text.
TEST(LayoutNumbers, ParsedFormulas) {
    struct Case {
        const char* tex;
        MathStyle style;
        Size size;
    };
    const std::vector<Case> cases = {
        {"a+b", MathStyle::Text, {2.1799844, 0.69444, 0.08333}},
        {"\\frac12", MathStyle::Display, {0.74, 1.32144, 0.686}},
        {"\\frac{1}{2}", MathStyle::Text, {0.59, 0.845108, 0.345}},
        {"x^2", MathStyle::Text, {0.97153, 0.814108, 0}},
    };
    for (const Case& c : cases) {
        const auto nodes = morva_parser::parser::parse(c.tex);
        ASSERT_TRUE(nodes.has_value()) << c.tex << ": " << nodes.error().message;
        SCOPED_TRACE(c.tex);
        expect_size(lay(*nodes, c.style), c.size);
    }
}

// KaTeX's sizes of formulas that notes write, measured in a browser (width / height / depth in
// em; a size left out was not measured), which the layout matches within 0.005 em.
struct Figure {
    const char* tex;
    MathStyle style;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<double> depth;
};

TEST(LayoutNumbers, MatchKatexFiguresOfRealNotes) {
    constexpr double TOLERANCE = 0.005;
    constexpr MathStyle T = MathStyle::Text;
    constexpr MathStyle D = MathStyle::Display;
    const Figure figures[] = {
        // Scripts attach to a single accented character, not to its accent.
        {"\\hat{x}^2", T, 0.9720, 0.8141, 0.0},
        {"\\vec{v}_i", T, 0.7765, 0.7140, 0.1500},
        {"\\hat{\\omega}^{8}_{888}", T, 1.7220, 0.8141, 0.2481},
        // Braces set their base in display style.
        {"\\overbrace{\\frac{a}{b}}^{n}", T, 1.6000, 2.2570, 0.6860},
        {"\\overbrace{\\frac{a}{b}}^{n}", D, 1.6000, 2.2570, 0.6860},
        // Glyphs as wide as the fonts draw them.
        {"\\iint f", T, 1.7778, {}, {}},
        {"\\iint_D f\\,dA", D, 3.9340, {}, {}},
        {"90\\degree C", T, 2.2865, {}, {}},
        {"\\mathsfit{Ab}", T, 1.2146, {}, {}},
        // Only an operator of one symbol is centred on the axis.
        {"x\\mathop{ab}y", T, {}, 0.6945, {}},
        // Math inside font commands is spaced as math.
        {"\\mathrm{a+b}", T, 2.2784, {}, {}},
        {"\\mathbf{x=y}", T, 2.5636, {}, {}},
        {"\\pmb{+}\\pmb{=}", T, 1.8338, {}, {}},
        // Nested text font commands combine.
        {"\\textbf{\\textit{bold}}", T, 2.0110, {}, {}},
    };
    for (const Figure& f : figures) {
        SCOPED_TRACE(f.tex);
        const auto nodes = morva_parser::parser::parse(f.tex);
        ASSERT_TRUE(nodes.has_value()) << nodes.error().message;
        const LayoutBox box = lay(*nodes, f.style);
        if (f.width) {
            EXPECT_NEAR(box.width, *f.width, TOLERANCE);
        }
        if (f.height) {
            EXPECT_NEAR(box.height, *f.height, TOLERANCE);
        }
        if (f.depth) {
            EXPECT_NEAR(box.depth, *f.depth, TOLERANCE);
        }
    }
}

}  // namespace
}  // namespace layout_test
