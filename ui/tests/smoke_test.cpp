/*
 * Opens a Counter view in the harness and checks the red button and the white background by their
 * pixels. It then clicks the element with id "button" and reads the view's state to confirm that
 * the listener counted exactly one click.
 */
#include <gtest/gtest.h>

#include "ui/src/testing/harness.hpp"
#include "ui/src/ui.hpp"

namespace {

struct Counter {
    int clicks = 0;
    ui::AnyElement render(ui::Window&, ui::Context<Counter>& cx) {
        return ui::div()
            .id("root")
            .size_full()
            .bg(ui::rgb(0xffffff))
            .child(ui::div()
                       .id("button")
                       .w(100)
                       .h(40)
                       .bg(ui::rgb(0xff0000))
                       .on_click(cx.listener([](Counter& self, const ui::ClickEvent&, ui::Window&,
                                                ui::Context<Counter>& cx) {
                           ++self.clicks;
                           cx.notify();
                       }))
                       .child("Click"));
    }
};

TEST(Smoke, ClickCountsAndRenders) {
    ui::testing::Harness h;
    auto view = h.open<Counter>({200, 100}, [](ui::Context<Counter>&) { return Counter{}; });
    auto frame = h.render();
    EXPECT_EQ(frame.width(), 200);
    // Pixel (90, 5) lies inside the 100 by 40 button, while (150, 50) lies outside it.
    EXPECT_EQ(frame.pixel(90, 5), 0xffff0000u);
    EXPECT_EQ(frame.pixel(150, 50), 0xffffffffu);
    h.click("button");
    EXPECT_EQ(view.read(h.app()).clicks, 1);
}

}  // namespace
