// One check with a real window: under Xvfb, the layer's own run loop opens a
// window on the X server, and a grab of the screen shows what it painted.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdlib>
#include <optional>

#include "ui/tests/test_support.hpp"

namespace {

using namespace std::chrono_literals;
using ui::div;

// Its presence marks the process as the child started under xvfb-run, and its value is the path
// where the child saves its screenshot.
constexpr const char* kChildVariable = "QUILLORA_UI_SCREENSHOT_TO";

// The window is stacked in a column on a light grey background with 20 points of padding and a gap
// of 10. The red box spans x 20 to 100 and y 20 to 50, so the checked pixel (60, 35) falls inside
// it. The text starts at y 60, which is why the dark pixels are counted from row 60.
struct Card {
    ui::AnyElement render(ui::Window&, ui::Context<Card>&) {
        return div()
            .size_full()
            .bg(ui::rgb(0xf0f0f0))
            .p(20)
            .flex()
            .flex_col()
            .gap(10)
            .child(div().w(80).h(30).rounded(6).bg(ui::rgb(0xd02020)))
            .child(div().text_size(20).text_color(ui::black()).child("Quillora"));
    }
};

// Runs in the child process on the X server.
void paint_and_grab(const std::string& path) {
    ui::Application application(nullptr);
    application.run([path](ui::App& cx) {
        ui::WindowOptions options;
        // The grab below takes a 200 by 120 rectangle from the screen's top left corner, so the
        // window has to open at the origin with this same size.
        options.bounds = ui::Bounds{{0, 0}, {200, 120}};
        options.titlebar = ui::TitlebarOptions{"Quillora", true, std::nullopt};
        auto window = cx.open_window(options, [](ui::Window&, ui::App& cx) -> ui::AnyView {
            return cx.new_entity<Card>([](auto&) { return Card{}; });
        });
        // A nonzero exit status makes the parent's system call fail, so the test fails too.
        if (!window) std::exit(3);
        cx.activate(true);
        // The task waits 700 ms for the window to appear and paint. It then grabs window 0, which
        // in Qt means the whole screen, saves the picture as PNG and quits the run loop. Detaching
        // lets the task run on after this callback returns.
        cx.spawn([path](ui::App cx) -> ui::Task {
              co_await cx.timer(700ms);
              QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 200, 120);
              shot.save(QString::fromStdString(path), "PNG");
              cx.quit();
          }).detach();
    });
}

TEST(RealWindow, ScreenshotUnderXvfb) {
    // In the child, the variable is set: it paints and grabs, then returns without checking
    // anything itself.
    if (const char* path = std::getenv(kChildVariable)) {
        paint_and_grab(path);
        return;
    }
    // The test is skipped when xvfb-run cannot be found.
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    std::string path = ::testing::TempDir() + "quillora_ui_real_window.png";
    // Deleting any old picture means a file left by an earlier run cannot pass the checks if the
    // child fails to save.
    std::remove(path.c_str());
    // The -a flag picks a free display number. /proc/<pid>/exe starts this same binary again,
    // filtered to this one test. All output is discarded, so only the exit status counts.
    std::string command = std::string("env ") + kChildVariable + "='" + path +
                          "' QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 640x480x24' /proc/" +
                          std::to_string(getpid()) +
                          "/exe --gtest_filter=RealWindow.ScreenshotUnderXvfb >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    QImage shot(QString::fromStdString(path));
    ASSERT_FALSE(shot.isNull()) << path;
    ASSERT_EQ(shot.size(), QSize(200, 120));
    // Masking with 0xffffff drops the alpha byte. Pixel (5, 5) lies in the padding.
    EXPECT_EQ(shot.pixel(5, 5) & 0xffffff, 0xf0f0f0u);
    EXPECT_EQ(shot.pixel(60, 35) & 0xffffff, 0xd02020u);
    int dark = 0;
    for (int y = 60; y < 100; ++y)
        for (int x = 20; x < 120; ++x) dark += qGray(shot.pixel(x, y)) < 100;
    EXPECT_GT(dark, 50) << "no text was drawn";
}

