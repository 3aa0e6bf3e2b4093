// Opening windows, the first frame, diagnostics.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <QtGlobal>

#include "ui/src/detail/window_state.hpp"
#include "ui/tests/test_support.hpp"

namespace {

using ui::div;

// Recorder appends one "render <width>" entry to the test's log on every render, so the log shows
// when and how often the window drew.
struct Recorder {
    std::vector<std::string>* log;
    ui::AnyElement render(ui::Window& w, ui::Context<Recorder>&) {
        // std::to_string prints a float with six decimals, so a width of 1000.5 is logged as
        // "render 1000.500000", the exact string the test expects.
        log->push_back("render " + std::to_string(w.viewport_size().width));
        return div().size_full().bg(ui::rgb(0x123456));
    }
};

TEST(Windows, OpenWithExactLogicalSizeAndDrawTheFirstFrameBeforeReturning) {
    ui::testing::Harness h;
    std::vector<std::string> log;
    ui::WindowOptions options;
    options.bounds = ui::Bounds{{10, 20}, {1000.5f, 700.25f}};
    options.titlebar = ui::TitlebarOptions{"Quillora", true, ui::Point{12, 13.5f}};
    // The builder runs inside open_window and already sees the unrounded logical width, not a
    // whole-pixel size.
    auto handle = h.app().open_window(options, [&](ui::Window& w, ui::App& cx) -> ui::AnyView {
        log.push_back("builder");
        EXPECT_EQ(w.viewport_size().width, 1000.5f);
        return cx.new_entity<Recorder>([&](auto&) { return Recorder{&log}; });
    });
    log.push_back("returned");
    ASSERT_TRUE(handle.has_value());
    // This order shows that the first frame is rendered after the builder and before open_window
    // returns.
    EXPECT_EQ(log, (std::vector<std::string>{"builder", "render 1000.500000", "returned"}));
    // update returns whether the closure ran, which here confirms that the window is still open.
    bool ran = handle->update(h.app(), [](ui::Window& w, ui::App&) {
        EXPECT_EQ(w.viewport_size(), (ui::Size{1000.5f, 700.25f}));
        EXPECT_EQ(w.titlebar().title, "Quillora");
        EXPECT_TRUE(w.titlebar().appears_transparent);
        EXPECT_EQ(w.titlebar().traffic_light_position, (ui::Point{12, 13.5f}));
        EXPECT_EQ(w.scale_factor(), 1.f);
    });
    EXPECT_TRUE(ran);
}

TEST(Windows, ThatCannotOpenAreErrorValues) {
    ui::testing::Harness h;
    // Zero, negative, NaN and infinite sizes each give an empty result, and the builder is never
    // called.
    for (ui::Size bad :
         {ui::Size{0, 100}, ui::Size{-5, 10}, ui::Size{NAN, 10}, ui::Size{100, INFINITY}}) {
        ui::WindowOptions options;
        options.bounds = ui::Bounds{{0, 0}, bad};
        bool built = false;
        auto result = h.app().open_window(options, [&](ui::Window&, ui::App& cx) -> ui::AnyView {
            built = true;
            return cx.new_entity<Recorder>([](auto&) { return Recorder{nullptr}; });
        });
        EXPECT_FALSE(result.has_value());
        EXPECT_FALSE(built);
    }
}

// render reads color each time, so the window shows a new color only after a change and a redraw.
struct Swatch {
    std::uint32_t color = 0x204080;
    ui::AnyElement render(ui::Window&, ui::Context<Swatch>&) {
        return div().size_full().bg(ui::rgb(color));
    }
};

// What the platform shows of the window, not the layer's own frame buffer.
std::uint32_t shown_pixel(ui::testing::Harness& h, int x, int y) {
    QWindow* window = h.window().state().platform_window();
    // This takes a one-pixel capture at (x, y) from the screen, so it checks what is composited
    // rather than what was rendered.
    QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(window->winId(), x, y, 1, 1);
    // QRgb is 0xAARRGGBB, so the mask removes alpha and leaves 0xRRGGBB for comparison.
    return shot.toImage().pixel(0, 0) & 0xffffff;
}

TEST(Windows, AFrameIsShownAsSoonAsItIsDrawn) {
    ui::testing::Harness h;
    auto swatch = h.open<Swatch>({40, 30}, [](auto&) { return Swatch{}; });
    EXPECT_EQ(shown_pixel(h, 5, 5), 0x204080u);
    swatch.update(h.app(), [](Swatch& s, ui::Context<Swatch>& cx) {
        s.color = 0xc03010;
        // The test relies on notify to request a redraw with the new color.
        cx.notify();
    });
    // One pass of the loop: the frame is drawn and on the screen, with no update timer to wait for.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown_pixel(h, 5, 5), 0xc03010u);
}

TEST(Windows, PrimaryDisplayIsReported) {
    ui::testing::Harness h;
    auto display = h.app().primary_display_bounds();
    ASSERT_TRUE(display.has_value());
    // Only a positive width is checked, because the real size depends on the machine.
    EXPECT_GT(display->size.width, 0);
}

TEST(Diagnostics, QtWarningsDoNotReachStandardError) {
    ui::testing::Harness h;
    ::testing::internal::CaptureStderr();
    // The harness is alive at this point, so this warning goes through its message filter.
    qWarning("a warning of Qt's own");
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "");
    auto messages = ui::filtered_qt_messages();
    ASSERT_FALSE(messages.empty());
    // The filtered messages are kept in order, and the newest is last.
    EXPECT_EQ(messages.back(), "a warning of Qt's own");
}

}  // namespace
