// The layer over the editor page: the settings menu, the share, delete and image dialogs.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "src/app/display_helpers.hpp"
#include "src/app/lightbox.hpp"
#include "src/app/tests/page_test_support.hpp"
#include "src/docs/docs_json.hpp"
#include "src/docs/docs_reading.hpp"
#include "src/widgets/key_hints.hpp"

namespace quillora_desk::app {
namespace {

using docs::Doc;
using docs::parse_docs;

// Each test opens the editor page, and every click or key helper runs the app until it is idle so
// that the following checks see the settled state.
class OverlaysTest : public testing::PageTest {
  protected:
    void SetUp() override {
        PageTest::SetUp();
        open();
    }
    void click(std::string_view id, std::size_t nth = 0) {
        h().click(id, nth);
        h().run_until_parked();
    }
    void press(std::string_view keystroke) {
        h().key(keystroke);
        h().run_until_parked();
    }
    // Applies a state change and notifies, so the next draw shows it.
    template <class F>
    void change(F&& f) {
        with_state([&](AppState& s, ui::Context<AppState>& cx) {
            f(s);
            cx.notify();
        });
    }
    void open_share() {
        with_state([&](AppState& s, ui::Context<AppState>& cx) { s.open_share(h().window(), cx); });
    }
    std::filesystem::path settings_path() { return data_dir() / "settings.json"; }
};

// The overlays element is present, yet a click on the third "e11" reaches the element underneath
// and makes document 2 active.
TEST_F(OverlaysTest, WithoutMenuOrDialogTheLayerTakesNoClicks) {
    ASSERT_TRUE(h().find("overlays"));
    click("e11", 2);
    EXPECT_EQ(workspace().active, 2u);
}

TEST_F(OverlaysTest, LanguageChoicesAlwaysWriteTheSettingsAndCloseBothMenus) {
    // "e14" opens the settings menu, "e17" is its languages row and the "e18" rows are the
    // languages.
    click("e14");
    click("e17");
    ASSERT_TRUE(h().find("language-menu"));
    EXPECT_EQ(h().find_all("e18").size(), 3u);
    EXPECT_EQ(h().find("e18", 1)->text, "中文");
    // Choosing the language already in use still writes the file and closes both the menu and the
    // submenu.
    click("e18", 0);  // English again
    EXPECT_EQ(read(settings_path()), R"({"dark":false,"locale":"en"})");
    EXPECT_FALSE(state().overlays.settings_open);
    EXPECT_FALSE(shared().language_menu_open);

    click("e14");
    click("e17");
    click("e18", 2);
    EXPECT_EQ(read(settings_path()), R"({"dark":false,"locale":"ja"})");
    click("e14");
    // The languages row is now labelled in locale 2.
    EXPECT_EQ(h().find("e17")->text, i18n::t(2, "toolbar.language"));
}

TEST_F(OverlaysTest, TheThemeRowNamesTheTargetAndKeepsTheSubmenuOpenForNextTime) {
    click("e14");
    // The theme row names the theme it switches to, not the current one.
    EXPECT_EQ(h().find("settings-theme")->text, "Dark mode");
    click("e17");
    // "e19" toggles the theme; it closes the settings menu but leaves language_menu_open set by
    // "e17", so the submenu shows again the next time the menu opens.
    click("e19");
    EXPECT_TRUE(shared().dark);
    EXPECT_EQ(read(settings_path()), R"({"dark":true,"locale":"en"})");
    EXPECT_FALSE(state().overlays.settings_open);
    EXPECT_TRUE(shared().language_menu_open);
    click("e14");
    EXPECT_TRUE(h().find("language-menu"));
    EXPECT_EQ(h().find("settings-theme")->text, "Light mode");
    EXPECT_TRUE(h().find("settings-about")->id.empty()) << "the about row does nothing";

    // "e20" is the logout row; it returns to the landing page.
    click("e20");
    EXPECT_EQ(state().route, Route::Landing);
    EXPECT_FALSE(state().overlays.settings_open);
    EXPECT_TRUE(h().find("landing"));
}

// While a menu is open it holds the keyboard: nothing typed reaches the document, Up and Down
// move its highlight, Enter chooses, Escape closes it, and then the keys go to the editor again.
TEST_F(OverlaysTest, AnOpenMenuHoldsTheKeyboard) {
    using Kind = MenuEntry::Kind;
    const std::string text = editor().text();
    const auto highlighted = [&] { return state().highlighted_menu_entry(); };
    click("e14");
    // Up from no highlight goes to the last row, Logout, and Enter on it logs out without touching
    // the editor's text.
    press("up");
    EXPECT_EQ(highlighted(), (MenuEntry{Kind::Logout, 0})) << "from no row, up goes to the last";
    press("enter");
    ASSERT_EQ(state().route, Route::Landing);
    EXPECT_EQ(editor().text(), text);
    // Returns to the editor page directly rather than by signing in again.
    change([](AppState& s) { s.route = Route::Editor; });

    click("e14");
    // Ordinary keys neither type anything nor highlight a row.
    for (const char* key : {"q", "shift-q", "backspace", "tab", "space"}) press(key);
    EXPECT_FALSE(highlighted());
    press("down");
    EXPECT_EQ(highlighted(), (MenuEntry{Kind::Languages, 0}));
    press("down");
    EXPECT_EQ(highlighted(), (MenuEntry{Kind::Theme, 0}));
    press("up");
    press("enter");
    ASSERT_TRUE(h().find("language-menu")) << "Enter on the languages row opens the submenu";
    EXPECT_EQ(highlighted(), (MenuEntry{Kind::Languages, 0}));
    // Inside the submenu the first Down reaches Language 0 and the second Language 1.
    press("down");
    press("down");
    EXPECT_EQ(highlighted(), (MenuEntry{Kind::Language, 1}));
    EXPECT_EQ(h().find("e18", 1)->text, "中文");
    press("enter");
    EXPECT_EQ(shared().locale, 1);
    EXPECT_FALSE(state().overlays.settings_open);
    EXPECT_EQ(editor().text(), text) << "no key reached the document";
    EXPECT_TRUE(editor().focus_handle.is_focused(h().window()));

    click("e14");
    press("escape");
    EXPECT_FALSE(state().overlays.settings_open);
    EXPECT_TRUE(editor().focus_handle.is_focused(h().window()));
    // "q" lands in front of the existing text, so the editor's cursor was at the start.
    press("q");
    EXPECT_EQ(editor().text(), "q" + text) << "the editor has the keys again";
}

TEST_F(OverlaysTest, ADialogOverTheMenuPaintsAboveItAndOneEscapeClosesBoth) {
    click("e14");
    // Ctrl-k opens the search palette while the settings menu stays open.
    press("ctrl-k");
    ASSERT_TRUE(h().find("settings-menu"));
    ASSERT_TRUE(h().find("search-palette"));
    // A click where the menu and the palette's backdrop overlap reaches the backdrop.
    const ui::Bounds menu = h().bounds("settings-menu");
    // Replaces the palette with the share dialog, whose backdrop closes on a click; a click inside
    // the menu's area closes that dialog and leaves the menu open.
    change([](AppState& s) { s.overlays.dialog = Overlay{Overlay::Share{}}; });
    h().click_at({menu.left() + 20, menu.top() + 10});
    h().run_until_parked();
    EXPECT_FALSE(state().overlays.dialog);
    EXPECT_TRUE(state().overlays.settings_open);
    // A single Escape closes the palette and the menu together, and the focus returns to the
    // editor.
    press("ctrl-k");
    press("escape");
    EXPECT_FALSE(state().overlays.dialog);
    EXPECT_FALSE(state().overlays.settings_open);
    EXPECT_TRUE(editor().focus_handle.is_focused(h().window()));
}

TEST_F(OverlaysTest, ShareNamesTheHandleAndPublishOnlyCloses) {
    open_share();
    ASSERT_TRUE(state().overlays.dialog);
    // The handle comes from the account; the username typed into the field does not change it.
    EXPECT_EQ(h().find("share-publish-as")->text, "Publishing as @ada");
    click("field-username");
    h().type("bob");
    EXPECT_EQ(h().find("share-publish-as")->text, "Publishing as @ada");
    change([](AppState& s) { s.shared.account_handle.clear(); });
    h().draw(true);
    // An empty handle is shown as a dash.
    EXPECT_EQ(h().find("share-publish-as")->text, "Publishing as @—");
    const auto docs_before = workspace().docs;
    // "e30" closes the dialog and changes no document; the typed username is kept for the next
    // time it opens.
    click("e30");
    EXPECT_FALSE(state().overlays.dialog);
    EXPECT_EQ(workspace().docs, docs_before);
    EXPECT_EQ(state().overlays.share.username.text, "bob");
    open_share();
    // "e29" closes the dialog too, as does a click on the backdrop near the bottom-left corner.
    click("e29");
    EXPECT_FALSE(state().overlays.dialog);
    open_share();
    h().click_at({20, 780});
    h().run_until_parked();
    EXPECT_FALSE(state().overlays.dialog) << "the share backdrop closes";
}

TEST_F(OverlaysTest, DeletingChoosesTheNextDocumentByPosition) {
    // Three documents with the third, "c", active.
    change([](AppState& s) {
        s.shared.workspace.docs = {Doc{"a", "A", "text A", 0, 0}, Doc{"b", "B", "text B", 0, 0},
                                   Doc{"c", "C", "text C", 0, 0}};
        s.shared.workspace.recent = {"c", "a"};
        s.shared.workspace.active = 2;
    });
    change([](AppState& s) { s.overlays.dialog = Overlay{Overlay::ConfirmDelete{0, "a"}}; });
    EXPECT_EQ(h().find("delete-description")->text,
              "Are you sure you want to delete \"A\"? This action cannot be undone.");
    // The same backdrop click that closes the share dialog leaves this one open.
    h().click_at({20, 780});  // the backdrop does not close this one
    h().run_until_parked();
    ASSERT_TRUE(state().overlays.dialog);
    // "e23" confirms: "A" at position 0 goes, "B" moves up to 0 and becomes active, and the recent
    // list is left exactly as it was.
    click("e23");
    EXPECT_EQ(workspace().active, 0u);
    EXPECT_EQ(workspace().docs[0].title, "B");
    EXPECT_EQ(editor().text(), "text B");
    EXPECT_EQ(workspace().recent, (std::vector<std::string>{"c", "a"}));
    EXPECT_FALSE(state().overlays.dialog);

    // Position 1 is now "C", the last document; "B" alone remains, at 0.
    change([](AppState& s) { s.overlays.dialog = Overlay{Overlay::ConfirmDelete{1, "c"}}; });
    click("e23");
    EXPECT_EQ(workspace().active, 0u) << "the last goes: the new last is active";
    EXPECT_EQ(editor().text(), "text B");

    // Position 5 is past the end of a one-document list: the title shown is empty and nothing is
    // removed, yet the dialog still closes.
    change([](AppState& s) { s.overlays.dialog = Overlay{Overlay::ConfirmDelete{5, "gone"}}; });
    EXPECT_EQ(h().find("delete-description")->text,
              "Are you sure you want to delete \"\"? This action cannot be undone.");
    click("e23");
    EXPECT_EQ(workspace().docs.size(), 1u) << "a position past the end removes nothing";
    EXPECT_FALSE(state().overlays.dialog);

    // Removing the only document leaves no active one and empties the editor; once the writes
    // finish, the file holds an empty array.
    change([](AppState& s) { s.overlays.dialog = Overlay{Overlay::ConfirmDelete{0, "b"}}; });
    click("e23");
    EXPECT_TRUE(workspace().docs.empty());
    EXPECT_FALSE(workspace().active);
    EXPECT_EQ(editor().text(), "");
    finish_writes();
    EXPECT_EQ(read(docs_path()), "[]");
    EXPECT_TRUE(h().find("no-documents"));
}

// In each language every text drawn on a dialog or a menu is the table's text for that language,
// or what the dialog names: a document's title and time, the account's handle, a language's
// name, a key cap.
TEST_F(OverlaysTest, EveryTextOnTheDialogsComesFromTheTable) {
    // Emptying every document's content keeps snippets out of the drawn texts.
    change([](AppState& s) {
        for (Doc& doc : s.shared.workspace.docs) doc.content = "";  // no snippets
    });
    for (std::uint8_t locale : {0, 1, 2}) {
        // Per locale, the allowed texts are the Escape cap, the switcher's key hint, every table
        // row, the language names, each document's title and time, and the two formatted texts
        // below.
        std::set<std::string> allowed = {
            "ESC", std::string(widgets::key_hint(widgets::KeyHint::Switcher))};
        for (const auto& row : i18n::TRANSLATIONS) allowed.emplace(i18n::t(locale, row.key));
        for (const auto name : i18n::LANGUAGE_NAMES) allowed.emplace(name);
        for (const Doc& doc : workspace().docs) {
            allowed.insert(doc.title);
            allowed.insert(format_time(doc.updated_at));
        }
        // ConfirmDelete at position 0 with an empty id must show the first document's title, since
        // only that description is allowed.
        allowed.insert(i18n::t_args(locale, "share.publishAs", "username", "ada"));
        allowed.insert(
            i18n::t_args(locale, "delete.description", "title", workspace().docs[0].title));
        const struct {
            std::function<void(AppState&)> open;
            std::vector<const char*> panels;
        } screens[] = {
            {[](AppState& s) { s.overlays.dialog = Overlay{Overlay::Share{}}; }, {"share-dialog"}},
            {[&](AppState& s) {
                 s.overlays.dialog = Overlay{Overlay::E2ee{}};
                 s.overlays.e2ee.error = std::string(i18n::t(locale, "e2ee.mismatch"));
             },
             {"e2ee-dialog"}},
            {[](AppState& s) {
                 s.overlays.dialog = Overlay{Overlay::ConfirmDelete{0, {}}};
             },
             {"delete-dialog"}},
            {[](AppState& s) { s.overlays.dialog = Overlay{Overlay::Search{}}; },
             {"search-palette"}},
            {[](AppState& s) { s.overlays.dialog = Overlay{Overlay::Switcher{}}; }, {"switcher"}},
            {[](AppState& s) {
                 s.overlays.settings_open = true;
                 s.shared.language_menu_open = true;
             },
             {"settings-menu", "language-menu"}},
        };
        // Each screen starts with no dialog and the settings menu closed, and sets the locale in
        // the same change, so it is drawn in that locale.
        for (const auto& screen : screens) {
            change([&](AppState& s) {
                s.shared.locale = locale;
                s.overlays.dialog.reset();
                s.overlays.settings_open = false;
                screen.open(s);
            });
            h().draw(true);
            std::size_t checked = 0;
            for (const char* panel : screen.panels) {
                ASSERT_TRUE(h().find(panel)) << panel;
                for (const ui::testing::Found& text : h().texts(panel)) {
                    ++checked;
                    EXPECT_TRUE(allowed.contains(text.text))
                        << panel << " in locale " << int(locale) << ": " << text.text;
                }
            }
            // More than one text checked shows the panel was actually drawn with texts in it.
            EXPECT_GT(checked, 1u) << screen.panels[0];
        }
    }
}

TEST_F(OverlaysTest, TheLightboxFitsTheWindowClosesOnAnyClickAndReadsNoFiles) {
    // How wide the picture is drawn across the window's middle row: from its first to its last
    // bright pixel, since the page under the backdrop is dimmed to a quarter of its brightness
    // and the logo's disc is light.
    const auto drawn_width = [&](std::string src) {
        with_state([&](AppState& s, ui::Context<AppState>& cx) {
            s.open_lightbox(std::move(src), "alt", h().window(), cx);
        });
        const ui::testing::Frame frame = h().render();
        const int y = frame.height() / 2;
        int first = -1, last = -2;
        for (int x = 0; x < frame.width(); ++x) {
            if (frame.rgba(x, y).r < 0.5f) continue;
            if (first < 0) first = x;
            last = x;
        }
        return last - first + 1;
    };
    // The box is 92 % of the width and 90 % of the height, never smaller than the preview's
    // 600 × 420 unless the window is.
    const struct {
        ui::Size window, box;
    } boxes[] = {{{1280, 800}, {1177.6f, 720}},
                 {{700, 480}, {644, 432}},
                 {{620, 440}, {600, 420}},
                 {{200, 50}, {200, 50}}};
    // 1280 × 800 gives 1177.6 × 720; 620 × 440 gives 570.4 × 396, raised to 600 × 420; 200 × 50 is
    // below that minimum, so the box equals the window.
    for (const auto& c : boxes) {
        const ui::Size box = lightbox_image_box(c.window);
        EXPECT_NEAR(box.width, c.box.width, 0.01f) << c.window.width;
        EXPECT_NEAR(box.height, c.box.height, 0.01f) << c.window.width;
    }
    // The embedded 84 × 84 logo is scaled up to the box's height, keeping its shape: larger
    // than the 420 at which the preview shows it. Its disc leaves a thin margin of the picture.
    const int large = drawn_width("img/logo-landing-3x.png");
    // The image element fills the box exactly.
    EXPECT_EQ(h().bounds("lightbox-image").size, (ui::Size{1177.6f, 720}));
    h().resize(700, 480);
    const int small = drawn_width("img/logo-landing-3x.png");
    // At 700 × 480 the box is 644 × 432; the drawn width cannot exceed its height of 432 and must
    // be more than 90 % of it.
    EXPECT_GT(small, 0.9 * 432);
    EXPECT_LE(small, 432);
    // The widths scale with the box heights, 720 / 432 ≈ 1.667.
    EXPECT_NEAR(static_cast<double>(large) / small, 720.0 / 432.0, 0.02);
    h().resize(1280, 800);

    // A click on the image itself closes, as does one beside it.
    drawn_width("img/logo-landing-3x.png");
    click("lightbox-image");
    EXPECT_FALSE(state().overlays.dialog);
    drawn_width("img/logo-landing-3x.png");
    h().click_at({10, 10});
    h().run_until_parked();
    EXPECT_FALSE(state().overlays.dialog);

    // A picture on disk, named by its path or by a file address, is never read.
    const auto picture = home_ / "picture.png";
    // Copies a real PNG into the home directory so that a file really exists at the path.
    write(picture, read(std::filesystem::path(QUILLORA_SOURCE_DIR) / "assets/img/logo-3x.png"));
    // A plain path, a file address and a remote address each draw nothing, yet the lightbox still
    // opens.
    for (const std::string& src : {picture.string(), "file://" + picture.string(),
                                   std::string("https://example.com/logo.png")}) {
        EXPECT_EQ(drawn_width(src), 0) << src;
        EXPECT_TRUE(state().overlays.dialog);
    }
}

}  // namespace
}  // namespace quillora_desk::app
