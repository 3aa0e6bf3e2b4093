// Formulas painted into a headless window with the program's fonts, read back pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "src/math/formula.hpp"
#include "src/math/math_fonts.hpp"
#include "src/math/paint.hpp"
#include "src/resources/tests/register_fonts.hpp"
#include "src/theme/theme.hpp"
#include "ui/src/testing/harness.hpp"

namespace quillora_desk::math {
namespace {

constexpr float EM = 40;
constexpr ui::Point ORIGIN{20.37f, 30.61f};  // between pixels, as formulas in a paragraph are

// A window that paints one formula on the background of a palette, in its text colour; or only
// its glyphs, each as its character shaped alone in the font that stands for its face.
struct FormulaHost {
    std::shared_ptr<const Formula> formula;
    theme::Theme palette;
    bool by_characters = false;

    ui::AnyElement render(ui::Window&, ui::Context<FormulaHost>&) {
        return ui::div().size_full().child(
            ui::canvas([](ui::Bounds, ui::Window&, ui::App&) {},
                       [formula = formula, palette = palette, by_characters = by_characters](
                           ui::Bounds bounds, ui::Window& window, ui::App& app) {
                           window.paint_quad(ui::fill(bounds, palette.background));
                           if (!by_characters) {
                               paint(formula->list.items, EM, ORIGIN, palette.foreground, window,
                                     app);
                               return;
                           }
                           for (const PaintOp& op : plan_paint(formula->list.items, EM, ORIGIN,
                                                               bounds, window.scale_factor())) {
                               const auto* g = std::get_if<GlyphOp>(&op.value);
                               if (!g) continue;
                               window.paint_glyph(glyph_font(g->font, g->code_point), g->code_point,
                                                  g->size, g->baseline,
                                                  op.own_color.value_or(palette.foreground));
                           }
                       })
                .size_full());
    }
};

class PaintedFormula : public ::testing::Test {
  protected:
    ui::testing::Frame render(const std::string& source, bool dark = false,
                              bool by_characters = false) {
        formula_ = std::make_shared<const Formula>(typeset(source, false));
        palette_ = theme::Theme::for_dark(dark);
        harness_ = std::make_unique<ui::testing::Harness>();
        testing::register_embedded_fonts(harness_->app());
        harness_->open<FormulaHost>({400, 200}, [&](ui::Context<FormulaHost>&) {
            return FormulaHost{formula_, palette_, by_characters};
        });
        return harness_->render();
    }

    // Device pixels per point of the window (QT_SCALE_FACTOR).
    float ratio() const { return harness_->window().scale_factor(); }

    // The drawing operations of the formula as painted.
    std::vector<PaintOp> ops() const {
        return plan_paint(formula_->list.items, EM, ORIGIN, {{0, 0}, {400, 200}}, ratio());
    }

    static float distance(ui::Rgba a, ui::Rgba b) {
        return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }

    // Pixels of `bounds` that differ from the background.
    int ink(const ui::testing::Frame& frame, ui::Bounds bounds) const {
        const ui::Rgba background = palette_.background.to_rgba();
        int count = 0;
        for (int y = static_cast<int>(bounds.top()); y < static_cast<int>(bounds.bottom()); ++y) {
            for (int x = static_cast<int>(bounds.left()); x < static_cast<int>(bounds.right());
                 ++x) {
                count += distance(frame.rgba(x, y), background) > 0.25f;
            }
        }
        return count;
    }

