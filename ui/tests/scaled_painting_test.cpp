// Painting on screens of more than one device pixel per point. The test program runs these
// cases once more with QT_SCALE_FACTOR at 1.5 and at 2, and on two offscreen screens of
// different densities (ui/CMakeLists.txt), so each case reads the ratio of its window.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cmath>
#include <set>

#include "ui/src/detail/window_state.hpp"
#include "ui/tests/test_support.hpp"

namespace scaled {

using ui::div;

constexpr std::uint32_t WHITE = 0xffffffff, RED = 0xffff0000, BLUE = 0xff0000ff, BLACK = 0xff000000;

float ratio(ui::testing::Harness& h) {
    return h.window().scale_factor();
}

// The colours of the frame's pixels, each counted once.
std::set<std::uint32_t> colours(const ui::testing::Frame& f) {
    std::set<std::uint32_t> seen;
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x) seen.insert(f.pixel(x, y));
    return seen;
}

// The smallest rectangle holding every pixel of `colour`.
QRect extent_of(const ui::testing::Frame& f, std::uint32_t colour) {
    QRect box;
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x)
            if (f.pixel(x, y) == colour) box |= QRect(x, y, 1, 1);
    return box;
}

// A picture of one-pixel red and blue squares: any resampling blends them.
QImage checkerboard(int size) {
    QImage img(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) img.setPixel(x, y, (x + y) % 2 ? RED : BLUE);
    return img;
}

TEST(ScaledFrames, AFrameHasTheDevicePixelsOfTheWindow) {
    ui::testing::Harness h;
    ui_test::open_tree(h, {201.5f, 151}, [] { return div().size_full().bg(ui::white()); });
    const ui::testing::Frame f = h.render();
    EXPECT_EQ(f.width(), static_cast<int>(std::ceil(201.5f * ratio(h))));
    EXPECT_EQ(f.height(), static_cast<int>(std::ceil(151 * ratio(h))));
}

// Borders and thin boxes at fractional points lie on whole device pixels: every pixel is one of
// the colours painted, none a blend, and a 1-point border is as thick on every side.
TEST(ScaledPainting, BordersAndThinBoxesCoverWholeDevicePixels) {
    ui::testing::Harness h;
    ui_test::open_tree(h, {200, 100}, [] {
        return div()
            .size_full()
            .bg(ui::white())
            .pl(10.3f)
            .pt(5.7f)
            .flex()
            .gap(7.4f)
            .child(div().w(100.4f).h(40.2f).border(1).border_color(ui::rgb(0x0000ff)))
            .child(div().w(1).h(30.6f).bg(ui::black()))
            .child(div().w(0.6f).h(30.6f).bg(ui::rgb(0xff0000)));
    });
    const ui::testing::Frame f = h.render();
    EXPECT_EQ(colours(f), (std::set<std::uint32_t>{WHITE, RED, BLUE, BLACK}));
    const QRect frame = extent_of(f, BLUE);
    const int middle_row = frame.center().y(), middle_column = frame.center().x();
    const auto run = [&](int x, int y, int dx, int dy) {
        int n = 0;
        while (f.pixel(x + n * dx, y + n * dy) == BLUE) ++n;
        return n;
    };
    const int thickness = std::max(1, static_cast<int>(std::lround(ratio(h))));
    EXPECT_EQ(run(frame.left(), middle_row, 1, 0), thickness);
    EXPECT_EQ(run(frame.right(), middle_row, -1, 0), thickness);
    EXPECT_EQ(run(middle_column, frame.top(), 0, 1), thickness);
    EXPECT_EQ(run(middle_column, frame.bottom(), 0, -1), thickness);
    // A box thinner than a pixel still shows, one pixel wide.
    EXPECT_EQ(extent_of(f, RED).width(),
              std::max(1, static_cast<int>(std::lround(0.6f * ratio(h)))));
}

// An icon is rendered from its SVG at the pixels it covers on the device, and put there pixel for
// pixel: its image is as large as its device size, and no edge of it is blended.
TEST(ScaledPainting, AnIconIsRenderedAtItsDeviceSize) {
    ui::testing::Harness h(ui_test::square_icon_assets());
    ui_test::open_tree(h, {100, 100}, [] {
        return div()
            .size_full()
            .bg(ui::white())
            .pl(10.3f)
            .pt(7.6f)
            .child(ui::svg("icons/square.svg").size(16).text_color(ui::rgb(0xff0000)));
    });
    const ui::testing::Frame f = h.render();
    EXPECT_EQ(colours(f), (std::set<std::uint32_t>{WHITE, RED}));
    const QRect icon = extent_of(f, RED);
    EXPECT_NEAR(icon.width(), 16 * ratio(h), 1);
    EXPECT_NEAR(icon.height(), 16 * ratio(h), 1);
    EXPECT_NEAR(icon.left(), 10.3f * ratio(h), 1);
}

