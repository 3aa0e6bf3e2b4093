// The layer over the editor page: the settings menu, the share, delete and image dialogs.
#include <gtest/gtest.h>

#include "src/app/tests/page_test_support.hpp"
#include "src/docs/docs_json.hpp"

namespace quillora_desk::app {
namespace {

using docs::Doc;
using docs::parse_docs;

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

TEST_F(OverlaysTest, WithoutMenuOrDialogTheLayerTakesNoClicks) {
    ASSERT_TRUE(h().find("overlays"));
    click("e11", 2);
    EXPECT_EQ(state().active, 2u);
}

TEST_F(OverlaysTest, LanguageChoicesAlwaysWriteTheSettingsAndCloseBothMenus) {
    click("e14");
    click("e17");
    ASSERT_TRUE(h().find("language-menu"));
    EXPECT_EQ(h().find_all("e18").size(), 3u);
    EXPECT_EQ(h().find("e18", 1)->text, "中文");
    click("e18", 0);  // English again
    EXPECT_EQ(read(settings_path()), R"({"dark":false,"locale":"en"})");
    EXPECT_FALSE(state().settings_open);
    EXPECT_FALSE(state().lang_menu_open);

    click("e14");
    click("e17");
    click("e18", 2);
    EXPECT_EQ(read(settings_path()), R"({"dark":false,"locale":"ja"})");
    click("e14");
    EXPECT_EQ(h().find("e17")->text, i18n::t(2, "toolbar.language"));
}

TEST_F(OverlaysTest, TheThemeRowNamesTheTargetAndKeepsTheSubmenuOpenForNextTime) {
    click("e14");
    EXPECT_EQ(h().find("settings-theme")->text, "Dark mode");
    click("e17");
    click("e19");
    EXPECT_TRUE(state().dark);
    EXPECT_EQ(read(settings_path()), R"({"dark":true,"locale":"en"})");
    EXPECT_FALSE(state().settings_open);
    EXPECT_TRUE(state().lang_menu_open);
    click("e14");
    EXPECT_TRUE(h().find("language-menu"));
    EXPECT_EQ(h().find("settings-theme")->text, "Light mode");
    EXPECT_TRUE(h().find("settings-about")->id.empty()) << "the about row does nothing";

    click("e20");
    EXPECT_EQ(state().route, Route::Landing);
    EXPECT_FALSE(state().settings_open);
    EXPECT_TRUE(h().find("landing"));
}

TEST_F(OverlaysTest, ADialogOverTheMenuPaintsAboveItAndOneEscapeClosesBoth) {
    click("e14");
    press("ctrl-k");
    ASSERT_TRUE(h().find("settings-menu"));
    ASSERT_TRUE(h().find("search-palette"));
    // A click where the menu and the palette's backdrop overlap reaches the backdrop.
    const ui::Bounds menu = h().bounds("settings-menu");
    change([](AppState& s) { s.overlay = Overlay{Overlay::Share{}}; });
    h().click_at({menu.left() + 20, menu.top() + 10});
    h().run_until_parked();
    EXPECT_FALSE(state().overlay);
    EXPECT_TRUE(state().settings_open);
    press("ctrl-k");
    press("escape");
    EXPECT_FALSE(state().overlay);
    EXPECT_FALSE(state().settings_open);
    EXPECT_TRUE(editor().focus_handle.is_focused(h().window()));
}

TEST_F(OverlaysTest, ShareNamesTheHandleAndPublishOnlyCloses) {
    open_share();
    ASSERT_TRUE(state().overlay);
    EXPECT_EQ(h().find("share-publish-as")->text, "Publishing as @ada");
    click("field-username");
    h().type("bob");
    EXPECT_EQ(h().find("share-publish-as")->text, "Publishing as @ada");
    change([](AppState& s) { s.account_handle.clear(); });
    h().draw(true);
    EXPECT_EQ(h().find("share-publish-as")->text, "Publishing as @—");
    const auto docs_before = state().docs;
    click("e30");
    EXPECT_FALSE(state().overlay);
    EXPECT_EQ(state().docs, docs_before);
    EXPECT_EQ(state().username_field.text, "bob");
    open_share();
    click("e29");
    EXPECT_FALSE(state().overlay);
    open_share();
    h().click_at({20, 780});
    h().run_until_parked();
    EXPECT_FALSE(state().overlay) << "the share backdrop closes";
}

TEST_F(OverlaysTest, DeletingChoosesTheNextDocumentByPosition) {
    change([](AppState& s) {
        s.docs = {Doc{"a", "A", "text A", 0, 0}, Doc{"b", "B", "text B", 0, 0},
                  Doc{"c", "C", "text C", 0, 0}};
        s.recent = {"c", "a"};
        s.active = 2;
    });
    change([](AppState& s) { s.overlay = Overlay{Overlay::ConfirmDelete{0}}; });
    EXPECT_EQ(h().find("delete-description")->text,
              "Are you sure you want to delete \"A\"? This action cannot be undone.");
    h().click_at({20, 780});  // the backdrop does not close this one
    h().run_until_parked();
    ASSERT_TRUE(state().overlay);
    click("e23");
    EXPECT_EQ(state().active, 0u);
    EXPECT_EQ(state().docs[0].title, "B");
    EXPECT_EQ(editor().text(), "text B");
    EXPECT_EQ(state().recent, (std::vector<std::string>{"c", "a"}));
    EXPECT_FALSE(state().overlay);

    change([](AppState& s) { s.overlay = Overlay{Overlay::ConfirmDelete{1}}; });
    click("e23");
    EXPECT_EQ(state().active, 0u) << "the last goes: the new last is active";
    EXPECT_EQ(editor().text(), "text B");

    change([](AppState& s) { s.overlay = Overlay{Overlay::ConfirmDelete{5}}; });
    EXPECT_EQ(h().find("delete-description")->text,
              "Are you sure you want to delete \"\"? This action cannot be undone.");
    click("e23");
    EXPECT_EQ(state().docs.size(), 1u) << "a position past the end removes nothing";
    EXPECT_FALSE(state().overlay);

    change([](AppState& s) { s.overlay = Overlay{Overlay::ConfirmDelete{0}}; });
    click("e23");
    EXPECT_TRUE(state().docs.empty());
    EXPECT_FALSE(state().active);
    EXPECT_EQ(editor().text(), "");
    EXPECT_EQ(read(docs_path()), "[]");
    EXPECT_TRUE(h().find("no-documents"));
}

TEST_F(OverlaysTest, TheLightboxFitsTheWindowClosesOnAnyClickAndReadsNoFiles) {
    const auto show = [&](std::string src) {
        with_state([&](AppState& s, ui::Context<AppState>& cx) {
            s.open_lightbox(std::move(src), "alt", cx);
        });
        h().draw(true);
        return h().bounds("lightbox-image").size;
    };
    // The embedded 84 × 84 logo: its own size in a large window, the bounds are maxima only.
    EXPECT_EQ(show("img/logo-landing-3x.png"), (ui::Size{84, 84}));
    h().resize(200, 50);  // 90 % of the height bounds it
    EXPECT_EQ(show("img/logo-landing-3x.png"), (ui::Size{45, 45}));
    h().resize(50, 200);  // 92 % of the width bounds it
    EXPECT_EQ(show("img/logo-landing-3x.png"), (ui::Size{46, 46}));
    h().resize(1280, 800);

    // A click on the image itself closes, as does one beside it.
    show("img/logo-landing-3x.png");
    click("lightbox-image");
    EXPECT_FALSE(state().overlay);
    show("img/logo-landing-3x.png");
    h().click_at({10, 10});
    h().run_until_parked();
    EXPECT_FALSE(state().overlay);

    // A picture on disk, named by its path or by a file address, is never read.
    const auto picture = home_ / "picture.png";
    write(picture, read(std::filesystem::path(QUILLORA_SOURCE_DIR) / "assets/img/logo-3x.png"));
    for (const std::string& src : {picture.string(), "file://" + picture.string(),
                                   std::string("https://example.com/logo.png")}) {
        EXPECT_EQ(show(src), (ui::Size{0, 0})) << src;
        EXPECT_TRUE(state().overlay);
    }
}

}  // namespace
}  // namespace quillora_desk::app
