// The landing page: a top bar with the brand, the language menu and the way in, a large
// two-line headline, the tagline and the call to action over a soft grey glow.
#include "src/app/landing_page.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "src/app/app_state.hpp"
#include "src/app/display_helpers.hpp"
#include "src/base/text.hpp"
#include "src/i18n/i18n.hpp"
#include "src/theme/theme.hpp"
#include "src/widgets/widgets.hpp"

namespace quillora_desk::app {

namespace {

constexpr int GLOW_STEPS = 140;
// Room on the top bar's left for the window's title-bar buttons, where they are inside the
// window; the bar's own margin elsewhere.
constexpr float LEFT_FOR_WINDOW_BUTTONS = 84;
constexpr float TOP_BAR_MARGIN = 24;

ui::Hsla quiet_text() {
    return theme::oklch(0.708f, 0, 0, 1);
}

}  // namespace

float landing_headline_size(float window_width) {
    return std::clamp(0.14f * window_width, 64.f, 192.f);
}

std::vector<ui::Quad> landing_glow(ui::Bounds bounds) {
    const ui::Point centre{bounds.origin.x + bounds.size.width / 2,
                           bounds.origin.y + bounds.size.height / 2};
    const ui::Hsla grey{0, 0, 0.333f, 0.005f};
    std::vector<ui::Quad> quads;
    quads.reserve(GLOW_STEPS);
    for (int i = 1; i <= GLOW_STEPS; ++i) {
        const float step = static_cast<float>(i) / GLOW_STEPS;
        const float rx = 0.4f * bounds.size.width * step;
        const float ry = 0.3f * bounds.size.height * step;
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
    const ui::Rgba grey = quads.front().background.alpha(1).to_rgba();
    const float layer_alpha = quads.front().background.a;
    std::vector<ui::Quad> out;
    out.reserve(quads.size());
    // The ring of the k-th largest shape lies under k layers.
    for (std::size_t k = 1; k <= quads.size(); ++k) {
        const float a = 1 - std::pow(1 - layer_alpha, static_cast<float>(k));
        const auto mix = [a](float from, float to) { return from + (to - from) * a; };
        ui::Quad quad = quads[quads.size() - k];
        quad.background = ui::Hsla::from_rgba(
            {mix(under.r, grey.r), mix(under.g, grey.g), mix(under.b, grey.b), 1});
        out.push_back(quad);
    }
    return out;
}

ui::AnyElement AppState::render_landing(ui::Window& window, ui::Context<AppState>& cx) const {
    const theme::Theme theme = theme::Theme::for_dark(shared.dark);
    const auto upper = [&](std::string_view key) {
        return text::to_upper(i18n::t(shared.locale, key));
    };
    const float headline = landing_headline_size(shared.viewport.width);
    const bool lang_hovered = shared.hovered == "landing-lang";
    const bool room_for_buttons = !shared.shots && window_buttons_inside(window.titlebar());

    ui::Div language_button =
        ui::div()
            .id("e3")
            .size(ui::Length(28.f))
            .flex()
            .items_center()
            .justify_center()
            .rounded(theme.radius - 4)
            .cursor_pointer()
            .on_hover(hover_handler(cx.weak_entity(), "landing-lang"))
            .on_click(cx.listener([](AppState& s, const ui::ClickEvent&, ui::Window&,
                                     ui::Context<AppState>& c) { s.toggle_lang_menu(c); }))
            .child(widgets::icon("languages", 16, lang_hovered ? theme.background : quiet_text()));
    // The icon takes the page's colour while hovered: the button turns to the text colour.
    if (lang_hovered) language_button.bg(theme.foreground);

    ui::Div top_bar =
        ui::div()
            .name("landing-top")
            .flex()
            .flex_row()
            .items_center()
            .justify_between()
            .pt(ui::Length(16.f))
            .pr(ui::Length(TOP_BAR_MARGIN))
            .pl(ui::Length(room_for_buttons ? LEFT_FOR_WINDOW_BUTTONS : TOP_BAR_MARGIN))
            .child(ui::div()
                       .flex()
                       .flex_row()
                       .items_center()
                       .gap(10)
                       .child(ui::img(logo_for("logo-landing", window.scale_factor()))
                                  .name("landing-logo")
                                  .size(ui::Length(28.f))
                                  .flex_shrink_0())
                       .child(ui::div()
                                  .name("landing-brand")
                                  .text_size(14)
                                  .font_weight(500)
                                  .text_color(theme.foreground)
                                  .child(ui::text(text::to_upper("Quillora")))))
            .child(ui::div()
                       .flex()
                       .flex_row()
                       .items_center()
                       .gap(20)
                       .text_size(11)
                       .font_weight(500)
                       .whitespace_nowrap()
                       .child(std::move(language_button))
                       .child(ui::div()
                                  .name("landing-about")
                                  .text_color(quiet_text())
                                  .child(ui::text(upper("landing.nav.about"))))
                       .child(ui::div()
                                  .id("e4")
                                  .px(ui::Length(12.f))
                                  .py(ui::Length(6.f))
                                  .rounded(theme.radius - 4)
                                  .border(1)
                                  .border_color(theme.border)
                                  .text_color(theme.foreground)
                                  .cursor_pointer()
                                  .on_click(cx.listener(
                                      [](AppState& s, const ui::ClickEvent&, ui::Window&,
                                         ui::Context<AppState>& c) { s.get_started(c); }))
                                  .child(ui::text(upper("landing.getStarted")))));

    ui::Div hero =
        ui::div()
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
                    .line_height(ui::Length(landing_headline_line_height(headline, shared.locale)))
                    .text_color(theme.foreground)
                    .whitespace_nowrap()
                    .child(ui::text(upper("landing.hero.line1")))
                    .child(ui::text(upper("landing.hero.line2"))))
            .child(ui::div()
                       .name("landing-tagline")
                       .text_size(11)
                       .font_weight(500)
                       .text_color(theme::oklch(0.556f, 0, 0, 1))
                       .text_center()
                       .child(ui::text(upper("landing.tagline"))))
            .child(ui::div()
                       .name("landing-cta")
                       .text_size(11)
                       .font_weight(500)
                       .text_color(quiet_text())
                       .child(ui::text(upper("landing.cta"))));

    ui::Div page =
        ui::div()
            .name("landing")
            .size_full()
            .relative()
            .overflow_hidden()
            .bg(theme.background)
            .font_family(std::string(widgets::UI_FONT))
            .child(
                ui::canvas([](ui::Bounds, ui::Window&, ui::App&) {},
                           [page = theme.background](ui::Bounds bounds, ui::Window& w, ui::App&) {
                               for (const ui::Quad& q : landing_glow_composited(bounds, page))
                                   w.paint_quad(q);
                           })
                    .name("landing-glow")
                    .absolute()
                    .inset_0())
            .child(ui::div()
                       .absolute()
                       .inset_0()
                       .flex()
                       .flex_col()
                       .child(std::move(top_bar))
                       .child(std::move(hero)));
    if (shared.language_menu_open) {
        ui::Div menu = ui::div()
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
                           .text_color(theme.popup_text);
        for (std::uint8_t i = 0; i < i18n::LANGUAGE_NAMES.size(); ++i) {
            ui::Div row =
                ui::div()
                    .id("e5")
                    .flex()
                    .flex_row()
                    .items_center()
                    .justify_between()
                    .py(ui::Length(6.f))
                    .px(ui::Length(8.f))
                    .rounded(theme.radius - 4)
                    .cursor_pointer()
                    .hover([bg = theme.hover_bg](ui::StyleRef s) { s.bg(bg); })
                    .on_click(cx.listener([i](AppState& s, const ui::ClickEvent&, ui::Window&,
                                              ui::Context<AppState>& c) { s.set_locale(i, c); }))
                    .child(ui::text(std::string(i18n::LANGUAGE_NAMES[i])));
            if (i == shared.locale) row.child(widgets::icon("check", 16, theme.popup_text));
            menu.child(std::move(row));
        }
        page.child(std::move(menu));
    }
    return page;
}

void AppState::toggle_lang_menu(ui::Context<AppState>& cx) {
    shared.language_menu_open = !shared.language_menu_open;
    cx.notify();
}

void AppState::get_started(ui::Context<AppState>& cx) {
    route = Route::Auth;
    cx.notify();
}

}  // namespace quillora_desk::app