    std::shared_ptr<const Formula> formula_;
    theme::Theme palette_;
    std::unique_ptr<ui::testing::Harness> harness_;
};

TEST_F(PaintedFormula, ACharacterTheMathFontLacksHasInk) {
    const ui::testing::Frame frame = render("\\text{Łódź}");
    const std::vector<PaintOp> planned = ops();
    ASSERT_FALSE(planned.empty());
    const auto& first = std::get<GlyphOp>(planned.front().value);
    ASSERT_EQ(first.code_point, U'Ł');
    // The box the engine gave Ł: half an em wide, from its baseline up to its height.
    const ui::Bounds slot{{first.baseline.x, first.baseline.y - 0.68f * EM},
                          {0.5f * EM, 0.68f * EM}};
    EXPECT_GT(ink(frame, slot), 60);
    // The other letters are inked too, and none of them where the formula is not.
    for (const PaintOp& op : planned) {
        const auto& g = std::get<GlyphOp>(op.value);
        EXPECT_GT(ink(frame, {{g.baseline.x, g.baseline.y - 0.5f * EM}, {0.4f * EM, 0.5f * EM}}),
                  40)
            << "U+" << std::hex << static_cast<std::uint32_t>(g.code_point);
    }
    EXPECT_EQ(ink(frame, {{0, 0}, {400, ORIGIN.y - 2}}), 0);
}

// A fraction bar at a fractional position is a crisp run of whole device pixels in the text
// colour, not a blend over two rows of grey, at every ratio of device pixels to points.
TEST_F(PaintedFormula, AFractionBarCoversWholePixels) {
    const ui::testing::Frame frame = render("\\frac{a}{b}");
    const auto planned = ops();
    const auto bar = std::find_if(planned.begin(), planned.end(), [](const PaintOp& op) {
        return std::holds_alternative<ui::Bounds>(op.value);
    });
    ASSERT_NE(bar, planned.end());
    const ui::Bounds b = std::get<ui::Bounds>(bar->value);
    const float s = ratio();
    const float top = b.top() * s, bottom = b.bottom() * s;
    ASSERT_NEAR(top, std::round(top), 1e-3);
    ASSERT_NEAR(bottom, std::round(bottom), 1e-3);
    ASSERT_GE(std::round(bottom) - std::round(top), 1);
    const ui::Rgba text = palette_.foreground.to_rgba();
    const ui::Rgba background = palette_.background.to_rgba();
    const int x = static_cast<int>((b.left() + b.size.width / 2) * s);
    const int first = static_cast<int>(std::round(top)), end = static_cast<int>(std::round(bottom));
    for (int y = first; y < end; ++y) {
        EXPECT_LT(distance(frame.rgba(x, y), text), 0.02f) << "row " << y;
    }
    EXPECT_LT(distance(frame.rgba(x, first - 1), background), 0.02f);
    EXPECT_LT(distance(frame.rgba(x, end), background), 0.02f);
}

// Each item is painted in its own colour; those in the layout's default colour take the text
// colour of the palette, light or dark; a \colorbox keeps its background under text-coloured
// content.
TEST_F(PaintedFormula, ItemsArePaintedInTheirOwnColourAndDefaultOnesInTheTextColour) {
    const std::string source =
        "\\textcolor{blue}{\\rule{1em}{1em}}\\rule{1em}{1em}{\\color{red}\\rule{1em}{1em}}"
        "\\textcolor{#228B22}{\\rule{1em}{1em}}\\colorbox{yellow}{\\rule{1em}{1em}}";
    const ui::Rgba blue{0, 0, 1, 1}, red{1, 0, 0, 1},
        green{0x22 / 255.f, 0x8B / 255.f, 0x22 / 255.f, 1};
    for (const bool dark : {false, true}) {
        const ui::testing::Frame frame = render(source, dark);
        const ui::Rgba text = palette_.foreground.to_rgba();
        std::vector<ui::Bounds> quads;
        for (const PaintOp& op : ops()) {
            if (const auto* q = std::get_if<ui::Bounds>(&op.value)) quads.push_back(*q);
        }
        // Five rules and the yellow background, which comes before the rule it holds.
        ASSERT_EQ(quads.size(), 6u);
        const auto centre = [&](const ui::Bounds& q) {
            return frame.rgba(static_cast<int>(q.left() + q.size.width / 2),
                              static_cast<int>(q.top() + q.size.height / 2));
        };
        const auto corner = [&](const ui::Bounds& q) {
            return frame.rgba(static_cast<int>(q.left()) + 1, static_cast<int>(q.top()) + 1);
        };
        const ui::Rgba expected[] = {blue, text, red, green};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_LT(distance(centre(quads[i]), expected[i]), 0.02f)
                << "rule " << i << ", dark " << dark;
        }
        EXPECT_LT(distance(corner(quads[4]), {1, 1, 0, 1}), 0.02f) << "dark " << dark;
        EXPECT_LT(distance(centre(quads[5]), text), 0.02f) << "dark " << dark;
    }
}

TEST_F(PaintedFormula, ColouredLettersTakeTheirColour) {
    for (const bool dark : {false, true}) {
        const ui::testing::Frame frame = render("{\\color{red}M}M", dark);
        const auto planned = ops();
        ASSERT_EQ(planned.size(), 2u);
        const ui::Rgba text = palette_.foreground.to_rgba();
        const auto nearest = [&](const PaintOp& op, ui::Rgba colour) {
            const auto& g = std::get<GlyphOp>(op.value);
            float best = 1;
            for (int y = static_cast<int>(g.baseline.y - 0.6f * EM); y < g.baseline.y; ++y) {
                for (int x = static_cast<int>(g.baseline.x); x < g.baseline.x + 0.8f * EM; ++x) {
                    best = std::min(best, distance(frame.rgba(x, y), colour));
                }
            }
            return best;
        };
        EXPECT_LT(nearest(planned[0], {1, 0, 0, 1}), 0.05f) << "dark " << dark;
        EXPECT_LT(nearest(planned[1], text), 0.05f) << "dark " << dark;
        EXPECT_GT(nearest(planned[1], {1, 0, 0, 1}), 0.3f) << "dark " << dark;
    }
}

// A formula's glyphs are painted from the KaTeX faces' files by glyph index, and the characters
// those faces lack in the text faces that stand in for them; either way they come out pixel for
// pixel as each character shaped alone: small and large (drawn from outlines), coloured, on
// light and dark.
TEST_F(PaintedFormula, GlyphsLookAsTheirCharactersShapedAlone) {
    const char* sources[] = {
        "\\sum_{i=1}^{n} x_i^2 + \\mathcal{F} \\otimes \\mathfrak{g} + {\\color{red}\\alpha}",
        "\\Bigg( \\int_0^1 \\mathbb{R} \\Bigg] \\text{Łódź, 数}",
        "\\mathtt{ok} \\mathsf{Ab} \\boldsymbol{\\beta} \\mathscr{L}",
        "\\Huge \\Sigma y \\normalsize x",  // over 64 device pixels: drawn from outlines
    };
    for (const char* source : sources) {
        for (const bool dark : {false, true}) {
            const ui::testing::Frame faces = render(source, dark);
            const ui::testing::Frame shaped = render(source, dark, true);
            ASSERT_EQ(faces.width(), shaped.width());
            int differ = 0;
            for (int y = 0; y < faces.height(); ++y) {
                for (int x = 0; x < faces.width(); ++x)
                    differ += faces.pixel(x, y) != shaped.pixel(x, y);
            }
            EXPECT_EQ(differ, 0) << source << ", dark " << dark;
            EXPECT_GT(ink(shaped, {{0, 0}, {400, 200}}), 500) << source;
        }
    }
}

}  // namespace
}  // namespace quillora_desk::math
