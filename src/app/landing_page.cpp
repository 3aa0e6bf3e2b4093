/*
 * Draws the landing page purely from the view's shared state: a top bar, a centred headline block,
 * and a painted glow behind both. While shared.language_menu_open is set, the language list is
 * drawn over everything. The glow's shapes come from landing_glow, and landing_glow_composited
 * turns them into opaque layers painted largest first, so each smaller layer covers the middle of
 * the one before. Clicks call back into AppState to toggle the language menu, choose a locale or
 * go to Route::Auth. Hover is tracked by name in shared.hovered.
 */
#include "src/app/landing_page.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "src/app/app_state.hpp"
#include "src/app/display_helpers.hpp"
#include "src/app/language_rows.hpp"
#include "src/app/view_context.hpp"
#include "src/base/text.hpp"
#include "src/theme/theme.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {

namespace {

// Each glow shape grows by 1/140 of the largest one.
constexpr int GLOW_STEPS = 140;
// Room on the top bar's left for the window's title-bar buttons, where they are inside the
// window; the bar's own margin elsewhere.
constexpr float LEFT_FOR_WINDOW_BUTTONS = 84;
constexpr float TOP_BAR_MARGIN = 24;

// A zero-chroma grey used for secondary text and for the language icon while it is not hovered.
ui::Hsla quiet_text() {
    return theme::oklch(0.708f, 0, 0, 1);
}

}  // namespace

// Example: a 1000-wide window gives 140, 300 gives 42 (raised to 64), and 2000 gives 280 (cut to
// 192).
float landing_headline_size(float window_width) {
    return std::clamp(0.14f * window_width, 64.f, 192.f);
}

std::vector<ui::Quad> landing_glow(ui::Bounds bounds) {
    const ui::Point centre{bounds.origin.x + bounds.size.width / 2,
                           bounds.origin.y + bounds.size.height / 2};
    // Every shape uses this grey at alpha 0.005. One layer alone is too faint to see; only the
    // overlaps build it up.
    const ui::Hsla grey{0, 0, 0.333f, 0.005f};
    std::vector<ui::Quad> quads;
    quads.reserve(GLOW_STEPS);
    // Shape i spans i/140 of the largest one, whose half-extents are 0.4 of the width and 0.3 of
    // the height. In a 1000×800 box the last shape is 800×480 about the centre, and the first is
    // about 5.7×3.4.
    for (int i = 1; i <= GLOW_STEPS; ++i) {
        const float step = static_cast<float>(i) / GLOW_STEPS;
        const float rx = 0.4f * bounds.size.width * step;
        const float ry = 0.3f * bounds.size.height * step;
        // The corner radius equals the half-width rx, so each shape is rounded as far as its width
        // allows.
        quads.push_back(ui::Quad{{{centre.x - rx, centre.y - ry}, {2 * rx, 2 * ry}},
                                 ui::Corners::all(rx),
                                 grey,
                                 {},
                                 {}});
    }
    return quads;
}

float landing_headline_line_height(float size, std::uint8_t locale) {
    return (locale == 0 ? 0.85f : 1.1f) * size;
}

std::vector<ui::Quad> landing_glow_composited(ui::Bounds bounds, ui::Hsla background) {
    std::vector<ui::Quad> quads = landing_glow(bounds);
    const ui::Rgba under = background.to_rgba();
    // The grey is read from the first shape with its alpha forced to 1, and that shape's alpha is
    // taken separately as the per-layer opacity. Every shape shares both values.
    const ui::Rgba grey = quads.front().background.alpha(1).to_rgba();
    const float layer_alpha = quads.front().background.a;
    std::vector<ui::Quad> out;
    out.reserve(quads.size());
    // The ring of the k-th largest shape lies under k layers.
    for (std::size_t k = 1; k <= quads.size(); ++k) {
        // Stacking k layers of alpha 0.005 leaves 0.995^k of the background showing. So k = 1
        // gives a = 0.005, and the centre, under all 140 layers, gets about 0.50.
        const float a = 1 - std::pow(1 - layer_alpha, static_cast<float>(k));
        const auto mix = [a](float from, float to) { return from + (to - from) * a; };
        // Index size − k walks the shapes from largest to smallest, so the output is in painting
        // order and each opaque shape hides the middle of the one before.
        ui::Quad quad = quads[quads.size() - k];
        // The mix is done per RGBA channel and the result is fully opaque, so the frame buffer is
        // left no blending to do.
        quad.background = ui::Hsla::from_rgba(
            {mix(under.r, grey.r), mix(under.g, grey.g), mix(under.b, grey.b), 1});
        out.push_back(quad);
    }
    return out;
}

