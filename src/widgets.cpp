/*
 * Builds the small styled elements the screens share, plus three app helpers. kbd, label and
 * button return elements styled from the Theme passed in, with fixed sizes, and icon loads an
 * embedded SVG by name. hover_handler gives a callback that writes the pointed-at name into
 * AppState through a weak entity handle. logo_for picks a bitmap by display scale, and format_time
 * turns epoch milliseconds into local-time list text.
 */
#include "src/widgets.hpp"

#include <fmt/format.h>

#include <ctime>
#include <optional>

#include "src/app.hpp"
#include "src/env.hpp"

namespace quillora_desk::widgets {

ui::AnyElement kbd(std::string text, const Theme& theme) {
    return ui::div()
        .py(ui::Length(2.f))
        .px(ui::Length(6.f))
        .rounded(4)
        .bg(theme.hover_bg)
        .text_size(10)
        .text_color(theme.muted_foreground)
        .whitespace_nowrap()
        .child(ui::text(std::move(text)));
}

ui::AnyElement label(std::string text, const Theme& theme) {
    return ui::div()
        .font_family(std::string(UI_FONT))
        .font_weight(500)
        .text_size(14)
        .line_height(ui::Length(14.f))
        .text_color(theme.foreground)
        .whitespace_nowrap()
        .child(ui::text(std::move(text)));
}

ui::Div button(std::string text, const Theme& theme, bool primary) {
    ui::Div b = ui::div()
                    .h(ui::Length(36.f))
                    .px(ui::Length(16.f))
                    .flex()
                    .flex_row()
                    .items_center()
                    .justify_center()
                    .rounded(theme.radius - 2)
                    .font_family(std::string(UI_FONT))
                    .font_weight(500)
                    .text_size(14)
                    .whitespace_nowrap();
    // With the default radius of 10 the corners are 8. Only the secondary style draws a border of
    // 1 in theme.border.
    if (primary) {
        b.bg(theme.primary).text_color(theme.primary_text);
    } else {
        b.bg(theme.background).border(1).border_color(theme.border).text_color(theme.foreground);
    }
    b.child(ui::text(std::move(text)));
    return b;
}

ui::Svg icon(std::string_view name, float size, ui::Hsla color) {
    return ui::svg(fmt::format("icons/{}.svg", name))
        .size(ui::Length(size))
        .flex_shrink_0()
        .text_color(color);
}

}  // namespace quillora_desk::widgets

namespace quillora_desk::app {

HoverCallback hover_handler(ui::WeakEntity<AppState> state, std::string name) {
    return
        [state = std::move(state), name = std::move(name)](bool over, ui::Window&, ui::App& app) {
            // Notifies only on a real change, so a repeated enter for the same name does not call
            // cx.notify again.
            state.update(app, [&](AppState& s, ui::Context<AppState>& cx) {
                if (over) {
                    if (s.hovered == name) return;
                    s.hovered = name;
                    cx.notify();
                } else if (s.hovered == name) {
                    s.hovered.reset();
                    cx.notify();
                }
            });
        };
}

std::string logo_for(std::string_view name, float scale) {
    if (env::present("QUILLORA_LOGO_RAW")) return fmt::format("img/{}.png", name);
    // Example: scale 2.0 picks 2x, 1.25 picks 1x and 3.0 picks 3x.
    const char* density = scale >= 2.5f ? "3x" : scale >= 1.5f ? "2x" : "1x";
    return fmt::format("img/{}-{}.png", name, density);
}

namespace {

std::optional<std::tm> local_time(std::time_t seconds) {
    std::tm out{};
    // localtime_r fills the caller's `out` rather than a shared buffer. A null result means the
    // seconds could not be converted.
    if (!localtime_r(&seconds, &out)) return std::nullopt;
    return out;
}

}  // namespace

std::string format_time(std::uint64_t milliseconds) {
    static constexpr std::string_view MONTHS = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const auto then = local_time(static_cast<std::time_t>(milliseconds / 1000));
    // std::time gives -1 on failure; clamping to 0 keeps the value non-negative.
    const std::time_t now_seconds = std::max<std::time_t>(std::time(nullptr), 0);
    const auto now = local_time(now_seconds);
    if (!then) return {};
    if (now && then->tm_year == now->tm_year && then->tm_yday == now->tm_yday)
        return fmt::format("{:02}:{:02}", then->tm_hour, then->tm_min);
    // Each month takes three characters, so tm_mon 2 starts at offset 6 and gives "Mar".
    return fmt::format("{} {}", MONTHS.substr(static_cast<std::size_t>(then->tm_mon) * 3, 3),
                       then->tm_mday);
}

}  // namespace quillora_desk::app
