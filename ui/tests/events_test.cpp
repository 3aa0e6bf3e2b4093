// Hit testing, click routing, hover, focus and keys.

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <cctype>
#include <ostream>
#include <string>

#include "ui/tests/test_support.hpp"

namespace {

using ui::div;
using ui_test::Log;

// A click goes only to the innermost element under the pointer that has a click handler, not to
// its ancestors as well.
TEST(Clicks, GoToTheInnermostHandlerOnly) {
    ui::testing::Harness h;
    Log log;
    ui_test::open_tree(h, {300, 200}, [&] {
        return div().size_full().child(div()
                                           .id("row")
                                           .w(200)
                                           .h(50)
                                           .on_click(log.record("row"))
                                           .child(div()
                                                      .id("trash")
                                                      .w(20)
                                                      .h(20)
                                                      .bg(ui::rgb(0x00ff00))
                                                      .on_click(log.record("trash")))
                                           .child(div().id("label").w(50).h(20).child("title")));
    });
    h.click("trash");
    h.click("label");  // no handler of its own: its row takes the click
    EXPECT_EQ(log.entries, (std::vector<std::string>{"trash", "row"}));
}

// Clicks pass through elements that neither paint nor handle them. A painted element with no
// handler still blocks them.
TEST(Clicks, LayersWithoutPaintOrHandlersLetClicksThrough) {
    ui::testing::Harness h;
    Log log;
    ui_test::open_tree(h, {300, 200}, [&] {
        return div()
            .size_full()
            .relative()
            .child(div().id("page").size_full().on_click(log.record("page")))
            // An empty covering layer, as the overlay root is.
            .child(div().absolute().inset_0().child(div().size_full()))
            // A dimmed backdrop without a handler stops clicks (a modal dialog's).
            .child(div().id("modal").absolute().left(200).top(0).w(100).h(200).bg(
                ui::black().opacity(0.5f)));
    });
    // At (50, 50) the empty overlay is skipped and the page gets the click. At (250, 50) the modal
    // covers x 200 to 300 and swallows it, so the page logs only once.
    h.click_at({50, 50});
    h.click_at({250, 50});
    EXPECT_EQ(log.entries, std::vector<std::string>{"page"});
}

// An anchored layer takes clicks ahead of elements that come after it in the tree.
TEST(Clicks, AnchoredLayerIsAboveThePage) {
    ui::testing::Harness h;
    Log log;
    ui_test::open_tree(h, {300, 200}, [&] {
        return div()
            .size_full()
            .child(div().id("pane").ml(100).w(200).h(100).child(
                ui::anchored()
                    .anchor(ui::Corner::TopRight)
                    .offset({-8, 8})
                    .child(div()
                               .id("float")
                               .w(28)
                               .h(28)
                               .bg(ui::rgb(0x0000ff))
                               .on_click(log.record("float")))))
            // Painted after the pane in the tree, yet below the anchored layer.
            .child(div()
                       .id("later")
                       .w(300)
                       .h(100)
                       .mt(-100)
                       .bg(ui::rgb(0xff0000))
                       .on_click(log.record("later")));
    });
    // Attached by its top-right corner at the pane's top-left, moved by (−8, 8).
    ui::Bounds f = h.bounds("float");
    // The pane starts at x 100. The float is 28 wide, so its right edge goes to 100 − 8 = 92 and
    // its left to 92 − 28 = 64; its top is 0 + 8.
    EXPECT_FLOAT_EQ(f.origin.x, 64);
    EXPECT_FLOAT_EQ(f.origin.y, 8);
    // The pixel is the float's blue, not the overlapping red of "later", so the anchored layer is
    // drawn on top.
    EXPECT_EQ(h.render().pixel(70, 20), 0xff0000ffu);
    h.click_at({70, 20});
    // (20, 20) is outside the float's 64 to 92 span, so "later" takes this click.
    h.click_at({20, 20});
    EXPECT_EQ(log.entries, (std::vector<std::string>{"float", "later"}));
}

// A click needs press and release on the same element. Quick repeats near the previous press raise
// `click_count`.
TEST(Clicks, NeedPressAndReleaseOnTheSameElementAndCountRepeats) {
    ui::testing::Harness h;
    std::vector<int> counts;
    ui_test::open_tree(h, {300, 200}, [&] {
        auto record = [&](const ui::ClickEvent& e, ui::Window&, ui::App&) {
            counts.push_back(e.click_count());
        };
        return div()
            .size_full()
            .flex()
            .child(div().id("a").w(100).h(100).on_click(record))
            .child(div().id("b").w(100).h(100).on_click(record));
    });
    h.mouse_down({50, 50});
    h.mouse_up({150, 50});  // released on another element: no click
    EXPECT_TRUE(counts.empty());
    // Waiting 1000 ms between series makes each series start again at 1; the exact repeat window
    // is not checked.
    h.advance(std::chrono::milliseconds(1000));
    h.click_at({50, 50});
    h.click_at({51, 50});
    h.click_at({51, 51});
    h.advance(std::chrono::milliseconds(1000));
    h.click_at({51, 51});
    // The press is roughly 55 px from (51, 51), too far to count as a repeat, so the count goes
    // back to 1.
    h.click_at({90, 90});  // too far from the previous press
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 1, 1}));
}

