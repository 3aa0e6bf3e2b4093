// The keyboard in the dialogs: keys go to the shown dialog alone, Tab goes round its controls,
// Enter works the focused one; and opening a dialog takes any tooltip away.
#include <gtest/gtest.h>

#include <functional>

#include "src/app/tests/page_test_support.hpp"
#include "src/base/element_ids.hpp"

namespace quillora_desk::app {
namespace {

class DialogKeysTest : public testing::PageTest {
  protected:
    void SetUp() override {
        PageTest::SetUp();
        open();
    }
    void press(std::string_view keystroke) {
        h().key(keystroke);
        h().run_until_parked();
    }
    void click(std::string_view id_or_name, std::size_t nth = 0) {
        h().click(id_or_name, nth);
        h().run_until_parked();
    }
    bool focused(const ui::FocusHandle& handle) { return handle.is_focused(h().window()); }
};

TEST_F(DialogKeysTest, KeysInADialogNeverReachTheDocumentBehindIt) {
    // Enter in the switcher opens its highlighted document: there it is left out.
    const struct {
        const char* dialog;
        std::function<void()> open;
        bool enter;
    } dialogs[] = {
        {"delete", [&] { click(element_ids::delete_button); }, true},
        {"encryption", [&] { click(element_ids::encryption_indicator); }, true},
        {"share", [&] { click("tb-share"); }, true},
        {"switcher", [&] { press("alt-tab"); }, false},
        {"lightbox",
         [&] {
             with_state([&](AppState& s, ui::Context<AppState>& cx) {
                 s.open_lightbox("img/logo-3x.png", "", h().window(), cx);
             });
         },
         true},
    };
    const std::string text = editor().text();
    for (const auto& d : dialogs) {
        h().window().focus(editor().focus_handle);
        d.open();
        ASSERT_TRUE(state().overlays.dialog) << d.dialog;
        h().type("zz");
        press("backspace");
        press("delete");
        h().commit("composed");
        if (d.enter) press("enter");
        EXPECT_EQ(editor().text(), text) << d.dialog;
        EXPECT_EQ(workspace().docs.size(), 6u) << d.dialog;
        EXPECT_EQ(workspace().docs[0].content, text) << d.dialog;
        EXPECT_EQ(workspace().sync, SyncStatus::Synced) << d.dialog;
        EXPECT_FALSE(workspace().save_pending()) << d.dialog;
        press("escape");
        EXPECT_FALSE(state().overlays.dialog) << d.dialog;
        EXPECT_TRUE(focused(editor().focus_handle)) << "the editor has the keys back";
    }
    EXPECT_FALSE(std::filesystem::exists(docs_path())) << "nothing was written";
    // What was typed went to the dialogs' first fields instead.
    EXPECT_EQ(state().overlays.share.username.text, "z");
    EXPECT_EQ(state().overlays.e2ee.passphrase.text, "z");
    EXPECT_EQ(state().overlays.e2ee.error, i18n::t(0, "e2ee.tooShort")) << "Enter submitted it";
}

TEST_F(DialogKeysTest, TabGoesRoundTheControlsAndEnterWorksTheFocusedButton) {
    click("tb-share");
    const DialogFocus& buttons = state().overlays.dialog_focus;
    EXPECT_TRUE(focused(state().overlays.share.username.focus));
    press("tab");
    EXPECT_TRUE(focused(buttons.cancel));
    EXPECT_TRUE(h().find(element_ids::share_cancel)) << "ringed";
    press("tab");
    EXPECT_TRUE(focused(buttons.confirm));
    press("tab");
    EXPECT_TRUE(focused(state().overlays.share.username.focus)) << "round to the first";
    press("shift-tab");
    EXPECT_TRUE(focused(buttons.confirm));
    press("shift-tab");
    press("enter");  // cancel
    EXPECT_FALSE(state().overlays.dialog);

    // The delete confirmation starts on its cancel button; Tab, then Enter deletes.
    click(element_ids::delete_button);
    EXPECT_TRUE(focused(buttons.cancel));
    press("tab");
    press("enter");
    EXPECT_FALSE(state().overlays.dialog);
    EXPECT_EQ(workspace().docs.size(), 5u);

    // Encryption: the two fields, then the two buttons.
    click(element_ids::encryption_indicator);
    EXPECT_TRUE(focused(state().overlays.e2ee.passphrase.focus));
    press("tab");
    EXPECT_TRUE(focused(state().overlays.e2ee.confirm.focus));
    h().type("abc");
    EXPECT_EQ(state().overlays.e2ee.confirm.text, "abc");
    press("shift-tab");
    press("shift-tab");
    EXPECT_TRUE(focused(buttons.confirm));
}

TEST_F(DialogKeysTest, TabMovesTheSwitchersHighlightAndEnterOpensIt) {
    press("alt-tab");
    EXPECT_EQ(state().overlays.switcher.selected, 1u);
    press("tab");
    EXPECT_EQ(state().overlays.switcher.selected, 2u);
    press("shift-tab");
    press("shift-tab");
    press("shift-tab");
    EXPECT_EQ(state().overlays.switcher.selected, 5u) << "round to the last of the six";
    press("enter");
    EXPECT_FALSE(state().overlays.dialog);
    EXPECT_EQ(workspace().active, 5u);

    // A highlight that no row shows (the eleventh of eleven documents): Enter opens nothing,
    // Tab starts at the first row.
    with_state([](AppState& s, ui::Context<AppState>&) {
        s.shared.workspace.docs.resize(11, s.shared.workspace.docs[0]);
    });
    press("alt-shift-tab");
    EXPECT_EQ(state().overlays.switcher.selected, 10u);
    press("enter");
    EXPECT_TRUE(state().overlays.dialog);
    press("tab");
    EXPECT_EQ(state().overlays.switcher.selected, 0u);
}

TEST_F(DialogKeysTest, OpeningADialogTakesTheTooltipAway) {
    const auto tooltip_shown = [&](std::string_view key) {
        for (const ui::testing::Found& text : h().texts()) {
            if (text.text == i18n::t(0, key)) return true;
        }
        return false;
    };
    h().hover("tb-share");
    h().run_until_parked();
    ASSERT_TRUE(tooltip_shown("toolbar.share"));
    click("tb-share");
    EXPECT_FALSE(shared().hovered);
    EXPECT_FALSE(tooltip_shown("toolbar.share")) << "no tooltip over the backdrop";
    press("escape");

    h().hover("tb-bold");
    h().run_until_parked();
    ASSERT_TRUE(tooltip_shown("toolbar.bold"));
    press("ctrl-k");  // opened from the keyboard, the pointer resting on a button
    EXPECT_FALSE(shared().hovered);
    EXPECT_FALSE(tooltip_shown("toolbar.bold"));
}

}  // namespace
}  // namespace quillora_desk::app
