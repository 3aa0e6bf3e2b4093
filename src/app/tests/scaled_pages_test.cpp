// The pages on a screen of the test's density (the program runs these cases again with
// QT_SCALE_FACTOR at 1.5 and 2): they draw at the window's device pixels, each frame painted in
// part while the user types, hovers, scrolls and drags equals the same frame painted whole, and
// the pointer finds what it is over, in points.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#include "src/app/display_helpers.hpp"
#include "src/app/tests/page_test_support.hpp"

namespace quillora_desk::app {
namespace {

// The first lines of the large fixture: headings, lists, code, inline and display formulas.
std::string notebook(std::size_t lines) {
    std::ifstream in(std::string(QUILLORA_SOURCE_DIR) + "/fixtures/large.md");
    std::string text, line;
    for (std::size_t i = 0; i < lines && std::getline(in, line); ++i) text += line + "\n";
    return text;
}

class ScaledPages : public testing::PageTest {
  protected:
    float ratio() { return h().window().scale_factor(); }

    // The frame has the window's device pixels and more on it than a background.
    void expect_drawn(const char* what) {
        const ui::testing::Frame f = h().render();
        const ui::Size viewport = h().window().viewport_size();
        EXPECT_EQ(f.width(), static_cast<int>(std::ceil(viewport.width * ratio()))) << what;
        EXPECT_EQ(f.height(), static_cast<int>(std::ceil(viewport.height * ratio()))) << what;
        std::set<std::uint32_t> colours;
        for (int y = 0; y < f.height(); y += 7)
            for (int x = 0; x < f.width(); x += 7) colours.insert(f.pixel(x, y));
        EXPECT_GT(colours.size(), 8u) << what;
    }

    void open_on(Route route) {
        open(true);
        with_state([&](AppState& s, ui::Context<AppState>& cx) {
            s.route = route;
            if (route == Route::Auth) h().window().focus(s.auth.email.focus);
            cx.notify();
        });
    }
};

TEST_F(ScaledPages, TheEditorPagePaintsInPartWhatItWouldPaintWhole) {
    open(true);
    load(notebook(400), 0, 0);
    expect_drawn("editor page");
    const int checked = h().partial_frames_checked();

    h().type("Typed $\\frac{a}{b}$ here ");
    EXPECT_TRUE(editor().text().starts_with("Typed $"));
    h().hover("e11", 2);
    EXPECT_EQ(shared().hovered, "doc-2");
    h().hover("e10");
    const ui::Bounds editor_pane = h().bounds("editor-pane");
    const ui::Bounds preview_pane = h().bounds("preview-pane");
    for (int i = 0; i < 3; ++i) {
        h().scroll(editor_pane.center(), ui::ScrollDelta::pixels({0, -120}));
        h().scroll(preview_pane.center(), ui::ScrollDelta::pixels({0, -90}));
    }
    EXPECT_GT(editor().scroll_y, 0);
    // A drag across the editor selects, from where it starts to where it ends, in points.
    const ui::Point from{editor_pane.left() + 80, editor_pane.top() + 120};
    h().mouse_down(from);
    h().mouse_move({from.x + 200, from.y + 60});
    h().mouse_up({from.x + 200, from.y + 60});
    EXPECT_LT(editor().selection_start(), editor().selection_end());
    EXPECT_GT(h().partial_frames_checked(), checked + 5) << "frames painted in part";

    // The search box is where it is drawn, in points.
    h().click("e10");
    ASSERT_TRUE(state().overlays.dialog);
    EXPECT_TRUE(state().overlays.dialog->is<Overlay::Search>());
    expect_drawn("search palette");
    h().key("escape");
    h().resize(1000, 700);
    expect_drawn("resized");
}

TEST_F(ScaledPages, TheSignInScreenDrawsAndTakesTypingAndHovers) {
    open_on(Route::Auth);
    expect_drawn("sign-in screen");
    const int checked = h().partial_frames_checked();
    h().type("ada@example.org");
    EXPECT_TRUE(state().auth.email.text.ends_with("ada@example.org"));
    h().hover("auth-google");
    h().hover("auth-submit");
    EXPECT_GT(h().partial_frames_checked(), checked);
    h().click("auth-submit");
    EXPECT_TRUE(state().auth.code_step);
    expect_drawn("code step");
}

TEST_F(ScaledPages, TheLandingPageDrawsTheLogoOfItsDensity) {
    open_on(Route::Landing);
    expect_drawn("landing page");
    const auto logo = h().find("landing-logo");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->source, logo_for("logo-landing", ratio()));
    const char* density = ratio() >= 2.5f ? "-3x" : ratio() >= 1.5f ? "-2x" : "-1x";
    EXPECT_NE(logo->source.find(density), std::string::npos) << logo->source;
    const int checked = h().partial_frames_checked();
    h().hover("e3");
    h().hover("e4");
    EXPECT_GT(h().partial_frames_checked(), checked);
}

}  // namespace
}  // namespace quillora_desk::app