// Mouse-down handlers run from the element under the pointer outward, until one calls
// `stop_propagation`.
TEST(Mouse, DownHandlersBubbleUntilStopped) {
    ui::testing::Harness h;
    Log log;
    ui_test::open_tree(h, {300, 200}, [&] {
        return div()
            .size_full()
            .on_mouse_down(ui::MouseButton::Left, log.record("root"))
            .child(
                div()
                    .id("mid")
                    .w(100)
                    .h(100)
                    .on_mouse_down(ui::MouseButton::Left, log.record("mid"))
                    .child(div()
                               .id("stop")
                               .w(50)
                               .h(50)
                               .bg(ui::white())
                               .on_mouse_down(ui::MouseButton::Left, [&](const ui::MouseDownEvent&,
                                                                         ui::Window& w, ui::App&) {
                                   log.entries.push_back("stop");
                                   w.stop_propagation();
                               })));
    });
    // (75, 75) is inside "mid" (0 to 100) but outside "stop" (0 to 50), so "mid" then "root" hear
    // it.
    h.mouse_down({75, 75});
    h.mouse_up({75, 75});
    // The earlier release in between keeps the two presses separate. Here "stop" ends propagation,
    // so only it logs.
    h.mouse_down({25, 25});
    EXPECT_EQ(log.entries, (std::vector<std::string>{"mid", "root", "stop"}));
}

// Moves report the buttons the pointer holds, pressed over any element or none, until released.
TEST(Pointer, MovesCarryTheButtonsHeldWhereverTheyWerePressed) {
    // Trace: left is held, giving "L(left)". Right is added with left still the `pressed_button`,
    // giving "LR(left)". Once left is released, right becomes the pressed button, giving
    // "R(right)". With both released, "-".
    ui::testing::Harness h;
    std::vector<std::string> moves;
    ui_test::open_tree(h, {300, 100}, [&] {
        auto record = [&](const ui::MouseMoveEvent& e, ui::Window&, ui::App&) {
            std::string held = e.is_pressed(ui::MouseButton::Left) ? "L" : "";
            if (e.is_pressed(ui::MouseButton::Right)) held += "R";
            if (e.pressed_button == ui::MouseButton::Left) held += "(left)";
            if (e.pressed_button == ui::MouseButton::Right) held += "(right)";
            moves.push_back(held.empty() ? "-" : held);
        };
        return div()
            .size_full()
            .on_mouse_move(record)
            .child(div().id("plain").w(100).h(100).bg(ui::white()))
            .child(div().id("button").w(100).h(100).on_click(
                [](const ui::ClickEvent&, ui::Window&, ui::App&) {}));
    });
    h.mouse_down({50, 50});  // over an element with no click handler
    h.mouse_move({150, 50});
    h.mouse_down({150, 50}, ui::MouseButton::Right);
    h.mouse_move({160, 50});
    h.mouse_up({250, 50});  // the left one, released over neither element
    h.mouse_move({50, 50});
    h.mouse_up({50, 50}, ui::MouseButton::Right);
    h.mouse_move({60, 50});
    EXPECT_EQ(moves, (std::vector<std::string>{"L(left)", "LR(left)", "R(right)", "-"}));
}

// Hover reports enter and leave for each element. Moving from one to another reports the leave
// before the enter.
TEST(Hover, EnterAndLeavePerElementWithLeavesFirst) {
    ui::testing::Harness h;
    std::vector<std::string> events;
    ui_test::open_tree(h, {300, 200}, [&] {
        auto row = [&](std::string name, float y) {
            // Both rows carry the same id; the events are told apart by the name each handler
            // captured.
            return div().id("e11").name(name).absolute().top(y).w(200).h(40).on_hover(
                [&events, name](bool on, ui::Window&, ui::App&) {
                    events.push_back((on ? "+" : "-") + name);
                });
        };
        return div().size_full().relative().child(row("doc-0", 0)).child(row("doc-1", 40));
    });
    h.mouse_move({10, 10});
    h.mouse_move({10, 20});  // still inside: nothing
    // y 50 is in doc-1 (40 to 80) and out of doc-0 (0 to 40): a leave, then an enter.
    h.mouse_move({10, 50});
    // Leaving the window ends the hover of the last element.
    h.leave_window();
    EXPECT_EQ(events, (std::vector<std::string>{"+doc-0", "-doc-0", "+doc-1", "-doc-1"}));
}

