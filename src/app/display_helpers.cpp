/*
 * Small display helpers. A hover callback keeps SharedState::hovered naming the element under the
 * pointer, a logo path is picked by display scale, the document list gets its short time text, and
 * one test tells whether the window's buttons sit inside it.
 */
#include "src/app/display_helpers.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <ctime>
#include <optional>

#include "src/app/app_state.hpp"
#include "src/base/env.hpp"

namespace quillora_desk::app {

HoverCallback hover_handler(ui::WeakEntity<AppState> state, std::string name) {
    return
        [state = std::move(state), name = std::move(name)](bool over, ui::Window&, ui::App& app) {
            state.update(app, [&](AppState& s, ui::Context<AppState>& cx) {
                if (over) {
                    // A redraw happens only when the name changes, so repeated enter reports for
                    // the same element cost no frame.
                    if (s.shared.hovered == name) return;
                    s.shared.hovered = name;
                    cx.notify();
                } else if (s.shared.hovered == name) {
                    s.shared.hovered.reset();
                    cx.notify();
                }
            });
        };
}

std::string logo_for(std::string_view name, float scale) {
    if (env::present("QUILLORA_LOGO_RAW")) return fmt::format("img/{}.png", name);
    // A scale of 1.25 gives 1x, 2.0 gives 2x and 3.0 gives 3x.
    const char* density = scale >= 2.5f ? "3x" : scale >= 1.5f ? "2x" : "1x";
    return fmt::format("img/{}-{}.png", name, density);
}

namespace {

std::optional<std::tm> local_time(std::time_t seconds) {
    std::tm out{};
    if (!localtime_r(&seconds, &out)) return std::nullopt;
    return out;
}

}  // namespace

std::string format_time(std::uint64_t milliseconds) {
    static constexpr std::string_view MONTHS = "JanFebMarAprMayJunJulAugSepOctNovDec";
    // The milliseconds are truncated to whole seconds before conversion.
    const auto then = local_time(static_cast<std::time_t>(milliseconds / 1000));
    const std::time_t now_seconds = std::max<std::time_t>(std::time(nullptr), 0);
    const auto now = local_time(now_seconds);
    if (!then) return {};
    // If the current time cannot be converted, the same-day test fails and the month and day are
    // shown. Otherwise a time of 9:05 today reads "09:05".
    if (now && then->tm_year == now->tm_year && then->tm_yday == now->tm_yday)
        return fmt::format("{:02}:{:02}", then->tm_hour, then->tm_min);
    // Each month takes three letters: tm_mon 2 starts at offset 6, which gives "Mar".
    return fmt::format("{} {}", MONTHS.substr(static_cast<std::size_t>(then->tm_mon) * 3, 3),
                       then->tm_mday);
}

bool window_buttons_inside(const ui::TitlebarOptions& titlebar, Platform platform) {
    if (platform != Platform::MacOS || !titlebar.appears_transparent) return false;
    const std::optional<ui::Point>& at = titlebar.traffic_light_position;
    // An unset position counts as inside; a negative coordinate places the buttons outside the
    // window.
    return !at || (at->x >= 0 && at->y >= 0);
}

}  // namespace quillora_desk::app
