// The sign-in screen: its two steps, the countdown, the divider and the notice.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "src/app/tests/page_test_support.hpp"
#include "src/base/text.hpp"

namespace quillora_desk::app {
namespace {

using namespace std::chrono_literals;

// Each test opens the app on the sign-in route with the e-mail field focused. click runs until
// parked after the click. text_of gives "<not drawn>" for an element it cannot find, so a missing
// element fails the comparison instead of crashing the test.
class AuthScreenTest : public testing::PageTest {
  protected:
    void SetUp() override {
        PageTest::SetUp();
        open();
        with_state([&](AppState& s, ui::Context<AppState>& cx) {
            s.route = Route::Auth;
            h().window().focus(s.auth.email.focus);
            cx.notify();
        });
    }
    void click(std::string_view id) {
        h().click(id);
        h().run_until_parked();
    }
    std::string text_of(std::string_view id_or_name) {
        const auto found = h().find(id_or_name);
        return found ? found->text : "<not drawn>";
    }
    // The cursor goes to the end of the new text, as after typing it.
    void set_email(std::string text) {
        with_state([&](AppState& s, ui::Context<AppState>& cx) {
            s.auth.email.text = std::move(text);
            s.auth.email.cursor = s.auth.email.text.size();
            cx.notify();
        });
    }
};

TEST_F(AuthScreenTest, AnAtSignAnywhereOpensTheCodeStepWithTheCountdownAndTheFirstBoxFocused) {
    EXPECT_EQ(text_of("auth-title"), "Get started");
    EXPECT_EQ(text_of("auth-or"), "OR");
    // An empty field, text without an at sign and a dotted address without one keep the e-mail
    // step; a lone "@" is enough to move on.
    for (const char* refused : {"", "no at sign", "ada.quillora.app"}) {
        set_email(refused);
        click("auth-submit");
        EXPECT_FALSE(state().auth.code_step) << refused;
        EXPECT_TRUE(h().find("field-email")) << refused;
    }
    set_email("@");
    click("auth-submit");
    EXPECT_TRUE(state().auth.code_step);
    // Moving on starts the 60-second countdown and focuses the first code box; the subtitle
    // repeats the address as typed.
    EXPECT_EQ(state().auth.countdown, 60u);
    EXPECT_TRUE(state().auth.code[0].focus.is_focused(h().window()));
    EXPECT_EQ(text_of("auth-subtitle"), "We sent a 6-digit code to @");
    EXPECT_EQ(text_of("auth-resend"), "Resend in 60s");

    // Each typed digit fills a box and moves the focus on; Enter in the e-mail field moves on
    // like the button.
    h().type("12");
    EXPECT_EQ(state().auth.code[0].text, "1");
    EXPECT_EQ(state().auth.code[1].text, "2");
    EXPECT_TRUE(state().auth.code[2].focus.is_focused(h().window()));
    // Going back and pressing Enter in the field returns to the code step with the digits still in
    // their boxes.
    click("auth-back");
    EXPECT_FALSE(state().auth.code_step);
    h().click("field-email");
    h().key("enter");
    h().run_until_parked();
    EXPECT_TRUE(state().auth.code_step);
    EXPECT_EQ(state().auth.code[0].text + state().auth.code[1].text, "12")
        << "nothing resets the boxes";
}

// Tab and Shift+Tab go round the fields and buttons of each step; Enter works the focused button.
// Tab types nothing into a field.
TEST_F(AuthScreenTest, TabGoesRoundTheFieldsAndButtonsOfBothSteps) {
    // The index of the focused stop among the screen's current stops, or none when the focus is
    // elsewhere.
    const auto focused_stop = [&]() -> std::optional<std::size_t> {
        const std::vector<ui::FocusHandle> stops = state().auth.stops();
        for (std::size_t i = 0; i < stops.size(); ++i) {
            if (stops[i].is_focused(h().window())) return i;
        }
        return std::nullopt;
    };
    const auto press = [&](const char* key) {
        h().key(key);
        h().run_until_parked();
    };
    const std::string email = state().auth.email.text;
    const AuthState::Buttons& buttons = state().auth.buttons;
    // On the e-mail step the order is the field, the continue button and the Google button; Tab
    // from the last wraps to the field.
    const std::vector<ui::FocusHandle> email_stops = {state().auth.email.focus,
                                                      buttons.email_continue, buttons.google};
    EXPECT_EQ(state().auth.stops(), email_stops);
    ASSERT_EQ(focused_stop(), 0u);
    for (const std::size_t expected : {1u, 2u, 0u}) {
        press("tab");
        EXPECT_EQ(focused_stop(), expected);
    }
    EXPECT_EQ(state().auth.email.text, email) << "no tab typed into the field";
    // Shift+Tab from the field wraps to Google, whose Enter sets the notice to its translation key
    // rather than the text.
    press("shift-tab");
    EXPECT_EQ(focused_stop(), 2u);
    press("enter");
    EXPECT_EQ(state().auth.notice, "auth.googleNotice") << "Enter works the focused button";
    press("shift-tab");
    EXPECT_EQ(focused_stop(), 1u);
    press("enter");
    ASSERT_TRUE(state().auth.code_step);

    // The code step: six boxes, continue, and the way back.
    ASSERT_EQ(state().auth.stops().size(), 8u);
    // The first box has the focus after moving on; Tab runs through stops 1 to 7 and wraps to 0,
    // and Shift+Tab from 0 wraps to 7.
    EXPECT_EQ(focused_stop(), 0u);
    for (const std::size_t expected : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 0u}) {
        press("tab");
        EXPECT_EQ(focused_stop(), expected);
    }
    press("shift-tab");
    EXPECT_EQ(focused_stop(), 7u);
    press("shift-tab");
    EXPECT_EQ(focused_stop(), 6u);
    for (const TextField& box : state().auth.code) EXPECT_EQ(box.text, "");
    // From stop 6, the continue button, one Tab reaches the back button at 7, and Enter there
    // returns to the e-mail step.
    press("tab");
    press("enter");
    EXPECT_FALSE(state().auth.code_step) << "the way back";
    EXPECT_EQ(focused_stop(), 0u) << "the e-mail field takes the focus";