// A hover style applies only while its element is hovered. A text colour set by hover reaches the
// element's text.
TEST(Hover, StyleRepaintsOnlyWhileHovered) {
    ui::testing::Harness h;
    ui_test::open_tree(h, {100, 100}, [] {
        return div()
            .size_full()
            .bg(ui::white())
            .child(div()
                       .id("button")
                       .w(50)
                       .h(50)
                       .bg(ui::rgb(0x0000ff))
                       .cursor_pointer()
                       .hover([](ui::StyleRef s) { s.bg(ui::rgb(0xff0000)); }))
            // A hovered parent's text colour reaches its text.
            .child(div()
                       .id("link")
                       .w(50)
                       .h(40)
                       .font_family("DejaVu Sans")
                       .text_size(30)
                       .line_height(40)
                       .text_color(ui::black())
                       .hover([](ui::StyleRef s) { s.text_color(ui::rgb(0x00ff00)); })
                       .child("\u2588"));
    });
    auto f = h.render();
    // Pixels read as 0xAARRGGBB. The button shows its blue, and the text at (10, 70) inside "link"
    // (y 50 to 90) is black.
    EXPECT_EQ(f.pixel(25, 25), 0xff0000ffu);
    EXPECT_EQ(f.pixel(10, 70), 0xff000000u);
    h.hover("button");
    EXPECT_TRUE(h.find("button")->hovered);
    EXPECT_EQ(h.render().pixel(25, 25), 0xffff0000u);
    h.hover("link");
    f = h.render();
    // Hover moved to the link, so the button is blue again and the text turns green.
    EXPECT_EQ(f.pixel(25, 25), 0xff0000ffu);
    EXPECT_EQ(f.pixel(10, 70), 0xff00ff00u);
}

// Three focus handles; only `a` and `b` are tracked by elements, and `b` only while `show_b` is
// true.
struct Focusable {
    ui::FocusHandle a, b, detached;
    std::vector<std::string> keys;
    bool stop_in_a = false;
    bool show_b = true;

    explicit Focusable(ui::Context<Focusable>& cx)
        : a(cx.focus_handle()), b(cx.focus_handle()), detached(cx.focus_handle()) {}

    ui::AnyElement render(ui::Window&, ui::Context<Focusable>& cx) {
        // Each listener appends "who:key". Listener "a" also stops propagation when `stop_in_a` is
        // set.
        auto log = [&cx](std::string who) {
            return cx.listener([who](Focusable& self, const ui::KeyDownEvent& e, ui::Window& w,
                                     ui::Context<Focusable>&) {
                self.keys.push_back(who + ":" + e.keystroke.key);
                if (who == "a" && self.stop_in_a) w.stop_propagation();
            });
        };
        return div()
            .id("root")
            .size_full()
            .on_key_down(log("root"))
            .child(div()
                       .id("panel")
                       .on_key_down(log("panel"))
                       .child(div().id("a").track_focus(a).on_key_down(log("a")))
                       .when(show_b, [&](ui::Div&& d) -> ui::Div&& {
                           return std::move(d).child(
                               div().id("b").track_focus(b).on_key_down(log("b")));
                       }));
    }
};

// A key goes to the focused element and then to each ancestor up to the root. With nothing
// focused, or with a focused handle that no element tracks, only the root hears it.
TEST(Focus, KeysTravelFromTheFocusedElementToTheRoot) {
    ui::testing::Harness h;
    auto view =
        h.open<Focusable>({200, 200}, [](ui::Context<Focusable>& cx) { return Focusable(cx); });
    // Takes a pointer to a handle member, focuses it, then runs the loop so the focus is in place
    // before the next key.
    auto focus = [&](ui::FocusHandle Focusable::*which) {
        h.window().focus(view.read(h.app()).*which);
        h.run_until_parked();
    };
    h.key("x");  // nothing focused: the root only
    focus(&Focusable::a);
    EXPECT_TRUE(view.read(h.app()).a.is_focused(h.window()));
    h.key("y");
    focus(&Focusable::b);
    h.key("z");
    focus(&Focusable::detached);  // not in the frame: the root only
    h.key("w");
    view.update(h.app(), [](Focusable& f, ui::Context<Focusable>&) { f.stop_in_a = true; });
    focus(&Focusable::a);
    // With `stop_in_a` set, "a" stops the key, so "v" reaches neither the panel nor the root.
    h.key("v");
    EXPECT_EQ(view.read(h.app()).keys,
              (std::vector<std::string>{"root:x", "a:y", "panel:y", "root:y", "b:z", "panel:z",
                                        "root:z", "root:w", "a:v"}));
}