// A frame that changes two bands of the window, the top and the bottom, and leaves the middle
// as it was: the screen shows the changed bands and keeps the middle.
constexpr const char* kChangeVariable = "QUILLORA_UI_CHANGED_SCREENSHOT_TO";

// The three bands are 30, 60 and 30 points tall, filling the 120-point window. After the change,
// the top band turns blue, the bottom band takes the background grey, and the middle band stays
// green. Rows 10, 60 and 110 each fall inside one band.
struct Bands {
    bool changed = false;
    ui::AnyElement render(ui::Window&, ui::Context<Bands>&) {
        const ui::Hsla edge = changed ? ui::rgb(0x2040d0) : ui::rgb(0xd02020);
        return div()
            .size_full()
            .bg(ui::rgb(0xf0f0f0))
            .flex()
            .flex_col()
            .child(div().w_full().h(30).bg(edge))
            .child(div().w_full().h(60).bg(ui::rgb(0x20a040)))
            .child(div().w_full().h(30).bg(changed ? ui::rgb(0xf0f0f0) : edge));
    }
};

void change_and_grab(const std::string& path) {
    ui::Application application(nullptr);
    application.run([path](ui::App& cx) {
        ui::WindowOptions options;
        options.bounds = ui::Bounds{{0, 0}, {200, 120}};
        options.titlebar = ui::TitlebarOptions{"Quillora", true, std::nullopt};
        // The builder stores the entity here so the task below can update it. If the entity is
        // still empty once open_window returns, the child exits.
        std::optional<ui::Entity<Bands>> view;
        auto window = cx.open_window(options, [&view](ui::Window&, ui::App& cx) -> ui::AnyView {
            view = cx.new_entity<Bands>([](auto&) { return Bands{}; });
            return *view;
        });
        if (!window || !view) std::exit(3);
        cx.activate(true);
        // After 500 ms the task sets changed and notifies, which asks for a new frame. It then
        // waits another 500 ms before grabbing the screen.
        cx.spawn([path, bands = *view](ui::App cx) -> ui::Task {
              co_await cx.timer(500ms);
              bands.update(cx, [](Bands& b, ui::Context<Bands>& bcx) {
                  b.changed = true;
                  bcx.notify();
              });
              co_await cx.timer(500ms);
              QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 200, 120);
              shot.save(QString::fromStdString(path), "PNG");
              cx.quit();
          }).detach();
    });
}

TEST(RealWindow, AChangedFrameReachesTheScreenWhereItChanged) {
    if (const char* path = std::getenv(kChangeVariable)) {
        change_and_grab(path);
        return;
    }
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    // The process id keeps suites that run side by side from reading each other's picture.
    std::string path =
        ::testing::TempDir() + "quillora_ui_changed_window_" + std::to_string(getpid()) + ".png";
    std::remove(path.c_str());
    std::string command =
        std::string("env ") + kChangeVariable + "='" + path +
        "' QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 640x480x24' /proc/" +
        std::to_string(getpid()) +
        "/exe --gtest_filter=RealWindow.AChangedFrameReachesTheScreenWhereItChanged >/dev/null "
        "2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    QImage shot(QString::fromStdString(path));
    ASSERT_FALSE(shot.isNull()) << path;
    ASSERT_EQ(shot.size(), QSize(200, 120));
    // Checking columns 0, 100 and 199 covers each band across its full width.
    for (int x : {0, 100, 199}) {
        EXPECT_EQ(shot.pixel(x, 10) & 0xffffff, 0x2040d0u) << x;   // changed
        EXPECT_EQ(shot.pixel(x, 60) & 0xffffff, 0x20a040u) << x;   // kept
        EXPECT_EQ(shot.pixel(x, 110) & 0xffffff, 0xf0f0f0u) << x;  // changed
    }
}

}  // namespace
