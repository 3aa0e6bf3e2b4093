// The form fields: editing keys, what typing may insert, masking and the passphrase rules.
#include <gtest/gtest.h>

#include "src/app/tests/page_test_support.hpp"
#include "src/base/element_ids.hpp"

namespace quillora_desk::app {
namespace {

// Each test starts with the share dialog open and its username field focused, so typed keys and
// pastes land in that field.
class FormFieldsTest : public testing::PageTest {
  protected:
    void SetUp() override {
        PageTest::SetUp();
        open();
        // The share dialog's username field: a plain field with nothing behind Enter.
        with_state([&](AppState& s, ui::Context<AppState>& cx) {
            s.overlays.dialog = Overlay{Overlay::Share{}};
            cx.notify();
        });
        // The click gives the field its focus, which the first test asserts before it types
        // anything.
        h().click("field-username");
        h().run_until_parked();
    }
    const TextField& username() { return state().overlays.share.username; }
    // Calls on_field_key directly for the username field at index 0, so the keystroke reaches the
    // field's handler whichever element holds the focus; the second test relies on this after Tab
    // has moved the focus away.
    void key(ui::Keystroke keystroke) {
        with_state([&](AppState& s, ui::Context<AppState>& cx) {
            s.on_field_key(FieldKind::Username, 0, ui::KeyDownEvent{std::move(keystroke)},
                           h().window(), cx);
        });
    }
    void open_e2ee() {
        with_state([&](AppState& s, ui::Context<AppState>& cx) { s.open_e2ee(h().window(), cx); });
    }
    // Sets both field texts directly instead of typing them, then clicks the confirm button, so
    // each call checks the passphrase rules on exactly the given strings.
    void passphrases(std::string passphrase, std::string confirmation) {
        with_state([&](AppState& s, ui::Context<AppState>& cx) {
            s.overlays.e2ee.passphrase.text = std::move(passphrase);
            s.overlays.e2ee.confirm.text = std::move(confirmation);
            cx.notify();
        });
        h().click(element_ids::encryption_confirm);
        h().run_until_parked();
    }
};

// The cursor is a byte offset: "aé" is one byte plus two, so it sits at 3, and Left from 3 lands
// on 1 by skipping both bytes of é at once rather than stopping inside it.
TEST_F(FormFieldsTest, KeysEditByCharacterAndTheCursorStaysOnBoundaries) {
    ASSERT_TRUE(username().focus.is_focused(h().window()));
    h().type("aé");
    EXPECT_EQ(username().text, "aé");
    EXPECT_EQ(username().cursor, 3u);
    h().key("left");
    EXPECT_EQ(username().cursor, 1u);
    // Shift-b inserts "B" at byte 1, giving "aBé" of 4 bytes; two Rights from 2 reach 4 and the
    // second one cannot pass the end.
    h().key("shift-b");
    EXPECT_EQ(username().text, "aBé");
    h().key("right");
    h().key("right");
    EXPECT_EQ(username().cursor, 4u) << "stays at the end";
    // Backspace at the end removes the whole two-byte é, leaving "aB".
    h().key("backspace");
    EXPECT_EQ(username().text, "aB");
    h().key("left");
    h().key("left");
    h().key("left");
    EXPECT_EQ(username().cursor, 0u) << "stays at the start";
    // At offset 0 Backspace has nothing before it, while Delete removes the "a" after the cursor.
    h().key("backspace");
    h().key("delete");
    EXPECT_EQ(username().text, "B");
    // Alt and Ctrl combinations and Enter insert nothing; the document count stays at 6, so Enter
    // created no document either.
    h().key("alt-a");
    h().key("ctrl-a");
    h().key("enter");
    EXPECT_EQ(username().text, "B");
    EXPECT_TRUE(state().overlays.dialog) << "Enter in the username field keeps the dialog";
    EXPECT_EQ(workspace().docs.size(), 6u);
}

TEST_F(FormFieldsTest, OnlyPrintableTextIsTypedInWhilePasteInsertsEveryTextEntry) {
    h().key("tab");
    // Every string is or holds a control character, some of them more than one byte long; none of
    // it may be inserted.
    for (const char* control : {"\t", "a\nb", "\x7f", "\xC2\x85", "\x1b"}) {
        key(ui::Keystroke{"x", {}, std::string(control)});
        EXPECT_EQ(username().text, "") << "control character in " << control;
    }
    // A printable character of three bytes is inserted as it is.
    key(ui::Keystroke{"a", {}, std::string("\xE2\x80\x94")});
    EXPECT_EQ(username().text, "\xE2\x80\x94");

    h().click("field-username");  // Tab moved the focus on to the cancel button
    ui::ClipboardItem item;
    // The image entry is skipped and the text entries are appended in order with the tab made a
    // space, so "one\t" and "two" add "one two" after the text already there.
    item.entries = {{ui::ClipboardEntry::Kind::Text, "one\t", {}},
                    {ui::ClipboardEntry::Kind::Image, {}, {1, 2}},
                    {ui::ClipboardEntry::Kind::Text, "two", {}}};
    app().write_to_clipboard(item);
    h().key("ctrl-v");
    EXPECT_EQ(username().text, "\xE2\x80\x94one two") << "a pasted tab is a space";
    EXPECT_EQ(username().cursor, username().text.size());
}

TEST_F(FormFieldsTest, PastedLinesBecomeOneLineThatStaysInItsBox) {
    const auto paste = [&](std::string text) {
        app().write_to_clipboard(ui::ClipboardItem::from_text(std::move(text)));
        h().key("ctrl-v");
        h().run_until_parked();
    };
    // Line breaks and tabs turn into spaces: "a\nb\tc" gives "a b c", runs such as "\r\n" or
    // "\n\n\t" collapse to a single space, the line separator in the third case becomes a space,
    // and the escape byte is dropped, which leaves "yz".
    const struct {
        const char* pasted;
        const char* kept;
    } cases[] = {{"a\nb\tc", "a b c"},
                 {"one\r\ntwo\n\n\tthree", "one two three"},
                 {"x\u2028y\x1bz", "x yz"}};
    for (const auto& c : cases) {
        with_state([](AppState& s, ui::Context<AppState>& cx) {
            // Empties the text and puts the cursor at 0 while keeping the same focus handle, so
            // each paste starts from an empty field that is still focused.
            s.overlays.share.username = {{}, s.overlays.share.username.focus, 0};
            cx.notify();
        });
        paste(c.pasted);
        EXPECT_EQ(username().text, c.kept) << c.pasted;
    }

    // However long the text, nothing of it is drawn around the box, and the caret stays in it.
    const ui::Bounds box = h().bounds("field-username");
    const ui::testing::Frame before = h().render();
    // The newline becomes a space, giving one line of 601 characters, far wider than the box.
    paste(std::string(300, 'W') + "\n" + std::string(300, 'W'));
    const ui::testing::Frame after = h().render();
    const ui::Bounds caret = h().bounds("field-caret");
    EXPECT_GE(caret.left(), box.left());
    EXPECT_LE(caret.right(), box.right());
    int changed = 0;
    // Scans a 12-pixel margin around the box; pixels within 4 pixels of its edge are skipped, so
    // only the band from 4 to 12 pixels outside has to match between the frames.
    for (int y = static_cast<int>(box.top()) - 12; y < static_cast<int>(box.bottom()) + 12; ++y) {
        for (int x = static_cast<int>(box.left()) - 12; x < static_cast<int>(box.right()) + 12;
             ++x) {
            const bool around = y < box.top() - 4 || y > box.bottom() + 4 || x < box.left() - 4 ||
                                x > box.right() + 4;
            if (around && before.pixel(x, y) != after.pixel(x, y)) ++changed;
        }
    }
    EXPECT_EQ(changed, 0);
}

TEST_F(FormFieldsTest, PassphrasesAreMaskedAndCheckedForLengthThenEquality) {
    open_e2ee();
    h().click("field-passphrase");
    h().type("secret");
    EXPECT_EQ(state().overlays.e2ee.passphrase.text, "secret");
    // Six bullets, one for each character typed; the empty confirm field shows its placeholder.
    EXPECT_EQ(h().find("field-passphrase")->text, "••••••");
    EXPECT_EQ(h().find("field-confirm")->text, "Enter passphrase again");

    // Empty input fails the length check before equality is ever compared.
    passphrases("", "");
    EXPECT_EQ(state().overlays.e2ee.error, "Passphrase must be at least 6 characters");
    // Length is counted in characters, so three characters fail even though they take 9 bytes.
    passphrases("中文字", "中文字");  // 9 bytes, 3 characters
    EXPECT_EQ(state().overlays.e2ee.error, "Passphrase must be at least 6 characters");
    // The right length with different texts gives the mismatch error, and nothing is enabled.
    passphrases("abcdef", "abcdeg");
    EXPECT_EQ(state().overlays.e2ee.error, "Passphrases do not match");
    EXPECT_TRUE(state().overlays.dialog);
    EXPECT_EQ(state().overlays.e2ee.passphrase.text, "abcdef") << "both fields keep their text";
    EXPECT_EQ(state().overlays.e2ee.confirm.text, "abcdeg");
    EXPECT_FALSE(shared().e2ee_enabled);

    // The error keeps the language it was shown in.
    with_state([](AppState& s, ui::Context<AppState>& cx) { s.set_locale(2, cx); });
    EXPECT_EQ(h().find("e2ee-error")->text, "Passphrases do not match");

    // Twelve bytes but six characters, so the length check passes and the texts are equal.
    passphrases("ÄÖÜäöü", "ÄÖÜäöü");  // six two-byte letters
    EXPECT_TRUE(shared().e2ee_enabled);
    EXPECT_TRUE(shared().e2ee_verified);
    EXPECT_FALSE(state().overlays.e2ee.error);
    EXPECT_FALSE(state().overlays.dialog);
    EXPECT_TRUE(editor().focus_handle.is_focused(h().window()));

    // Enabled: no fields, and Lock closes without changing anything.
    open_e2ee();
    EXPECT_FALSE(h().find("field-passphrase"));
    EXPECT_EQ(h().find(element_ids::encryption_confirm)->text, i18n::t(2, "e2ee.lock"));
    h().click(element_ids::encryption_confirm);
    h().run_until_parked();
    EXPECT_FALSE(state().overlays.dialog);
    EXPECT_TRUE(shared().e2ee_enabled);
}

}  // namespace
}  // namespace quillora_desk::app
