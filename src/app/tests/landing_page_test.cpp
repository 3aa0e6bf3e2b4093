// The landing page: its measures, upper-cased texts, language menu and way in, and that keys
// typed there reach no document.
#include "src/app/landing_page.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "src/app/display_helpers.hpp"
#include "src/app/tests/page_test_support.hpp"
#include "src/base/text.hpp"

namespace quillora_desk::app {
namespace {

// The size is 0.14 of the width clamped to 64..192: 1280 gives 179.2, while 457 gives 63.98 and
// 1372 gives 192.08, each just past an edge of the clamp.
TEST(LandingMeasures, HeadlineSizeFollowsTheWidthWithinItsClamp) {
    const std::pair<float, float> cases[] = {
        {400, 64}, {457, 64}, {1280, 179.2f}, {1372, 192}, {2000, 192}};
    for (const auto& [width, size] : cases) EXPECT_FLOAT_EQ(landing_headline_size(width), size);
}

// For bounds at (10, 20) of 1000 × 600, the largest shape is 800 × 360 (80 % and 60 %) centred at
// (510, 320) with a radius of 400, half its width; the smallest is a 140th of its width, 5.71.
TEST(LandingMeasures, TheGlowIs140RoundedShapesFromTheSmallest) {
    const ui::Bounds bounds{{10, 20}, {1000, 600}};
    const std::vector<ui::Quad> glow = landing_glow(bounds);
    ASSERT_EQ(glow.size(), 140u);
    EXPECT_FLOAT_EQ(glow.front().bounds.size.width, 2 * 0.4f * 1000 / 140);
    const ui::Quad& largest = glow.back();
    EXPECT_NEAR(largest.bounds.left(), 110, 1e-3);
    EXPECT_NEAR(largest.bounds.top(), 140, 1e-3);
    EXPECT_NEAR(largest.bounds.size.width, 800, 1e-3);
    EXPECT_NEAR(largest.bounds.size.height, 360, 1e-3);
    EXPECT_NEAR(largest.corner_radii.top_left, 400, 1e-3);
    for (std::size_t i = 1; i < glow.size(); ++i) {
        EXPECT_GT(glow[i].bounds.size.width, glow[i - 1].bounds.size.width);
        EXPECT_NEAR(glow[i].bounds.center().x, 510, 1e-3);
        EXPECT_NEAR(glow[i].bounds.center().y, 320, 1e-3);
    }
    // Every layer is a grey almost entirely transparent, at alpha 0.005.
    EXPECT_EQ(largest.background, (ui::Hsla{0, 0, 0.333f, 0.005f}));
}

TEST(LandingMeasures, TheGlowIsPaintedAsTheSumOfItsLayers) {
    const ui::Bounds bounds{{0, 0}, {1000, 600}};
    const std::vector<ui::Quad> shapes = landing_glow(bounds);
    for (const ui::Hsla page : {ui::Hsla{0, 0, 1, 1}, ui::Hsla{0, 0, 0.04f, 1}}) {
        const std::vector<ui::Quad> painted = landing_glow_composited(bounds, page);
        ASSERT_EQ(painted.size(), 140u);
        // The composited list runs in the reverse order, so the smaller shapes are painted over
        // the larger ones.
        EXPECT_EQ(painted.front().bounds, shapes.back().bounds) << "largest first";
        EXPECT_EQ(painted.back().bounds, shapes.front().bounds);
        // The outermost ring lies under one layer, the centre under all 140: about half way
        // from the page to the grey, on the light page and on the dark one alike.
        const auto grey_share = [&](const ui::Quad& q) {
            return (q.background.to_rgba().r - page.to_rgba().r) /
                   (ui::Hsla{0, 0, 0.333f, 1}.to_rgba().r - page.to_rgba().r);
        };
        EXPECT_NEAR(grey_share(painted.front()), 0.005f, 0.004f);
        EXPECT_NEAR(grey_share(painted.back()), 1 - std::pow(0.995f, 140.f), 0.01f);
        // The painted colours are opaque, already mixed with the page.
        EXPECT_EQ(painted.back().background.a, 1);
    }
}

// Each test opens the app and then switches the route to the landing page.
class LandingPageTest : public testing::PageTest {
  protected:
    void SetUp() override {
        PageTest::SetUp();
        open(true);
        with_state([](AppState& s, ui::Context<AppState>& cx) {
            s.route = Route::Landing;
            cx.notify();
        });
    }
    void click(std::string_view id, std::size_t nth = 0) {
        h().click(id, nth);
        h().run_until_parked();
    }
};

TEST_F(LandingPageTest, TextsAreUpperCasedAndTheHeadlineScalesWithTheWindow) {
    EXPECT_EQ(h().find("landing-brand")->text, "QUILLORA");
    EXPECT_EQ(h().find("landing-about")->text, "ABOUT");
    // "e4" is the get-started button's element id.
    EXPECT_EQ(h().find("e4")->text, "GET STARTED");
    EXPECT_EQ(h().find("landing-headline")->text, "WRITE.NOTHING ELSE.");
    EXPECT_EQ(h().find("landing-cta")->text, "START WRITING FREE");
    // The default window width gives 0.14 × 1280 = 179.2; the headline takes two lines of 0.85 ×
    // that size.
    EXPECT_FLOAT_EQ(h().find("landing-headline")->text_style.font_size, 179.2f);
    EXPECT_EQ(h().find("landing-headline")->text_style.font_family, "Bebas Neue");
    EXPECT_FLOAT_EQ(h().bounds("landing-headline").size.height, 2 * 0.85f * 179.2f);
    EXPECT_FLOAT_EQ(landing_headline_line_height(100, 0), 85);
    // A second argument of 1 gives lines of 1.1 em instead of 0.85.
    EXPECT_FLOAT_EQ(landing_headline_line_height(100, 1), 110) << "ideographs fill the em";
    // At a width of 400, 0.14 × 400 = 56 is raised to the clamp's 64.
    h().resize(400, 600);
    h().draw(true);
    EXPECT_FLOAT_EQ(h().find("landing-headline")->text_style.font_size, 64);

    // In locale 1 the about link is translated while the brand keeps its Latin letters.
    with_state([](AppState& s, ui::Context<AppState>& cx) { s.set_locale(1, cx); });
    h().draw(true);
    EXPECT_EQ(h().find("landing-about")->text, "关于");
    EXPECT_EQ(h().find("landing-brand")->text, "QUILLORA");
    EXPECT_EQ(h().find("landing-tagline")->text, text::to_upper(i18n::t(1, "landing.tagline")));
}

TEST_F(LandingPageTest, TheLanguageMenuChoosesAndGetStartedSignsIn) {
    EXPECT_FALSE(h().find("landing-lang-menu"));
    // "e3" opens the language menu; its three "e5" rows end with the Japanese name.
    click("e3");
    ASSERT_EQ(h().find_all("e5").size(), 3u);
    EXPECT_EQ(h().find("e5", 2)->text, "日本語");
    click("e5", 0);  // the language already in use still writes and closes
    // The settings file is written with exactly these keys.
    EXPECT_EQ(read(data_dir() / "settings.json"), R"({"dark":false,"locale":"en"})");
    EXPECT_FALSE(h().find("landing-lang-menu"));
    // The about link leaves the route as it is; only get-started moves on to sign-in.
    click("landing-about");
    EXPECT_EQ(state().route, Route::Landing);
    click("e4");
    EXPECT_EQ(state().route, Route::Auth);
    EXPECT_TRUE(h().find("auth"));
}

TEST_F(LandingPageTest, TheLanguageMenuHoldsTheKeyboard) {
    click("e3");
    const auto press = [&](std::string_view key) {
        h().key(key);
        h().run_until_parked();
    };
    // Down from no highlight picks row 0; three more Downs go 1, 2 and round to 0; Up from 0 wraps
    // to 2; then Down gives 0 and Enter chooses locale 0.
    press("down");
    EXPECT_EQ(state().highlighted_menu_entry(), (MenuEntry{MenuEntry::Kind::Language, 0}));
    for (int i = 0; i < 3; ++i) press("down");
    EXPECT_EQ(state().highlighted_menu_entry(), (MenuEntry{MenuEntry::Kind::Language, 0}))
        << "round the end";
    press("up");
    EXPECT_EQ(state().highlighted_menu_entry(), (MenuEntry{MenuEntry::Kind::Language, 2}));
    press("down");
    press("enter");
    EXPECT_EQ(state().shared.locale, 0);
    EXPECT_FALSE(h().find("landing-lang-menu"));
    click("e3");
    // Escape closes the menu without leaving the page.
    press("escape");
    EXPECT_FALSE(h().find("landing-lang-menu"));
    EXPECT_EQ(state().route, Route::Landing);
}

TEST_F(LandingPageTest, KeysTypedHereReachNoDocument) {
    // Start-up focuses the editor, which this page does not draw.
    const std::string first = workspace().docs[0].content;
    // Focusing the editor's handle, which this page does not draw, leaves the window with no
    // focus.
    h().window().focus(editor().focus_handle);
    h().run_until_parked();
    EXPECT_FALSE(h().window().focused()) << "only what is drawn holds the focus";
    // Typed text, Backspace and a composed commit are all tried; none reaches the editor or
    // document 0, and no document file is written.
    h().type("lost");
    h().key("backspace");
    h().commit("composed");
    h().run_until_parked();
    EXPECT_EQ(editor().text(), first);
    EXPECT_EQ(workspace().docs[0].content, first);
    EXPECT_FALSE(std::filesystem::exists(docs_path()));
}

// As in the sidebar's header: on Linux the window manager draws the window's buttons outside the
// window, and the top bar keeps no room for them.
TEST_F(LandingPageTest, TheTopBarLeavesRoomOnlyForButtonsInsideTheWindow) {
    // The logo starts at 84 when the window's buttons sit inside the title bar, and at 24
    // otherwise.
    const float normal = h().bounds("landing-logo").left();
    EXPECT_FLOAT_EQ(normal, window_buttons_inside(h().window().titlebar()) ? 84 : 24);
    if (host_platform() == Platform::Linux) {
        EXPECT_FLOAT_EQ(normal, 24);
    }
    with_state([](AppState& s, ui::Context<AppState>& cx) {
        // With shots set, the logo sits at 24 whatever the title bar is like.
        s.shared.shots = true;
        cx.notify();
    });
    h().draw(true);
    EXPECT_FLOAT_EQ(h().bounds("landing-logo").left(), 24);
}

TEST_F(LandingPageTest, EveryLanguageIsPaintedInPartAsItWouldBePaintedWhole) {
    // The headline's ideographs are filled from outlines of the face that the tagline also uses
    // at a small size; the harness compares every frame painted in part with it painted whole.
    for (const std::size_t language : {1u, 2u, 0u}) {
        click("e3");
        click("e5", language);
        EXPECT_EQ(state().shared.locale, language);
    }
    h().expect_partial_frames_whole();
}

}  // namespace
}  // namespace quillora_desk::app