namespace {

// The icon takes the page's colour while hovered: the button turns to the text colour.
ui::AnyElement language_button(const ViewContext& view) {
    const theme::Theme& theme = view.theme;
    // The button counts as hovered while shared.hovered holds the same name its on_hover handler
    // is given.
    const bool hovered = view.shared.hovered == "landing-lang";
    ui::Div button =
        ui::div()
            .id("e3")
            .size(ui::Length(28.f))
            .flex()
            .items_center()
            .justify_center()
            .rounded(theme.radius - 4)
            .cursor_pointer()
            .on_hover(hover_handler(view.cx.weak_entity(), "landing-lang"))
            .on_click(view.cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window&,
                                          ui::Context<AppState>& c) { s.toggle_language_menu(c); }))
            .child(widgets::icon("languages", 16, hovered ? theme.background : quiet_text()));
    // When hovered, the button takes the foreground colour while its icon takes the background
    // colour, swapping the two.
    if (hovered) button.bg(theme.foreground);
    return button;
}

std::string upper(const ViewContext& view, std::string_view key) {
    return text::to_upper(view.t(key));
}

// The logo and the name, on the top bar's left.
ui::AnyElement brand(const ViewContext& view) {
    return ui::div()
        .flex()
        .flex_row()
        .items_center()
        .gap(10)
        .child(ui::img(logo_for("logo-landing", view.window.scale_factor()))
                   .name("landing-logo")
                   .size(ui::Length(28.f))
                   .flex_shrink_0())
        .child(ui::div()
                   .name("landing-brand")
                   .text_size(14)
                   .font_weight(500)
                   .text_color(view.theme.foreground)
                   .child(ui::text(text::to_upper("Quillora"))));
}

// The language button, the about entry and the way in, on the top bar's right.
ui::AnyElement navigation(const ViewContext& view) {
    const theme::Theme& theme = view.theme;
    return ui::div()
        .flex()
        .flex_row()
        .items_center()
        .gap(20)
        .text_size(11)
        .font_weight(500)
        .whitespace_nowrap()
        .child(language_button(view))
        .child(ui::div()
                   .name("landing-about")
                   .text_color(quiet_text())
                   .child(ui::text(upper(view, "landing.nav.about"))))
        .child(ui::div()
                   .id("e4")
                   .px(ui::Length(12.f))
                   .py(ui::Length(6.f))
                   .rounded(theme.radius - 4)
                   .border(1)
                   .border_color(theme.border)
                   .text_color(theme.foreground)
                   .cursor_pointer()
                   .on_click(
                       view.cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window&,
                                           ui::Context<AppState>& c) { s.go_to(Route::Auth, c); }))
                   .child(ui::text(upper(view, "landing.getStarted"))));
}

ui::AnyElement top_bar(const ViewContext& view) {
    // The left padding makes room for the window's buttons only when window_buttons_inside reports
    // them inside the title bar and shared.shots is not set.
    const bool room_for_buttons =
        !view.shared.shots && window_buttons_inside(view.window.titlebar());
    return ui::div()
        .name("landing-top")
        .flex()
        .flex_row()
        .items_center()
        .justify_between()
        .pt(ui::Length(16.f))
        .pr(ui::Length(TOP_BAR_MARGIN))
        .pl(ui::Length(room_for_buttons ? LEFT_FOR_WINDOW_BUTTONS : TOP_BAR_MARGIN))
        .child(brand(view))
        .child(navigation(view));
}