// An image as large as its place on the device (a 2x logo on a 2x screen) is copied pixel for
// pixel; a picture of one-pixel squares would show any scaling as blended colours.
TEST(ScaledPainting, AnImageAsLargeAsItsPlaceIsCopiedPixelForPixel) {
    auto assets = std::make_shared<ui_test::TestAssets>();
    ui::testing::Harness h(assets);
    // The window opens on the primary screen.
    const auto s = static_cast<float>(QGuiApplication::primaryScreen()->devicePixelRatio());
    if (20 * s != std::round(20 * s) || 10 * s != std::round(10 * s))
        GTEST_SKIP() << "20 points are no whole number of pixels at " << s;
    const int pixels = static_cast<int>(20 * s), at = static_cast<int>(10 * s);
    assets->add("img/check.png", ui_test::png_bytes(checkerboard(pixels)));
    ui_test::open_tree(h, {60, 60}, [] {
        return div()
            .size_full()
            .bg(ui::white())
            .p(10)
            .child(ui::img("img/check.png").size(20).object_fit(ui::ObjectFit::Contain));
    });
    const ui::testing::Frame f = h.render();
    const QImage expected = checkerboard(pixels);
    int differing = 0;
    for (int y = 0; y < pixels; ++y)
        for (int x = 0; x < pixels; ++x)
            differing +=
                f.pixel(at + x, at + y) != static_cast<std::uint32_t>(expected.pixel(x, y));
    EXPECT_EQ(differing, 0);
}

// A tree whose look changes with `step`, near the window's top left corner: a text, a box that
// moves and one that changes colour.
ui::AnyElement changing_tree(int step) {
    return div()
        .size_full()
        .bg(ui::white())
        .p(7.3f)
        .flex()
        .items_start()
        .gap(3.6f)
        .child(div().font_family("DejaVu Sans").text_size(13).child(step % 2 ? "one" : "two"))
        .child(div().ml(ui::Length(3.f * static_cast<float>(step))).w(20).h(12).bg(ui::black()))
        .child(div().w(20).h(10.5f).bg(ui::rgb(step % 3 ? 0xff0000 : 0x0000ff)));
}

// What the window shows of its store, in device pixels: the offscreen platform grabs as many of
// them from the top left corner as the window has points.
QImage shown(ui::testing::Harness& h) {
    QWindow* window = h.window().state().platform_window();
    return window->screen()
        ->grabWindow(window->winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Each frame reaches the window whole, whether it is copied to the window's store only where it
// changed or all of it.
TEST(ScaledFrames, TheWindowShowsEachFrameWithAndWithoutPartialFrames) {
    for (const bool partial : {true, false}) {
        int step = 0;
        ui::testing::Harness h;
        ui_test::open_tree(h, {320, 180}, [&] { return changing_tree(step); });
        h.window().state().set_partial_frames(partial);
        const int checked = h.partial_frames_checked();
        for (step = 1; step < 6; ++step) {
            h.window().refresh();
            h.run_until_parked();
            const QImage on_screen = shown(h);
            ASSERT_FALSE(on_screen.isNull());
            const QImage frame = h.window().state().buffer().convertToFormat(QImage::Format_RGB32);
            EXPECT_TRUE(on_screen == frame.copy(on_screen.rect()))
                << "step " << step << ", partial " << partial;
        }
        EXPECT_EQ(h.partial_frames_checked() > checked, partial);
    }
}

// The screens of a given density, other than `than`'s.
QScreen* screen_denser_or_sparser(QScreen* than) {
    for (QScreen* s : QGuiApplication::screens())
        if (s != than && s->devicePixelRatio() != than->devicePixelRatio()) return s;
    return nullptr;
}

// A window moved to a screen of another density draws its next frame at that screen's ratio,
// icons rendered anew at their new device size, and keeps painting only what changed; and back.
TEST(ScaledFrames, AWindowMovedToAScreenOfAnotherDensityFollowsItsRatio) {
    ui::testing::Harness h(ui_test::square_icon_assets());
    int step = 0;
    ui_test::open_tree(h, {120, 80}, [&] {
        return div()
            .size_full()
            .bg(ui::white())
            .p(10)
            .flex()
            .gap(5)
            .child(ui::svg("icons/square.svg").size(16).text_color(ui::rgb(0xff0000)))
            .child(div().w(20).h(20).bg(step % 2 ? ui::black() : ui::rgb(0x0000ff)));
    });
    QWindow* window = h.window().state().platform_window();
    QScreen* first = window->screen();
    QScreen* other = screen_denser_or_sparser(first);
    if (!other) GTEST_SKIP() << "one density of screen only";
    for (QScreen* to : {other, first}) {
        window->setScreen(to);
        h.run_until_parked();
        const float s = ratio(h);
        ASSERT_EQ(s, static_cast<float>(to->devicePixelRatio()));
        const ui::Size viewport = h.window().viewport_size();
        const int checked = h.partial_frames_checked();
        ++step;
        h.window().refresh();
        h.run_until_parked();
        EXPECT_GT(h.partial_frames_checked(), checked) << "a frame painted in part at " << s;
        const ui::testing::Frame f = h.render();
        EXPECT_EQ(f.width(), static_cast<int>(std::ceil(viewport.width * s)));
        EXPECT_NEAR(extent_of(f, RED).width(), 16 * s, 1) << "at " << s;
        EXPECT_NEAR(extent_of(f, step % 2 ? BLACK : BLUE).width(), 20 * s, 1) << "at " << s;
    }
}

}  // namespace scaled