    // From outside the screen's stops, Tab goes to the first and Shift+Tab to the last.
    h().window().blur();
    press("tab");
    EXPECT_EQ(focused_stop(), 0u);
    h().window().blur();
    press("shift-tab");
    EXPECT_EQ(focused_stop(), 2u);
}

TEST_F(AuthScreenTest, TheSearchShortcutLeavesTheFocusInTheField) {
    // Ctrl+K opens the search dialog even here, but the focus stays in the field and the letters
    // typed after it land there.
    set_email("");
    h().key("ctrl-k");
    h().type("a@b");
    h().run_until_parked();
    EXPECT_TRUE(state().overlays.dialog) << "kept for the editor page";
    EXPECT_EQ(state().auth.email.text, "a@b");
}

TEST_F(AuthScreenTest, EachCodeBoxHoldsOneDigitAndTheFocusFollows) {
    click("auth-submit");
    const auto boxes = [&] {
        std::string joined;
        for (const TextField& box : state().auth.code) joined += box.text.empty() ? "_" : box.text;
        return joined;
    };
    const auto focused_box = [&] {
        for (std::size_t i = 0; i < 6; ++i) {
            if (state().auth.code[i].focus.is_focused(h().window())) return static_cast<int>(i);
        }
        return -1;
    };
    // The letter is dropped and the focus stays on the next box, 3.
    h().type("12a3");  // a letter is no part of a code
    EXPECT_EQ(boxes(), "123___");
    EXPECT_EQ(focused_box(), 3);
    h().key("backspace");  // in an empty box: back one, and that box cleared
    EXPECT_EQ(boxes(), "12____");
    EXPECT_EQ(focused_box(), 2);
    h().key("backspace");
    h().key("backspace");
    EXPECT_EQ(boxes(), "______");
    EXPECT_EQ(focused_box(), 0);
    h().key("backspace");  // nothing before the first box
    EXPECT_EQ(focused_box(), 0);
    h().type("9");
    h().key("left");
    h().key("backspace");  // a box with its digit is cleared, wherever its cursor
    EXPECT_EQ(boxes(), "______");
    EXPECT_EQ(focused_box(), 0);

    // A pasted code fills all six boxes wherever it goes in; part of one fills from the box.
    h().click("field-code-3");
    // The space and newline are dropped; the six digits fill the boxes from the first, wherever
    // the paste lands, and the focus goes to the last.
    app().write_to_clipboard(ui::ClipboardItem::from_text("123 456\n"));
    h().key("ctrl-v");
    EXPECT_EQ(boxes(), "123456");
    EXPECT_EQ(focused_box(), 5);
    h().type("7");
    EXPECT_EQ(boxes(), "123457") << "the last box takes the new digit";
    // Two digits pasted into box 1 fill boxes 1 and 2 only, so 1 2 3 4 5 7 becomes 1 8 0 4 5 7,
    // with the focus on box 3.
    h().click("field-code-1");
    app().write_to_clipboard(ui::ClipboardItem::from_text("80"));
    h().key("ctrl-v");
    EXPECT_EQ(boxes(), "180457");
    EXPECT_EQ(focused_box(), 3);
    h().key("enter");  // six bytes, as ever
    h().run_until_parked();
    EXPECT_EQ(state().route, Route::Editor);
}

TEST_F(AuthScreenTest, SixBytesInTheBoxesOpenTheEditorHoweverSpread) {
    set_email("ada@quillora.app");
    click("auth-submit");
    struct Case {
        std::array<const char*, 6> boxes;
        bool opens;
    };
    // Byte counts of the cases in order are 5, 7, 5, 6, 6 and 6; only the three with six bytes
    // open the editor, and each opening also closes the Share dialog set before it.
    const Case cases[] = {
        {{"1", "2", "3", "4", "5", ""}, false},
        {{"12", "3", "4", "5", "67", ""}, false},
        {{"12", "3", "4", "5", "", ""}, false},
        {{"é", "1", "2", "3", "4", ""}, true},  // two bytes in one letter
        {{"12", "3", "4", "5", "6", ""}, true},
        {{"1", "2", "3", "4", "5", "6"}, true},
    };
    for (const Case& c : cases) {
        // Every case starts back on the sign-in route with a dialog open, so each result stands
        // alone.
        with_state([&](AppState& s, ui::Context<AppState>& cx) {
            s.route = Route::Auth;
            s.overlays.dialog = Overlay{Overlay::Share{}};
            for (std::size_t i = 0; i < 6; ++i) s.auth.code[i].text = c.boxes[i];
            cx.notify();
        });
        click("auth-code-submit");
        EXPECT_EQ(state().route == Route::Editor, c.opens) << c.boxes[0] << c.boxes[4];
        EXPECT_EQ(!state().overlays.dialog, c.opens);
    }
    EXPECT_TRUE(editor().focus_handle.is_focused(h().window())) << "the editor takes the keys";
    EXPECT_TRUE(state().auth.code_step) << "the screen reopens on the code step";
}

TEST_F(AuthScreenTest, TheCountdownFallsOncePerSecondToResendCodeWithoutLeadingZeros) {
    click("auth-submit");
    // 51 of the 60 seconds leave 9, shown as "9s"; 59 leave 1; at 60 the line turns to "Resend
    // code".
    h().advance(51'000ms);
    EXPECT_EQ(text_of("auth-resend"), "Resend in 9s");
    h().advance(8'000ms);
    EXPECT_EQ(text_of("auth-resend"), "Resend in 1s");
    h().advance(1'000ms);
    EXPECT_EQ(text_of("auth-resend"), "Resend code");
    EXPECT_TRUE(h().find("auth-resend")->id.empty()) << "the resend text is no button";
}

TEST_F(AuthScreenTest, GoogleShowsOneNoticeThatStaysOnBothSteps) {
    // A second click on Google adds no second notice, and the notice stays when the code step
    // opens.
    click("auth-google");
    click("auth-google");
    EXPECT_EQ(h().find_all("auth-notice").size(), 1u);
    EXPECT_EQ(text_of("auth-notice"), "Google OAuth opens in the browser");
    click("auth-submit");
    EXPECT_TRUE(state().auth.code_step);
    EXPECT_EQ(text_of("auth-notice"), "Google OAuth opens in the browser");
}

TEST_F(AuthScreenTest, ChineseAndJapaneseTextsComeFromTheirColumnsTheNoticeToo) {
    // In locales 1 and 2 each text comes from that locale's translations, the divider upper-cased
    // by text::to_upper, and the notice differs from the English one.
    for (std::uint8_t locale : {1, 2}) {
        with_state([&](AppState& s, ui::Context<AppState>& cx) {
            s.shared.locale = locale;
            s.auth.code_step = false;
            s.auth.notice.reset();
            cx.notify();
        });
        click("auth-google");
        EXPECT_EQ(text_of("auth-title"), i18n::t(locale, "auth.title"));
        EXPECT_EQ(text_of("auth-or"), text::to_upper(i18n::t(locale, "auth.or")));
        EXPECT_NE(text_of("auth-google").find(i18n::t(locale, "auth.google")), std::string::npos);
        EXPECT_EQ(text_of("auth-notice"), i18n::t(locale, "auth.googleNotice"));
        EXPECT_NE(text_of("auth-notice"), "Google OAuth opens in the browser");
    }
    // The line follows a change of language, as every other text does.
    with_state([](AppState& s, ui::Context<AppState>& cx) {
        // Back in locale 0, the notice reads in English again after a draw, since the state holds
        // its key and the text is looked up when drawn.
        s.shared.locale = 0;
        cx.notify();
    });
    h().draw(true);
    EXPECT_EQ(text_of("auth-notice"), "Google OAuth opens in the browser");
}

}  // namespace
}  // namespace quillora_desk::app