// Capture listeners hear a key first, from the root down to the focused element; one that stops
// it there takes it from all the others.
TEST(Focus, CaptureListenersHearKeysFirstOnTheWayDown) {
    // The root and panel listen in the capture phase; the focused inner element and the root
    // listen in the bubble phase.
    struct Keys {
        ui::FocusHandle inner;
        std::vector<std::string> heard;
        explicit Keys(ui::Context<Keys>& cx) : inner(cx.focus_handle()) {}
        ui::AnyElement render(ui::Window&, ui::Context<Keys>& cx) {
            auto log = [&cx](std::string who) {
                return cx.listener([who](Keys& self, const ui::KeyDownEvent& e, ui::Window& w,
                                         ui::Context<Keys>&) {
                    self.heard.push_back(who + ":" + e.keystroke.key);
                    // Stopping in the first capture listener keeps "t" from every later listener,
                    // both capture and bubble.
                    if (who == "root-capture" && e.keystroke.key == "t") w.stop_propagation();
                });
            };
            return div()
                .size_full()
                .capture_key_down(log("root-capture"))
                .on_key_down(log("root"))
                .child(div()
                           .capture_key_down(log("panel-capture"))
                           .child(div().track_focus(inner).on_key_down(log("inner"))));
        }
    };
    ui::testing::Harness h;
    auto view = h.open<Keys>({200, 200}, [](ui::Context<Keys>& cx) { return Keys(cx); });
    h.window().focus(view.read(h.app()).inner);
    h.run_until_parked();
    h.key("x");
    h.key("t");
    // For "x": capture runs root then panel, and bubbling runs inner then root. For "t" only the
    // root capture listener hears it.
    EXPECT_EQ(view.read(h.app()).heard,
              (std::vector<std::string>{"root-capture:x", "panel-capture:x", "inner:x", "root:x",
                                        "root-capture:t"}));
}

// Focus belongs only to an element of the frame just drawn. When that element leaves the frame the
// focus is cleared, and it does not come back when the element returns.
TEST(Focus, OnlyAnElementOfTheCurrentFrameHoldsIt) {
    ui::testing::Harness h;
    auto view =
        h.open<Focusable>({200, 200}, [](ui::Context<Focusable>& cx) { return Focusable(cx); });
    // Runs `f`, notifies and waits until parked, so every change is followed by a new frame.
    auto update = [&](auto f) {
        view.update(h.app(), [&](Focusable& s, ui::Context<Focusable>& cx) {
            f(s);
            cx.notify();
        });
        h.run_until_parked();
    };
    h.window().focus(view.read(h.app()).b);
    h.run_until_parked();
    EXPECT_TRUE(view.read(h.app()).b.is_focused(h.window()));

    // The element goes from the frame: so does the focus, and keys go to the root alone.
    update([](Focusable& s) { s.show_b = false; });
    // The frame without "b" cleared the focus, so "x" goes to the root alone.
    EXPECT_FALSE(h.window().focused());
    h.key("x");
    update([](Focusable& s) { s.show_b = true; });
    EXPECT_FALSE(h.window().focused()) << "coming back does not bring the focus back";

    // A handle focused for an element that the next frame draws keeps the focus.
    update([&](Focusable& s) {
        // Focus is set while "b" is out, but the frame drawn after this update has it again, so
        // the focus holds.
        s.show_b = false;
        h.window().focus(s.b);
        s.show_b = true;
    });
    EXPECT_TRUE(view.read(h.app()).b.is_focused(h.window()));
    h.key("y");
    // One that no frame draws loses it at the next frame.
    h.window().focus(view.read(h.app()).detached);
    // `detached` is tracked by no element, so the next frame clears its focus.
    h.run_until_parked();
    EXPECT_FALSE(h.window().focused());
    EXPECT_EQ(view.read(h.app()).keys,
              (std::vector<std::string>{"root:x", "b:y", "panel:y", "root:y"}));
}

// One row of the key table: Qt's key code, modifier bits and text, then the expected key name,
// modifiers and `key_char`.
struct KeyCase {
    int qt_key;
    unsigned qt_modifiers;
    const char* text;
    const char* key;
    ui::Modifiers modifiers;
    std::optional<std::string> key_char;
};

