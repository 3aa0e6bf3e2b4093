// Quads, paths, SVG icons and images.

#include <gtest/gtest.h>

#include <QImage>

#include "ui/tests/test_support.hpp"

namespace {

using ui::div;

std::string png(int w, int h, QColor color) {
    // A solid colour image encoded as PNG, used as asset bytes.
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(color);
    return ui_test::png_bytes(img);
}

bool near(ui::Rgba c, float r, float g, float b) {
    // Compares colour channels in 0–1 with a tolerance of 0.05 each and ignores alpha.
    return std::abs(c.r - r) < 0.05f && std::abs(c.g - g) < 0.05f && std::abs(c.b - b) < 0.05f;
}

TEST(Quads, BackgroundBorderRadiusAndAlpha) {
    ui::testing::Harness h;
    ui_test::open_tree(h, {100, 100}, [] {
        return div()
            .size_full()
            .bg(ui::white())
            .child(div()
                       .w(60)
                       .h(40)
                       .rounded(10)
                       .border_b(4)
                       .border_color(ui::rgb(0x0000ff))
                       .bg(ui::rgb(0xff0000)))
            .child(div().w(20).h(20).bg(ui::black().opacity(0.5f)));
    });
    auto f = h.render();
    EXPECT_TRUE(near(f.rgba(30, 10), 1, 0, 0));
    // The 4 px bottom border covers rows 36 to 40 of the 40 tall box.
    EXPECT_TRUE(near(f.rgba(30, 38), 0, 0, 1));  // the bottom border
    // The corner pixel lies outside the radius-10 curve, so the white background shows.
    EXPECT_TRUE(near(f.rgba(0, 0), 1, 1, 1));    // outside the rounded corner
    // The second child stacks below at y 40; half-opacity black over white gives 0.5 grey.
    EXPECT_TRUE(near(f.rgba(10, 50), 0.5f, 0.5f, 0.5f));
}

// A rule thinner than a pixel whose edges fall between pixels (a fraction bar at a fractional
// position) still shows, blended, wherever it lies.
TEST(Quads, RulesThinnerThanAPixelNeverVanish) {
    ui::testing::Harness h;
    ui_test::open_tree(h, {100, 100}, [] {
        return div()
            .size_full()
            .bg(ui::white())
            .child(ui::canvas([](ui::Bounds, ui::Window&, ui::App&) {},
                              [](ui::Bounds, ui::Window& w, ui::App&) {
                                  for (int k = 0; k < 10; ++k) {
                                      // The step is 9.1, so the fractional offset grows by 0.1 per
                                      // rule and each 0.7 tall rule sits at a different spot
                                      // across the pixel rows.
                                      const float y = 5.f + 9.f * k + 0.1f * k;
                                      w.paint_quad(ui::fill({{10, y}, {80, 0.7f}}, ui::black()));
                                  }
                              }));
    });
    auto f = h.render();
    for (int k = 0; k < 10; ++k) {
        const float y = 5.f + 9.f * k + 0.1f * k;
        const int row = static_cast<int>(y);
        // The rule may be split over two rows; the darker of the two must fall below 0.8 in red.
        const float darkest = std::min(f.rgba(50, row).r, f.rgba(50, row + 1).r);
        EXPECT_LT(darkest, 0.8f) << "rule at y " << y;
    }
}

TEST(Paths, FillStrokeAndRejectNonFinitePoints) {
    ui::testing::Harness h;
    ui_test::open_tree(h, {100, 100}, [] {
        return div()
            .size_full()
            .bg(ui::white())
            .child(
                ui::canvas(
                    [](ui::Bounds, ui::Window&, ui::App&) {},
                    [](ui::Bounds b, ui::Window& w, ui::App&) {
                        auto fill = ui::PathBuilder::fill();
                        fill.move_to({b.left() + 10, b.top() + 10});
                        fill.line_to({b.left() + 40, b.top() + 10});
                        fill.quad_to({b.left() + 40, b.top() + 40}, {b.left() + 10, b.top() + 40});
                        fill.close();
                        // The fill spans roughly 10..40 on both axes from the canvas origin, and
                        // (20, 20) lies inside it.
                        w.paint_path(*fill.build(), ui::rgb(0x00ff00));
                        auto stroke = ui::PathBuilder::stroke(4);
                        stroke.line_to(
                            {60, 80});  // opens a sub-path at the current point (the origin)
                        // This sub-path runs along y 70 from x 50 to 90 with a 4 px stroke, so
                        // (80, 70) is blue while (80, 60), 10 above it, stays white.
                        stroke.move_to({50, 70});
                        stroke.cubic_to({60, 70}, {70, 70}, {90, 70});
                        w.paint_path(*stroke.build(), ui::rgb(0x0000ff));
                    })
                    .size_full());
    });
    auto f = h.render();
    EXPECT_TRUE(near(f.rgba(20, 20), 0, 1, 0));
    EXPECT_TRUE(near(f.rgba(80, 70), 0, 0, 1));
    EXPECT_TRUE(near(f.rgba(80, 60), 1, 1, 1));
    auto bad = ui::PathBuilder::fill();
    bad.move_to({0, 0});
    bad.line_to({NAN, 1});
    // A NaN coordinate makes build yield no path.
    EXPECT_FALSE(bad.build().has_value());
    // So does a non-finite stroke width.
    EXPECT_FALSE(ui::PathBuilder::stroke(INFINITY).build().has_value());
}

TEST(Svg, TintedByTheTextColour) {
    // The icons stack at y 0, 16 and 32. The first takes its own red, the second inherits blue
    // from its parent, and the missing one paints nothing, so (8, 40) stays white.
    ui::testing::Harness h(ui_test::square_icon_assets());
    ui_test::open_tree(h, {100, 100}, [] {
        return div()
            .size_full()
            .bg(ui::white())
            .child(ui::svg("icons/square.svg").size(16).text_color(ui::rgb(0xff0000)))
            .child(div().text_color(ui::rgb(0x0000ff)).child(ui::svg("icons/square.svg").size(16)))
            .child(ui::svg("icons/missing.svg").size(16));
    });
    auto f = h.render();
    EXPECT_TRUE(near(f.rgba(8, 8), 1, 0, 0));
    EXPECT_TRUE(near(f.rgba(8, 24), 0, 0, 1));
    EXPECT_TRUE(near(f.rgba(8, 40), 1, 1, 1));
}

TEST(Images, ComeOnlyFromTheAssetSource) {
    auto assets = std::make_shared<ui_test::TestAssets>();
    assets->add("img/logo-1x.png", png(40, 20, QColor(0, 255, 0)));
    ui::testing::Harness h(assets);
    ui_test::open_tree(h, {200, 200}, [] {
        return div()
            .size_full()
            .bg(ui::white())
            .child(ui::img("img/logo-1x.png").id("natural"))
            .child(ui::img("img/logo-1x.png").id("wide").w(100).max_h(30))
            .child(ui::img("https://example.com/cat.png").id("web").w(50).h(50))
            .child(ui::img("/etc/hostname").id("file").w(50).h(50));
    });
    EXPECT_EQ(h.bounds("natural").size, (ui::Size{40, 20}));
    // At 100 wide a 2:1 image would be 50 tall; max_h holds the box to 30.
    EXPECT_EQ(h.bounds("wide").size,
              (ui::Size{100, 30}));  // 100 wide keeps the ratio up to the cap
    auto f = h.render();
    EXPECT_TRUE(near(f.rgba(20, 10), 0, 1, 0));
    // Contained: 60 × 30 centred in the 100 × 30 box.
    EXPECT_TRUE(near(f.rgba(50, 35), 0, 1, 0));
    EXPECT_TRUE(near(f.rgba(10, 35), 1, 1, 1));
    // requests_ lists what the asset source was asked for; the web address must never appear among
    // them.
    for (const auto& r : assets->requests_) EXPECT_NE(r, "https://example.com/cat.png");
    // The web image's box, y 50..100, stays blank.
    EXPECT_TRUE(near(f.rgba(25, 75), 1, 1, 1));
}

}  // namespace