// The two-line headline, the tagline and the call to action.
ui::AnyElement hero(const ViewContext& view) {
    // The size follows the viewport's width, so the headline rescales on every resize.
    const float headline = landing_headline_size(view.shared.viewport.width);
    return ui::div()
        .flex_1()
        .flex()
        .flex_col()
        .items_center()
        .justify_center()
        .gap(24)
        .px(ui::Length(24.f))
        .child(
            ui::div()
                .name("landing-headline")
                .flex()
                .flex_col()
                .items_center()
                .font_family("Bebas Neue")
                .text_size(headline)
                .line_height(ui::Length(landing_headline_line_height(headline, view.shared.locale)))
                .text_color(view.theme.foreground)
                .whitespace_nowrap()
                .child(ui::text(upper(view, "landing.hero.line1")))
                .child(ui::text(upper(view, "landing.hero.line2"))))
        .child(ui::div()
                   .name("landing-tagline")
                   .text_size(11)
                   .font_weight(500)
                   .text_color(theme::oklch(0.556f, 0, 0, 1))
                   .text_center()
                   .child(ui::text(upper(view, "landing.tagline"))))
        .child(ui::div()
                   .name("landing-cta")
                   .text_size(11)
                   .font_weight(500)
                   .text_color(quiet_text())
                   .child(ui::text(upper(view, "landing.cta"))));
}

ui::AnyElement glow(ui::Hsla page) {
    // The first callback does nothing. The second recomputes the composited shapes from the bounds
    // on each paint, so the glow follows the page's size.
    return ui::canvas([](ui::Bounds, ui::Window&, ui::App&) {},
                      [page](ui::Bounds bounds, ui::Window& w, ui::App&) {
                          for (const ui::Quad& q : landing_glow_composited(bounds, page))
                              w.paint_quad(q);
                      })
        .name("landing-glow")
        .absolute()
        .inset_0();
}

// Hover and the keyboard's highlight give a row the same hover_bg, so mouse and keys look alike.
ui::Div language_row(const theme::Theme& theme, bool highlighted) {
    ui::Div row = ui::div()
                      .flex()
                      .flex_row()
                      .items_center()
                      .justify_between()
                      .py(ui::Length(6.f))
                      .px(ui::Length(8.f))
                      .rounded(theme.radius - 4)
                      .cursor_pointer()
                      .hover([bg = theme.hover_bg](ui::StyleRef s) { s.bg(bg); });
    if (highlighted) row.bg(theme.hover_bg);
    return row;
}

// The languages under the language button.
ui::Div language_menu(const ViewContext& view, std::optional<MenuEntry> highlighted) {
    const theme::Theme& theme = view.theme;
    // Only a Language entry's index is a language index, so any other highlighted kind gives no
    // row the highlight.
    const bool on_language = highlighted && highlighted->kind == MenuEntry::Kind::Language;
    return add_language_rows(ui::div()
                                 .name("landing-lang-menu")
                                 .absolute()
                                 .top(ui::Length(52.f))
                                 .right(ui::Length(24.f))
                                 .w(ui::Length(140.f))
                                 .p(ui::Length(4.f))
                                 .flex()
                                 .flex_col()
                                 .gap(2)
                                 .rounded(theme.radius - 2)
                                 .border(1)
                                 .border_color(theme.border)
                                 .bg(theme.popup_bg)
                                 .text_size(14)
                                 .text_color(theme.popup_text),
                             "e5", &language_row,
                             on_language ? std::optional(highlighted->index) : std::nullopt, view);
}

}  // namespace

ui::AnyElement render_landing(const ViewContext& view, std::optional<MenuEntry> highlighted) {
    // The glow and the content are both absolute layers filling the page. The glow is added first,
    // so the content paints over it.
    ui::Div page = ui::div()
                       .name("landing")
                       .size_full()
                       .relative()
                       .overflow_hidden()
                       .bg(view.theme.background)
                       .font_family(std::string(widgets::UI_FONT))
                       .child(glow(view.theme.background))
                       .child(ui::div()
                                  .absolute()
                                  .inset_0()
                                  .flex()
                                  .flex_col()
                                  .child(top_bar(view))
                                  .child(hero(view)));
    // The menu is added last so it lies over the top bar, and holding_menu_keys routes its key
    // presses to AppState::on_menu_key.
    if (view.shared.language_menu_open) {
        page.child(holding_menu_keys(language_menu(view, highlighted), view));
    }
    return page;
}

}  // namespace quillora_desk::app