// Shown by the test runner in place of the case's raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << '"' << c.key << '"';
}

class KeyMapping : public ::testing::TestWithParam<KeyCase> {};

// Sends a synthesized Qt key press to a root with a key-down listener and checks the keystroke it
// turns into.
TEST_P(KeyMapping, NamesKeysLikeThePlatformIndependentNames) {
    const KeyCase& c = GetParam();
    ui::testing::Harness h;
    std::optional<ui::Keystroke> got;
    ui_test::open_tree(h, {50, 50}, [&] {
        return div().size_full().on_key_down(
            [&](const ui::KeyDownEvent& e, ui::Window&, ui::App&) { got = e.keystroke; });
    });
    h.send_qt_key(c.qt_key, c.qt_modifiers, c.text);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->key, c.key);
    EXPECT_EQ(got->modifiers, c.modifiers);
    EXPECT_EQ(got->key_char, c.key_char);
}

// Kept as unsigned so the table can OR them, as in `kAlt | kShift`.
constexpr unsigned kShift = Qt::ShiftModifier, kCtrl = Qt::ControlModifier, kAlt = Qt::AltModifier,
                   kMeta = Qt::MetaModifier;

// Control combinations and named keys have no `key_char`, even when Qt reports text for them. Meta
// maps to `platform`. Backtab maps to "tab" with its modifiers. Return and Enter are both "enter".
// Printable keys give `key_char` equal to their text.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyMapping,
    ::testing::Values(
        KeyCase{Qt::Key_A, 0, "a", "a", {}, "a"},
        KeyCase{Qt::Key_A, kShift, "A", "a", {.shift = true}, "A"},
        KeyCase{Qt::Key_K, kCtrl, "\x0b", "k", {.control = true}, std::nullopt},
        KeyCase{Qt::Key_K, kMeta, "k", "k", {.platform = true}, "k"},
        KeyCase{Qt::Key_N, kAlt, "n", "n", {.alt = true}, "n"},
        KeyCase{Qt::Key_Backtab, kShift, "", "tab", {.shift = true}, std::nullopt},
        KeyCase{
            Qt::Key_Backtab, kAlt | kShift, "", "tab", {.alt = true, .shift = true}, std::nullopt},
        KeyCase{Qt::Key_Tab, 0, "\t", "tab", {}, std::nullopt},
        KeyCase{Qt::Key_Return, 0, "\r", "enter", {}, std::nullopt},
        KeyCase{Qt::Key_Enter, 0, "\r", "enter", {}, std::nullopt},
        KeyCase{Qt::Key_Escape, 0, "\x1b", "escape", {}, std::nullopt},
        KeyCase{Qt::Key_Backspace, 0, "\b", "backspace", {}, std::nullopt},
        KeyCase{Qt::Key_Delete, 0, "\x7f", "delete", {}, std::nullopt},
        KeyCase{Qt::Key_Left, kShift, "", "left", {.shift = true}, std::nullopt},
        KeyCase{Qt::Key_PageDown, 0, "", "pagedown", {}, std::nullopt},
        KeyCase{Qt::Key_Space, 0, " ", "space", {}, " "}, KeyCase{Qt::Key_5, 0, "5", "5", {}, "5"},
        KeyCase{Qt::Key_F5, 0, "", "f5", {}, std::nullopt},
        KeyCase{Qt::Key_Minus, 0, "-", "-", {}, "-"},
        KeyCase{Qt::Key_Eacute, 0, "é", "é", {}, "é"}),
    // Case names from the table's row and the key's letters, so that ctest lists readable names.
    [](const ::testing::TestParamInfo<KeyCase>& info) {
        // The row index goes first so names stay unique when `key` keeps no ASCII letters. For
        // example, "-" in row 18 gives "18" and "pagedown" in row 14 gives "14pagedown".
        std::string name = std::to_string(info.index);
        for (const char* p = info.param.key; *p != '\0'; ++p) {
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        }
        return name;
    });

// Pressing Shift or Control alone fires no key-down listener.
TEST(Keys, ModifierPressesAloneAreNotKeys) {
    ui::testing::Harness h;
    int count = 0;
    ui_test::open_tree(h, {50, 50}, [&] {
        return div().size_full().on_key_down(
            [&](const ui::KeyDownEvent&, ui::Window&, ui::App&) { ++count; });
    });
    h.send_qt_key(Qt::Key_Shift, kShift, "");
    h.send_qt_key(Qt::Key_Control, kCtrl, "");
    EXPECT_EQ(count, 0);
}

}  // namespace
